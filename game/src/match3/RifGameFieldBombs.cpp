// Bonus chips going off: the four area bombs with their blast, push ring,
// chain caption, effects and shock wave, the lightning with its run and its
// delayed strikes, and the explosion waves that damage the blast cells.
#include "match3/RifGameFieldWidget.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "match3/BonusChips.h"
#include "match3fx/BoomTextEffect.h"
#include "match3fx/ChipEffects.h"
#include "match3fx/SplashEffect.h"
#include "scene/particles/ParticleEffect.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/SmallServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Kinds 1 to 4 are the area bombs and pick their row of kBombLooks by kind - 1, so the lightning
// has to stay the highest kind: FireBonus uses it as the upper bound too.
constexpr int kLightning = 5;
constexpr float kLightningTime = 2.0f;
// Seconds between the ring events that blow the broken pieces outwards.
constexpr float kRingPeriod = 0.15f;
// The blast reaches cells closer than radius + this, the push ring up to
// radius + kPushReach.
constexpr float kBlastReach = 0.1f, kPushReach = 0.99f;
// Length of the push in pixels before it is split into x and y; each part is then cut to a whole
// number.
constexpr float kPushPixels = 10.0f;
// The chain caption stays within these screen bounds.
constexpr float kCaptionMinX = 150.0f, kCaptionMaxX = 1024.0f, kCaptionMaxY = 470.0f;

// Per area bomb: its particle effects, the falling debris shown once a
// chain, and its shock wave.
struct BombLook {
    // A null name means no effect in that slot and is skipped.
    const char* effects[2];
    const char* debris;
    // Handed to AddWave in this order, with a fixed 0 between speed and hold.
    float reach, speed, hold, end;
};
// The order is the bomb kind: row 0 belongs to kind 1, row 3 to kind 4.
const BombLook kBombLooks[] = {
    {{"FireCrackerEffect", "ChipRemoverBomb"}, nullptr, 500.0f, 250.0f, 0.1f, 0.3f},
    {{"BlackBombEffect", nullptr}, nullptr, 1000.0f, 300.0f, 0.2f, 0.5f},
    {{"DynamitEffect", nullptr}, "TerrificFall", 1000.0f, 400.0f, 0.3f, 0.6f},
    {{"NukeEffect", nullptr}, "SpectacularFall", 1000.0f, 600.0f, 0.3f, 0.6f},
};
constexpr float kWaveAmplitude = 0.03f;

// Does nothing when the container returns no effect for the name. The position is in the
// coordinates of the container, which for the field's own containers start at the field's corner.
void StartEffect(EffectsContainer& container, const char* name, const FPoint& at)
{
    if (ParticleEffect* effect = container.AddEffect(name)) {
        effect->SetPos(at);
        effect->Reset();
    }
}

// AddProgress takes an increment, so only the missing part is added: progress 3 and value 5 add 2,
// while value 2 leaves it alone. Calling it again with the same value changes nothing.
void RaiseToAtLeast(int number, int value)
{
    if (auto achievement = GetPlayerAchievement(number))
        if (value > achievement->GetProgress())
            achievement->AddProgress(value - achievement->GetProgress());
}

}  // namespace

// Checks the request, books the achievements and hints, then hands over to FireLightning or
// FireAreaBomb. A cell off the field or a kind outside 1 to 5 is logged and changes nothing.
// lightningColor and offset matter only for the lightning.
void RifGameFieldWidget::FireBonus(int x, int y, int kind, bool byPlayer, int lightningColor, const IPoint& offset)
{
    if (!IsOnField(x, y) || kind < 1 || kind > kLightning) {
        Core::LogError("Match3: no bonus chip of kind " + std::to_string(kind) + " can go off at (" +
                       std::to_string(x) + ", " + std::to_string(y) + ")");
        return;
    }
    // ReachBlastCell looks for a negative timer before it starts the remover effect on a plain
    // cell.
    cells[x][y].timer = -1.0f;
    if (auto achievement = GetPlayerAchievement(kind))
        achievement->AddProgress(1);
    // Only the four area bombs leave a mark here, in slots 0 to 3.
    if (kind < kLightning)
        bonusKindUsed[std::size_t(kind - 1)] = true;
    if (byPlayer)
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->SetHintShown(kBonusHints[kind - 1], true);
    // Counts different kinds, not shots: firing kind 1 twice still gives 1.
    RaiseToAtLeast(18, int(std::count(bonusKindUsed.begin(), bonusKindUsed.end(), true)));

    Explosion explosion;
    explosion.originX = x;
    explosion.originY = y;
    explosion.ringTimer = 0.0f;
    explosion.centreX = float(x);
    explosion.centreY = float(y);
    explosion.SetKind(kind);

    int animations = 3;
    // A bomb's number grows with its radius. For a radius of 2.5 the base is 2 and the random part
    // is drawn with the bound 5 - 2 = 3.
    if (kind != kLightning) {
        const int low = int(std::floor(explosion.radius));
        animations = low + RandomIntBelow(int(std::floor(2.0f * explosion.radius)) - low);
    }
    tank.AcceptMessage(Message("RunAnimations", animations));

    if (kind == kLightning) {
        const float pan = CellPan(x);
        PlayFieldSample("lightning", &pan);
        FireLightning(x, y, lightningColor, offset);
    } else {
        FireAreaBomb(x, y, explosion);
    }
    // Tested after the bonus went off, so the bomb just fired by FireAreaBomb is already in the
    // count.
    if (bombsSinceLightning >= settings.TO_LIGHTNING_ENOUGH) {
        lightningEarned = true;
        bombsSinceLightning = 0;
    }
}

