/*
 * Runs a coin or shell dropped into the tank as a state machine. A drop with a free floor cell
 * falls, bounces, settles and lies; without one it falls only part of the way, rises in a bubble
 * and floats. Both ways end in a flight that pays the value and gives back any cell through
 * messages to the tank screen. SetState changes the state and EnterState prepares what the next
 * steps need; Update moves the drop first and then places the model for Draw. A click or the mouse
 * passing over starts the flight early.
 */
#include "tank/TankCoin.h"

#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "fish/Bubble3D.h"
#include "fish/FishParticlePanels.h"
#include "MM/Manager.h"
#include "render/CubeTexture.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "scene/graph/ModelNode.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "tank/Tank.h"
#include "state/TankScreenLink.h"
#include "widgets/GameUtilities.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCoinTwoPi = 6.2831853f;
constexpr float kCoinPi = 3.1415927f;
// Seconds a paid drop waits for its trail to die out when nothing draws
// the trail (a tank without its screen): it leaves the list anyway.
constexpr float kCoinTrailGrace = 3.0f;
const FPoint kCoinCounterTarget(124.0f, 724.0f);

// The money counter's show state as the tank screen answers it; 0 without
// a tank screen or counter.
int MoneyCounterState()
{
    Message answer;
    if (!gameInfo.QueryWidget("TankLayer", "TankWidget", Message("MoneyPanelState"), answer))
        return 0;
    return answer.getIntegerParam();
}

}  // namespace

// `beyond` units farther than the screen plane.
math::Vector3 TankCoin::FarPoint(const FPoint& screen, float beyond)
{
    // The sight line from the eye through the screen point is stretched past the screen plane.
    // With the plane point 500 away and beyond at 1000 the factor is 3, so the result lies 1500
    // from the eye and still shows at the same place on the screen.
    const ThreeD& view = TankView();
    const math::Vector3 eye = view.GetEyeAndTarget().first;
    math::Vector3 sight = view.Get3DScreenPosFrom2DScreenPos(screen) - eye;
    const float length = sight.Length();
    if (length <= 0.0f)
        return eye;
    return eye + sight * ((length + beyond) / length);
}

void TankCoin::SendPosition(const char* name, const math::Vector3& position)
{
    Message message(name);
    message.getVariables().setVector3("pos", position);
    SendToTankScreen(message);
}

const TankDropLook TankCoin::kCoinLook = {"tankCoin", 10.0f, "coin", "CoinMask", true, FPoint(90.0f, 722.0f),
                                          true, "TankCoinArrived", "AddMoney"};
const TankDropLook TankCoin::kShellLook = {"tankShell", 7.0f, "shell", "XpStarMask", false, FPoint(221.0f, 722.0f),
                                           false, "TankShellArrived", "AddShells"};

// Solves for the upward speed v that makes a first fall and three hops last totalTime, when each
// landing halves the speed. With landing speed w the fall takes (v + w) / g and the hops w / g, w
// / 2g and w / 4g, so totalTime = (v + 2.75 w) / g; with w * w = v * v + 2 * g * height this is
// the quadratic solved below. Gravity 10, height 20 and time 5.5 give v = 0, w = 20 and 2 + 2 + 1
// + 0.5 seconds.
DropThrow ComputeDropThrow(float height, float gravity, float totalTime, float distance)
{
    DropThrow drop;
    const float g = gravity;
    const float u = height;
    const float b = totalTime;
    // Below totalTime = sqrt(13.125 * height / gravity) the root has no real value and counts as
    // 0; ThrowToCell can lengthen the time to avoid that. Gravity must be positive, as it divides
    // the times below.
    drop.upSpeed = (std::sqrt(std::max(0.0f, 30.25f * g * g * b * b - 397.03125f * u * g)) - 2.0f * g * b) / 13.125f;
    drop.landingSpeed = std::sqrt(std::max(0.0f, drop.upSpeed * drop.upSpeed + 2.0f * g * u));
    drop.firstFall = (drop.landingSpeed + drop.upSpeed) / g;
    drop.afterFirstBounce = drop.landingSpeed / g;
    drop.afterSecondBounce = 0.5f * drop.landingSpeed / g;
    const float airborne = drop.firstFall + 0.5f * drop.afterFirstBounce + 0.25f * drop.afterSecondBounce +
                           0.125f * drop.afterSecondBounce;
    drop.horizontalSpeed = airborne > 0.0f ? distance / airborne : 0.0f;
    return drop;
}

