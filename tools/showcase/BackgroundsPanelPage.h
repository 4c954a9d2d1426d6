#pragma once

#include "ShowcasePage.h"

#include "state/GameInfo.h"

#include <memory>
#include <string>

class BackgroundsPanel;
class Message;
class TankBackground;

// The tank screen's backgrounds panel over a tank background of the
// backgrounds file "file", for the player "player" with "money" coins who
// owns the backgrounds named in "owned"; the panel's element is the root of
// the file "panel". The page stands in for the widget
// "TankWidget" on "TankLayer": what the panel and the purchase popup send
// there reaches the panel, and the upgrade previews and purchases reach the
// background. The popup layer "BackgroundUpgradeBuyPopup" opens over it. A
// gauge along the bottom edge shows the player's money, a pixel per "coinsPerPixel" coins.
class BackgroundsPanelPage : public ShowcasePage {
public:
    explicit BackgroundsPanelPage(const rapidxml::xml_node<char>* element);
    ~BackgroundsPanelPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

private:
    void PreparePlayer() const;
    bool DeliverToTankScreen(Message& message);
    bool PopupOnScreen() const;
    void DrawMoneyGauge() const;

    std::string file;
    std::string backgroundName;
    std::string playerName;
    std::string owned;
    int money;
    float coinsPerPixel;
    std::string panelFile;  // the panel's element, the root of this file
    std::string textsFile;  // the panel's and the popup's texts
    GameInfo::ScreenHooks hooksBefore;
    std::shared_ptr<TankBackground> background;
    std::shared_ptr<BackgroundsPanel> panel;
};
