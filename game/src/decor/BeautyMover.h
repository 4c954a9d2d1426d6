#pragma once

#include "decor/Beauty.h"

#include "core/math/Vector3.h"

#include <string>

// A decoration placed in the tank (position, size multiplier, mirroring).
// A size multiplier below 0 takes the description's default. Told
// ("ChangeMode", "2D") it is drawn flat, as the design inventory and the
// think balloons show it: every operation is then the decoration's own.
// In the tank ("3D", the state after construction) it does nothing yet.
class BeautyMover : public Beauty {
public:
    BeautyMover(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
                const math::Vector3& position, float sizeMultiplier, bool mirrored, const std::string& backgroundName);

    // ("ChangeMode", "2D") switches to flat drawing, ("ChangeMode", "3D") back
    // to the tank; in the flat state other messages go to the decoration.
    void AcceptMessage(const Message& message) override;
    void Draw() override;
    void Update(float dt) override;
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint& point) override;
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint& point) override;
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return false; }
    math::Vector3 GetPosition() override { return position; }
    bool IsFlat() const { return flat; }

private:
    math::Vector3 position;
    float sizeMultiplier;
    bool mirrored;
    bool flat = false;
};

// Lets the fish's think balloons make flat decorations.
void InstallFlatDecorationMaker();