TankCoin::TankCoin(Tank& tank, float screenX, float screenY, int value, const std::string& id,
                   const std::string& backgroundName)
    : TankCoin(kCoinLook, screenX, screenY, value, id, backgroundName)
{
    Launch(tank);
}

TankShell::TankShell(Tank& tank, float screenX, float screenY, int value, const std::string& id,
                     const std::string& backgroundName)
    : TankCoin(kShellLook, screenX, screenY, value, id, backgroundName)
{
    Launch(tank);
}

TankCoin::TankCoin(const TankDropLook& look, float screenX, float screenY, int value,
                   const std::string& id, const std::string& backgroundName)
    : BaseTankItem(look.type, id, backgroundName), scale(look.scale), value(value), look(look)
{
    direction = RandomSign();
    shadowTexture = Core::resourceManager.GetTexture("SpongePanelXpStarShadow");
    maskTexture = Core::resourceManager.GetTexture(look.mask);
    restHeight = std::fabs(modelOffset.y * scale) - 7.0f;
    const float width = Render::device ? float(Render::device->GetWidth()) : 1024.0f;
    const float height = Render::device ? float(Render::device->GetHeight()) : 768.0f;
    if (screenX < 0.0f) {
        screenX = 1.0f;
        direction = 1.0f;
    } else if (screenX > width) {
        screenX = width - 1.0f;
        direction = -1.0f;
    }
    screenY = std::clamp(screenY, 0.0f, height);
    // Between half a turn and one and a half turns a second, against the direction. It must not be
    // zero, because SettleSpin and StartFlight divide by it.
    spinSpeed = -direction * (kCoinPi + Core::RandUnit() * kCoinTwoPi);
    headingSpeed = spinSpeed;
    traceRate = std::fabs(spinSpeed / kCoinTwoPi);
    // Each drop needs its own clone, since UpdateModelTransform writes its place into the model.
    // Without a model the drop still falls and pays.
    if (auto prototype = Core::resourceManager.GetModelAnimation(look.model))
        model = prototype->Clone();
    else
        Core::LogError(std::string("TankCoin: the resources have no model \"") + look.model + "\"; it draws none");
    position = FarPoint(FPoint(screenX, screenY), 800.0f + Core::RandUnit() * 600.0f);
    if (Core::resourceManager.HasShader("XpStar"))
        shader = Core::resourceManager.GetShader("XpStar");
    cubeTexture = Core::resourceManager.GetCubeTexture("#Cubemap");
}

TankCoin::~TankCoin() = default;

void TankCoin::Launch(Tank& tank)
{
    SetStartPosition(position, tank);
    SetState(kFalling);
}

// Placed again, the drop gives back the cell its first throw took.
void TankCoin::SetStartPosition(const math::Vector3& start, Tank& tank)
{
    position = start;
    // The old cell is freed before the search, so the same cell can be found again.
    if (floorCell.x >= 0)
        tank.FreeGridCells(floorCell, rules.cellMargin);
    floorCell = tank.FindFreeGridCell(restHeight, rules.cellMargin, Tank::kGridRows);
    if (floorCell.x >= 0)
        ThrowToCell(Core::RandUnit());
    else
        ThrowToBubble(tank, Core::RandUnit());
    PathPoint anchor;
    anchor.position = position;
    trace = std::make_shared<StarTrace>(anchor, "StarTraceLeft", "StarTraceRight", direction, 1.0f, 0.0f, 0.0f);
    trace->Show(0.0f);
}

