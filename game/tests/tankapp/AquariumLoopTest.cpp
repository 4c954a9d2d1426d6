// The aquarium loop of a new player, end to end with fed mouse input: the
// first match-3 level is won from the main menu and its money paid; back in
// the tank the hand collects any coin lying there; the store opens from the
// HUD, the cheapest fish is bought, then a plant, which a click places and
// the move tool moves; the jar feeds the fish and the sponge wipes a blot
// off the dirty glass; the game is quit. The saved player holds the fish,
// the plant and the lowered money and no saved field of the won level; the
// game started again shows them with the blots of the kept pollution, and
// the tank's Play opens the next level on its own board, paying nothing.
#include "aquarium/ThreeD.h"
#include "core/math/IRect.h"
#include "core/math/Random.h"
#include "decor/BeautyMover.h"
#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/SpongeRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "store/BuyPopup.h"
#include "store/StoreWidget.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tank/TankTutorial.h"
#include "tankscreen/PollutionBlot.h"
#include "tankscreen/SpongePanel.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kLoopStep = 1.0f / 30.0f;
// The same board and draws as Match3WinLevelScreen's: the hint moves win st001.
constexpr unsigned kLoopLevelSeed = 6;
constexpr int kNewPlayerMoney = 300;  // EmptyPlayerInfo.xml
constexpr int kNeonKind = 3;  // the cheapest fish's index in fishes.xml
constexpr int kNeonPrice = 60;
constexpr int kPlant0Price = 40;
const IPoint kLoopFoodButton(130, 50);      // the "food" panel's button: the jar
const IPoint kLoopMoveToolButton(370, 50);  // the "MoveDecorationPanel" panel's button
const IPoint kLoopPlantPlace(570, 140);     // on the sand between two posts
const IPoint kLoopQuietPoint(830, 560);     // open water right of the board, left of the timer
const IPoint kLoopPlayButton(880, 60);      // on the "play" panel's bubble button

// A step's condition that first lets a tutorial hint that came up end: a
// hint step, once active, is clicked away (it takes a click anywhere) in
// high water, off the HUD; the condition counts only with no hint on screen.
std::function<bool()> WithoutHints(DrivenGameApplication& app, std::function<bool()> ready)
{
    return [&app, ready] {
        const int state = TankTutorialState();
        if (state == TankTutorial::kActive && app.frame % 30 == 0)
            Click(IPoint(700, 200));
        return state == TankTutorial::kIdle && ready();
    };
}

bool TankShownAfterTheLevel()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer" && StateShown("Tank");
}

// The neon fish of the shown tank; null while it has none.
Fish* ShownNeon()
{
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            if (fish->GetIndex() == kNeonKind)
                return fish;
    return nullptr;
}

// The saved tanks' part of the player file (not the design inventory's records).
std::string SavedTanks(const TestSupport::TempDir& copy)
{
    const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
    const std::size_t from = saved.find("<TankInfos>");
    const std::size_t to = saved.find("</TankInfos>");
    return from == std::string::npos || to == std::string::npos ? std::string() : saved.substr(from, to - from);
}

float LoopAttribute(const std::string& text, std::size_t from, const std::string& name)
{
    const std::size_t at = text.find(" " + name + "=\"", from);
    return at == std::string::npos ? -1.0f : std::strtof(text.c_str() + at + name.size() + 3, nullptr);
}

std::string PictureBytes(const std::vector<std::uint32_t>& picture)
{
    return std::string(reinterpret_cast<const char*>(picture.data()), picture.size() * sizeof(std::uint32_t));
}

std::vector<std::uint32_t> PictureFromBytes(const std::string& bytes)
{
    std::vector<std::uint32_t> picture(bytes.size() / sizeof(std::uint32_t));
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(picture.size() * sizeof(std::uint32_t)),
              reinterpret_cast<char*>(picture.data()));
    return picture;
}

