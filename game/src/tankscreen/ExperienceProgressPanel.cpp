/*
 * Shows the player's experience as a bar filling across the span of the current rank, and carries
 * out the rank changes that experience causes. Experience and rank live in gameInfo; each Update
 * reads them back, so any code that stores a new total moves the bar. Two state variables work
 * together: levelState says what the bar and rank are waiting for, rankUpPhase where the star is
 * on its trip along the bar. A threshold crossed in CheckThresholds waits until the bar settles
 * and the tank screen is free; a rise then runs through star flight, popup and return, while a
 * drop takes effect at once.
 */
#include "tankscreen/ExperienceProgressPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "decor/Beauty.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "tank/Tank.h"
#include "tankscreen/TankWidget.h"
#include "widgets/ProgressBarEx.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kExpBarEaseDuration = 0.5f;
constexpr float kExpStarOvershoot = 20.0f;  // pixels past the bar's fill end
constexpr int kExpRankAchievement = 23;
constexpr int kExpDeveloperKey = 69;  // E
constexpr int kExpDeveloperStep = 100;
constexpr float kExpPi = 3.1415927f;

bool ExpTopLayerIsTank()
{
    // Without a mainLayerName hook the answer is false, which holds back both rises and drops of
    // the rank.
    const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
    return hooks.mainLayerName && hooks.mainLayerName() == "TankLayer";
}

void SendToTankWidget(const std::string& name)
{
    Message message(name);
    gameInfo.SendToWidget("TankLayer", "TankWidget", message);
}

int PlayerRank()
{
    return gameInfo.getLocalInt("Rank", 0);
}

int PlayerExperience()
{
    return gameInfo.getLocalInt("Experience", 0);
}

// A popup's "Init" message as the screens take it.
Message PopupInitMessage(const std::string& layer, const std::string& popupName)
{
    Message message(layer, "Init");
    message.getVariables().setString("name", popupName);
    message.getVariables().setString("callingLayerName", "TankLayer");
    message.getVariables().setString("callingWidgetName", "TankWidget");
    return message;
}

int ExperienceStillNeeded()
{
    // Widened to long long for the subtraction and held at 0, so a total already past the rank's
    // end reads as nothing needed.
    return int(std::max(0LL, (long long)ExperienceForRank(PlayerRank()) - PlayerExperience()));
}

}  // namespace

// The total at which the given rank ends and the next begins. Without a rank table each rank ends
// at 0, so no span has a length and RankCanRise refuses every rise.
int ExperienceForRank(int rank)
{
    return gameInfo.HasRankTable() ? gameInfo.GetExperienceForRank(rank) : 0;
}

// The last rank is recognised by the threshold after it not being higher. The INT_MAX test comes
// first because rank + 1 would overflow.
bool RankCanRise(int rank)
{
    return rank < INT_MAX && ExperienceForRank(rank + 1) > ExperienceForRank(rank);
}

ExperienceProgressPanel::ExperienceProgressPanel(int id, TankWidget* widget_) : Panel(id), widget(widget_)
{
    name = "ExperienceProgressPanel";
    // Runs the same settling as a change of player, so the rank already fits the stored experience
    // before Load builds the bar from it.
    AcceptMessage(Message("OnPlayerSet"));
}

ExperienceProgressPanel::~ExperienceProgressPanel() = default;

void ExperienceProgressPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = "ExperienceProgressPanel";
    if (!gameInfo.HasRankTable())
        Core::LogError("ExperienceProgressPanel: no ranks are loaded; the rank stays where it is");
    const rapidxml::xml_node<char>* label = element ? element->first_node("experienceText") : nullptr;
    if (!label)
        Core::LogError("ExperienceProgressPanel: the panel element has no \"experienceText\"; no total is shown");
    experienceLabel = std::make_shared<TextPrinter>(
        Xml::ReadStringOr(label, "textId", ""), "",
        FPoint(Xml::ReadFloatOr(label, "x", 0.0f), Xml::ReadFloatOr(label, "y", 0.0f)));
    const rapidxml::xml_node<char>* popup = element ? element->first_node("popup") : nullptr;
    popupName = Xml::ReadStringOr(popup, "name", "");
    // The two "popup" elements are told apart by order alone: the first is opened by a click on
    // the panel, the second by a rank rise.
    const rapidxml::xml_node<char>* rankUpPopup = popup ? popup->next_sibling("popup") : nullptr;
    rankUpPopupName = Xml::ReadStringOr(rankUpPopup, "name", "");
    const rapidxml::xml_node<char>* barNode = element ? element->first_node("progressBar") : nullptr;
    if (!barNode)
        Core::LogError("ExperienceProgressPanel: the panel element has no \"progressBar\"; the bar is empty");
    bar = std::make_shared<ProgressBarEx>(barNode, GetExperienceFraction(), true, 0.0f, 1.0f, kExpBarEaseDuration);
    // The star's path is measured from this width, so it has to be read again whenever the bar is
    // rebuilt.
    barWidth = bar->GetFillWidth();
    rankUpPhase = kIdle;
    glowAlpha = phaseTime = starOffset = starAngle = starReturnStart = starFlash = 0.0f;
}

// The share of the current rank's span already earned: with thresholds 100 and 300, a total of 150
// gives 50 / 200 = 0.25. The result is not clamped: 350 gives 1.25 and 50 gives -0.25 until the
// rank changes. A span without length counts as full, which also avoids dividing by zero.
float ExperienceProgressPanel::GetExperienceFraction() const
{
    const int rank = PlayerRank();
    const float start = float(ExperienceForRank(rank - 1));
    const float end = float(ExperienceForRank(rank));
    if (end <= start)
        return 1.0f;
    return (float(PlayerExperience()) - start) / (end - start);
}

// A negative n takes experience away. The sum is made in long long and clamped, so 30 with -100
// becomes 0 and a huge gain stops at INT_MAX instead of wrapping.
void ExperienceProgressPanel::AddExperience(int n)
{
    const long long sum = (long long)PlayerExperience() + n;
    gameInfo.setLocalInt("Experience", int(std::clamp(sum, 0LL, (long long)INT_MAX)));
}

void ExperienceProgressPanel::DrawContent(const IPoint&, float)
{
    // Load creates the label before the bar, so a present bar also vouches for experienceLabel
    // below.
    if (!bar || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    const float noShine = 0.0f;
    bar->Draw(FPoint(), Color::FromRGB(255, 255, 255), noShine);
    experienceLabel->Draw();
    // The glow is the same bar and label drawn a second time over themselves, at no more than 0.2
    // alpha. Blend mode, alpha and matrix are each put back afterwards, since they would otherwise
    // carry over to whatever is drawn next.
    if (rankUpPhase != kIdle && glowAlpha > 0.0f) {
        Render::PushAlpha(glowAlpha);
        device.SetBlendMode(2);
        bar->Draw(FPoint(), Color::FromRGB(255, 255, 255), noShine);
        experienceLabel->Draw();
        device.SetBlendMode(0);
        Render::PopAlpha();
    }
    device.PopMatrix();
}

// Clicks, the cursor shape and the tooltip all rest on this test, so a panel on its way out
// answers to none of them.
bool ExperienceProgressPanel::HitTest(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack || !bar)
        return false;
    return bar->HitTest(point, FPoint(float(position.x), float(position.y)));
}

bool ExperienceProgressPanel::MouseDown(const IPoint& point)
{
    if (!HitTest(point))
        return false;
    AcceptMessage(Message("ExperienceProgressPanelClick"));
    return true;
}

int ExperienceProgressPanel::GetCursorState(const IPoint& point)
{
    return HitTest(point) ? 1 : 0;
}