// Sorts the cells around the bomb into blast and push ring, puts the explosion in the list that
// UpdateExplosions works through, starts sound, effects and wave, and clears the bomb's own cell
// at once. With radius 1 the neighbour at (1, 0) is at distance 1 < 1.1 and is blasted, the one at
// (1, 1) at 1.41 < 1.99 is pushed, and the one at (2, 0) is left alone.
void RifGameFieldWidget::FireAreaBomb(int x, int y, Explosion& explosion)
{
    const float r = explosion.radius;
    const int reach = int(r + 2.0f);
    for (int i = x - reach; i <= x + reach; ++i)
        for (int j = y - reach; j <= y + reach; ++j) {
            if (!IsOnField(i, j))
                continue;
            // The bomb's own cell has distance 0 and lands in the blast list, so the divisions by
            // d below never meet a zero.
            const float d = std::sqrt(float((i - x) * (i - x) + (j - y) * (j - y)));
            if (d < r + kBlastReach) {
                explosion.cells.push_back(IPoint(i, j));
            } else if (d < r + kPushReach) {
                // Points away from the bomb. Rows count upwards while screen y grows downwards,
                // hence y - j. A cell one step right and one row up gets (7, -7), from 10 / 1.41
                // cut to a whole number.
                const IPoint push(int(kPushPixels * float(i - x) / d), int(kPushPixels * float(y - j) / d));
                controls.Add(std::make_unique<CellOffsetControl>(pieces, i, j, settings.ONE_EXPLOID_TIME * r, push));
            }
        }
    const int kind = explosion.kind;
    // The list keeps a copy, so the cells must be collected before this line; later changes to the
    // local explosion would not reach it.
    explosions.push_back(explosion);
    ShowChain(x, y);

    // Runs from -0.8 at the left column to just under 0.8: column 5 of 10 gives 0. The max keeps a
    // field of width 0 from dividing by zero.
    const float pan = float(x) / float(std::max(fieldWidth, 1)) * 1.6f - 0.8f;
    PlayFieldSample("bomb" + std::to_string(kind), &pan);
    // The shock wave takes screen coordinates. The effect containers are drawn shifted by the
    // field's position, so their effects take field coordinates.
    const FPoint centre = CellScreenCentre(x, y);
    const FPoint inField = CellFieldCentre(x, y);
    const BombLook& look = kBombLooks[kind - 1];
    for (const char* name : look.effects)
        if (name)
            StartEffect(effects, name, inField);
    // UpdateExplosions lowers the flag again once no explosion is left, which is what makes it
    // once a chain.
    if (look.debris && !fallEffectShown) {
        StartEffect(effects2, look.debris, inField);
        fallEffectShown = true;
    }
    AddWave(IPoint(int(centre.x), int(centre.y)), kWaveAmplitude, look.reach, look.speed, 0.0f, look.hold, look.end);

    ++bombsSinceLightning;
    // The kind is taken off before ClearCell runs, so the bomb is no longer on the cell when it is
    // cleared.
    cells[x][y].bonusKind = 0;
    cells[x][y].appearTime = settings.ONE_EXPLOID_TIME * float(kind) + settings.HIDE_TIME;
    ClearCell(x, y, explosion.clearEffectName, 0, Explosion(), 0.0f);
}

