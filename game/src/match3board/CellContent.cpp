/*
 * Keeps the state of one board piece and advances it over time. The constructor fills the ground
 * through SetGround; MoveTo, StartAction, Touch and the other starters then set up motions, frames
 * and effects, and Update carries the motions, frames and timers on by dt. What the piece cannot
 * build itself comes through static function hooks, which start out empty and are tested before
 * each call. A main move and an extra move can exist side by side, but the position and scale
 * queries read the main one first.
 */
#include "match3board/CellContent.h"

#include "match3board/Match3Tuning.h"
#include "render/RenderDeviceInterface.h"
#include "render/anim/Animation.h"
#include "scene/particles/ParticleEffect.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "widgets/GameUtilities.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>

std::function<std::shared_ptr<Render::Animation>(const std::string&)> CellContent::findAnimation;
std::function<std::shared_ptr<PieceEffect>()> CellContent::makeGroundCracking;
std::function<std::shared_ptr<PieceEffect>(rapidxml::xml_node<char>*, const std::string&, bool, Render::Texture*)>
    CellContent::makeTreasureSparkle;
// Read by the constructor, so it should be set before pieces are made: touchTime starts one second
// past it, beyond the wiggle's length.
float CellContent::chipRotationDuration = 0.0f;
float CellContent::holdDownDelay = 0.0f;
std::function<void()> CellContent::onGroundCrackingEnded;

namespace {

// The achievement that counts broken layers of ice.
constexpr int kIceBreakingAchievement = 13;

rapidxml::xml_node<char>* Child(rapidxml::xml_node<char>* node, const char* name)
{
    return node ? node->first_node(name) : nullptr;
}

}  // namespace

CellContent::CellContent(const std::string& animationName, int ice, int ground, const std::string& artefactNameTextId,
                         bool fallingDown, int box, bool topGround, rapidxml::xml_node<char>* descriptionNode,
                         bool reshufflable)
    : reshufflable(reshufflable), touchTime(chipRotationDuration + 1.0f), ice(ice), fallingDown(fallingDown),
      box(box), topGround(topGround), artefactNameTextId(artefactNameTextId)
{
    boxType = RandomInt(1, 4);
    emptyGroundType = RandomInt(1, 3);
    emptyGroundDecorationType = RandomInt(1, 3);
    // SetGround runs after the member initialisers because granite clears the topGround they have
    // set.
    SetGround(ground, artefactNameTextId, descriptionNode);
    boxTexture = "Match3Box" + std::to_string(boxType);
    if (RandomInt(0, 1) != 0)
        emptyGroundDecorationType = 0;
    if (!animationName.empty() && findAnimation) {
        animation = findAnimation(animationName);
        hasAnimation = animation != nullptr;
    }
    ResetMotion();
    // An iced piece's steam and sparkle start again and again while it rests.
    if (ice > 0)
        IceEffects().Reserve(2);
}

void CellContent::SetGround(int kind, const std::string& artefactId, rapidxml::xml_node<char>* descriptionNode)
{
    artefactNameTextId = artefactId;
    if (!artefactId.empty()) {
        const auto& artefacts = gameInfo.GetArtefacts();
        // An id missing from the table leaves the artefact's earlier data in place. The lookup
        // comes before the sparkles because the artefact's sparkle needs flightTexture.
        auto found = artefacts.find(artefactId);
        if (found != artefacts.end()) {
            artefact.name = found->second.nameTextId;
            artefact.groundTexture = found->second.inGroundTexture;
            artefact.flightTexture = found->second.texture;
            artefact.price = found->second.price;
        }
    }
    groundType = kind;
    struct Sparkle {
        int kind;
        const char* flight;
        const char* particle;
    };
    static const Sparkle sparkles[] = {
        {GROUND_WITH_GOLD, "NuggetsFlight", "goldParticle"},
        {GROUND_WITH_DOUBLE_GOLD, "NuggetsFlight", "doubleGoldParticle"},
        {GROUND_WITH_DIAMONDS, "DiamondsFlight", "diamondParticle"},
        {GROUND_WITH_DOUBLE_DIAMONDS, "DiamondsFlight", "doubleDiamondParticle"},
    };
    for (const Sparkle& sparkle : sparkles) {
        if (sparkle.kind == kind && makeTreasureSparkle)
            shining = makeTreasureSparkle(Child(descriptionNode, sparkle.flight), sparkle.particle, false, nullptr);
    }
    if (kind == GROUND_WITH_ARTEFACT && makeTreasureSparkle)
        shining = makeTreasureSparkle(Child(descriptionNode, "ArtefactFlight"), "", true, artefact.flightTexture);
    if (kind == GROUND_WITH_GRANITE)
        topGround = false;
}