void ExperienceProgressPanel::MouseWheel(int steps)
{
    if (!gameInfo.getGlobalBool("devMode", false) || !Core::inputSystem.IsKeyDown(kExpDeveloperKey))
        return;
    // Multiplied in long long and clamped back to int, so a large step count cannot overflow
    // before AddExperience applies its own limits.
    const long long change = (long long)kExpDeveloperStep * steps;
    AddExperience(int(std::clamp(change, (long long)INT_MIN, (long long)INT_MAX)));
}

void ExperienceProgressPanel::UpdateContent(float dt)
{
    Panel::UpdateContent(dt);
    if (bar)
        bar->Update(dt, GetState() == kShown);
    if (experienceLabel)
        experienceLabel->text = Core::IntToString(PlayerExperience());
}

void ExperienceProgressPanel::Update(float dt)
{
    Panel::Update(dt);
    int rank = PlayerRank();
    // The star goes first because the end of its flight may raise the rank. UpdateStar changes
    // rank by reference, so the fraction and texts below already belong to the new rank.
    if (GetState() == kShown)
        UpdateStar(dt, rank);
    const float fraction = GetExperienceFraction();
    PublishTextVariables(rank, PlayerExperience());
    Tooltip* tooltip = Tooltip::Global();
    if (tooltip && HitTest(Core::inputSystem.GetMousePos()))
        tooltip->ShowById("TankExp", "TankExpTooltip", 0.2f);
    // Runs before CheckThresholds, so a newly noticed crossing is acted on in the next Update at
    // the earliest.
    UpdateBarAndRank(fraction, rank);
    CheckThresholds(fraction, rank);
}

void ExperienceProgressPanel::UpdateStar(float dt, int& rank)
{
    const float shown = bar ? bar->GetProgress() : 0.0f;
    switch (rankUpPhase) {
    case kFlight:
        UpdateFlight(dt, rank);
        break;
    case kAtBarEnd:
        starAngle = 0.0f;
        phaseTime = 0.0f;
        // While the popup is open the star keeps to the end of the bar's visible fill, and
        // starReturnStart is renewed with it, so the way home begins exactly where the star last
        // stood.
        starOffset = starReturnStart = barWidth * shown + kExpStarOvershoot;
        break;
    case kReturning:
        // The return takes one second with one full turn. From a start of 220, the star is at 110
        // after half a second; the flash grows only in the second half.
        phaseTime += dt;
        starAngle = 360.0f * phaseTime;
        starOffset = starReturnStart - starReturnStart * phaseTime;
        starFlash = std::clamp(2.0f * phaseTime - 1.0f, 0.0f, 1.0f);
        if (phaseTime > 1.0f) {
            rankUpPhase = kIdle;
            starFlash = 0.0f;
        }
        break;
    default:
        starAngle = 0.0f;
        starOffset = 0.0f;
        break;
    }
}

// Half a second along the bar; at its end the rank rises once the tank
// screen is on top.
void ExperienceProgressPanel::UpdateFlight(float dt, int& rank)
{
    // phaseTime runs at double speed and reaches 1 after half a second. The factor 1.1 brings the
    // star to its end slightly earlier, at a phaseTime of about 0.91.
    phaseTime += 2.0f * dt;
    const float u = std::clamp(1.1f * phaseTime, 0.0f, 1.0f);
    starOffset = u * (barWidth + kExpStarOvershoot);
    glowAlpha = 0.2f * std::fabs(std::sin(kExpPi * phaseTime));
    starAngle = -360.0f * u;
    starFlash = std::clamp(2.0f * u - 1.0f, 0.0f, 1.0f);
    if (phaseTime <= 1.0f)
        return;
    starFlash = 0.0f;
    starOffset = barWidth + kExpStarOvershoot;
    // Held at 1 so that, while another layer is on top, the star waits at the end and each later
    // frame tries the rise again.
    phaseTime = 1.0f;
    if (ExpTopLayerIsTank())
        RaiseRank(rank);
}