// Counts the bombs of a running chain. The first one shows nothing; from the second on the best
// chain is recorded and the caption shows the count. UpdateExplosions sets the count back to 0
// when the list of explosions is empty.
void RifGameFieldWidget::ShowChain(int x, int y)
{
    ++bombChain;
    if (bombChain <= 1)
        return;
    RaiseToAtLeast(14, bombChain);
    // If something in the layers takes the new number, no second caption is added on top of it.
    if (effectLayers.AcceptMessage(Message("SetBombCounter", bombChain)))
        return;
    // The lower right corner of the bomb's cell, kept inside the caption's bounds.
    const float px = std::clamp(float(position.x + CELL_SIZE * (x + 1)), kCaptionMinX, kCaptionMaxX);
    const float py = std::min(float(position.y + CELL_SIZE * (fieldHeight - y)), kCaptionMaxY);
    effectLayers.Add(2, new BoomTextEffect(px, py, settings.BOOM_TIME, bombChain));
}

// Measured from the field's corner, for the effect containers.
FPoint RifGameFieldWidget::CellFieldCentre(int x, int y) const
{
    const IPoint local = CellPosition(x, y);
    return FPoint(float(local.x + CELL_SIZE / 2), float(local.y + CELL_SIZE / 2));
}

// The same point on the screen, with the field's position added; CellOfScreenCentre turns it back
// into a cell.
FPoint RifGameFieldWidget::CellScreenCentre(int x, int y) const
{
    const IPoint local = CellPosition(x, y);
    return FPoint(float(position.x + local.x + CELL_SIZE / 2), float(position.y + local.y + CELL_SIZE / 2));
}

// Undoes CellScreenCentre; rounding absorbs small float errors. Screen rows are counted from the
// top and board rows from the bottom: with a height of 8, screen row 0 is board row 7. The result
// may lie off the field, so the caller has to check it.
IPoint RifGameFieldWidget::CellOfScreenCentre(const FPoint& point) const
{
    const int x = int(std::lround((point.x - float(position.x + CELL_SIZE / 2)) / CELL_SIZE));
    const int rowsAbove = int(std::lround((point.y - float(position.y + CELL_SIZE / 2)) / CELL_SIZE));
    return IPoint(x, fieldHeight - 1 - rowsAbove);
}

void RifGameFieldWidget::FireLightning(int x, int y, int lightningColor, const IPoint& offset)
{
    // A negative colour means none was chosen, and one of 0 to 4 is drawn at random.
    const int color = lightningColor >= 0 ? lightningColor : Core::Rand() % 5;
    firstLightning = true;
    const bool withPartner = offset.x != 0 || offset.y != 0;
    std::vector<FPoint> targets = LightningTargets(x, y, color, offset);
    // The lightning's own cell is a target as well and gets its "Clear cell" later; by then the
    // kind is gone from it.
    cells[x][y].bonusKind = 0;
    // Each run reorders the targets into its own order and tells the strike
    // times; the second one's order is the one struck.
    std::vector<FPoint> schedule;
    effectLayers.Add(2, new SplashEffect(kLightningTime, targets, schedule, withPartner, false));
    effectLayers.Add(8, new SplashEffect(kLightningTime, targets, schedule, withPartner, true));
    // ScheduleStrikes reads the last entries without asking, so neither list may be empty.
    if (!targets.empty() && !schedule.empty())
        ScheduleStrikes(x, y, targets, schedule);
}

// The lightning's own centre comes first, then the partner's if the offset is not zero, then the
// cells of the colour. Cells under a box are spared, and the partner is left out of the scan
// because it is in the list already.
std::vector<FPoint> RifGameFieldWidget::LightningTargets(int x, int y, int color, const IPoint& offset) const
{
    const bool withPartner = offset.x != 0 || offset.y != 0;
    const IPoint partner(x + offset.x, y + offset.y);
    std::vector<FPoint> targets{CellScreenCentre(x, y)};
    if (withPartner)
        targets.push_back(CellScreenCentre(partner.x, partner.y));
    for (int i = 0; i < fieldWidth; ++i)
        for (int j = 0; j < fieldHeight; ++j) {
            const auto& piece = pieces[std::size_t(i)][std::size_t(j)];
            const bool isPartner = withPartner && i == partner.x && j == partner.y;
            if (cells[i][j].color == color && !(piece && piece->IsCovered()) && !isPartner)
                targets.push_back(CellScreenCentre(i, j));
        }
    return targets;
}

