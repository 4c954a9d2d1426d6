#pragma once

#include "aquarium/BaseTankItem.h"

#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Render {
class Texture;
}

// A decoration of the tank, built from its element of "Decorations.xml":
// for now its base picture ("baseTex" "texId") cut by its drawn border
// ("border": "leftX", "rightX", "topY", "bottomY"), drawn flat once it has
// been told ("ChangeMode", "2D"), as the think balloons show it.
class Beauty : public BaseTankItem {
public:
    // element: the decoration's element, or null for none (nothing is drawn).
    Beauty(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
           const std::string& backgroundName);

    // The drawn size: the base picture's less its insets; 0 without a picture.
    float GetWidth() const;
    float GetHeight() const;
    // The base picture with the drawn area's lower-left corner at the origin.
    virtual void Draw2D();

    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const Message&) override {}
    bool MouseDown(const IPoint&) override { return false; }
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return false; }
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return false; }

private:
    Render::Texture* baseTexture = nullptr;  // owned by the resource manager
    int leftX = 0;
    int rightX = 0;
    int topY = 0;
    int bottomY = 0;
};

// A decoration placed in the tank (position, size multiplier, mirroring).
// A size multiplier below 0 takes the description's default scale.
class BeautyMover : public Beauty {
public:
    BeautyMover(const rapidxml::xml_node<char>* element, const std::string& name, const math::Vector3& position,
                float sizeMultiplier, bool mirrored, const std::string& backgroundName);

    // ("ChangeMode", "2D") switches to flat drawing.
    void AcceptMessage(const Message& message) override;
    void Draw() override;
    math::Vector3 GetPosition() override { return position; }
    bool IsFlat() const { return flat; }

private:
    math::Vector3 position;
    float sizeMultiplier;
    bool mirrored;
    bool flat = false;
};
