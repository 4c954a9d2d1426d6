#pragma once

#include "fixtures/TankScreenSteps.h"

#include <cstddef>
#include <string>

class DrivenGameApplication;
class Journey;

// The journey's steps on the tank screen that span more than one popup: the
// screen's menu and its players, and decorating the tank.

// What the player owns as a tank shows it: money, fish, decorations, the
// tank's dirt and the level to play next.
struct TankAsLeft {
    int money = -1;
    std::size_t fish = 0;
    std::size_t decorations = 0;
    float pollution = -1.0f;
    std::string levelId;

    static TankAsLeft Shown();
    std::string Text() const;
};

// The tank has settled in that widget state, no tutorial step on screen.
bool TankSettledIn(const char* state);

// From the HUD, its menu button: the screen's menu state.
void OpenTheMenu(Journey& journey, DrivenGameApplication& app);

// In the menu state: the welcome line opens the players popup, its Cancle
// closes it, and the menu answers again.
void VisitThePlayers(Journey& journey);

// In the menu state: the welcome line, the players popup's New, the name
// typed key by key as a keyboard gives it, and its accept button once the
// entry field shows the whole name; the tank then greets the new player.
void MakeAPlayer(Journey& journey, const std::string& name);
// The new-player popup's entry field shows that name.
bool NameTyped(const std::string& name);
// The tutorial's skip button, once the tank greets that player (any player
// when the name is empty) with it.
void SkipTheGreeting(Journey& journey, const std::string& name, const std::string& who);

// In the menu state: the players popup makes a player of that name, who
// skips his tutorial and opens the store it leads to and closes it; then the
// HUD's menu and the popup again, where the first player's row and Ok switch
// back, and the first player, greeted by the tutorial, does the same.
// `before` is the first player's tank as the popup first opens, `after` as
// it shows once switched back.
void MakeAPlayerAndSwitchBack(Journey& journey, DrivenGameApplication& app, const std::string& name,
                              TankAsLeft& before, TankAsLeft& after);

// In the menu state: the players popup makes a player of that name, who
// skips his tutorial and closes the store it leads to, in his tank.
void MakeANewPlayer(Journey& journey, DrivenGameApplication& app, const std::string& name);

// What the plant's purchase showed.
struct PlantSeen {
    MoneySpent spent;  // from the plant under the pointer, not yet paid, to the plant placed
    float placedX = 0.0f;
    float movedX = 0.0f;
};

// From the tank: the store's plant tab, the first plant bought, a click in
// the tank placing (and paying) it, the move tool dragging it along the
// floor, and the plain hand taken again.
void BuyPlaceAndMoveAPlant(Journey& journey, DrivenGameApplication& app, PlantSeen& seen);

// What the background upgrade's purchase showed.
struct UpgradeSeen {
    MoneySpent spent;  // from the purchase popup's question until it has gone
};

// What the second tank's purchase showed.
struct SecondTankSeen {
    MoneySpent spent;      // from its buy popup until it has arrived
    int tankShown = -1;    // the player's current tank, counted from 1, once it has arrived
    bool greeted = false;  // the new player's greeting showed in it
};

// From the tank: the store's tank tab, the second tank's tile and its buy
// button; the tank arrives and the player is in it, where he is watched for
// a while (the tutorial's steps clicked away), then opens its store and
// closes it again.
void BuyTheSecondTank(Journey& journey, DrivenGameApplication& app, SecondTankSeen& seen);

// From the tank: the HUD's scenery button, the "Columns" upgrade of the
// background previewed under the pointer and chosen, its purchase popup's buy
// button, and the scenery panel's close button back to the HUD.
void BuyABackgroundUpgrade(Journey& journey, DrivenGameApplication& app, UpgradeSeen& seen);