void RifGameFieldWidget::ScheduleStrikes(int x, int y, const std::vector<FPoint>& targets,
                                         const std::vector<FPoint>& schedule)
{
    // The chips stay hidden until the last target is struck; the end sound
    // comes with the schedule's last entry.
    const std::size_t count = std::min(targets.size(), schedule.size());
    // The last strike among the targets; it differs from schedule.back() only when the schedule is
    // the longer list.
    const float lastStrike = schedule[count - 1].x;
    for (std::size_t t = 0; t < count; ++t) {
        const IPoint cell = CellOfScreenCentre(targets[t]);
        if (!IsOnField(cell.x, cell.y))
            continue;
        const auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
        const IPoint local = CellPosition(cell.x, cell.y);
        // Only a free chip with a picture is held back and handed to the remover effect. Locked,
        // iced or empty cells still get their strike message below.
        if (piece && cells[cell.x][cell.y].locks == 0 && piece->ice == 0 && piece->hasAnimation) {
            const FPoint at(float(local.x), float(local.y));
            // Each chip waits for the same end, whatever its own strike time: with HIDE_TIME 0.4
            // and a last strike at 1.5 the value is 0.2 + 1.5 = 1.7.
            piece->MoveTo(BoardMove::Stay(at, 0.0f, 0.0f, settings.HIDE_TIME * 0.5f + lastStrike));
            effectLayers.Add(0, new SplashRemoverEffect(IPoint(position.x + local.x, position.y + local.y),
                                                        piece->animation, schedule[t].x, schedule[t].y));
        }
        Message strike("Clear cell");
        strike.getVariables().setPoint("pos", cell);
        strike.getVariables().setPoint("lastPos", IPoint(x, y));
        delayedMessages.Post(kLayerName, kWidgetName, strike, schedule[t].x, false);
    }
    delayedMessages.Post(kLayerName, kWidgetName, Message("End lighting"), schedule.back().x, false);
}

// Moves the waves on by dt and clears the cells they reach; returns true when at least one cell
// was cleared in this call. A bomb fired while another explosion is still in the list continues
// the chain.
bool RifGameFieldWidget::UpdateExplosions(float dt)
{
    if (explosions.empty()) {
        bombChain = 0;
        fallEffectShown = false;
    }
    // Explosions advance in units of ONE_EXPLOID_TIME: dt 0.02 with a setting of 0.05 is a step of
    // 0.4. A setting of 0 gives one whole step a call instead of a division by zero.
    const float step = settings.ONE_EXPLOID_TIME > 0.0f ? dt / settings.ONE_EXPLOID_TIME : 1.0f;
    // Clearing waits until the walk is over: a bomb set off by it would be appended to explosions,
    // and the growing vector would invalidate the reference in use. The explosion is copied
    // because its entry may be erased by then.
    std::vector<std::pair<IPoint, Explosion>> queued;
    for (std::size_t e = 0; e < explosions.size();) {
        Explosion& explosion = explosions[e];
        explosion.Advance(step);
        if (explosion.kind == kLightning) {
            ++e;
            continue;
        }
        const FPoint centre = CellScreenCentre(explosion.originX, explosion.originY);
        // In seconds like kRingPeriod, not in steps. With dt 0.04 the ring event comes at every
        // fourth call, at 0.16.
        explosion.ringTimer += dt;
        if (explosion.ringTimer > kRingPeriod) {
            explosion.ringTimer = 0.0f;
            const int id = int(explosion.id);
            effectLayers.ApplyBlast(id, false, centre, explosion.WaveRadiusPlusOne() * CELL_SIZE);
        }
        const float w = explosion.WaveRadius();
        std::vector<IPoint> waiting;
        for (const IPoint& c : explosion.cells) {
            if (ReachBlastCell(c, explosion, w))
                queued.emplace_back(c, explosion);
            else
                waiting.push_back(c);
        }
        // Reached cells drop out, so one explosion clears a cell once; the others are tried again
        // at the next call.
        explosion.cells = std::move(waiting);
        // After an erase the next explosion has moved to index e, so e stays.
        if (explosion.IsFinished())
            explosions.erase(explosions.begin() + std::ptrdiff_t(e));
        else
            ++e;
    }
    for (const auto& [c, explosion] : queued) {
        ClearCell(c.x, c.y, explosion.clearEffectName, 0, explosion, 0.0f);
        PlayFieldSample("item_exploid");
    }
    return !queued.empty();
}

