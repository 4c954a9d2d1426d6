#pragma once

#include "aquarium/BaseTankItem.h"

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"

#include <array>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// A flake of fish food (tank item "foodPiece"). It starts in the water
// behind the screen point where it was dropped and sways down along a
// precomputed path (a descending spiral, then arcs that swing back and forth
// until the floor) at 50 units a second on average; below its own bottom
// height it fades out in about three seconds. A fish pulls it into its mouth
// (MoveToMouth), which hides it within a second, and takes its satiety
// (Consume). It is drawn as a slightly domed sheet, tinted by some tank
// backgrounds, with a soft shadow on the floor.
class FoodPiece : public BaseTankItem {
public:
    static constexpr int kNoFish = -1;
    enum class State { Falling, Finished, BeingEaten };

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
    // The first call starts the eating (the first eater keeps the piece);
    // the piece then moves to the mouth in 0.21 s and on to the throat in
    // 0.09 s. Answers the distance left to the mouth (0 once there).
    float MoveToMouth(const math::Vector3& mouth, const math::Vector3& throat, int fish);

    bool IsVisible() const { return alpha > 0.0f; }
    float GetAlpha() const { return alpha; }
    float GetBottomY() const { return bottomY; }
    State GetState() const { return state; }
    int GetEater() const { return eater; }
    bool HasShadow() const { return hasShadow; }
    float GetFallRate() const { return fallRate; }
    float GetMirror() const { return mirror; }
    // The points the fall path was built through (descent, then arcs).
    const std::vector<math::Vector3>& GetPathPoints() const { return pathPoints; }
    int GetArcCount() const { return arcCount; }
    // The tint of the sheet over the current tank's background (0: none).
    static float TintForBackground(const std::string& background);

private:
    void Finish();
    void BuildFallPath(const FPoint& appearancePoint);
    // The spiral's descent from the start point; answers the angular step.
    float AppendDescent(const math::Vector3& start);
    // One arc swinging back from the last point; false when it added none.
    void AppendArc(float step);
    void BuildCurves();
    void FallUpdate(float dt);
    void EatenUpdate();
    void DrawShadow();
    void DrawSheet();
    void DrawGrid();

    Render::Texture* texture = nullptr;        // owned by the resource manager
    Render::Texture* shadowTexture = nullptr;  // "FoodPanelFoodPieceShadow"
    float bottomY;
    std::array<math::Vector3, 9> gridVertices{};
    std::array<FPoint, 9> gridUVs{};
    float fallRate = 0.0f;
    float fallParam = 0.0f;
    math::Vector3 position;
    math::Vector3 direction{0.0f, -1.0f, 0.0f};
    KeyFrameSpline<math::Vector3> positionCurve;
    KeyFrameSpline<math::Vector3> directionCurve;
    float scale = 0.7f;
    float extraDepth;
    State state = State::Falling;
    float eatProgress = 0.0f;
    IRect textureRect;
    float mirror;
    float alpha = 1.0f;
    float eatenAlpha = 1.0f;
    int satietyGiven;
    float age = 0.0f;
    bool hasShadow = false;
    math::Vector3 eatStart;
    int eater = kNoFish;
    std::vector<math::Vector3> pathPoints;
    int arcCount = 0;
};
