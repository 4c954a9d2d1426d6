#pragma once

#include "aquarium/BaseTankItem.h"
#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>

class Bubble3D;
class ParticleEffect;
class StarTrace;
class Tank;

namespace Render {
class CubeTexture;
class ModelAnimation;
class ShaderProgram;
class Texture;
}  // namespace Render

// The throw that brings a drop from a height above its rest height to a
// floor point: the launch speed up, the speed at the first landing, the
// first fall and the two following airborne times, and the horizontal
// speed. With the bounce damping of one half the four airborne phases
// (firstFall, landingSpeed / g, half and a quarter of that) last totalTime.
struct DropThrow {
    float upSpeed = 0.0f;
    float landingSpeed = 0.0f;
    float firstFall = 0.0f;
    float afterFirstBounce = 0.0f;
    float afterSecondBounce = 0.0f;
    float horizontalSpeed = 0.0f;
};
DropThrow ComputeDropThrow(float height, float gravity, float totalTime, float distance);

// What tells a shell from a coin.
struct TankDropLook {
    const char* type;            // type word and id given by the tank
    float scale;                 // base size of the model
    const char* model;
    const char* mask;            // silhouette drawn for picking
    bool flips;                  // the model flips about its horizontal axis
    FPoint hiddenObjectCounter;  // flight target in the hidden-object mode
    bool sendsMoneyText;         // "AddMoneyText" when the flight starts
    const char* arrivedMessage;
    const char* payMessage;
};

// A coin dropped into the tank: thrown so that it lands on a free cell of
// the floor grid, it bounces three times, settles, lies turning and is
// collected when the mouse passes over it, when it is clicked, after 15 s
// on the floor or when the tank settles its money. Collected, it flies to
// the money counter (or swells and shrinks away where it is while the
// counter is not shown) and pays its value to the tank screen. On a full
// floor it is caught in a bubble that floats up and wobbles instead.
// Where the stars' throw, landing, drawing and pay differ from the coins'.
struct DropRules {
    int cellMargin = 0;             // row neighbours a landed drop keeps free
    bool raisesToRest = true;       // thrown from its rest height at least, over the time of that fall at least
    bool keepsInFloorRect = true;   // the bounces stay over the floor
    bool perspectiveSized = true;   // shrinks less into the depth than the view would
    float pickReach = 0.1f;         // device units from the mouse within which the mask is drawn
    float shadowScale = 0.05f;
    bool shadowFadesIn = false;     // the shadow fades in during the fall
    float flightScaleUnit = 1.0f;   // the flight's size keys are factors of this
    bool drawsWholeFlight = false;  // the model stays drawn after the flight's end
    bool keepsValue = false;        // the value is kept after paying
};

class TankCoin : public BaseTankItem {
public:
    enum State {
        kNone = 0,
        kFalling = 1,
        kBouncing = 2,
        kSettling = 3,
        kLying = 4,
        kRising = 5,
        kFloating = 6,
        kFlying = 7,
        kFinished = 8
    };
    static const TankDropLook kCoinLook;
    static const TankDropLook kShellLook;
    static constexpr float kGravity = 1000.0f;
    static constexpr float kLifetime = 15.0f;
    static constexpr float kFlightTime = 1.0f;

    // A screen point (y up) from which the drop is thrown into the tank.
    TankCoin(Tank& tank, float screenX, float screenY, int value, const std::string& id,
             const std::string& backgroundName);
    ~TankCoin() override;

    // Places the drop at a tank point, takes a floor cell and throws it
    // there; without a free cell the drop will hang in a bubble.
    void SetStartPosition(const math::Vector3& start, Tank& tank);

    // A coin of money the saved game holds as left in the tank: its payment
    // takes its value off that.
    void SetLeftInTank(bool left) { leftInTank = left; }
    int GetValue() const { return value; }
    bool IsUncollected() const { return state != kFlying && state != kFinished; }
    int GetState() const { return state; }
    float GetStateTime() const { return stateTime; }
    int GetBounceCount() const { return bounceCount; }
    const IPoint& GetFloorCell() const { return floorCell; }
    float GetRestHeight() const { return restHeight; }
    const math::Vector3& GetVelocity() const { return velocity; }
    bool IsHanging() const { return hanging; }
    float GetDirection() const { return direction; }