// False while the wave front, one cell ahead of w, has not passed the cell or its piece is still
// moving; such a cell stays waiting. At distance 2 a wave of 1.0 does not reach yet, 1.1 does. The
// cell must be on the field, which FireAreaBomb has checked.
bool RifGameFieldWidget::ReachBlastCell(const IPoint& c, const Explosion& explosion, float w)
{
    const float dx = float(c.x) - explosion.centreX, dy = float(c.y) - explosion.centreY;
    const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
    if (std::sqrt(dx * dx + dy * dy) >= w + 1.0f || (piece && piece->IsMoving()))
        return false;
    ShowWaveBreak(c.x, c.y);
    Match3Cell& cell = cells[c.x][c.y];
    // The further the wave has run, the shorter the wait: for kind 3 it is 4 steps at w = 1 and 2
    // steps at w = 3, plus HIDE_TIME.
    cell.appearTime = (float(explosion.kind) + 2.0f - w) * settings.ONE_EXPLOID_TIME + settings.HIDE_TIME;
    // Locks, ice, ground and boxes have breaking effects of their own. ShowWaveBreak lowers only
    // the show flags itself, so the obstacle's values can still be tested here.
    const bool plain =
        cell.locks == 0 && (!piece || (piece->ice == 0 && piece->GroundHardness() == 0 && !piece->IsCovered()));
    if (plain && cell.timer < 0.0f)
        StartEffect(effects, "ChipRemoverBomb", CellFieldCentre(c.x, c.y));
    return true;
}

// Shows the breaking of the outermost layer still visible, in the order box, lock, ice, ground,
// and hides that layer's picture. The show flags keep a second wave from breaking the same layer
// again.
void RifGameFieldWidget::ShowWaveBreak(int x, int y)
{
    Match3Cell& cell = cells[x][y];
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    const float pan = CellPan(x);
    if (piece && piece->IsCovered() && piece->showBox) {
        AddToSoundBatch("box_destroy", 0.8f, 0.3f, pan);
        ShowBreakingEffect("BreakingBoxEffect", x, y, piece->boxType, 0.0f, true);
        piece->showBox = false;
        return;
    }
    if (cell.locks > 0 && cell.lockShown) {
        AddToSoundBatch("lock_destroy", 1.0f, 0.25f, pan);
        ShowBreakingEffect("BreakingLockEffect", x, y, cell.locks, 0.0f, true);
        cell.lockShown = false;
        return;
    }
    // A lock can break on a cell without a piece; everything below belongs to the piece.
    if (!piece)
        return;
    if (piece->ice > 0 && piece->showIce) {
        AddToSoundBatch("ice_destroy", 0.5f, 0.5f, pan);
        ShowBreakingEffect("BreakingIceEffect", x, y, piece->ice, 0.0f, true);
        piece->showIce = false;
        return;
    }
    // Double stones lose only their stones here and the ground stays visible, while single stones
    // go together with the ground under them.
    const int ground = piece->groundType;
    if (ground == GROUND_WITH_DOUBLE_STONES && piece->showStones) {
        AddToSoundBatch("stones_destroy", 0.5f, 0.5f, pan);
        ShowBreakingEffect("BreakingStonesEffect", x, y, 2, 0.0f, true);
        piece->showStones = false;
    } else if (ground == GROUND_WITH_STONES && piece->showStones && piece->showGround) {
        AddToSoundBatch("stones_destroy", 0.5f, 0.5f, pan);
        ShowBreakingEffect("BreakingStonesEffect", x, y, 1, 0.0f, true);
        ShowBreakingEffect("BreakingGroundEffect", x, y, 0, 0.0f, true);
        piece->showStones = piece->showGround = false;
    } else if (ground == GROUND_WITH_GRANITE && piece->showGranite) {
        AddToSoundBatch("granite_destroy", 0.5f, 0.5f, pan);
        if (auto achievement = GetPlayerAchievement(10))
            achievement->AddProgress(1);
        ShowBreakingEffect("BreakingGraniteGroundEffect", x, y, 0, 0.0f, true);
        piece->showGranite = false;
    } else if ((ground == GROUND_EMPTY || (ground >= GROUND_WITH_GOLD && ground <= GROUND_WITH_DOUBLE_DIAMONDS) ||
                (ground >= GROUND_WITH_ARTEFACT && ground <= GROUND_WITH_LIGHTNING)) &&
               piece->showGround) {
        // The two ranges in the condition rely on the order of the ground constants; a new ground
        // type placed between their ends would break like plain ground.
        AddToSoundBatch("ground_destroy", 0.5f, 0.5f, pan);
        ShowBreakingEffect("BreakingGroundEffect", x, y, 0, 0.0f, true);
        if (piece->IsTreasure())
            StartTreasureFlight(x, y, ground, false);
        piece->showGround = false;
    }
}
