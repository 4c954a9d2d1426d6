#include "TankSteps.h"

#include "Journey.h"
#include "decor/BeautyMover.h"
#include "fixtures/ChangePlayerRun.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/PopupRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "popups/BackgroundUpgradeBuyPopupWidget.h"
#include "popups/ChangePlayerPanel.h"
#include "popups/ChangePlayerPopupWidget.h"
#include "state/GameInfo.h"
#include "store/Bookmark.h"
#include "store/BuyPopup.h"
#include "store/ContentButton.h"
#include "store/StoreWidget.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "tank/Tank.h"
#include "tank/TankTutorial.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Popup.h"
#include "widgets/UsualButton.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

constexpr char kPlayersLayer[] = "ChangePlayerPopupLayer";
constexpr char kPlayersPopup[] = "ChangePlayerPopup";
constexpr char kNewPlayerPopup[] = "NewPlayerPopup";
// The first plant tile's plant (Store.xml, Decorations.xml).
constexpr char kFirstPlant[] = "plant0";
// On the sand between two posts of the new player's tank.
const IPoint kPlantPlace(570, 140);
// The move tool drags the plant this far along the floor.
const IPoint kPlantMove(120, 0);
// The upgrade row's "Columns", the second upgrade (CommonDescriptions.xml's
// "tankBackgroundUpgradePanel").
const IPoint kColumnsUpgrade(460, 640);
// The upgrade purchase popup's buy button: "upgradeBuyPopup" of
// CommonDescriptions.xml puts its middle at (110, 40) from the popup's
// picture at (302, 254).
const IPoint kUpgradeBuyButton(412, 294);
constexpr char kUpgradeLayer[] = "BackgroundUpgradeBuyPopup";
// The scenery panel's close button ("Backgrounds" of Panels.xml).
const IPoint kSceneryCloseButton(930, 150);
// The tank tutorial's skip button (its place in TankTutorial): it publishes
// no widget.
const IPoint kSkipTutorialButton(77, 670);

// The players popup shows that popup on top, grown and opaque.
std::function<bool()> PlayersPopupShows(const char* popup)
{
    return [popup] { return PopupReady(ShownPlayersPopup(), kPlayersLayer, popup); };
}

// A click target: the button of that name on the players popup's top popup.
std::function<bool(IPoint&)> PlayersButton(const std::string& button)
{
    return [button](IPoint& point) {
        point = PopupButtonPointIn(ShownPlayersPopup(), button);
        return point.x >= 0;
    };
}

// A click target: the middle of the menu's welcome line ("Not you? Click
// here..."), where the players popup opens.
bool WelcomeLinePoint(IPoint& point)
{
    TankWidget* tank = ShownTankWidget();
    if (!tank)
        return false;
    for (const TankWidget::PanelEntry& entry : tank->GetPanels())
        if (auto* line = dynamic_cast<ChangePlayerPanel*>(entry.panel.get())) {
            const IRect& rect = line->GetWelcomeLineRect();
            point = IPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            return rect.width > 0;
        }
    return false;
}

bool MenuSettled()
{
    return TankSettledIn("MainMenu");
}

// The name of the players popup's chosen row; empty without one.
std::string ChosenPlayer()
{
    ChangePlayerPopupWidget* popup = ShownPlayersPopup();
    if (!popup || popup->GetSelectedRow() < 0 || popup->GetSelectedRow() >= int(popup->GetRows().size()))
        return std::string();
    return popup->GetRows()[std::size_t(popup->GetSelectedRow())].name;
}

// Each letter as a keyboard gives it: the key going down (a letter's key
// code is its capital), then the typed character.
void TypeText(const std::string& text)
{
    for (char letter : text) {
        const auto character = static_cast<unsigned char>(letter);
        if (std::isalnum(character))
            Platform::PostMessage({Platform::WM_KEYDOWN, std::uintptr_t(std::toupper(character)), 0});
        Platform::PostMessage({Platform::WM_CHAR, std::uintptr_t(character), 0});
    }
}

// The tank greets the player (that one, when named) with the tutorial's
// first step and its skip button.
bool GreetingSkippable(const std::string& name)
{
    const std::shared_ptr<Tank> tank = ShownTank();
    return tank && (name.empty() || gameInfo.getName() == name) && !Core::screen.IsLayerOnScreen(kPlayersLayer) &&
           tank->GetTutorial().GetCurrentStep() == "NewPlayer" && tank->GetTutorial().GetSkipButtonAlpha() >= 1.0f;
}