void TankCoin::ThrowToCell(float r)
{
    hanging = false;
    const math::Vector3 target = LandingPoint();
    math::Vector3 across(target.x - position.x, 0.0f, target.z - position.z);
    const float distance = across.Length();
    if (distance > 0.0f)
        across = across / distance;
    if (rules.raisesToRest)
        position.y = std::max(position.y, restHeight);
    const float height = position.y - restHeight;
    // The throw lasts 2 to 3.5 seconds. With raisesToRest it lasts at least as long as
    // ComputeDropThrow can solve for: 13.125 is 397.03125 / 30.25 from its root, and raising the
    // position above has made sure that height is not negative.
    const float total = rules.raisesToRest ? std::max(2.0f + r * 1.5f, std::sqrt(13.125f * height / kGravity))
                                           : 2.0f + r * 1.5f;
    const DropThrow drop = ComputeDropThrow(height, kGravity, total, distance);
    velocity = math::Vector3(drop.horizontalSpeed * across.x, drop.upSpeed, drop.horizontalSpeed * across.z);
}

math::Vector3 TankCoin::LandingPoint() const
{
    return Tank::GridCellToTankPoint(floorCell, restHeight);
}

void TankCoin::ThrowToBubble(Tank& tank, float r)
{
    hanging = true;
    const math::Vector3 target = tank.RandomGridPoint(restHeight);
    // The ceiling for the bubble depends on depth: z = -300 gives 300 and z = -1050 gives 575.
    // floatHeight is then picked between 100 and that ceiling by r.
    const float highest = (target.z + 300.0f) * 550.0f / -1500.0f + 300.0f;
    floatHeight = 100.0f + r * (highest - 100.0f);
    // A hidden spot is raised in steps of 10 to 50 until it can be seen. The ceiling ends the
    // search, so the loop cannot run on, though the last step may go a little past it.
    while (!tank.IsTankPointVisible(math::Vector3(target.x, floatHeight, target.z))) {
        floatHeight += 10.0f + Core::RandUnit() * 40.0f;
        if (floatHeight >= highest)
            break;
    }
    // The bubble forms at this height and must lie below floatHeight, as StepRising only goes up.
    // With restHeight 0 a start at 300 gives 150; if floatHeight is 120, half of that, 60, is
    // used.
    float hang = restHeight + (position.y - restHeight) * 0.5f;
    if (floatHeight < hang)
        hang = floatHeight * 0.5f;
    math::Vector3 across(target.x - position.x, 0.0f, target.z - position.z);
    const float distance = across.Length();
    if (distance > 0.0f)
        across = across / distance;
    const float total = 1.0f + r * 0.5f;
    // The vertical speed solves hang = y + v * total - 0.5 * g * total * total for v, so the drop
    // comes down to hangHeight just as it arrives over its target.
    velocity = math::Vector3(distance / total * across.x, (0.5f * kGravity * total * total + hang - position.y) / total,
                             distance / total * across.z);
    hangHeight = hang;
}

// Asking for the current state again does nothing, so the mouse over a flying drop does not
// restart its flight, and kFinished is final. stateTime is cleared before EnterState, so each
// state counts from 0.
void TankCoin::SetState(int newState)
{
    if (state == newState || state == kFinished)
        return;
    if (state == kBouncing && trace)
        trace->Hide();
    stateTime = 0.0f;
    state = newState;
    EnterState();
}

void TankCoin::EnterState()
{
    switch (state) {
    case kBouncing: SettleSpin(); break;
    case kSettling: {
        // The whole speed is turned into the floor plane: (3, -4, 0) has speed 5 and becomes (5,
        // 0, 0). A purely vertical velocity has no direction to keep and becomes zero.
        const float speed = velocity.Length();
        velocity.y = 0.0f;
        const float flat = velocity.Length();
        velocity = flat > 0.0f ? velocity * (speed / flat) : math::Vector3(0.0f, 0.0f, 0.0f);
        break;
    }
    case kLying: SendPosition("StarFallen", position); break;
    case kRising: MakeBubble(); break;
    case kFloating: BuildWobblePath(); break;
    case kFlying: StartFlight(); break;
    default: break;
    }
}