    void Draw() override;
    void Update(float dt) override;
    // "DrawDisappearingTankCoins": the flight's drawing pass;
    // "ChangeStateDeleting": pays out at once and finishes.
    void AcceptMessage(const Message& message) override;
    bool MouseDown(const IPoint& point) override;
    void MouseOver(const IPoint& point) override;
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    // The drop the picking pass found under the mouse.
    bool ContainsPoint(const IPoint& point) override;
    int GetCursorState(const IPoint& point) override;
    bool IsFinished() override { return state == kFinished; }
    math::Vector3 GetPosition() override { return position; }
    void DrawForPicking(const IPoint& mouse) override;

protected:
    // Sets the drop up 800 to 1400 units behind the screen point without
    // throwing it yet: Launch does, once the derived drop is set up.
    TankCoin(const TankDropLook& look, float screenX, float screenY, int value, const std::string& id,
             const std::string& backgroundName);
    void Launch(Tank& tank);
    // The floor point of the taken cell the drop is thrown to.
    virtual math::Vector3 LandingPoint() const;
    virtual float LyingLifetime() const { return lifetime; }
    // Whether the lifetime may send the drop off.
    virtual bool MayLeave() const { return true; }
    // The flight's sounds, messages, path and size keys, from the screen point.
    virtual void PlanFlight(const FPoint& from);
    // Added to the flight path at its parameter t (0..1); none for a coin.
    virtual math::Vector3 FlightOffset(float) const { return math::Vector3(); }
    // Pays at once, even in flight, and finishes.
    void FinishNow();
    // The point at a distance along the sight line through the screen point.
    static math::Vector3 FarPoint(const FPoint& screen, float beyond);
    static void SendPosition(const char* name, const math::Vector3& position);
    void SetState(int newState);
    void DrawFlight();
    void DrawModel();

    DropRules rules;
    math::Vector3 modelOffset{0.0f, -3.75f, 0.0f};
    float lifetime = kLifetime;
    float restHeight = 0.0f;
    IPoint floorCell{-1, -1};
    math::Vector3 position{0.0f, 0.0f, 0.0f};
    float scale;
    std::shared_ptr<StarTrace> trace;
    std::shared_ptr<Bubble3D> bubble;
    Render::ShaderProgram* shader = nullptr;   // not owned
    int state = kNone;
    float stateTime = 0.0f;
    int value = 0;
    SplinePath<math::Vector3> flightPath;
    SplinePath<float> flightScale;

private:
    void EnterState();
    void ThrowToCell(float r);
    void ThrowToBubble(Tank& tank, float r);
    void StepFalling(float dt);
    void StepBouncing(float dt);
    void StepSettling(float dt);
    void StepRising(float dt);
    void StepFlying();
    void Turn(float dt);
    void SettleSpin();
    void MakeBubble();
    void BuildWobblePath();
    void StartFlight();
    void Arrive();
    void UpdateModelTransform();
    void DrawShadow();

    const TankDropLook& look;
    math::Vector3 gravity{0.0f, -kGravity, 0.0f};
    float bounceDamping = 0.5f;
    float settleDeceleration = -100.0f;
    std::shared_ptr<Render::ModelAnimation> model;
    math::Vector3 velocity{0.0f, 0.0f, 0.0f};
    float spinSpeed = 0.0f;
    float spinTime = 0.0f;
    float spinFrom = 0.0f;
    float spinTo = 0.0f;
    float spinBlend = 0.0f;
    float headingSpeed = 0.0f;
    float headingTime = 0.0f;
    float headingRamp = 0.0f;
    float traceRate = 0.0f;
    float direction = 1.0f;
    int bounceCount = 0;
    bool hanging = false;
    float hangHeight = 0.0f;
    float floatHeight = 0.0f;
    Render::Texture* shadowTexture = nullptr;  // not owned
    Render::Texture* maskTexture = nullptr;    // not owned
    Render::CubeTexture* cubeTexture = nullptr;  // not owned
    float flightTime = kFlightTime;
    SplinePath<FPoint> flightTurns;
    ParticleEffect* flightTrail = nullptr;  // owned by effects
    bool paid = false;
    bool leftInTank = false;
    EffectsContainer effects;
    SplinePath<FPoint> wobblePath;
};

// A shell, the second currency: a coin of value 1 with a smaller model that
// turns only about the vertical axis, paying "AddShells".
class TankShell : public TankCoin {
public:
    TankShell(Tank& tank, float screenX, float screenY, int value, const std::string& id,
              const std::string& backgroundName);
};