// The plant in the tank in that mode (BeautyMover's modes); null otherwise.
BeautyMover* PlantIn(int mode)
{
    BeautyMover* plant = ShownDecoration(kFirstPlant);
    return plant && plant->GetMode() == mode ? plant : nullptr;
}

// The upgrade purchase popup has grown and takes its buttons.
bool UpgradePopupOpen()
{
    if (!Settled(kUpgradeLayer))
        return false;
    auto* popup = dynamic_cast<BackgroundUpgradeBuyPopupWidget*>(
        Core::guiManager.getLayer(kUpgradeLayer)->getWidget("BackgroundUpgradeBuyPopupWidget"));
    return popup && popup->GetAnimationState() == BackgroundUpgradeBuyPopupWidget::kOpen;
}

bool StoreClosed()
{
    TankWidget* tank = ShownTankWidget();
    return tank && !tank->IsStoreOpened();
}

// A click target: the middle of the store's tank tile of that number, as
// its button's hit test finds it.
std::function<bool(IPoint&)> StoreTankTile(const std::string& number)
{
    return [number](IPoint& point) {
        Bookmark* tanks = ShownStoreBookmark("Tank");
        if (!tanks)
            return false;
        for (const auto& tile : tanks->contents)
            if (tile->name == number) {
                const IPoint offset = tanks->position.ToIPoint();
                point = MiddleOfHits([&tile, offset](const IPoint& p) { return tile->button->HitTest(p - offset); });
                return point.x >= 0;
            }
        return false;
    };
}

int CurrentTankNumber()
{
    const auto player = gameInfo.GetActivePlayerInfo();
    return player ? player->GetCurrentTankId() + 1 : -1;
}

bool GreetingShows()
{
    const std::shared_ptr<Tank> tank = ShownTank();
    return tank && tank->GetTutorial().GetCurrentStep() == "NewPlayer";
}

}  // namespace

TankAsLeft TankAsLeft::Shown()
{
    TankAsLeft shown;
    shown.money = gameInfo.getLocalInt("Money", -1);
    if (std::shared_ptr<Tank> tank = ShownTank()) {
        shown.fish = tank->GetFishes().size();
        for (const auto& item : tank->GetItems())
            shown.decorations += dynamic_cast<BeautyMover*>(item.get()) ? 1 : 0;
    }
    if (const auto player = gameInfo.GetActivePlayerInfo())
        shown.pollution = player->GetCurrentTankInfo().pollution;
    shown.levelId = gameInfo.getLocalString("Match3:LevelId", "");
    return shown;
}

std::string TankAsLeft::Text() const
{
    return std::to_string(money) + " coins, " + std::to_string(fish) + " fish, " + std::to_string(decorations) +
           " decorations, level " + levelId;
}

bool TankSettledIn(const char* state)
{
    return TankInState(state) && TankTutorialState() == TankTutorial::kIdle;
}

void OpenTheMenu(Journey& journey, DrivenGameApplication& app)
{
    journey.ClickOn("the HUD's menu button", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("MainMenuPanel"));
}

void VisitThePlayers(Journey& journey)
{
    journey.ClickOn("the menu's welcome line", MenuSettled, WelcomeLinePoint);
    journey.ClickOn("the players popup closed by its Cancle", PlayersPopupShows(kPlayersPopup),
                    PlayersButton("ChangePlayerPopupCancle"));
    journey.Then("the menu answers after the players popup", [] {
        IPoint exit;
        return !Core::screen.IsLayerOnScreen(kPlayersLayer) && MenuSettled() && HudButton("ExitPanel")(exit);
    });
}

bool NameTyped(const std::string& name)
{
    if (!PlayersPopupShows(kNewPlayerPopup)())
        return false;
    return ShownPlayersPopup()->GetPopups().back()->GetEditText("NewName") == name;
}

void MakeAPlayer(Journey& journey, const std::string& name)
{
    journey.ClickOn("the welcome line for a new player", MenuSettled, WelcomeLinePoint);
    journey.ClickOn("the players popup's New", PlayersPopupShows(kPlayersPopup), PlayersButton("ChangePlayerPopupNew"));
    journey.Then("the new player's name typed", PlayersPopupShows(kNewPlayerPopup), [name] { TypeText(name); });
    journey.ClickOn("the new player's name accepted", [name] { return NameTyped(name); },
                    PlayersButton("NewPlayerPopupAcceptName"));
}

