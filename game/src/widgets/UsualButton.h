#pragma once

#include "core/math/Vector3.h"
#include "widgets/Button.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

namespace GUI {
class ButtonFace;
}
namespace Render {
class Texture;
}

// The ordinary picture button: one picture per state (up, over, down,
// inactive) shown through a GUI::ButtonFace that cross-fades to the new
// state's picture in 1 / (7 x speed) seconds; changes to and from inactive
// are immediate. Its position is its centre. It is hit where its current
// picture is not transparent. States, messages and sounds are Button's.
class UsualButton : public Button {
public:
    // Pictures textureBase + "Up", "Over", "Down", and "Inactive" when
    // hasInactive (else the up picture again); the button can be inactive
    // exactly when it has an inactive picture. Owners pass speed 3 and key
    // code -1 unless the button answers a key.
    UsualButton(const std::string& name, const IPoint& position, float speed, const std::string& textureBase,
                bool hasInactive, int keyCode);
    // At (0, 0), speed 1, without pictures: the owner calls Load next.
    UsualButton(const std::string& name, bool canBeInactive, int keyCode);
    ~UsualButton() override;

    // Position "x", "y"; the pictures named by "up", "over", "down" and
    // "inactive" (the up picture when absent); "speed" (3 when absent).
    void Load(const rapidxml::xml_node<char>* element);
    // A new face showing the up picture; the half size from the up picture.
    void BuildFace();

    // The picture follows the state only when the state really changes.
    bool SetState(int newState) override;
    void Draw() override;
    void Update(float dt) override;
    // The current state's picture is not transparent under the point (the
    // scale is not taken into account).
    bool HitTest(const IPoint& point) override;
    // Normal at once, without a fade, unless inactive.
    void Reset() override;

    void SetPosition(const IPoint& position);
    void SetScale(const math::Vector3& value) { scale = value; }
    Render::Texture* GetUpTexture() const { return upTexture; }
    const IPoint& GetHalfSize() const { return halfSize; }
    float GetSpeed() const { return speed; }
    const std::shared_ptr<GUI::ButtonFace>& GetFace() const { return face; }
    // The picture of a state (0 up, 1 over, 2 down, 3 inactive); null for others.
    Render::Texture* GetStateTexture(int state) const;

private:
    math::Vector3 scale{1.0f, 1.0f, 1.0f};  // about the centre
    std::shared_ptr<GUI::ButtonFace> face;
    float speed;  // times the face's fade speed
    Render::Texture* upTexture = nullptr;  // the pictures belong to the resource manager
    Render::Texture* overTexture = nullptr;
    Render::Texture* downTexture = nullptr;
    Render::Texture* inactiveTexture = nullptr;
    IPoint halfSize;  // of the up picture, halves truncated
};
