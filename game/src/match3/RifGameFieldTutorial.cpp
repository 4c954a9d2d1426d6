// The tutorial hint requests of the field: each explains a board element
// once per player, when the board is ready for it, and otherwise asks again
// later.
#include "match3/RifGameFieldWidget.h"

#include "core/math/Random.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"


namespace {

// What a hint shows: its panel text, and whether its arrow comes from the
// cell's right edge (angle 0) or its top edge (angle 270).
struct HintPanel {
    // Matched against the whole request id. The id is also the key under which the player's shown
    // hints are recorded, so changing one here parts it from its record.
    const char* id;
    const char* text;
    bool fromTop;
};

const HintPanel kHintPanels[] = {
    {"lock_hint", "Match3TutorialLock", false},
    {"ice_hint", "Match3TutorialIce", false},
    {"granit_hint", "Match3TutorialGranit", false},
    {"ground_hint", "Match3TutorialGround", true},
    {"ground_gold_hint", "Match3TutorialGroundWithGold", true},
    {"box_hint", "Match3TutorialBox", false},
    {"bomb_hint fire_cracker", "Match3TutorialFirecracker", false},
    {"bomb_hint black_bomb", "Match3TutorialBomb", false},
    {"bomb_hint dynamit", "Match3TutorialDynamit", false},
    {"bomb_hint nuke", "Match3TutorialNuke", false},
    {"bomb_hint lighting", "Match3TutorialLighting", false},
};

const HintPanel* FindPanel(const std::string& id)
{
    for (const HintPanel& panel : kHintPanels)
        if (id == panel.id)
            return &panel;
    // Ids such as "timer_hint" and "double_hint" have no entry here, so callers must be ready for
    // null.
    return nullptr;
}

bool IsBonusChipHint(const std::string& id)
{
    // Asking rfind to search from position 0 makes this a plain prefix test. The space belongs to
    // the prefix, so a bare "bomb_hint" does not match.
    return id.rfind("bomb_hint ", 0) == 0;
}

// Used for "three_hint" alone; the other hints are asked again after settings.HINT_PAUSE.
constexpr float kThreeHintRetry = 1.0f;
const IPoint kTimerPoint(970, 384);

}  // namespace

bool RifGameFieldWidget::IsHintReady() const
{
    // The four conditions keep hints apart: the pause since the last one is over, no other is
    // open, the field is visible, and the idle time has passed 0.1.
    return hintCooldown <= 0.0f && !IsTutorialShowing() && fieldShown && idleTime > 0.1f;
}

void RifGameFieldWidget::RepostHint(const std::string& hintId, float delay)
{
    // The hint id itself is the message name, sent to this same widget. The last value leaves the
    // message unflagged, which DeliverDue needs in order to deliver it when the delay has run out.
    PostPendingMessage({kLayerName, kWidgetName, hintId, delay, false});
}

// Sorts a request by its id to the handler with the matching rules. The player test here also
// covers the handlers, which use the active player without asking again whether there is one.
void RifGameFieldWidget::ShowTutorialHint(const std::string& hintId)
{
    auto player = gameInfo.GetActivePlayerInfo();
    // Once the goals are met every request is dropped.
    if (!player || IsLevelGoalReached())
        return;
    if (hintId == "timer_hint") {
        // The player's hint option is not asked for this one.
        if (!IsHintReady()) {
            RepostHint(hintId, settings.HINT_PAUSE);
            return;
        }
        player->SetHintShown(hintId, true);
        tutorial.Show("Match3TutorialTimer", kTimerPoint, 180.0f, true);
        // Each hint that opens a panel sets this pause, which holds back the hints that go through
        // IsHintReady.
        hintCooldown = settings.HINT_PAUSE;
    } else if (IsBonusChipHint(hintId)) {
        HandleBonusChipHint(hintId);
    } else if (hintId == "double_hint" || hintId == "double_lock_hint") {
        HandleDoubleHint(hintId);
    } else if (hintId == "three_hint") {
        if (player->NeedShowHint(hintId) && (hintCooldown > 0.0f || idleTime <= 0.4f))
            RepostHint(hintId, kThreeHintRetry);
    } else if (hintId != "gold_hint") {
        HandleCellHint(hintId);
    }
}