// Changes the kind alone, without touching artefact or sparkle; GROUND_BEING_REMOVED also starts a
// one-second countdown that Update ends with GROUND_ABSENCE.
void CellContent::SetGroundType(int kind)
{
    groundType = kind;
    if (kind == GROUND_BEING_REMOVED)
        groundRemoveTime = 1.0f;
}

void CellContent::SetAnimation(const std::string& animationId)
{
    animation = findAnimation ? findAnimation(animationId) : nullptr;
    hasAnimation = animation != nullptr;
    // Fits the frame's width to the cell: a frame twice as wide as the cell gets 0.5. Without a
    // usable width the former scale stays.
    if (animation && animation->frameWidth > 0)
        animScale = float(CELL_SIZE) / float(animation->frameWidth);
    ResetMotion();
}

void CellContent::ResetMotion()
{
    if (animation)
        animation->Play(false);
    animating = false;
    move.reset();
    extraMove.reset();
}

void CellContent::MoveTo(const BoardMove& motion)
{
    move = MakeBoardMotion(motion);
}

void CellContent::StartAction(int frameFrom, int frameTo, int kind, float hopSpeed, float frameRate)
{
    if (kind == 2) {
        BoardMove hop;
        // y grows upwards and a fall counts downward speed as positive, hence the minus sign on
        // hopSpeed below. In the plain motion the first step must lift the piece from -0.001 to
        // above 0, or the hop ends at once; a hopSpeed of 0 therefore gives no hop.
        hop.from = FPoint(0.0f, -0.001f);
        hop.to = FPoint(0.0f, 0.0f);
        hop.kind = 1;
        hop.startSpeed = -hopSpeed;
        extraMove = MakeBoardMotion(hop);
        return;
    }
    int mode = kind;
    if (kind == 7) {
        BoardMove tremble;
        tremble.kind = 7;
        tremble.startSpeed = 0.5f;
        tremble.duration = 0.5f;
        extraMove = MakeBoardMotion(tremble);
        mode = 0;
    }
    // The tremble is already set at this point, so a piece without frames still shakes.
    if (!animation)
        return;
    animation->SetFirstFrame(frameFrom);
    animation->SetLastFrame(frameTo);
    animation->SetPlayMode(mode);
    animation->SetFps(frameRate);
    animation->Play(true);
    animating = true;
}

// Named once: a name made for each start would take memory every time.
const std::string CellContent::kSingleIceSteam = "SingleIceSteam";
const std::string CellContent::kDoubleIceSteam = "DoubleIceSteam";
const std::string CellContent::kSingleIceShining = "SingleIceShining";
const std::string CellContent::kDoubleIceShining = "DoubleIceShining";

// A touch that comes too early or during steam leaves touchTime alone, so it does not prolong the
// wait: with a delay of 0.3 a touch at 0.2 is dropped and a later one at 0.4 counts.
void CellContent::Touch()
{
    if (touchTime < holdDownDelay)
        return;
    if (ice > 0 && IsIceEffectRunning(iceSteam))
        return;
    touchTime = 0.0f;
    if (ice > 0)
        iceSteam = StartIceEffect(ice >= 2 ? kDoubleIceSteam : kSingleIceSteam);
}

EffectsContainer& CellContent::IceEffects()
{
    if (!iceEffects)
        iceEffects = std::make_unique<EffectsContainer>();
    return *iceEffects;
}

ParticleEffect* CellContent::StartIceEffect(const std::string& name)
{
    ParticleEffect* effect = IceEffects().AddEffect(name);
    if (effect) {
        effect->SetPos(FPoint(CELL_SIZE / 2.0f, CELL_SIZE / 2.0f));
        effect->Reset();
    }
    return effect;
}

bool CellContent::StartIceShine()
{
    if (ice <= 0 || IsIceEffectRunning(iceShining))
        return false;
    iceShining = StartIceEffect(ice >= 2 ? kDoubleIceShining : kSingleIceShining);
    return true;
}

