#pragma once

#include "aquarium/BaseTankItem.h"

#include "core/math/FPoint.h"
#include "core/math/Vector3.h"

#include <string>

namespace Render {
class Texture;
}

// A flake of fish food (tank item "foodPiece"): it starts in the water
// behind the screen point where it was dropped, sinks at 50 units a second,
// fades out once below its own bottom height and finishes when it has faded
// or reached the floor. A fish takes it whole (Consume).
class FoodPiece : public BaseTankItem {
public:
    static constexpr int kNoFish = -1;

    FoodPiece(const FPoint& appearancePoint, const std::string& textureId, int satietyGiven, const std::string& name,
              const std::string& backgroundName);

    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message&) override {}
    bool MouseDown(const IPoint&) override { return false; }
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return false; }
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return state == State::Finished; }
    math::Vector3 GetPosition() override { return position; }

    // Free to be taken: sinking at full opacity, or being eaten by this fish
    // (kNoFish asks whether any fish may take it).
    bool CanBeEatenBy(int fish) const;
    // Finishes the piece and gives its satiety; 0 once finished.
    int Consume();

    bool IsVisible() const { return alpha > 0.0f; }
    float GetAlpha() const { return alpha; }
    float GetBottomY() const { return bottomY; }

private:
    enum class State { Falling, Finished, BeingEaten };

    void Finish();

    static constexpr float kFallSpeed = 50.0f;  // tank units a second
    static constexpr float kFadeRate = 0.33f;   // opacity a second

    Render::Texture* texture = nullptr;  // owned by the resource manager
    math::Vector3 position;
    float bottomY;
    float extraDepth;
    float mirror;
    float alpha = 1.0f;
    int satietyGiven;
    int eater = kNoFish;
    State state = State::Falling;
};
