/*
 * Builds the tank screen, then advances and draws it once per frame. A requested widget state
 * waits on its timer until AdvancePendingStates activates it and tells its panels to appear;
 * RetireLeftStates switches the old state off once the panels that no other live state holds have
 * disappeared. In this code a panel gets Update and Draw while one of its states is active, so the
 * state table decides what the player sees. The constructor publishes the tank and a hook that
 * captures this, and the destructor withdraws both. Update's order matters, since later steps rely
 * on timers and flags settled by earlier ones.
 */
#include "tankscreen/TankWidget.h"

#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/RenderDeviceInterface.h"
#include "state/Achievement.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenState.h"
#include "store/StoreWidget.h"
#include "tank/CurrentTankReference.h"
#include "tank/Tank.h"
#include "tankscreen/ExperienceProgressPanel.h"
#include "tankscreen/ExperienceStarPanel.h"
#include "tankscreen/MoneyPanel.h"
#include "tank/XpStar.h"
#include "tankscreen/SpongePanel.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"
#include "widgets/SingleButtonPanel.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <ctime>

// Both are references, so an assignment such as the one in MakeStates writes the TankScreenState
// objects directly and there is no second copy to keep in step.
std::string& TankWidget::currentWidgetState = TankScreenState::currentWidgetState;
std::set<std::string>& TankWidget::activeWidgetStates = TankScreenState::activeWidgetStates;

namespace {

// Play seconds not yet counted in the player's "TotalGameTime".
float tankWidgetPlaySeconds = 0.0f;

// The key passed to GetPlayerAchievement, not a number of hours; the hours are computed in
// CountPlayTime.
constexpr int kHoursAchievement = 30;

// Through the game state's screen hooks (none outside the running game).
bool TopLayerIsTank()
{
    // The hook is tested before the call because calling an empty std::function throws; without it
    // the answer is false, which also stops the hints, popups and idle hiding that depend on it.
    const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
    return hooks.mainLayerName && hooks.mainLayerName() == "TankLayer";
}

// The fish atlas popup shows its kinds' names in the shared tooltip and
// updates it itself while it is on top.
bool TopLayerRunsTooltip()
{
    const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
    return hooks.mainLayerName && hooks.mainLayerName() == "FishAtlasPopupLayer";
}

// Asks whether the layer is on screen at all, where the two tests above ask which layer is the
// main one. An unset hook counts as not on screen.
bool LayerOnScreen(const char* layer)
{
    const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
    return hooks.isLayerOnScreen && hooks.isLayerOnScreen(layer);
}

std::int32_t NowInSeconds()
{
    return std::int32_t(std::time(nullptr));
}

}  // namespace

void RegisterTankScreenTypes()
{
    Core::RegisterWidgetType("TankWidget", &TankWidget::Create);
}

GUI::Widget* TankWidget::Create(const Xml::TiXmlElement& element)
{
    return new TankWidget(Xml::TiReadString(&element, "name"), element);
}

TankWidget::TankWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element), tank(std::make_shared<Tank>(true))
{
    // Published before the panels and the tutorial are made, so code they run can already reach
    // the current tank.
    CurrentTankReference = tank;
    // With the store open only the store hears the pointer, but for a
    // running tutorial, which hands it on to the tank.
    tank->SetPointerCover([this](const IPoint&) { return storeOpened && !tank->IsTutorialActive(); });
    gameInfo.setGlobalString("CursorMode", "CursorPanel");
    Tooltip::MakeGlobal();
    // The states must exist before CreatePanels, which skips state names it does not know.
    MakeStates();
    CreatePanels();
    InstallExperienceBarHook();
    // Ageing comes before LoadTank, so what the tank reads from the player's records already
    // includes the time away.
    AgeTanksForTimeAway();
    tank->LoadTank(true);
    tank->LoadTutorial(this);
    ambience.Load("TankAmbience.txt");
    ambience.UploadSounds();
    ambience.Start();
    // Keys are zoomTime against scale: 0.4 at the start, full size at 0.7, then held. UpdateZoom
    // adds 1.3 per second, so full size comes after about 0.54 s and the zoom ends after about
    // 0.77 s.
    zoomCurve.AddKey(0.0f, 0.4f);
    zoomCurve.AddKey(0.7f, 1.0f);
    zoomCurve.AddKey(1.0f, 1.0f);
    zoomCurve.CalculateTangents(false);
    // The pointer is null until this line, so nothing called earlier in the constructor may use
    // GetStore, which dereferences it.
    store = std::make_unique<StoreWidget>("StoreWidget");
}

