#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

class Panel;
class UsualButton;
class XmlFile;

// Shows the tank screen's main menu: the panels of the panels file "panels"
// made by their registered names (texts from the sheet "texts"), drawn over
// the picture "backdrop", fed the pointer and the messages their buttons
// post. What they ask for is logged (popup requests), or shown: "ShowExtras"
// and "ShowMTG" put the extras screens of the layer file "extras" over the
// page, as the tank screen's scripts do; "extrasButton" puts the extras
// panel in the screensaver panel's place, as the setting does. The button "helpButton" (pictures + "Up", "Over", "Down", centred
// on "helpX", "helpY") opens the help screen of the layer file "help", as
// F1 does in the tank; a click closes it. Random draws start from "seed".
//
// While the page is open the game runs in the mode "mode" ("ISpy" for the
// hidden-object mode, else match-3), as the collector's edition when
// "collectorsEdition" is true and with "UseMultitexturing" as "multitexturing"
// says; a profile named "player" (made in memory, never saved) is the active
// player when none is. The panels are started as the tank screen starts them:
// ("Layer", "Init"), then the promo logo's ("Init", "Quillar3DPanel") with 1.
class MainMenuPage : public ShowcasePage {
public:
    explicit MainMenuPage(const rapidxml::xml_node<char>* element);
    ~MainMenuPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

private:
    // The game settings of the page, and those it found, to put back.
    struct Settings {
        int mode = 0;
        bool collectorsEdition = false;
        bool multitexturing = false;
    };

    void LoadPanels();
    bool HelpShown() const;
    static Settings CurrentSettings();
    static void Apply(const Settings& settings);
    void ActivatePlayer() const;
    // A screen of the help or extras layers is over the page: it takes the pointer.
    bool LayerShown() const;

    std::string panelsFile, textsFile, helpFile, extrasFile, backdropId, helpTextureBase;
    IPoint helpPosition;
    unsigned seed;
    std::string playerName;
    bool extrasButton;
    Settings pageSettings;
    Settings settingsBefore;
    bool loaded = false;
    bool open = false;

    std::shared_ptr<XmlFile> panelsDocument;
    std::vector<std::shared_ptr<Panel>> panels;
    std::shared_ptr<UsualButton> helpButton;
};
