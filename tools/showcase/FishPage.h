#pragma once

#include "ShowcasePage.h"
#include "TextButtons.h"

#include <memory>
#include <string>
#include <vector>

class Fish;
class PeriodicEvent;

// One fish of each kind of the fish table "fishes" (or of the numbers in
// "kinds") standing in rows in the tank view, nearer ones lower and in
// front: each sways its fins and tail and blinks now and then, casts its
// shadow on the floor and lies in the tank's fog. The fish under the pointer
// (found by colour picking) shows its name; "Feeding mode" shows every
// fish's name and satiety bar; "Blow hearts" makes every fish blow hearts.
class FishPage : public ShowcasePage {
public:
    explicit FishPage(const rapidxml::xml_node<char>* element);
    ~FishPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    void AddFish(int kind, int slot, int count);
    // The pick pass under the pointer: the picked fish for the next frame.
    void Pick();
    void ShowNames();
    void BlowHearts();

    std::string fishesFile;
    std::vector<int> kinds;
    std::vector<std::shared_ptr<Fish>> fishes;
    std::shared_ptr<PeriodicEvent> blinkTimer;
    TextButtons buttons;
    IPoint pointer{-1, -1};
    bool feedingMode = false;
};
