#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

class TankBackground;

// A tank background of the backgrounds file "file" (the "Tank" pictures
// uploaded), drawn flat over the screen, with the upgrades named in
// "preview" previewed: they fade in and pulse, and a previewed "Palisade"
// hides the default sprite of that name.
class TankBackgroundsPage : public ShowcasePage {
public:
    explicit TankBackgroundsPage(const rapidxml::xml_node<char>* element);
    ~TankBackgroundsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;

private:
    std::string file;
    std::string backgroundName;
    std::vector<std::string> previewed;
    std::shared_ptr<TankBackground> background;
};
