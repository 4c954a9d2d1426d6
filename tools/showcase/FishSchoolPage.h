#pragma once

#include "ShowcasePage.h"
#include "TextButtons.h"

#include <memory>
#include <string>
#include <vector>

class BaseTankItem;
class Fish;
class GregariousGroup;

// Fish living under the sample behaviour scripts (LoadBehaviours.lua) in
// the tank view: "schoolSize" fish of the gregarious kind "school" swim as
// one school (splitting and merging as schools do), and one fish of each
// kind in "singles" swims about, turns to the viewer, smiles, glances and
// does its kind's trick, talks or thinks in a balloon. A click on the water
// taps the glass: the single fish turn round, surprised, and angry after the
// third tap. Buttons make the single fish talk or think at once.
class FishSchoolPage : public ShowcasePage {
public:
    explicit FishSchoolPage(const rapidxml::xml_node<char>* element);
    ~FishSchoolPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    void AddFish(int kind, const std::shared_ptr<GregariousGroup>& school);
    void TapGlass();
    void SetSinglesBehaviour(const std::string& behaviour);

    std::string fishesFile;
    int schoolKind;
    int schoolSize;
    std::vector<int> singles;
    std::shared_ptr<GregariousGroup> group;
    std::vector<std::shared_ptr<BaseTankItem>> items;  // the school first, then the single fish
    std::vector<std::shared_ptr<Fish>> fishes;
    TextButtons buttons;
};
