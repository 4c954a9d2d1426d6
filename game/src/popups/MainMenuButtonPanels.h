#pragma once

#include "widgets/SingleButtonPanel.h"

#include <string>

class Message;

// The main-menu panels of the tank screen that show one button. Each asks
// for something when its button is clicked; requests name "TankLayer" and
// "TankWidget" as the widget that gets the answer.

// Start: a BubbleButton with the text shift of its "textShiftX",
// "textShiftY"; the click switches "TankWidget" on "TankLayer" to the tank.
class StartPanel : public BubbleButtonPanel {
public:
    StartPanel();

protected:
    void OnClick() override;
};

// Options: the click asks for the popup named by the child "popup" on
// "OptionsPopupLayer", through the message queue.
class OptionsPanel : public BubbleButtonPanel {
public:
    OptionsPanel();
    void Load(const rapidxml::xml_node<char>* element) override;
    const std::string& GetPopupName() const { return popupName; }

protected:
    void OnClick() override;

private:
    std::string popupName;
};

// Fish encyclopedia: the click asks for "FishAtlasPopup" on
// "FishAtlasPopupLayer" through the script function "TankWidgetFunc".
class FishAtlasPanel : public BubbleButtonPanel {
public:
    FishAtlasPanel();

protected:
    void OnClick() override;
};

// Extras, in place of the screensaver panel when the extras button is on:
// the click posts "ShowExtras".
class ExtrasPanel : public BubbleButtonPanel {
public:
    ExtrasPanel();

protected:
    void OnClick() override;
};

// Screensaver options ("ScrensaverPanel"): the click asks for
// "SSOptionsPopup" on "ScreensaverOptionsLayer" through the message queue.
class ScreensaverPanel : public BubbleButtonPanel {
public:
    ScreensaverPanel();

protected:
    void OnClick() override;
};

// More games: the click posts "ShowMTG".
class MoreTolmaneGamesPanel : public BubbleButtonPanel {
public:
    MoreTolmaneGamesPanel();

protected:
    void OnClick() override;
};

// Exit: a UsualButton ("textureIdBase" + "Up", "Over", "Down") that is not
// reset when the panel hides. The click asks "PopupGroupLayer" for
// "ExitPopup" while the screensaver option ("OptionsEnableScreensaver") is
// on, else for "SSExitPopup" (which offers the screensaver).
class ExitPanel : public SingleButtonPanel {
public:
    ExitPanel();

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;
    void OnClick() override;
};

// (layerName, "Init") with "name" = popupName, "callingLayerName"
// "TankLayer" and "callingWidgetName" "TankWidget".
Message MainMenuPopupRequest(const std::string& layerName, const std::string& popupName);
