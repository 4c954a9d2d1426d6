// Boxes, ground and treasures: the hit on a box, the hit on ground (match,
// lightning or explosion), the hits of a match on its neighbours, the
// treasures collected and the bonus chips freed.
#include "match3/RifGameFieldWidget.h"

#include "match3/BonusChips.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"

namespace {

constexpr float kBonusHintDelay = 1.5f;
// The layers of treasure flights.
constexpr int kBoxFlightLayer = 7, kGroundFlightLayer = 6;

// A treasure: its achievement and gain, the price of its amount (none for
// the artefact), the flight element, the particle tails and its sample.
struct Treasure {
    int achievement, gain;
    // Null marks the artefact: StartTreasureFlight tests this field to tell it from the priced
    // treasures.
    const char* price;
    const char* flight;
    const char* groundTail;
    const char* boxTail;
    const char* sample;
};
// The row order is tied to the numbering of the box and ground kinds, because TreasureOf computes
// the row by subtraction.
const Treasure kTreasures[] = {
    {9, 1, "goldNugget", "NuggetsFlight", "goldParticle", "doubleGoldParticle", "gold_fly"},
    {9, 2, "goldNuggets", "NuggetsFlight", "doubleGoldParticle", "doubleGoldParticle", "gold_fly"},
    {9, 1, "diamonds", "DiamondsFlight", "diamondParticle", "diamondParticle", "diamonds_fly"},
    {9, 2, "doubleDiamonds", "DiamondsFlight", "doubleDiamondParticle", "doubleDiamondParticle", "diamonds_fly"},
    {7, 1, nullptr, "ArtefactFlight", "", "", "artefact_fly"},
};

// The treasure of a ground kind (4 to 7, 9) or a box kind (3 to 7).
const Treasure& TreasureOf(int kind, bool inBox)
{
    // Box kinds 3 to 7 map straight to rows 0 to 4, so box 5 gives row 2, the diamonds. Ground
    // kinds 4 to 7 give rows 0 to 3, while the artefact's 9 would give 5 and is sent to row 4 by
    // hand. The row is not checked, so callers must pass treasure kinds only.
    const int row = inBox ? kind - BOX_WITH_GOLD : (kind == GROUND_WITH_ARTEFACT ? 4 : kind - GROUND_WITH_GOLD);
    return kTreasures[row];
}

// Tells which grounds a match must crack before they go. Stones and granite are left out, as
// HitGround handles them in steps of their own.
bool IsCrackable(int ground)
{
    return ground == GROUND_EMPTY || (ground >= GROUND_WITH_GOLD && ground <= GROUND_WITH_DOUBLE_DIAMONDS) ||
           (ground >= GROUND_WITH_ARTEFACT && ground <= GROUND_WITH_LIGHTNING);
}

void AddAchievement(int number, int gain)
{
    if (auto achievement = GetPlayerAchievement(number))
        achievement->AddProgress(gain);
}

}  // namespace

// Opens the box on a cell: its content is released first, then the box is marked absent. Cells off
// the field and pieces without a cover are ignored, which lets HitNeighbours call it blindly.
void RifGameFieldWidget::HitBox(int x, int y, const Explosion& cause)
{
    if (!IsOnField(x, y))
        return;
    const auto piece = pieces[std::size_t(x)][std::size_t(y)];
    if (!piece || !piece->IsCovered())
        return;
    const int box = piece->box;
    const IPoint local = CellPosition(x, y);
    if (IsTreasureBox(box)) {
        CollectTreasure(x, y, box, true, true);
        piece->MoveTo(BoardMove::Stay(FPoint(float(local.x), float(local.y)), 0.0f, 1.0f, 0.6f));
    } else if (box >= BOX_WITH_FIRECRACKER && box <= BOX_WITH_LIGHTNING) {
        // The first bonus box must come out as 1 here, since FreeBonusChip uses kind - 1 as an
        // index.
        FreeBonusChip(x, y, box - BOX_WITH_ARTEFACT, true);
    }
    // An area bomb gets no breaking effect from here, but the box is still removed below.
    if (!cause.IsAreaBomb())
        SetLightningOrigin(ShowBreakingEffect("BreakingBoxEffect", x, y, piece->boxType, 0.0f), cause);
    piece->showBox = true;
    piece->box = BOX_ABSENCE;
    // Runs after the box is marked absent, so that it works from the new state of the cell.
    UpdateReachable(0, 0, false);
    AddAchievement(11, 1);
    AddToSoundBatch("box_destroy", 0.8f, 0.3f, CellPan(x));
}

