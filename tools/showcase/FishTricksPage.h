#pragma once

#include "ShowcasePage.h"
#include "TextButtons.h"

#include "core/math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

class Fish;

// One fish shown large in front ("kind"), the fish of "beside" (the turtle
// and the seahorse) smaller behind it, and buttons that play the fish
// animation controllers' states on all of them: the face's mimics, the fins'
// and the tail's moves and poses, and each whole-body trick a shown fish's
// description lists, played by the fish that list it. The turtle's and the
// seahorse's own rules show: the turtle takes no fin state, the seahorse's
// second stroke is its first. The eyes follow the pointer, again after each
// trick once the parts have resumed.
class FishTricksPage : public ShowcasePage {
public:
    explicit FishTricksPage(const rapidxml::xml_node<char>* element);
    ~FishTricksPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    void AddFish(int kind, const math::Vector3& position, float sizeMultiplier);
    void AddButtons();
    // The whole-body tricks the shown fish's descriptions list, each once,
    // the front fish's first.
    std::vector<std::string> ListedTricks() const;
    void PlayTrick(const std::string& name);
    void FollowPointer();

    std::string fishesFile;
    int kind;
    std::vector<int> besideKinds;
    std::vector<std::shared_ptr<Fish>> fishes;
    TextButtons buttons;
};