void TankWidget::MakeStates()
{
    // The fields are active, delay and timer. The first state starts active with no timer pending,
    // so its panels get no "Set_STATE_APPEARANCE" from AdvancePendingStates.
    widgetStates["MainMenu"] = WidgetStateInfo{true, 0.5f, -1.0f};
    currentWidgetState = "MainMenu";
    activeWidgetStates = {"MainMenu"};
    for (const char* state : {"Tank", "Design", "Backgrounds"})
        widgetStates[state] = WidgetStateInfo{false, 0.4f, -1.0f};
    widgetStates["WithoutPanels"] = WidgetStateInfo{false, 0.01f, -1.0f};
}

// Every tank of the player ages by the seconds since the game last ended.
void TankWidget::AgeTanksForTimeAway()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    // Zero or less means no exit time is recorded; without this test the tanks would age by all
    // the seconds since the clock's epoch.
    const long long exitTime = gameInfo.GetExitTime();
    if (!player || exitTime <= 0)
        return;
    const float away = float(std::time(nullptr) - std::time_t(exitTime));
    for (TankInfo& record : player->tanks)
        record.AdvanceOutOfGame(away);
}

// The other tanks of the player pollute for the time this one was shown.
TankWidget::~TankWidget()
{
    if (std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo()) {
        // Taken by reference because the loop below leaves out the current tank by address; a copy
        // would match no record and the shown tank would be advanced too.
        const TankInfo& current = player->GetCurrentTankInfo();
        if (current.lastUpdateTime > 0) {
            const float shown = float(NowInSeconds() - current.lastUpdateTime);
            for (TankInfo& record : player->tanks)
                if (&record != &current)
                    record.AdvanceInGame(shown, false);
        }
    }
    // The tank reference and the bar hook go before the members do: the hook's lambda holds this
    // and would otherwise be called on a destroyed screen.
    CurrentTankReference.reset();
    XpStar::SetBarHook(nullptr);
    store.reset();
}

// The stars in the tank fly to the bar while it is on screen and follow its
// rank star.
void TankWidget::InstallExperienceBarHook()
{
    // The panel is looked up on every call instead of being captured, so the hook holds no pointer
    // to a panel that has since been replaced. Without a bar the default view is returned.
    XpStar::SetBarHook([this] {
        ExperienceBarView view;
        const auto bar = std::dynamic_pointer_cast<ExperienceProgressPanel>(GetPanelHandle("experienceProgressPanel"));
        if (!bar)
            return view;
        view.onScreen = bar->GetState() == Panel::kAppearing || bar->GetState() == Panel::kShown;
        view.storeOpened = storeOpened;
        view.starOffset = bar->GetStarOffset();
        return view;
    });
}

ExperienceStarPanel* TankWidget::GetExperienceStarPanel() const
{
    // Null both when the handle is missing and when the panel has another type. The raw pointer
    // does not keep the panel alive, so use it at once and do not store it.
    return dynamic_cast<ExperienceStarPanel*>(GetPanelHandle("experienceStarPanel").get());
}

void TankWidget::AddPanel(const std::shared_ptr<Panel>& panel)
{
    if (panel)
        AppendPanel(panel, panel->GetId());
}

void TankWidget::AppendPanel(const std::shared_ptr<Panel>& panel, int drawPriority)
{
    // There is no check for duplicates: a panel appended twice would be updated and drawn twice
    // per frame.
    panels.push_back(PanelEntry{panel, drawPriority});
}

int TankWidget::GetDrawPriority(const Panel& panel) const
{
    for (const PanelEntry& entry : panels)
        if (entry.panel.get() == &panel)
            return entry.drawPriority;
    return -1;
}