void SkipTheGreeting(Journey& journey, const std::string& name, const std::string& who)
{
    journey.ClickOn(who + " skips the tutorial", [name] { return GreetingSkippable(name); }, At(kSkipTutorialButton));
}

// The tank greets its player over the menu: the tutorial is skipped; what is
// left of it leads to the store, which is left.
void SkipTheGreetingAndCloseTheStore(Journey& journey, DrivenGameApplication& app, const std::string& name,
                                     const std::string& who)
{
    SkipTheGreeting(journey, name, who);
    journey.Then(who + " opens the store as the tutorial's step asks", HandInTheTank(app, [] {
                     TankWidget* tank = ShownTankWidget();
                     return tank && tank->IsStoreOpened() && StoreAtRest();
                 }));
    journey.ClickOn(who + " closes the store", StoreAtRest, At(kStoreCloseButton));
    journey.Then(who + "'s store has gone", StoreClosed);
}

// The same, and the HUD's menu comes again.
void SkipTheGreetingAndLeaveTheStore(Journey& journey, DrivenGameApplication& app, const std::string& name,
                                     const std::string& who)
{
    SkipTheGreetingAndCloseTheStore(journey, app, name, who);
    OpenTheMenu(journey, app);
}

void MakeAPlayerAndSwitchBack(Journey& journey, DrivenGameApplication& app, const std::string& name,
                              TankAsLeft& before, TankAsLeft& after)
{
    auto first = std::make_shared<std::string>();
    journey.Then("the first player's tank before a second player", MenuSettled, [&before, first] {
        before = TankAsLeft::Shown();
        *first = gameInfo.getName();
    });
    MakeANewPlayer(journey, app, name);
    OpenTheMenu(journey, app);
    journey.ClickOn("the welcome line to switch back", MenuSettled, WelcomeLinePoint);
    // A row publishes its place once it has been drawn.
    journey.Then("the players popup lists the players", PlayersPopupShows(kPlayersPopup));
    journey.ClickOn("the first player's row", PlayersPopupShows(kPlayersPopup), [first](IPoint& point) {
        point = PlayerRowPoint(*first);
        return point.x >= 0;
    });
    journey.ClickOn("the players popup's Ok",
                    [first] { return PlayersPopupShows(kPlayersPopup)() && ChosenPlayer() == *first; },
                    PlayersButton("ChangePlayerPopupOk"));
    journey.Then("the first player's tank again",
                 [first] {
                     return gameInfo.getName() == *first && !Core::screen.IsLayerOnScreen(kPlayersLayer) &&
                            Settled("TankLayer");
                 },
                 [&after] { after = TankAsLeft::Shown(); });
    // The first player, never greeted under the default name, is greeted now.
    SkipTheGreetingAndLeaveTheStore(journey, app, std::string(), "the first player");
}

void MakeANewPlayer(Journey& journey, DrivenGameApplication& app, const std::string& name)
{
    MakeAPlayer(journey, name);
    SkipTheGreetingAndCloseTheStore(journey, app, name, "the new player");
}

void BuyPlaceAndMoveAPlant(Journey& journey, DrivenGameApplication& app, PlantSeen& seen)
{
    journey.ClickOn("the HUD's store button for a plant", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("StorePanel"));
    journey.ClickOn("the store's plant tab", StoreAtRest, At(kStorePlantTab));
    journey.Then("the plant tab shown", [] { return StoreAtRest() && ShownStore()->GetCurrentBookmark() == "Plant"; });
    journey.Wait("the plant tab's tiles slide in", 15);
    journey.ClickOn("the first plant's tile", StoreAtRest, At(kStoreFirstPlantTile));
    journey.ClickOn("the plant's Buy", [] { return ShownBuyPopup("Plant", Bookmark::BuyPopup::kShown); },
                    At(kBuyPopupBuyButton));
    // The closing store hands the plant to the tank: it hangs under the
    // pointer until a click places it.
    journey.ClickOn("a click places the plant",
                    [&seen] {
                        seen.spent.Watch();
                        return StoreClosed() && PlantIn(BeautyMover::kDragging);
                    },
                    At(kPlantPlace));
    journey.Then("the plant stands in the tank",
                 [&seen] {
                     seen.spent.Watch();
                     return PlantIn(BeautyMover::kNormal);
                 },
                 [&seen] { seen.placedX = ShownDecoration(kFirstPlant)->GetPosition().x; });
    journey.ClickOn("the HUD's move tool", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("MoveDecorationPanel"));
    auto drag = std::make_shared<FedDrag>();
    journey.Then("the move tool takes the plant", [] { return TankSettledIn("Tank") && PlantIn(BeautyMover::kNormal); },
                 [&app, drag] { *drag = FedDrag{DecorationMiddle(*ShownDecoration(kFirstPlant)), kPlantMove, app.frame + 1}; });
    journey.Then("the plant dragged along the floor", [&app, drag] { return drag->Step(app.frame); },
                 [&seen] { seen.movedX = ShownDecoration(kFirstPlant)->GetPosition().x; });
    journey.ClickOn("the hand puts the move tool back", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("CursorPanel"));
}