// Moves the star to its waiting phase, asks for the popup and stores the new rank. The caller's
// rank is raised too, as the rest of that Update works with it.
void ExperienceProgressPanel::RaiseRank(int& rank)
{
    phaseTime = 0.0f;
    glowAlpha = 0.0f;
    rankUpPhase = kAtBarEnd;
    Message popup = PopupInitMessage("RankUpPopupLayer", rankUpPopupName);
    // The popups read the centre as a whole-pixel point.
    popup.getVariables().setPoint("scaleCenter", IPoint(position.x + 20, position.y));
    Core::messageManager.putMessage(popup);
    // Neither the bar nor the thresholds move on from here until the popup's "Close" message, so
    // several ranks earned at once are celebrated one by one.
    levelState = kWaitingForPopup;
    rank += 1;
    gameInfo.setLocalInt("Rank", rank);
    SendToTankWidget("OnIncreaseRank");
}

// Written only on a change, so that texts showing them refresh on real changes.
void ExperienceProgressPanel::PublishTextVariables(int rank, int experience)
{
    // The last int has no successor, so it is shown as it is.
    const std::string nextLevel = Core::IntToString(rank == INT_MAX ? rank : rank + 1);
    const std::string needed =
        Core::IntToString(int(std::max(0LL, (long long)ExperienceForRank(rank) - experience)));
    if (gameInfo.getScopedString("temp:NextLevel", "") != nextLevel)
        gameInfo.setScopedString("temp:NextLevel", nextLevel);
    if (gameInfo.getScopedString("temp:ExpNeeded", "") != needed)
        gameInfo.setScopedString("temp:ExpNeeded", needed);
}

void ExperienceProgressPanel::UpdateBarAndRank(float fraction, int& rank)
{
    if (!bar)
        return;
    if (levelState == kFollowing) {
        bar->SetProgress(fraction, false);
        return;
    }
    // The bar first finishes its run: to empty before a drop, to full before a rise and while the
    // popup is awaited.
    if (bar->IsChanging()) {
        bar->SetProgress(levelState == kRankDownPending ? 0.0f : 1.0f, false);
        return;
    }
    if (!MayChangeRank())
        return;
    if (levelState == kRankUpPending) {
        // Only the flight begins here; RaiseRank changes the rank at its end. levelState stays
        // kRankUpPending meanwhile, and MayChangeRank's demand for an idle star keeps the flight
        // from being started again.
        rankUpPhase = kFlight;
        phaseTime = 0.0f;
        starAngle = 0.0f;
    } else if (levelState == kRankDownPending) {
        // The lower rank is entered from its upper end, so the bar starts full. With thresholds
        // 100, 300 and 600 and a total of 290, it then follows down to 0.95.
        bar->SetProgress(1.0f, true);
        levelState = kFollowing;
        rank -= 1;
        gameInfo.setLocalInt("Rank", rank);
        // Despite its name, this message reports a drop as well.
        SendToTankWidget("OnIncreaseRank");
    }
}

// At rest, a rank changes only on the tank screen itself: no tutorial, no
// store, no other layer on top, the panel shown and the star at home.
bool ExperienceProgressPanel::MayChangeRank() const
{
    // A panel built without a widget skips the store and tutorial tests.
    if (widget && (widget->IsStoreOpened() || widget->GetTank().IsTutorialActive()))
        return false;
    return rankUpPhase == kIdle && GetState() == kShown && ExpTopLayerIsTank();
}

void ExperienceProgressPanel::CheckThresholds(float fraction, int rank)
{
    if (levelState != kFollowing || !bar)
        return;
    const int experience = PlayerExperience();
    // Reaching the threshold exactly is enough to rise, while a drop needs a total strictly below
    // the rank's start. A total resting on a boundary therefore doesn't swing between two ranks.
    if (experience >= ExperienceForRank(rank) && RankCanRise(rank)) {
        levelState = kRankUpPending;
        bar->SetProgress(fraction, false);
    } else if (experience < ExperienceForRank(rank - 1) && rank > 0) {
        levelState = kRankDownPending;
        bar->SetProgress(fraction, false);
    }
}

void ExperienceProgressPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    const std::string& messageName = message.getPublisher();
    if (messageName == "ExperienceProgressPanelClick") {
        OpenExperiencePopup();
    } else if (messageName == "OnPopRankUpLayer") {
        // Releases the star only; the bar stays held until "Close" arrives. Both messages are
        // needed before another rank change can begin.
        rankUpPhase = kReturning;
        RankReachedForAchievement();
    } else if (messageName == "OnPlayerSet") {
        // A flight or pending change belongs to the previous player, so it is dropped before the
        // new rank is settled.
        rankUpPhase = kIdle;
        levelState = kFollowing;
        SettleRankForPlayer();
    } else if (messageName == "Close" && (message.getData() == "RankUpPopup" || message.getData() == "RankUpPopup2")) {
        levelState = kFollowing;
    } else if (messageName == "AddExperience") {
        AddExperience(message.getIntegerParam());
    } else if (messageName == "KeyPress") {
        DeveloperKey(message);
    }
}

void ExperienceProgressPanel::OpenExperiencePopup()
{
    PlaySound("ExpPanelDown");
    SendToTankWidget("ActivateCursorMode");
    Message popup = PopupInitMessage("ExperiencePanelPopupLayer", popupName);
    popup.getVariables().setString("ExperienceNeeded", Core::IntToString(ExperienceStillNeeded()));
    Core::messageManager.putMessage(popup);
}

// Achievement 23 records the highest rank reached.
void ExperienceProgressPanel::RankReachedForAchievement()
{
    const std::shared_ptr<Achievement> achievement = GetPlayerAchievement(kExpRankAchievement);
    const int rank = PlayerRank();
    // AddProgress takes a difference: rank 7 over a recorded 5 adds 2. A rank regained after a
    // drop adds nothing.
    if (achievement && rank > achievement->GetProgress())
        achievement->AddProgress(rank - achievement->GetProgress());
}

// Another player: the rank catches up with the experience at once, without
// popups, as far as the ranks have spans.
void ExperienceProgressPanel::SettleRankForPlayer()
{
    int rank = PlayerRank();
    const int start = rank;
    // The new rank is stored inside the loop because GetExperienceFraction reads it from gameInfo.
    // With thresholds 100, 300 and 600, a total of 350 goes from rank 1 (ending at 100) to rank 3,
    // where the fraction is about 0.17. RankCanRise ends the loop at the last rank, whose fraction
    // may stay at 1 or more. Ranks are only raised here; a drop is left to CheckThresholds.
    while (GetExperienceFraction() >= 1.0f && RankCanRise(rank))
        gameInfo.setLocalInt("Rank", ++rank);
    if (rank != start)
        Core::LogWrite("ExperienceProgressPanel: the player's rank " + Core::IntToString(start) + " becomes " +
                         Core::IntToString(rank) + " to match the experience");
}

// '+' moves to the middle of the next rank, '-' to the middle of the one
// before (not below rank 1).
void ExperienceProgressPanel::DeveloperKey(const Message& message)
{
    if (!gameInfo.getGlobalBool("devMode", false) || showDecorationFrames)
        return;
    const int key = std::atoi(message.getData().c_str());
    int rank = PlayerRank();
    if (key == 43 && rank < INT_MAX) {
        rank += 1;
    } else if (key == 45 && rank - 1 > 0) {
        rank -= 1;
    } else {
        return;
    }
    // Halfway between the new rank's two thresholds, 200 for 100 and 300, so the next threshold
    // check has no reason to move the rank again. The sum is made in long long to avoid overflow.
    const long long middle = ((long long)ExperienceForRank(rank) + ExperienceForRank(rank - 1)) / 2;
    gameInfo.setLocalInt("Experience", int(middle));
    gameInfo.setLocalInt("Rank", rank);
    SendToTankWidget("OnIncreaseRank");
}