bool CellContent::IsIceEffectRunning(const ParticleEffect* effect) const
{
    // The list is asked whether the effect is still alive, as the pointers kept here are not
    // cleared when an effect ends.
    return effect && iceEffects && iceEffects->IsAlive(effect);
}

void CellContent::DrawIceEffects(const IPoint& at) const
{
    if (!Render::device || !iceEffects || iceEffects->Count() == 0)
        return;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(at.x), float(at.y), 0.0f));
    iceEffects->Draw();
    Render::device->PopMatrix();
}

bool CellContent::StartGroundCracking()
{
    if (groundCracking || !makeGroundCracking)
        return false;
    groundCracking = makeGroundCracking();
    return groundCracking != nullptr;
}

void CellContent::BreakIce()
{
    ice = std::max(ice - 1, 0);
    if (auto achievement = GetPlayerAchievement(kIceBreakingAchievement))
        achievement->AddProgress(1);
}

void CellContent::SetPulse(float time, float duration)
{
    pulseTime = time;
    // A duration of -1 means the whole time: SetPulse(0.5, -1) sets both to 0.5, while
    // SetPulse(0.2, 0.5) starts with 0.2 left of 0.5.
    pulseDuration = duration == -1.0f ? time : duration;
}

// Answers false in the step when the main move ends or the crack's Update reports its end; an
// ended extra move does not show in the result.
bool CellContent::Update(float dt)
{
    // An offset from SetOffset lasts only until the next Update, so it has to be set again after
    // each one.
    offset = IPoint(0, 0);
    if (shining)
        shining->Update(dt);
    bool result = true;
    // The ended crack stays with the piece: the removal sweep that follows
    // finds it over and removes the ground instead of cracking it again.
    if (groundCracking && groundCracking->Update(dt)) {
        groundRemoved = true;
        groundRemovalPending = true;
        if (onGroundCrackingEnded)
            onGroundCrackingEnded();
        result = false;
    }
    if (pulseTime > 0.0f)
        pulseTime = std::max(pulseTime - dt, 0.0f);
    touchTime += dt;
    // When the frames have stopped by themselves, the following step switches the animation off
    // and clears animating.
    if (hasAnimation && animating && animation) {
        if (animation->playing)
            animation->Update(dt);
        else {
            animation->Play(false);
            animating = false;
        }
    }
    if (extraMove && extraMove->Update(dt))
        extraMove.reset();
    // The early return leaves the ground countdown below untouched for this one step.
    if (move && move->Update(dt)) {
        move.reset();
        return false;
    }
    if (groundType == GROUND_BEING_REMOVED) {
        groundRemoveTime -= dt;
        if (groundRemoveTime <= 0.0f) {
            groundRemoveTime = 0.0f;
            groundType = GROUND_ABSENCE;
            changed = true;
        }
    }
    return result;
}

int CellContent::StonesLevel() const
{
    if (groundType == GROUND_WITH_STONES)
        return 1;
    if (groundType == GROUND_WITH_DOUBLE_STONES)
        return 2;
    return 0;
}

int CellContent::GroundHardness() const
{
    if (groundType == GROUND_WITH_GRANITE)
        return 2;
    // Granite alone counts 2; the passage tests of Match3Board only ask whether the result is 0.
    return groundType != 0 ? 1 : 0;
}

float CellContent::GetSpeed() const
{
    // An extra move has no say here: a hopping piece without a main move reports the standard
    // Match3PieceSpeed.
    return move ? move->GetSpeed() : Match3PieceSpeed;
}

FPoint CellContent::GetMovePosition() const
{
    if (move)
        return move->GetPosition();
    if (extraMove)
        return extraMove->GetPosition();
    return FPoint(0.0f, 0.0f);
}

float CellContent::GetMoveScale() const
{
    if (move)
        return move->GetScale();
    if (extraMove)
        return extraMove->GetScale();
    return 1.0f;
}

// The ground kind is tested too because shining is not cleared when the ground goes.
bool CellContent::IsTreasureSparkleRunning() const
{
    return IsTreasure() && shining && shining->IsRunning();
}

bool CellContent::HasRunningEffect() const
{
    return (ice > 0 && IsIceEffectRunning(iceShining)) || IsTreasureSparkleRunning();
}