void TankCoin::Update(float dt)
{
    if (trace) {
        PathPoint anchor;
        anchor.position = position;
        trace->UpdatePanel(dt * traceRate, anchor);
    }
    stateTime += dt;
    switch (state) {
    case kFalling: StepFalling(dt); break;
    case kBouncing: StepBouncing(dt); break;
    case kSettling: StepSettling(dt); break;
    case kLying:
        Turn(dt);
        if (stateTime > LyingLifetime() && MayLeave())
            SetState(kFlying);
        break;
    case kRising: StepRising(dt); break;
    case kFloating:
        Turn(dt);
        if (wobblePath.getSectors() > 0) {
            // One round of the path takes 2 seconds. Only x and y follow it; the depth stays as it
            // was.
            const FPoint wobble = wobblePath.getGlobalFrame(std::fmod(stateTime * 0.5f, 1.0f));
            position.x = wobble.x;
            position.y = wobble.y;
        }
        if (stateTime > lifetime && MayLeave())
            SetState(kFlying);
        break;
    case kFlying: StepFlying(); break;
    default: break;
    }
    UpdateModelTransform();
    if (model)
        model->Update(dt);
    if (bubble)
        bubble->Update(dt);
}

void TankCoin::StepFalling(float dt)
{
    // A flipping drop spins freely here; SettleSpin later brings it to rest on a full turn.
    if (look.flips)
        spinTime += dt;
    else
        Turn(dt);
    velocity += gravity * dt;
    position += velocity * dt;
    if (hanging && position.y < hangHeight) {
        position.y = hangHeight;
        SetState(kRising);
    } else if (!hanging && position.y < restHeight) {
        position.y = restHeight;
        velocity.y = -velocity.y;
        velocity *= bounceDamping;
        ++bounceCount;
        SetState(kBouncing);
    }
}

void TankCoin::StepBouncing(float dt)
{
    Turn(dt);
    velocity += gravity * dt;
    position += velocity * dt;
    if (rules.keepsInFloorRect)
        position.z = TankView().ClampToFloorRect(position, scale).z;
    if (position.y >= restHeight)
        return;
    position.y = restHeight;
    // Landings two and three bounce and the fourth settles, which gives the three hops
    // ComputeDropThrow plans for.
    if (bounceCount < 3) {
        velocity.y = -velocity.y;
        velocity *= bounceDamping;
        ++bounceCount;
    } else {
        SetState(kSettling);
    }
}

void TankCoin::StepSettling(float dt)
{
    Turn(dt);
    // The deceleration is added, so it has to be negative for the speed to fall below zero and the
    // drop to lie down.
    const float speed = velocity.Length() + settleDeceleration * dt;
    if (speed < 0.0f) {
        SetState(kLying);
        return;
    }
    const float length = velocity.Length();
    if (length > 0.0f)
        velocity = velocity * (speed / length);
}

void TankCoin::StepRising(float dt)
{
    Turn(dt);
    // Gravity is subtracted here, so the drop is pushed up with growing speed from the standstill
    // that MakeBubble set.
    velocity -= gravity * dt;
    position += velocity * dt;
    if (position.y > floatHeight) {
        position.y = floatHeight;
        SetState(kFloating);
    }
    if (bubble)
        bubble->SetCenterPos(position);
}

void TankCoin::SettleSpin()
{
    // Finds the spinTime at which the drop has next made a whole number of turns. At one turn a
    // second, spinTime 1.25 leaves 0.75 of a turn and gives spinTo = 2. For a negative spin the
    // fraction itself is what is left, since floor rounds down: -1.25 turns also leave 0.75.
    const float turns = spinTime * spinSpeed / kCoinTwoPi;
    const float fraction = turns - std::floor(turns);
    const float rest = spinSpeed > 0.0f ? 1.0f - fraction : fraction;
    spinFrom = spinTime;
    spinTo = spinTime + kCoinTwoPi * rest / std::fabs(spinSpeed);
}

void TankCoin::Turn(float dt)
{
    // Moves spinTime from spinFrom to spinTo within a second and then holds it there, while the
    // heading keeps turning; headingRamp lets that turn build up gradually.
    spinBlend += dt;
    const float c = ease(std::min(spinBlend, 1.0f), 0.0f, 0.0f);
    if (c <= 0.0f)
        spinTime = spinFrom;
    else if (c >= 1.0f)
        spinTime = spinTo;
    else
        spinTime = spinFrom + c * (spinTo - spinFrom);
    headingRamp = std::min(1.0f, headingRamp + dt);
    headingTime += dt * headingRamp;
}

