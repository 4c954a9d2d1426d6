#pragma once

#include "widgets/SingleButtonPanel.h"

#include <memory>
#include <string>

class Message;

// The one-button panels of the tank screen's HUD. Each reports to the
// screen ("TankWidget" on "TankLayer", SendToTankScreen: a screen that is not
// loaded is logged and the report dropped).

// Counts a click in the usage statistics ("ButtonClick_" + the button's
// name) while they are collected.
void CountButtonClick(const std::string& buttonName);

// A single-button panel with a UsualButton: "textureIdBase" + "Up", "Over",
// "Down" (and "Inactive" when hasInactive), speed 3, no key.
class UsualButtonPanel : public SingleButtonPanel {
public:
    UsualButtonPanel(const std::string& panelName, int id, bool hasInactive);

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;

private:
    bool hasInactive;
};

// Asks the tank screen's tooltip for the entry while the mouse is over the button.
void ShowTooltipOverButton(const std::shared_ptr<Button>& button, const char* entryId, const char* textId,
                           float delay);

// A single-button panel with a TankInterfaceButton ("backgroundTextureId",
// "mainTextureId", "shadowTextureId"); the button keeps its look while the
// panel hides.
class TankInterfaceButtonPanel : public SingleButtonPanel {
public:
    TankInterfaceButtonPanel(const std::string& panelName, int id);

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;
};

// The main-menu button ("mainMenu"): fixed pictures "ButtonMainMenu"; its
// click puts down the cursor tool and asks for the "MainMenu" state.
class MainMenuPanel : public UsualButtonPanel {
public:
    explicit MainMenuPanel(int id);
    void Update(float dt) override;

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;
    void OnClick() override;
};

// The design button ("designButton"): its click puts down the cursor tool
// and asks for the "Design" state. Tooltip "TankBox".
class DesignButtonPanel : public TankInterfaceButtonPanel {
public:
    explicit DesignButtonPanel(int id);
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

protected:
    void OnClick() override;
};

// The backgrounds button ("BackgroundsButton"): its click puts down the
// cursor tool and asks for the "Backgrounds" state. Tooltip "TankBackgrounds".
class BackgroundsButtonPanel : public TankInterfaceButtonPanel {
public:
    explicit BackgroundsButtonPanel(int id);
    void Update(float dt) override;

protected:
    void OnClick() override;
};

// The store button ("store"), a StoreTankInterfaceButton (with
// "lightTextureId"): its click puts down the cursor tool and posts
// ("StoreLayer", "Open") with "bookmark" "Previous". The store relays its
// presses, releases and moves back while it is not fully shown.
class StorePanel : public SingleButtonPanel {
public:
    explicit StorePanel(int id);
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;
    void OnClick() override;
};

// The trophies button ("trophies2"): its click hands ("TrophiesPopupLayer",
// "Init") to the script function "TrophiesPopupLayerFunc" and hides the
// panels; the layer's ("Layer", "Init") and ("Layer", "Deinit") make the
// popup widget upload and release its drawing surface.
class TrophiesPanel2 : public UsualButtonPanel {
public:
    explicit TrophiesPanel2(int id);
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

protected:
    void OnClick() override;
};

// The bonus-levels button ("bonus_levels_left" / "bonus_levels_right"),
// loaded as the screensaver panel: its click queues ("Bonuses", "Init").
class BonusesButtonPanel : public BubbleButtonPanel {
public:
    explicit BonusesButtonPanel(int id);

protected:
    void OnClick() override;
};

// Stands in for a HUD panel whose own class the game does not have yet:
// its "button" child, when it has one, shows as a UsualButton; otherwise it
// shows nothing.
class StandInPanel : public UsualButtonPanel {
public:
    StandInPanel(int id, const std::string& panelName);
    void Load(const rapidxml::xml_node<char>* element) override;
};
