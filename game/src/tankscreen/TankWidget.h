#pragma once

#include "core/math/IPoint.h"
#include "core/curves/TimeSpline.h"
#include "gui/Widget.h"
#include "tank/TankAmbience.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ExperienceStarPanel;
class MoneyPanel;
class SpongePanel;
class StoreWidget;
class Panel;
class Tank;
class VariableSet;

// The tank screen ("TankWidget" on "TankLayer"): owns the player's tank,
// publishes it as the current tank, and keeps the screen's widget states,
// the named groups of HUD panels ("MainMenu", "Tank", "Design",
// "Backgrounds", "WithoutPanels") that appear and leave together, each state
// arriving a delay after the request (the delay of the state being left).
// Every frame it advances the tank, the panels and the state machine, runs
// the tutorial hint timers, hides the panels after 20 s without input and
// starts a puzzle level 0.2 s after the play button.
//
// Messages (TankWidgetMessages.cpp) mostly pass on to the tank and every
// panel; the mouse (TankWidgetInput.cpp) goes to the panels of the live
// states and, in the states that show the water, to the tank.
class TankWidget : public GUI::Widget {
public:
    struct WidgetStateInfo {
        bool active = false;
        float delay = 0.0f;   // seconds between the request and the appearance
        float timer = -1.0f;  // seconds left until it appears; -1: not pending
    };
    // A HUD panel with its place in the drawing order (its id at first).
    struct PanelEntry {
        std::shared_ptr<Panel> panel;
        int drawPriority = 0;
    };

    // The state last requested ("MainMenu" after construction), and the
    // states active in the last frame: one tank screen exists at a time.
    // They live in TankScreenState, where the decorations read them.
    static std::string& currentWidgetState;
    static std::set<std::string>& activeWidgetStates;

    static constexpr float kIdleLimit = 20.0f;
    static constexpr float kPlayDelay = 0.2f;

    TankWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~TankWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    bool MouseDoubleClick(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    bool MouseWheel(int steps) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // Appends a HUD panel; its id is its first draw priority.
    void AddPanel(const std::shared_ptr<Panel>& panel);
    // The panel kept under a handle of the panels file's table ("moneyPanel",
    // "eyePanel", ...); null when the file made none.
    std::shared_ptr<Panel> GetPanelHandle(const std::string& handle) const;
    // The coin counter, whose flying texts the screen advances and draws
    // after its panels; null when the file made none.
    MoneyPanel* GetMoneyPanel() const;
    // The rank star, whose rising texts the screen advances and draws after
    // its panels; null when the file made none.
    ExperienceStarPanel* GetExperienceStarPanel() const;
    // The sponge of the panels file; null without one.
    SpongePanel* GetSpongePanel() const;
    const std::vector<PanelEntry>& GetPanels() const { return panels; }
    bool IsStoreOpened() const { return storeOpened; }
    // The store the screen owns ("StoreWidget").
    StoreWidget& GetStore() const { return *store; }

    Tank& GetTank() { return *tank; }
    const std::map<std::string, WidgetStateInfo>& GetWidgetStates() const { return widgetStates; }
    bool IsStateActive(const std::string& state) const;
    bool IsLevelStarted() const { return levelStarted; }
    const std::string& GetStateToRestore() const { return stateToRestore; }
    const std::string& GetCursorMode() const { return cursorMode; }
    // The panel's place in the drawing order; -1 for a panel not on the list.
    int GetDrawPriority(const Panel& panel) const;

private:
    // Construction (TankWidget.cpp).
    void MakeStates();

    // The panels file (TankWidgetPanels.cpp), named by the global
    // "PanelsFilename": one panel per known "panel" element, with ids in the
    // order made; unknown names and states are logged and skipped.
    void CreatePanels();
    bool CreatePanel(const std::string& fileName, rapidxml::xml_node<>* element, int id);
    void AddPanelState(const std::string& fileName, const std::string& panelName, Panel& panel,
                       const std::string& state);
    void ReloadPanels();
    void AppendPanel(const std::shared_ptr<Panel>& panel, int drawPriority);
    void AgeTanksForTimeAway();
    void InstallExperienceBarHook();

    // The update's steps.
    void UpdateZoom(float dt);
    void CountPlayTime(float dt);
    void UpdateTooltip(float dt);
    void ReleaseDoubleClick();
    void UpdateHints(float dt);
    // A HUD button looks pressable only while the tutorial lets a press at
    // it through; the others are drawn faded.
    void FadeButtonsTheTutorialHolds();
    void UpdateFeedingHints(float dt);
    bool UpdateToolHint(float dt);
    bool UpdateStoreTutorialReturn(float dt);
    void UpdateTankSizeHints(float dt);
    void UpdateModeExitHints(float dt);
    void HideWhenIdle(float dt);
    void AdvancePendingStates(float dt);
    void RetireLeftStates();
    void StartLevelAfterPlay(float dt);
    void DrawTankUnderStore();
    void DrawPanels();

    // Messages (TankWidgetMessages.cpp).
    void RouteMessage(const Message& message);
    bool AcceptChainMessage(const Message& message);
    void FadeFinished();
    void RenameDefaultPlayer(const VariableSet& variables);
    void AcceptTail(const Message& message);
    void SetCursorMode(const Message& message);
    void PlayButtonPressed();
    void ShowTutorial(const Message& message);
    void NotHidePanels(const Message& message);
    void InputDetected(const Message& message);
    void RequestState(std::string state);
    void SwitchToWithoutPanelsAtOnce();
    void ApplyMoreGamesRule();
    void SendToSelf(const std::string& name, const std::string& data = "");
    void SendHint(const std::string& hint);
    void SendToPanels(const Message& message);
    // The panels that hold the state, in list order.
    std::vector<Panel*> PanelsOf(const std::string& state) const;
    bool IsLive(const WidgetStateInfo& info) const { return info.active || info.timer >= 0.0f; }
    bool InActiveState(const Panel& panel) const;
    int MoneyPanelState() const;

    // Messages the store hears while it is closed; while open it hears all.
    bool StoreHears(const Message& message) const;

    // Mouse routing (TankWidgetInput.cpp).
    void UpdateCursor(const IPoint& p);
    bool TutorialKeepsInput() const;
    IPoint PanelPoint(const IPoint& p) const;

    bool hiddenByEye = false;
    bool hiddenByIdle = false;
    float hintTimer = 0.0f;
    float specialHintTimer = 10.0f;
    std::shared_ptr<Tank> tank;  // shared: the current-tank reference watches it
    std::string cursorMode = "CursorPanel";
    float idleTimer = 0.0f;
    IPoint lastMousePos{-1, -1};
    std::string stateToRestore;
    std::string cursorModeToRestore;
    std::vector<PanelEntry> panels;
    std::map<std::string, std::shared_ptr<Panel>> panelHandles;
    bool storeOpened = false;
    std::map<std::string, WidgetStateInfo> widgetStates;
    float playTimer = 0.0f;
    bool playPressed = false;
    bool levelStarted = false;
    bool doubleClickPending = false;
    bool zoomActive = false;
    float zoomTime = 0.0f;
    math::TimeSpline zoomCurve;
    TankAmbience ambience;  // plays until the play button is pressed
    bool mouseOutside = false;
    std::unique_ptr<StoreWidget> store;
};

// Registers "TankWidget" with the widget factory (every game mode).
void RegisterTankScreenTypes();