TEST(AquariumLoop, ANewPlayerWinsTheFirstLevelBuysAFishAndAPlantFeedsWipesAndFindsThemAfterARestart)
{
    // The first run leaves its per-user folder and the tank's picture
    // before the purchases for the second, in a folder shared with the
    // runs' processes.
    const TestSupport::SharedTempDir kept;

    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        bool statisticsSeen = false, fishInTheTank = false, fed = false;
        int moneyBack = -1, moneyCollected = -1, moneyAtFishPopup = -1, moneyAfterFish = -1;
        int moneyAtClose = -1, moneyPlaced = -1, moneyAtQuit = -1;
        int fishItem = -1, hudAfterFish = -1;
        float plantX = 0.0f, movedX = 0.0f;
        std::size_t blotsBefore = 0, blotsAfter = 0;
        IRect wipedBlot;
        std::vector<std::vector<std::uint32_t>> captured;
        std::string lastState;
        {
            DrivenGameApplication app(30 * 300);
            app.fixedStep = kLoopStep;
            int mark = 0;
            BoardPlayer player;
            player.quietPoint = kLoopQuietPoint;
            FedClick click;
            FedDrag drag;
            FedFeeding feeding;
            SpongeWipe wipe;
            PlayFromMainMenu(app, copy, [] {
                gameInfo.setGlobalBool("ShowPostEffect", false);
                Core::SeedRand(kLoopLevelSeed);
            });
            WinLevelAndPressStatisticsOk(app, copy, player, statisticsSeen);
            app.steps.push_back({TankShownAfterTheLevel, [&] { moneyBack = gameInfo.getLocalInt("Money", -1); }});
            // Coins lying in the tank are collected by the hand.
            app.steps.push_back({[&, settled = SettledIn(app, mark, "Tank")] {
                                     PostMouseMove(WaitingHand(app.frame));
                                     lastState = TankWidget::currentWidgetState + " " +
                                                 std::to_string(TankWidget::activeWidgetStates.size()) + " states, " +
                                                 std::to_string(CoinsInTheTank()) + " coins";
                                     return settled() && CoinsInTheTank() == 0;
                                 },
                                 [&] {
                                     moneyCollected = gameInfo.getLocalInt("Money", -1);
                                     app.capture = true;
                                     Click(kStoreHudButton);
                                 }});
            app.steps.push_back({StoreAtRest, [&] { Click(kStoreNeonTile); }});
            app.steps.push_back({[] { return ShownBuyPopup("Fish", Bookmark::BuyPopup::kShown); },
                                 [&] {
                                     app.capture = true;
                                     fishItem = ShownStoreBookmark("Fish")->buyPopup->itemIndex;
                                     moneyAtFishPopup = gameInfo.getLocalInt("Money", -1);
                                     Click(kBuyPopupBuyButton);
                                 }});
            // The paid fish closes the store and swims in; the store opens
            // again for the plant.
            app.steps.push_back({[] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened() && ShownNeon(); },
                                 [&] {
                                     moneyAfterFish = gameInfo.getLocalInt("Money", -1);
                                     fishInTheTank = true;
                                     mark = app.frame;
                                 }});
            // The HUD is there to act on at once.
            app.steps.push_back({[&] { return StateShown("Tank") || app.frame >= mark + 30 * 15; },
                                 [&] {
                                     hudAfterFish = app.frame - mark;
                                     mark = app.frame;
                                 }});
            app.steps.push_back({WithoutHints(app, SettledIn(app, mark, "Tank")), [&] { Click(kStoreHudButton); }});
            app.steps.push_back({StoreAtRest, [&] { Click(kStorePlantTab); }});
            app.steps.push_back({[] { return ShownStore()->GetCurrentBookmark() == "Plant"; },
                                 [&] { mark = app.frame; }});
            app.steps.push_back({[&] { return app.frame >= mark + 15; }, [&] { Click(kStoreFirstPlantTile); }});
            app.steps.push_back({[] { return ShownBuyPopup("Plant", Bookmark::BuyPopup::kShown); },
                                 [&] { Click(kBuyPopupBuyButton); }});
            // The closing store hands the plant to the tank; it hangs under
            // the pointer until a click places (and pays) it.
            app.steps.push_back({[] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened(); },
                                 [&] {
                                     moneyAtClose = gameInfo.getLocalInt("Money", -1);
                                     mark = app.frame;
                                 }});
            app.steps.push_back({WithoutHints(app, [&] { return app.frame >= mark + 30; }),
                                 [&] {
                                     Click(kLoopPlantPlace);
                                     mark = app.frame;
                                 }});
            app.steps.push_back({WithoutHints(app, [&] { return app.frame >= mark + 15 && ShownDecoration("plant0"); }),
                                 [&] {
                                     app.capture = true;
                                     moneyPlaced = gameInfo.getLocalInt("Money", -1);
                                     plantX = ShownDecoration("plant0")->GetPosition().x;
                                     click = FedClick{kLoopMoveToolButton, app.frame + 2};
                                 }});
            app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
            app.steps.push_back({WithoutHints(app, [] { return true; }),
                                 [&] { drag = FedDrag{DecorationMiddle(*ShownDecoration("plant0")), IPoint(120, 0),
                                                      app.frame + 2}; }});
            app.steps.push_back({[&] { return drag.Step(app.frame); },
                                 [&] {
                                     movedX = ShownDecoration("plant0")->GetPosition().x;
                                     click = FedClick{kLoopFoodButton, app.frame + 2};
                                 }});
            app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
            app.steps.push_back({WithoutHints(app, [] { return true; }),
                                 [&] { feeding = FedFeeding{MostSatiety(), app.frame}; }});
            app.steps.push_back({[&] { return feeding.Step(app.frame); }, [&] { fed = true; }});
            app.steps.push_back({WithoutHints(app, [] { return true; }),
                                 [&] {
                                     SpongePanel* sponge = ShownSponge();
                                     blotsBefore = sponge->GetBlots().size();
                                     if (blotsBefore > 0) {
                                         const PollutionBlot& blot = sponge->GetBlots().front();
                                         wipedBlot = IRect(blot.Corner().x, blot.Corner().y, blot.width, blot.height);
                                     }
                                     app.capture = true;
                                     wipe.Take();
                                 }});
            app.steps.push_back({[&] { return wipe.Step(blotsBefore - 1); },
                                 [&] {
                                     wipe.Release();
                                     blotsAfter = ShownSponge()->GetBlots().size();
                                     mark = app.frame;
                                 }});
            app.steps.push_back({[&] { return app.frame >= mark + 10; },
                                 [&] {
                                     app.capture = true;
                                     moneyAtQuit = gameInfo.getLocalInt("Money", -1);
                                     QuitFromTank();
                                 }});
            app.Start(false);
            app.MainLoop();
            app.Shutdown();
            EXPECT_LT(app.frame, app.frameLimit) << "every step was reached; back in the tank: " << lastState;
            captured = app.captured;
        }

        const char* names[] = {"AquariumLoopCoinsCollected.png", "AquariumLoopFishPopup.png",
                               "AquariumLoopPlantPlaced.png", "AquariumLoopDirtyBeforeTheSponge.png",
                               "AquariumLoopWiped.png"};
        for (std::size_t i = 0; i < captured.size() && i < 5; ++i)
            KeepPicture(captured[i], names[i]);
        ASSERT_EQ(captured.size(), 5u);
        EXPECT_TRUE(statisticsSeen);
        EXPECT_GT(moneyBack, kNewPlayerMoney) << "the won level's money is paid";
        EXPECT_GE(moneyCollected, moneyBack);
        EXPECT_EQ(fishItem, 3) << "the popup shows the clicked neon";
        EXPECT_EQ(moneyAtFishPopup, moneyCollected) << "the open popup has paid nothing";
        EXPECT_EQ(moneyAfterFish, moneyCollected - kNeonPrice) << "the popup's Ok pays the fish";
        EXPECT_TRUE(fishInTheTank) << "the paid neon swims in the tank, the store closed";
        EXPECT_LE(hudAfterFish, 30) << "frames from the store's close to the HUD";
        EXPECT_EQ(moneyAtClose, moneyAfterFish) << "a plant is not paid in the store";
        EXPECT_EQ(moneyPlaced, moneyAtClose - kPlant0Price) << "plant0's price, paid when placed";
        EXPECT_GT(movedX, plantX + 50.0f) << "the move tool dragged the plant";
        EXPECT_TRUE(fed);
        ASSERT_GT(blotsBefore, 0u) << "a new player's tank is dirty";
        EXPECT_LT(blotsAfter, blotsBefore) << "the sponge wiped a blot";
        EXPECT_GT(ChangedPixelsIn(captured[3], captured[4], wipedBlot), wipedBlot.width * wipedBlot.height / 8)
            << "the blot at " << wipedBlot.x << ", " << wipedBlot.y << " is gone";

        const std::string tanks = SavedTanks(copy);
        EXPECT_EQ(SavedFishRecords(copy).size(), 3u) << "the two fish of a new player and the neon";
        int neonsSaved = 0;
        for (const std::string& record : SavedFishRecords(copy))
            neonsSaved += record.find(" id=\"" + std::to_string(kNeonKind) + "\"") != std::string::npos ? 1 : 0;
        EXPECT_EQ(neonsSaved, 1) << "one fish of the neon's kind";
        const std::size_t plant = tanks.find("name=\"plant0\"");
        ASSERT_NE(plant, std::string::npos) << "the placed plant is saved in the tank";
        EXPECT_NEAR(LoopAttribute(tanks, plant, "x"), movedX, 0.01f) << "where the move tool left it";
        EXPECT_EQ(SavedMoney(copy), moneyAtQuit);
        EXPECT_EQ(moneyAtQuit, moneyCollected - kNeonPrice - kPlant0Price);
        EXPECT_EQ(LoggedLines(copy, {"ERROR"}), "");
        EXPECT_EQ(TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml").find("match3GamefieldInfo"),
                  std::string::npos)
            << "the won level, paid and left, keeps no saved field";
        std::filesystem::copy(copy.File("home"), kept.File("home"), std::filesystem::copy_options::recursive);
        TestSupport::WriteWholeFile(kept.File("beforePurchases.rgba"), PictureBytes(captured[0]));
    });

    // The game started again: the tank shows the neon and the plant.
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        ASSERT_TRUE(std::filesystem::exists(kept.File("home"))) << "the first run saved the player";
        std::filesystem::copy(kept.File("home"), copy.File("home"), std::filesystem::copy_options::recursive);
        const std::vector<std::uint32_t> before =
            PictureFromBytes(TestSupport::ReadWholeFile(kept.File("beforePurchases.rgba")));
        bool neonShown = false;
        IPoint plantAt(-1, -1);
        float pollution = -1.0f, blotWeights = 0.0f;
        int moneyAtPlay = -1, moneyInTheLevel = -1;
        std::string levelShown;
        bool levelRestored = true, levelWon = true, statisticsShown = true;
        DrivenGameApplication app(30 * 40);
        app.fixedStep = kLoopStep;
        int mark = 0;
        OpenAquarium(app, copy, false);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 neonShown = ShownNeon() != nullptr;
                                 if (BeautyMover* plant = ShownDecoration("plant0"))
                                     plantAt = DecorationMiddle(*plant);
                                 pollution = gameInfo.GetActivePlayerInfo()->GetCurrentTankInfo().pollution;
                                 for (const PollutionBlot& blot : ShownSponge()->GetBlots())
                                     blotWeights += blot.weight;
                                 moneyAtPlay = gameInfo.getLocalInt("Money", -1);
                                 app.capture = true;
                                 Click(kLoopPlayButton);
                             }});
        // The next level starts on its own board: three seconds after its
        // screen came, nothing of the level won before shows or is paid.
        app.steps.push_back({[&] {
                                 if (Core::screen.IsLocked() || Core::screen.GetMainLayerName() != "RifGameFieldLayer")
                                     mark = app.frame;
                                 return app.frame >= mark + 90;
                             },
                             [&] {
                                 RifGameFieldWidget* field = ScreenField();
                                 levelShown = field->levelId;
                                 levelRestored = field->restored;
                                 levelWon = field->IsLevelGoalReached();
                                 statisticsShown = field->statistics != nullptr;
                                 moneyInTheLevel = gameInfo.getLocalInt("Money", -1);
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "AquariumLoopRestarted.png");
        EXPECT_TRUE(neonShown) << "the bought neon is back";
        ASSERT_GE(plantAt.x, 0) << "the placed plant is back";
        ASSERT_EQ(before.size(), app.captured[0].size());
        // The thin plant covers about half of the square; both pictures show
        // the dirt's tint over the water.
        const IRect aroundThePlant(plantAt.x - 10, plantAt.y - 10, 20, 20);
        EXPECT_GT(ChangedPixelsIn(before, app.captured[0], aroundThePlant), 150)
            << "the plant is drawn at " << plantAt.x << ", " << plantAt.y;
        // The lightest blot weighs 10, the heaviest 25: the blots come back
        // for the kept pollution, however far the wipe took it down.
        EXPECT_GT(pollution, 10.0f);
        EXPECT_NEAR(blotWeights, pollution, 25.0f) << "the glass shows the saved pollution " << pollution;
        EXPECT_EQ(levelShown, "st002") << "the tank's Play opens the next level";
        EXPECT_FALSE(levelRestored) << "the won level's board does not come back";
        EXPECT_FALSE(levelWon);
        EXPECT_FALSE(statisticsShown);
        EXPECT_EQ(moneyInTheLevel, moneyAtPlay) << "the level won before is not paid again";
        EXPECT_EQ(LoggedLines(copy, {"ERROR"}), "");
    });
}

}  // namespace
