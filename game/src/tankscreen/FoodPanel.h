#pragma once

#include "core/curves/SplinePath.h"
#include "tankscreen/CursorToolPanel.h"

namespace Render {
class Texture;
}

// The feeding tool ("food"): its button puts a food jar in the hand. A left
// press above the bottom 250 pixels shakes the jar ("FoodIn"); at the
// middle of each shake (about 0.38 s after the press) "nPieces" food pieces
// ("AddFood") fall 40 pixels below the mouse. A press in the second half of
// a shake runs it back to before its middle, so a second handful follows;
// presses in the first half add together to one more shake.
class FoodPanel : public CursorToolPanel {
public:
    static constexpr float kShakeSpeed = 1.33f;  // shakes per second
    static constexpr float kMaxTilt = 143.0f;     // degrees, at the middle of a shake
    static constexpr int kLowestShakeY = 250;      // presses at or below it do not shake

    explicit FoodPanel(int id);
    ~FoodPanel() override;

    // The attribute "nPieces", the children "foodPiece" ("textureId",
    // "satietyGiven"), "button", "jar" ("textureId") and "jarShift" ("x",
    // "y": the jar's pivot from its top-left corner). Missing ones are
    // logged and read as 0 or empty.
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    float GetShakePhase() const { return shakePhase; }
    float GetTilt() const { return tilt; }
    int GetPendingShakes() const { return pendingShakes; }

protected:
    void PressInHand() override;

private:
    void DropFood();

    Render::Texture* jarTexture = nullptr;
    int piecesPerShake = 0;
    int satietyGiven = 0;
    std::string foodTextureId;
    float tilt = 0.0f;
    float shakePhase = 2.0f;  // 1 or more: at rest
    bool dropped = true;
    FPoint pivot;
    int pendingShakes = 0;
    FPoint dropOffset{0.0f, -40.0f};
    SplinePath<FPoint> shakePath;
};