bool TankWidget::IsStateActive(const std::string& state) const
{
    // Uses find because operator[] would insert an unknown name as a new state; an unknown name
    // simply counts as inactive.
    const auto found = widgetStates.find(state);
    return found != widgetStates.end() && found->second.active;
}

bool TankWidget::InActiveState(const Panel& panel) const
{
    // One active state is enough. A panel without states never passes, so it gets UpdateContent
    // but neither Update nor Draw here.
    return std::any_of(panel.stateNames.begin(), panel.stateNames.end(),
                       [this](const std::string& state) { return IsStateActive(state); });
}

std::vector<Panel*> TankWidget::PanelsOf(const std::string& state) const
{
    std::vector<Panel*> holding;
    for (const PanelEntry& entry : panels)
        if (entry.panel->stateNames.count(state))
            holding.push_back(entry.panel.get());
    return holding;
}

void TankWidget::Update(float dt)
{
    UpdateZoom(dt);
    CountPlayTime(dt);
    UpdateTooltip(dt);
    // Goes to every panel, whatever its state, so content such as flying numbers keeps moving
    // while a panel is off; Panel::Update further down is limited to active states.
    for (const PanelEntry& entry : panels)
        entry.panel->UpdateContent(dt);
    if (TopLayerIsTank())
        achievementPopups.Update(dt);
    ambience.Update(dt);
    if (storeOpened)
        store->UpdateStore(dt, tank->IsClickAllowedByTutorial(Core::inputSystem.GetMousePos()));
    tank->Update(dt);
    FadeButtonsTheTutorialHolds();
    // Rebuilt before the state steps below, so a state that arrives or leaves later in this frame
    // shows in the set from the next frame on.
    activeWidgetStates.clear();
    for (const auto& state : widgetStates)
        if (state.second.active)
            activeWidgetStates.insert(state.first);
    ReleaseDoubleClick();
    // A hint over the open store would take the HUD from under it and hold
    // its input: the hints wait until it closes.
    if (TopLayerIsTank() && !storeOpened)
        UpdateHints(dt);
    HideWhenIdle(dt);
    // Has to run before RetireLeftStates: afterwards each timer is either -1 or above zero, so
    // that step can recognise a pending state by timer > 0.
    AdvancePendingStates(dt);
    RetireLeftStates();
    StartLevelAfterPlay(dt);
    for (const PanelEntry& entry : panels)
        if (InActiveState(*entry.panel))
            entry.panel->Update(dt);
    if (ExperienceStarPanel* star = GetExperienceStarPanel())
        star->UpdateTexts(dt);
    if (MoneyPanel* money = GetMoneyPanel())
        money->UpdateFlyTexts(dt);
}

void TankWidget::FadeButtonsTheTutorialHolds()
{
    for (const PanelEntry& entry : panels) {
        auto* panel = dynamic_cast<SingleButtonPanel*>(entry.panel.get());
        // The tutorial is asked about the button's own position, not the mouse, so the fading
        // shows what a press there would do.
        if (panel && panel->GetButton())
            panel->SetHeld(TutorialKeepsInput() ||
                           !tank->IsClickAllowedByTutorial(panel->GetButton()->GetPosition().ToIPoint()));
    }
}

void TankWidget::UpdateZoom(float dt)
{
    if (!zoomActive)
        return;
    zoomTime += dt * 1.3f;
    if (zoomTime >= 1.0f) {
        zoomTime = 1.0f;
        zoomActive = false;
    }
}

void TankWidget::CountPlayTime(float dt)
{
    tankWidgetPlaySeconds += dt;
    // One second at most is booked per call and the rest is carried over: 0.99 plus a 0.02 frame
    // books 1 and keeps 0.01, while a 2.5 s frame books 1 and leaves 1.5 for the following frames.
    if (tankWidgetPlaySeconds >= 1.0f) {
        gameInfo.IncreaseStat("TotalGameTime", 1);
        tankWidgetPlaySeconds -= 1.0f;
    }
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    std::shared_ptr<Achievement> hours = player ? GetPlayerAchievement(kHoursAchievement) : nullptr;
    if (!hours)
        return;
    // Whole hours, rounded down: 7300 s gives 2, so a progress of 1 gets 1 added. Progress already
    // at or above that is left alone.
    const int played = int(player->totalPlayerTime / 3600.0f);
    if (hours->GetProgress() < played)
        hours->AddProgress(played - hours->GetProgress());
}