void BuyABackgroundUpgrade(Journey& journey, DrivenGameApplication& app, UpgradeSeen& seen)
{
    journey.ClickOn("the HUD's scenery button", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("BackgroundsButtonPanel"));
    // The pointer rests on the upgrade, which previews it, before the click.
    journey.ClickOn("the columns upgrade", HandInTheTank(app, [] { return TankSettledIn("Backgrounds"); }),
                    At(kColumnsUpgrade));
    journey.ClickOn("the upgrade popup's buy button",
                    [&seen] {
                        seen.spent.Watch();
                        return UpgradePopupOpen();
                    },
                    At(kUpgradeBuyButton));
    journey.Then("the upgrade popup has gone", HandInTheTank(app, [&seen] {
                     seen.spent.Watch();
                     return !Core::screen.IsLayerOnScreen(kUpgradeLayer) && TankSettledIn("Backgrounds");
                 }));
    journey.ClickOn("the scenery panel's close button", HandInTheTank(app, [] { return TankSettledIn("Backgrounds"); }),
                    At(kSceneryCloseButton));
    journey.Then("the HUD answers after the scenery", HandInTheTank(app, [] {
                     IPoint store;
                     return TankSettledIn("Tank") && HudButton("StorePanel")(store);
                 }));
}

void BuyTheSecondTank(Journey& journey, DrivenGameApplication& app, SecondTankSeen& seen)
{
    journey.ClickOn("the HUD's store button for a tank", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("StorePanel"));
    journey.ClickOn("the store's tank tab", StoreAtRest, At(kStoreTankTab));
    journey.Then("the tank tab shown", [] { return StoreAtRest() && ShownStore()->GetCurrentBookmark() == "Tank"; });
    journey.Wait("the tank tab's tiles slide in", 15);
    journey.ClickOn("the second tank's tile", StoreAtRest, StoreTankTile("2"));
    journey.ClickOn("the second tank's Buy",
                    [&seen] {
                        seen.spent.Watch();
                        return ShownBuyPopup("Tank", Bookmark::BuyPopup::kShown);
                    },
                    At(kBuyPopupBuyButton));
    journey.Then("the second tank has arrived", [&seen] {
        seen.spent.Watch();
        seen.greeted = seen.greeted || GreetingShows();
        return CurrentTankNumber() == 2 && TankInState("Tank") && StoreClosed();
    }, [&seen] { seen.tankShown = CurrentTankNumber(); });
    // A greeting would lead the hand on to the tutorial's Play: the journey
    // ends there.
    auto since = std::make_shared<int>(-1);
    journey.Then("the player looks round the second tank", HandInTheTank(app, [&app, &seen, since] {
        seen.greeted = seen.greeted || GreetingShows();
        if (seen.greeted) {
            app.Stop();
            return false;
        }
        if (*since < 0)
            *since = app.frame;
        return app.frame >= *since + 150;
    }));
    journey.ClickOn("the second tank's store button", HandInTheTank(app, [&seen] {
                        seen.greeted = seen.greeted || GreetingShows();
                        return TankSettledIn("Tank");
                    }),
                    HudButton("StorePanel"));
    journey.ClickOn("the second tank's store closed", StoreAtRest, At(kStoreCloseButton));
    journey.Then("the second tank's store has gone", StoreClosed);
}