// Applies one hit to a cell's ground. The reason tells a match from other hits, the cause tells
// lightning and area bombs apart, and the ground type decides how much goes. A match may only
// start the cracking and leave the ground for a later hit.
void RifGameFieldWidget::HitGround(int x, int y, const std::string& reason, const Explosion& cause)
{
    if (!IsOnField(x, y))
        return;
    const auto piece = pieces[std::size_t(x)][std::size_t(y)];
    if (!piece)
        return;
    // Only the first ten characters count, so any reason that begins with "clearMatch" is a match;
    // a shorter reason simply compares unequal.
    const bool match = reason.compare(0, 10, "clearMatch") == 0;
    const bool lightning = cause.kind == 5 || reason == "lightningClear";
    const int ground = piece->groundType;
    const float pan = CellPan(x);
    // The first match hit starts the cracking and returns, hits during the cracking are absorbed,
    // and a match hit after it has ended falls through to the removal below. Other hits skip this
    // wait.
    if (match && IsCrackable(ground)) {
        if (!piece->groundCracking) {
            // Without a cracking effect to wait for, the ground goes at once.
            if (piece->StartGroundCracking()) {
                AddToSoundBatch("ground_destroy", 0.5f, 0.5f, pan);
                return;
            }
        } else if (piece->groundCracking->IsRunning()) {
            return;
        }
    }
    if (piece->GroundHardness() == 0)
        return;
    // Set by the grounds that vanish whole; stones and granite change their type themselves and
    // skip the shared removal.
    bool remove = false;
    switch (ground) {
    case GROUND_WITH_STONES:
        if (match || lightning) {
            AddToSoundBatch("stones_destroy", 0.5f, 0.5f, pan);
            SetLightningOrigin(ShowBreakingEffect("BreakingStonesEffect", x, y, 1, 0.0f), cause);
            if (lightning)
                SetLightningOrigin(ShowBreakingEffect("BreakingGroundEffect", x, y, 0, 0.0f), cause);
        }
        // A match takes one layer and any other hit takes two. Double stones go to
        // GROUND_WITH_STONES and then to GROUND_EMPTY under two matches, but reach GROUND_EMPTY in
        // one other hit; single stones hit by something else leave no ground at all.
        piece->SetGroundType(match ? GROUND_EMPTY : GROUND_ABSENCE);
        if (!match)
            piece->showGround = true;
        piece->showStones = true;
        break;
    case GROUND_WITH_DOUBLE_STONES:
        if (match || lightning) {
            AddToSoundBatch("stones_destroy", 0.5f, 0.5f, pan);
            SetLightningOrigin(ShowBreakingEffect("BreakingStonesEffect", x, y, 2, 0.0f), cause);
        }
        piece->SetGroundType(match ? GROUND_WITH_STONES : GROUND_EMPTY);
        piece->showStones = true;
        break;
    case GROUND_WITH_GRANITE:
        if (cause.kind == 5)
            SetLightningOrigin(ShowBreakingEffect("BreakingGraniteGroundEffect", x, y, 0, 0.0f), cause);
        // Matches leave granite untouched. The test reads the cause itself, so the reason
        // "lightningClear" without a cause of kind 5 does not break it either.
        if (cause.IsAreaBomb() || cause.kind == 5) {
            piece->showGranite = true;
            piece->SetGroundType(GROUND_ABSENCE);
        }
        break;
    case GROUND_WITH_GOLD:
    case GROUND_WITH_DOUBLE_GOLD:
    case GROUND_WITH_DIAMONDS:
    case GROUND_WITH_DOUBLE_DIAMONDS:
    case GROUND_WITH_ARTEFACT:
        // Passes showGround as it was before this hit, so this must stay ahead of the removal
        // below, which sets it to true. When it was false, the treasure is counted but no flight
        // starts here.
        CollectTreasure(x, y, ground, false, piece->showGround);
        remove = true;
        break;
    case GROUND_WITH_FIRECRACKER:
    case GROUND_WITH_BOMB:
    case GROUND_WITH_DYNAMITE:
    case GROUND_WITH_NUKE:
    case GROUND_WITH_LIGHTNING:
        FreeBonusChip(x, y, ground - GROUND_WITH_ARTEFACT, false);
        remove = true;
        break;
    default:  // plain earth, earth being removed
        remove = true;
        break;
    }
    if (remove) {
        if (match || lightning)
            SetLightningOrigin(ShowBreakingEffect("BreakingGroundEffect", x, y, 0, 0.0f), cause);
        piece->showGround = true;
        piece->SetGroundType(GROUND_ABSENCE);
    }
    // Only a hit that leaves nothing hard in the cell updates the reachable cells and counts for
    // the achievement; granite updates them but does not count.
    if (piece->GroundHardness() == 0) {
        UpdateReachable(0, 0, false);
        if (ground != GROUND_WITH_GRANITE)
            AddAchievement(8, 1);
    }
}