void TankWidget::UpdateTooltip(float dt)
{
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip)
        return;
    if (TopLayerIsTank())
        tooltip->Update(dt);
    else if (!TopLayerRunsTooltip())
        tooltip->HideNow();
}

void TankWidget::ReleaseDoubleClick()
{
    // The release is passed on once the button is really up. The flag is cleared first, so one
    // double click yields one release.
    if (doubleClickPending && !Core::inputSystem.IsLeftButtonDown()) {
        doubleClickPending = false;
        Core::inputSystem.OnLeftButtonUp();
    }
}

void TankWidget::HideWhenIdle(float dt)
{
    if (IsStateActive("WithoutPanels"))
        return;
    idleTimer += dt;
    // A state that may not be hidden leaves the timer above the limit, so the checks below repeat
    // each frame and hide the panels as soon as they allow it. Under another layer the count
    // restarts from zero.
    if (idleTimer <= kIdleLimit)
        return;
    if (!TopLayerIsTank()) {
        idleTimer = 0.0f;
        return;
    }
    stateToRestore.clear();
    cursorModeToRestore.clear();
    if (IsStateActive("Tank")) {
        stateToRestore = "Tank";
        cursorModeToRestore = gameInfo.getGlobalString("CursorMode", "");
    } else if (IsStateActive("Backgrounds") && gameInfo.TutorialWasShow("ExitBackgrounds")) {
        stateToRestore = "Backgrounds";
    } else if (IsStateActive("Design") && gameInfo.TutorialWasShow("ExitInventar")) {
        stateToRestore = "Design";
    }
    // Empty means that no active state may be hidden now: "Backgrounds" and "Design" qualify only
    // after their exit tutorials were shown, and "MainMenu" never does.
    if (stateToRestore.empty())
        return;
    SendToSelf("SetWidgetState", "WithoutPanels");
    hiddenByIdle = true;
    idleTimer = 0.0f;
}

void TankWidget::AdvancePendingStates(float dt)
{
    for (auto& [name, info] : widgetStates) {
        if (info.timer < 0.0f)
            continue;
        // "WithoutPanels" skips the countdown and becomes active on the first pass after its
        // request. For the others, a timer of 0.3 with a frame of 0.5 drops to -0.2 and the state
        // appears in that same frame.
        if (info.timer > 0.0f && name != "WithoutPanels")
            info.timer -= dt;
        if (info.timer > 0.0f && name != "WithoutPanels")
            continue;
        info.timer = -1.0f;
        info.active = true;
        for (Panel* panel : PanelsOf(name))
            panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
    }
}

// A state that is no longer the one requested leaves once the panels that
// show nothing else live have disappeared.
void TankWidget::RetireLeftStates()
{
    for (auto& entry : widgetStates) {
        // A plain reference, not a structured binding: the lambda below captures it.
        const std::string& name = entry.first;
        auto& info = entry.second;
        if (!info.active || name == "WithoutPanels" || name == currentWidgetState)
            continue;
        bool showing = false;
        for (Panel* panel : PanelsOf(name)) {
            // A panel shared with another active or pending state stays on screen, so it must not
            // hold this one back. Leaving "Tank" for "Design", a panel in both is ignored and one
            // in "Tank" alone is waited for.
            const bool heldElsewhere = std::any_of(
                panel->stateNames.begin(), panel->stateNames.end(), [&](const std::string& other) {
                    const auto found = widgetStates.find(other);
                    return other != name && found != widgetStates.end() &&
                           (found->second.active || found->second.timer > 0.0f);
                });
            if (!heldElsewhere && !panel->IsDisappeared())
                showing = true;
        }
        if (showing)
            continue;
        // Sent only now, when the panels belonging to "Design" alone have disappeared, so none of
        // them loses its resources while still fading out.
        if (name == "Design")
            for (Panel* panel : PanelsOf(name))
                panel->AcceptMessage(Message("ReleaseResources"));
        info.active = false;
    }
}