// Explains a board element at one randomly chosen cell. With no matching cell or no panel the
// request ends here and is not repeated; when the board is not ready it comes back later and
// chooses a cell anew.
void RifGameFieldWidget::HandleCellHint(const std::string& hintId)
{
    const std::vector<IPoint> targets = HintTargets(hintId);
    const HintPanel* panel = FindPanel(hintId);
    if (targets.empty() || !panel)
        return;
    // The empty test above also keeps this remainder from dividing by zero.
    hintPoint = CellCentre(targets[std::size_t(Core::Rand()) % targets.size()]);
    auto player = gameInfo.GetActivePlayerInfo();
    if (!IsHintReady() || !player->NeedShowHint(hintId)) {
        RepostHint(hintId, settings.HINT_PAUSE);
        return;
    }
    player->SetHintShown(hintId, true);
    // The arrow's point is moved from the centre by half a cell, to the top edge for ground and to
    // the right edge for the rest.
    if (panel->fromTop)
        tutorial.Show(panel->text, IPoint(hintPoint.x, hintPoint.y + CELL_SIZE / 2), 270.0f, true);
    else
        tutorial.Show(panel->text, IPoint(hintPoint.x + CELL_SIZE / 2, hintPoint.y), 0.0f, true);
    hintCooldown = settings.HINT_PAUSE;
}

void RifGameFieldWidget::HandleBonusChipHint(const std::string& hintId)
{
    // The cooldown and the idle time are not asked for these.
    IPoint found;
    // A chip that is not on the board yet is a reason to ask again, as it may still appear. This
    // differs from HandleCellHint, where a missing target ends the request.
    if (!FindBonusChip(hintId, found) || IsTutorialShowing() || !fieldShown) {
        RepostHint(hintId, settings.HINT_PAUSE);
        return;
    }
    auto player = gameInfo.GetActivePlayerInfo();
    const HintPanel* panel = FindPanel(hintId);
    // An already explained chip ends the request for good, without a repost.
    if (!panel || !player->NeedShowHint(hintId))
        return;
    hintPoint = found;
    player->SetHintShown(hintId, true);
    tutorial.Show(panel->text, IPoint(hintPoint.x + CELL_SIZE / 2, hintPoint.y), 0.0f, true);
    hintCooldown = settings.HINT_PAUSE;
}

void RifGameFieldWidget::HandleDoubleHint(const std::string& hintId)
{
    // These only mark their cell; they show nothing and record nothing.
    const std::vector<IPoint> targets = HintTargets(hintId);
    if (targets.empty())
        return;
    hintPoint = CellCentre(targets[std::size_t(Core::Rand()) % targets.size()]);
    // Until the pause is over and the field is visible the request returns, and each return may
    // mark another cell.
    if (hintCooldown > 0.0f || !fieldShown)
        RepostHint(hintId, settings.HINT_PAUSE);
}

// Scans the whole field and gives the matching cells by column, then row. An unknown id matches
// nothing and gives an empty list.
std::vector<IPoint> RifGameFieldWidget::HintTargets(const std::string& hintId) const
{
    std::vector<IPoint> targets;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const Match3Cell& cell = cells[x][y];
            const bool exists = cell.color != kNoCell;
            bool wanted = false;
            // One lock and two locks are separate hints, so a double lock does not answer
            // "lock_hint". In the same way "ice_hint" wants exactly one layer.
            if (hintId == "lock_hint")
                wanted = exists && cell.locks == 1;
            else if (hintId == "double_lock_hint")
                wanted = exists && cell.locks == 2;
            else if (hintId == "double_hint")
                wanted = exists && cell.paints == 2;
            else if (hintId == "ice_hint")
                wanted = cell.ice == 1;
            else if (hintId == "granit_hint")
                wanted = cell.ground == GROUND_WITH_GRANITE;
            else if (hintId == "ground_hint")
                wanted = cell.ground != GROUND_ABSENCE && cell.ground != GROUND_WITH_GOLD &&
                         cell.ground != GROUND_WITH_GRANITE;
            else if (hintId == "ground_gold_hint")
                wanted = cell.ground == GROUND_WITH_GOLD;
            else if (hintId == "box_hint")
                wanted = cell.box != BOX_ABSENCE;
            if (wanted)
                targets.push_back(IPoint(x, y));
        }
    return targets;
}

IPoint RifGameFieldWidget::CellCentre(const IPoint& cell) const
{
    // Rows run against the y coordinate: in a field 8 rows high, row 0 lies 7 cells above
    // position.y and row 7 lies directly on it. Half a cell more leads to the centre.
    return IPoint(position.x + cell.x * CELL_SIZE + CELL_SIZE / 2,
                  position.y + (fieldHeight - cell.y - 1) * CELL_SIZE + CELL_SIZE / 2);
}