// Hits the four cells that share a side with (x, y); those off the field are dropped by the
// callees. Box and ground are both hit, so one match can open a box and strike the ground beneath
// it.
void RifGameFieldWidget::HitNeighbours(int x, int y, const std::string& reason)
{
    const IPoint neighbours[] = {IPoint(x + 1, y), IPoint(x - 1, y), IPoint(x, y + 1), IPoint(x, y - 1)};
    for (const IPoint& n : neighbours) {
        HitBox(n.x, n.y, Explosion());
        HitGround(n.x, n.y, reason, Explosion());
    }
}

// Must run once per treasure, as each call lowers treasuresLeft. The money comes only with the
// flight, so a call with fly false adds none.
void RifGameFieldWidget::CollectTreasure(int x, int y, int kind, bool inBox, bool fly)
{
    const Treasure& treasure = TreasureOf(kind, inBox);
    AddAchievement(treasure.achievement, treasure.gain);
    --treasuresLeft;
    if (fly)
        StartTreasureFlight(x, y, kind, inBox);
    PlayFieldSample(treasure.sample);
}

// The same kind number differs by place: ground 4 is row 0, with the goldParticle tail on layer 6,
// while box 4 is row 1, with doubleGoldParticle on layer 7. The artefact sends 0, as its price is
// read from the piece.
void RifGameFieldWidget::StartTreasureFlight(int x, int y, int kind, bool inBox)
{
    const Treasure& treasure = TreasureOf(kind, inBox);
    const bool artefact = treasure.price == nullptr;
    ShowTreasureFlight(x, y, treasure.flight, inBox ? treasure.boxTail : treasure.groundTail,
                       artefact ? 0 : GetItemPrice(treasure.price), artefact,
                       inBox ? kBoxFlightLayer : kGroundFlightLayer);
}

// Turns the cell's chip into a bonus chip in place. The kind counts from 1, because the hints and
// the animation names are both indexed by kind - 1.
void RifGameFieldWidget::FreeBonusChip(int x, int y, int kind, bool fromBox)
{
    if (gameInfo.getLocalBool("OptionsShowHints", true))
        PostPendingMessage({kLayerName, kWidgetName, kBonusHints[kind - 1], kBonusHintDelay, false});
    Match3Cell& cell = cells[x][y];
    cell.bonusKind = kind;
    cell.timer = kBonusProtection;
    cell.color = kFirstBonusColor + kind;
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    piece->SetAnimation(bonusNames[std::size_t(kind - 1)]);
    const IPoint local = CellPosition(x, y);
    const FPoint at(float(local.x), float(local.y));
    // A chip from the ground ends here; only one from a box goes on to ShowCreateBomb and the
    // creation sample.
    if (!fromBox) {
        AnimatePiece(x, y, 0);
        piece->MoveTo(BoardMove::Stay(at, 1.0f, 1.0f, 0.1f));
        return;
    }
    piece->MoveTo(BoardMove::Stay(at, 0.0f, 1.0f, 0.7f));
    if (piece->hasAnimation && !EditorActive())
        piece->StartAction(36, 71, 4, 0.0f, 40.0f);
    ShowCreateBomb(x, y);
    PlayFieldSample("create_bonus");
}