void TankWidget::StartLevelAfterPlay(float dt)
{
    if (!playPressed)
        return;
    playTimer += dt;
    // The delay alone is not enough: if "Tank" is not active yet, the request stays pending and is
    // tried again each frame. Clearing playPressed below makes the level start once per press.
    if (playTimer <= kPlayDelay || !IsStateActive("Tank"))
        return;
    playPressed = false;
    levelStarted = true;
    SendToSelf("ActivateCursorMode");
    Core::messageManager.putMessage(Message(gameInfo.GetGameMode() == GameInfo::MODE_ISPY ? "PlayISpy" : "PlayMatch3"));
    if (std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
        player->GetCurrentTankInfo().lastUpdateTime = NowInSeconds();
}

void TankWidget::Draw()
{
    // Kept in a local so that PushMatrix and PopMatrix are decided by the same value and stay
    // paired.
    const bool zoomed = zoomActive && Render::device;
    if (zoomed) {
        // The fixed point of the scaling slides from (615, 502) to (512, 384); halfway it is
        // (563.5, 443). Moving it to the origin, scaling and moving it back keeps that point in
        // place while the rest grows around it.
        const float x = 615.0f + zoomTime * (512.0f - 615.0f);
        const float y = 502.0f + zoomTime * (384.0f - 502.0f);
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(x, y, 0.0f));
        Render::device->ScaleUniform(zoomCurve.GetValue(zoomTime));
        Render::device->Translate(math::Vector3(-x, -y, 0.0f));
    }
    DrawTankUnderStore();
    if (SpongePanel* sponge = GetSpongePanel())
        sponge->DrawPollution();
    tank->DrawPurchaseTransitions();
    tank->DrawDisappearingTankCoins();
    tank->DrawDisappearingTankShells();
    ExperienceStarPanel* star = GetExperienceStarPanel();
    // The argument is true when there is no star panel or it is not fully shown.
    tank->DrawDisappearingXpStars(!star || star->GetState() != Panel::kShown);
    DrawPanels();
    if (star)
        star->DrawTexts();
    if (MoneyPanel* money = GetMoneyPanel())
        money->DrawFlyTexts();
    if (storeOpened)
        store->DrawStore();
    // Clears the depth left by the tank's models, so the overlay is not hidden behind them.
    if (Render::device)
        Render::device->ClearDepth();
    tank->DrawOverlay();
    achievementPopups.Draw();
    Tooltip* tooltip = Tooltip::Global();
    if (tooltip && !LayerOnScreen("StoreLayer") && !LayerOnScreen("FishAtlasLayer"))
        tooltip->Draw();
    if (zoomed)
        Render::device->PopMatrix();
}

// The tank's models that the shown store's panel hides whole are not drawn
// (unless the screen zooms, which moves the tank under the panel).
void TankWidget::DrawTankUnderStore()
{
    const bool covered = Render::device && storeOpened && store && !zoomActive;
    if (covered)
        Render::device->SetCoveredRect(store->CoveredPixels());
    tank->Draw();
    // The empty rectangle ends the covering; left in place, it would also apply to what is drawn
    // after the tank.
    if (covered)
        Render::device->SetCoveredRect(IRect());
}

// By draw priority, file order among equals; the panels of the state last
// requested first, those of the other live states over them.
void TankWidget::DrawPanels()
{
    // Sorts the member list itself, so Update and PanelsOf walk the panels in this order from then
    // on.
    std::stable_sort(panels.begin(), panels.end(),
                     [](const PanelEntry& a, const PanelEntry& b) { return a.drawPriority < b.drawPriority; });
    std::vector<Panel*> later;
    for (const PanelEntry& entry : panels) {
        if (!InActiveState(*entry.panel))
            continue;
        // A panel that belongs to both the requested state and another active one is drawn here,
        // in the first pass, and never joins the second, so each panel is drawn once.
        if (entry.panel->stateNames.count(currentWidgetState))
            entry.panel->Draw(IPoint(0, 0), 1.0f);
        else
            later.push_back(entry.panel.get());
    }
    for (Panel* panel : later)
        panel->Draw(IPoint(0, 0), 1.0f);
}