void TankCoin::MakeBubble()
{
    velocity = math::Vector3(0.0f, 0.0f, 0.0f);
    Bubble3D::Record record;
    record.pos = position;
    record.type = 3;
    record.size = 2;
    record.sizeMultiplier = 1.0f;
    record.shiftAppearanceDuration = 0.0f;
    bubble = std::make_shared<Bubble3D>(record);
    bubble->SetScale(1.0f);
    MM::manager.PlaySample("Bubble_Money", false);
}

void TankCoin::BuildWobblePath()
{
    wobblePath.Clear();
    const FPoint centre(position.x, position.y);
    wobblePath.addKey(centre);
    const ThreeD& view = TankView();
    // Ten units sideways at this depth, measured on the screen, set the size of the wobble, so a
    // drop farther away wobbles less.
    const float reach = std::fabs(view.Get2DScreenPosFrom3DSpacePos(position).x -
                                  view.Get2DScreenPosFrom3DSpacePos(position + math::Vector3(10.0f, 0.0f, 0.0f)).x);
    for (int i = 0; i < 5; ++i) {
        const float b = -reach + Core::RandUnit() * 2.0f * reach;
        const float a = -reach + Core::RandUnit() * 2.0f * reach;
        wobblePath.addKey(FPoint(centre.x + a, centre.y + b));
    }
    // The path ends where it began, so the wrap to its start is not seen.
    wobblePath.addKey(centre);
    wobblePath.CalculateGradient(true);
}

void TankCoin::StartFlight()
{
    const FPoint from = TankView().Get2DScreenPosFrom3DSpacePos(position);
    PlanFlight(from);
    flightPath.CalculateGradient(false);
    flightScale.CalculateGradient(false);
    flightTurns.Clear();
    // Whole turns are dropped without changing the visible angle: at one turn a second, 5.25
    // becomes 0.25. The flight then runs to heading 0 and to a spin of two full turns.
    flightTurns.addKey(FPoint(std::fmod(headingTime * headingSpeed, kCoinTwoPi) / headingSpeed,
                              std::fmod(spinTime * spinSpeed, kCoinTwoPi) / spinSpeed));
    flightTurns.addKey(FPoint(0.0f, 2.0f * kCoinTwoPi / spinSpeed));
    flightTurns.CalculateGradient(false);
    flightTrail = effects.AddEffect("StarTraceLeft");
    if (flightTrail) {
        flightTrail->SetPos(from);
        flightTrail->Reset();
    }
}

void TankCoin::PlanFlight(const FPoint& from)
{
    MM::manager.PlaySample("TankMoneyFly", false);
    SendPosition("StarExploded", position);
    const ThreeD& view = TankView();
    if (look.sendsMoneyText) {
        const math::Vector3 onScreen = view.Get3DScreenPosFrom3DSpacePos(position);
        Message text("AddMoneyText");
        text.getVariables().setFPoint("Position", FPoint(onScreen.x, onScreen.y));
        text.getVariables().setInt("Money", value);
        SendToTankScreen(text);
    }
    flightPath.Clear();
    flightPath.addKey(position);
    flightScale.Clear();
    flightScale.addKey(scale);
    const int counter = MoneyCounterState();
    // With the counter in view the drop flies to it in an arc; otherwise the path has just its one
    // key, and the drop changes size and vanishes where it is.
    if (counter == Panel::kAppearing || counter == Panel::kShown) {
        const FPoint target = gameInfo.GetGameMode() == GameInfo::MODE_ISPY ? look.hiddenObjectCounter
                                                                           : kCoinCounterTarget;
        // The turning point lies halfway across, at the smaller y plus 100: from (600, 400) to
        // (124, 724) it is (362, 500).
        const FPoint middle((target.x + from.x) * 0.5f, std::min(target.y, from.y) + 100.0f);
        flightPath.addKey(FarPoint(middle, 500.0f));
        flightPath.addKey(FarPoint(target, 1000.0f));
        flightScale.addKey(7.0f);
    } else {
        flightScale.addKey(12.0f);
        flightScale.addKey(10.0f);
        flightScale.addKey(0.0f);
    }
}

