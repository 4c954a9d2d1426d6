#pragma once

#include "ShowcasePage.h"

#include <list>
#include <memory>

class Bubble2D;
class Bubble3D;
class PeriodicEvent;

// Bubbles of both worlds: on the left the interface's bubbles rise in
// screen space and dodge the pointer; on the right the tank's bubbles rise
// in the tank view with their shadows on the floor, pushed by clicks.
class BubblesPage : public ShowcasePage {
public:
    explicit BubblesPage(const rapidxml::xml_node<char>* element);
    ~BubblesPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override { pointer = point; }
    void MouseDown(const IPoint& point) override;

private:
    void Release2D();
    void Release3D();

    std::list<std::shared_ptr<Bubble2D>> flatBubbles;
    std::list<std::shared_ptr<Bubble3D>> tankBubbles;
    std::unique_ptr<PeriodicEvent> flatTimer;
    std::unique_ptr<PeriodicEvent> tankTimer;
    IPoint pointer{-1000, -1000};
};