// The flight: the drop follows its path; at its end it pays, even when its
// trail effect is missing, and it leaves once the trail has died out.
void TankCoin::StepFlying()
{
    if (bubble)
        bubble->SetAlpha(std::clamp(1.0f - stateTime * 16.0f, 0.0f, 1.0f));
    const float t = stateTime / flightTime;
    position = flightPath.getGlobalFrame(t) + FlightOffset(t);
    const FPoint turns = flightTurns.getGlobalFrame(t);
    headingTime = turns.x;
    spinTime = turns.y;
    scale = flightScale.getGlobalFrame(t) * rules.flightScaleUnit;
    if (flightTrail && effects.IsAlive(flightTrail))
        flightTrail->SetPos(TankView().Get2DScreenPosFrom3DSpacePos(position));
    if (stateTime >= flightTime && !paid)
        Arrive();
    if (paid && (effects.Count() == 0 || stateTime >= flightTime + kCoinTrailGrace))
        SetState(kFinished);
}

void TankCoin::Arrive()
{
    paid = true;
    SendToTankScreen(look.arrivedMessage);
    Message pay(look.payMessage, value);
    SendToTankScreen(pay);
    if (leftInTank)
        gameInfo.CollectCoinLeftInTank(value);
    if (!rules.keepsValue)
        value = 0;
    if (floorCell.x >= 0) {
        Message free("FreeFieldGridPosition");
        free.getVariables().setPoint("position", floorCell);
        if (rules.cellMargin > 0)
            free.getVariables().setInt("radius", rules.cellMargin);
        SendToTankScreen(free);
        // Forgetting the cell keeps it from being given back twice, when another drop may already
        // hold it.
        floorCell = IPoint(-1, -1);
    }
    if (flightTrail && effects.IsAlive(flightTrail))
        flightTrail->Finish();
    flightTrail = nullptr;
}

void TankCoin::AcceptMessage(const Message& message)
{
    if (message.is("DrawDisappearingTankCoins")) {
        DrawFlight();
    } else if (message.is("ChangeStateDeleting")) {
        FinishNow();
    }
}

void TankCoin::FinishNow()
{
    // A drop cut short still pays and frees its cell. The state is then set directly, without
    // SetState, so the trail has to be hidden here by hand.
    Arrive();
    if (state == kBouncing && trace)
        trace->Hide();
    state = kFinished;
    stateTime = 0.0f;
}

bool TankCoin::MouseDown(const IPoint& point)
{
    if (!ContainsPoint(point))
        return false;
    SetState(kFlying);
    return true;
}

void TankCoin::MouseOver(const IPoint& point)
{
    if (!ContainsPoint(point))
        return;
    SetState(kFlying);
    SendToTankScreen("CheckTankCoinsForStoreBlink");
}

bool TankCoin::ContainsPoint(const IPoint&)
{
    return IsPicked();
}

int TankCoin::GetCursorState(const IPoint& point)
{
    return ContainsPoint(point) ? 1 : 0;
}

// Moved by the model offset, turned (heading, and for coins the flip), scaled
// less than the perspective would into the depth, and placed at the position.
void TankCoin::UpdateModelTransform()
{
    if (!model || !model->GetModel())
        return;
    const float perspective = TankView().GetPerspectiveScale(position);
    // On screen the drop ends up scale * (0.5 * perspective + 0.35) large: at 0.7 this changes
    // nothing, at 0.5 the model is enlarged 1.2 times to make up for some of the distance.
    const float size = rules.perspectiveSized && perspective > 0.0f ? scale * (0.5f * perspective + 0.35f) / perspective : scale;
    SceneGraph::SceneNode& node = *model->GetModel();
    // Starts afresh each frame, or the turns would pile up. What is pre-multiplied later acts on
    // the model earlier, so the offset comes first, then the heading, the flip, the scale and last
    // the position.
    node.SetLocalTransform(math::Matrix4::Scaling(size, size, size));
    const float heading = headingTime * headingSpeed;
    if (look.flips) {
        // The depth axis turned with the heading.
        const math::Vector3 axis(std::sin(heading), 0.0f, std::cos(heading));
        node.PreMultiplyTransform(math::Matrix4::RotationAxis(axis, spinTime * spinSpeed));
    }
    node.PreMultiplyTransform(math::Matrix4::RotationY(heading + 0.5f * kCoinPi));
    node.PreMultiplyTransform(math::Matrix4::Translation(modelOffset));
    node.MultiplyTransform(math::Matrix4::Translation(position));
}

void TankCoin::Draw()
{
    if (!Render::device || state == kFinished)
        return;
    // Relies on the order of the state values. A flying drop is left out because DrawFlight draws
    // it when a message asks for it.
    if (state >= kFalling && state <= kFloating) {
        DrawShadow();
        if (trace)
            trace->Draw();
        DrawModel();
    }
    if (bubble)
        bubble->Draw();
}

void TankCoin::DrawShadow()
{
    if (!shadowTexture)
        return;
    const IRect size = shadowTexture->GetImageRect();
    // The shadow is strongest on the floor, at 0.3, and gone 300 above it; at 150 it is 0.15.
    float alpha = 0.3f * std::clamp(1.0f - (position.y - restHeight) / 300.0f, 0.0f, 1.0f);
    if (rules.shadowFadesIn && state == kFalling)
        alpha *= stateTime;
    Render::PushAlpha(alpha);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x, 0.0f, position.z));
    Render::device->ScaleUniform(scale * rules.shadowScale);
    Render::device->Translate(math::Vector3(-float(size.width / 2 / 2), -float(size.height / 2 / 2), 0.0f));
    shadowTexture->DrawF(FPoint(0.0f, 0.0f));
    Render::device->PopMatrix();
    Render::PopAlpha();
}

void TankCoin::DrawModel()
{
    if (!model || !model->GetModel())
        return;
    if (shader) {
        if (shader->HasVertexConstant("mModelView")) {
            math::Matrix4 modelView;
            model->GetModel()->GetLocalTransform().Multiply(Render::device->GetViewMatrix(), modelView);
            shader->SetVertexConstant("mModelView", modelView.m, 16);
        }
        if (shader->HasVertexConstant("mProjection"))
            shader->SetVertexConstant("mProjection", Render::device->GetProjectionMatrix().m, 16);
        shader->Bind();
        if (cubeTexture)
            Render::device->BindCubeTexture(cubeTexture, 0, 0);
    }
    model->Draw();
    if (shader)
        shader->Unbind();
}

void TankCoin::DrawFlight()
{
    if (state != kFlying || !Render::device)
        return;
    effects.Draw();
    if (stateTime < flightTime || rules.drawsWholeFlight) {
        // The trail lives in screen coordinates, so the tank's projection is pushed only around
        // the model.
        TankView().PushProjection();
        DrawModel();
        TankView().PopProjection();
    }
}

// The mask is drawn only near the mouse, so a drop never covers the item
// that lies under the mouse elsewhere.
void TankCoin::DrawForPicking(const IPoint& mouse)
{
    if (!maskTexture || !Render::device)
        return;
    Render::device->SetMatrixMode(Render::kMatrixWorld);
    Render::device->PushMatrix();
    // An identity world matrix leaves just view and projection, so centre, already in tank space,
    // comes out in device coordinates.
    Render::device->LoadMatrix(math::Matrix4().SetIdentity());
    const math::Vector3 centre = position + modelOffset;
    const math::Vector3 device = centre.TransformProjected(Render::device->GetWorldViewProjectionMatrix());
    // The mouse is brought to the same range of -1 to 1: x = 512 on a width of 1024 is 0. A
    // pickReach of 0.1 would be about 51 pixels across.
    const float mouseX = 2.0f * float(mouse.x) / float(Render::device->GetWidth()) - 1.0f;
    const float mouseY = 2.0f * float(mouse.y) / float(Render::device->GetHeight()) - 1.0f;
    if (std::hypot(device.x - mouseX, device.y - mouseY) <= rules.pickReach) {
        const IRect size = maskTexture->GetImageRect();
        Render::device->PushMatrix();
        Render::device->Translate(centre);
        Render::PushColor(GetPickColour());
        maskTexture->DrawF(FPoint(-0.5f * float(size.width), -0.5f * float(size.height)));
        Render::PopColor();
        Render::device->PopMatrix();
    }
    Render::device->PopMatrix();
}
