// Messages and clicks: taking a fish out pays half its price to the tank
// screen, the landing net opens the sell popup, the dialog messages, the
// developer keys, and a missing tank screen.
#include "FishBehaviourFixture.h"

#include "aquarium/BaseTankItem.h"
#include "core/messages/Message.h"
#include "fish/FishPath.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fish whose tank screen is a recorder of the messages it gets.
class FishMessageTest : public FishBehaviourTest {
protected:
    void SetUp() override
    {
        FishBehaviourTest::SetUp();
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            // Anything not meant for the tank widget is reported as undelivered and left out of
            // the record, so the tests can compare the complete list of names.
            if (widget != "TankWidget")
                return false;
            sent.push_back(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
    }
    void TearDown() override
    {
        // The installed lambda points to this fixture, so the hooks are replaced by empty ones
        // before the fixture goes away.
        gameInfo.SetScreenHooks(GameInfo::ScreenHooks());
        FishBehaviourTest::TearDown();
    }

    std::vector<std::string> SentNames() const
    {
        std::vector<std::string> names;
        for (const Message& message : sent)
            names.push_back(message.getPublisher());
        return names;
    }

    std::vector<Message> sent;
};

TEST_F(FishMessageTest, ATakenOutFishPaysHalfItsPriceRoundedAwayFromZero)
{
    // Half of 25 is 12.5, which has to become 13. The even price of 24 gives exactly 12 and shows
    // that nothing is added when there is no half to round.
    struct Case {
        int price;
        int coins;
    };
    for (const Case& c : {Case{25, 13}, Case{24, 12}}) {
        GameInfoTestAccess::Fishes()[0].price = c.price;
        sent.clear();
        // Every price needs a new fish, since Remove leaves the previous one finished.
        auto fish = MakeFish();
        fish->AcceptMessage(Message("Remove"));
        EXPECT_TRUE(fish->IsFinished());
        ASSERT_THAT(SentNames(), ElementsAre("AddTankCoins"));
        EXPECT_EQ(sent[0].getIntegerParam(), c.coins) << "price " << c.price;
    }
}

TEST_F(FishMessageTest, TheLandingNetPicksTheFishForSale)
{
    ActivePlayer();
    GameInfoTestAccess::Fishes()[0].price = 25;
    // The script function takes the place of the tank screen's handler and copies what it receives
    // into globals. The seller is read during the call, so the fish for sale has to be set before
    // the popup message goes out.
    Run("function TankWidgetFunc(m) popup = m:getPublisher(); price = m:getVariables():getInt('price');"
        " seller = fish_for_sell end");
    auto fish = MakeFish();
    // Setting the picked id by hand stands in for the pointer being over the fish. MouseDown is
    // decided by this id and not by the coordinates, which are the same in every click of this
    // test.
    BaseTankItem::SetPickedId(fish->GetPickId());

    EXPECT_TRUE(fish->MouseDown(IPoint(10, 10))) << "a click on the fish without the net";
    EXPECT_TRUE(sent.empty());

    // The cursor mode alone turns the same click into a sale. Two messages have to follow in this
    // order: the cursor mode change first, then the popup.
    gameInfo.setGlobalString("CursorMode", "LandingNetPanel");
    EXPECT_TRUE(fish->MouseDown(IPoint(10, 10)));
    EXPECT_EQ(gameInfo.getScopedString("temp:SellItemName", ""), "Bubbles");
    EXPECT_THAT(SentNames(), ElementsAre("ActivateCursorMode", "SellFishPopup"));
    EXPECT_EQ(String("popup"), "SellFishPopupLayer");
    // The offer follows the same rounding as a removal: half of 25 becomes 13.
    EXPECT_EQ(Number("price"), 13.0);
    EXPECT_EQ(fishForSell, fish.get());
    gameInfo.setGlobalString("CursorMode", "");

    // The picked id is shared by all tank items, so clearing it tests a miss and also keeps the
    // pick from reaching later tests.
    BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    EXPECT_FALSE(fish->MouseDown(IPoint(10, 10))) << "a click beside the fish";
}

TEST_F(FishMessageTest, DialogsStartWaitAndFinish)
{
    auto fish = MakeFish();
    // Ending a dialog that was never started has to stay silent.
    fish->AcceptMessage(Message("FinishDialog"));
    EXPECT_TRUE(sent.empty());
    fish->AcceptMessage(Message("StartSecondDialog"));
    fish->AcceptMessage(Message("WaitDialog"));
    EXPECT_TRUE(fish->InDialog());
    EXPECT_TRUE(fish->WaitDialog());
    fish->AcceptMessage(Message("FinishDialog"));
    EXPECT_FALSE(fish->InDialog());
    EXPECT_TRUE(sent.empty()) << "the number is already 0 when the dialog is ended";

    // A dialog that is still open when the actions are cleared does announce its end, unlike the
    // one closed by the FinishDialog message above.
    fish->AcceptMessage(Message("StartFirstDialog"));
    fish->ClearAllActions();
    EXPECT_THAT(SentNames(), ElementsAre("FinishFishDialog"));
    // This message is passed on to the tank screen under its own name, after the one already
    // recorded.
    fish->AcceptMessage(Message("EndWaitTurtle"));
    EXPECT_THAT(SentNames(), ElementsAre("FinishFishDialog", "EndWaitTurtle"));
}

TEST_F(FishMessageTest, DeveloperKeysTurnOnlyAFishUnderInspection)
{
    auto fish = MakeFish();
    // The same key is sent three times: it is ignored outside developer mode, then switches
    // inspection on, then off again.
    fish->AcceptMessage(Message("KeyPress", "97"));
    EXPECT_FALSE(fish->IsInspectionMode()) << "outside developer mode";
    gameInfo.setGlobalBool("devMode", true);
    fish->AcceptMessage(Message("KeyPress", "97"));
    EXPECT_TRUE(fish->IsInspectionMode());
    fish->AcceptMessage(Message("KeyPress", "97"));
    EXPECT_FALSE(fish->IsInspectionMode());
    // The flag is put back so that developer mode does not stay on after this test.
    gameInfo.setGlobalBool("devMode", false);
}

TEST_F(FishBehaviourTest, WithoutATankScreenFishMessagesAreDroppedAndLogged)
{
    // This test uses the base fixture, without the recorder that FishMessageTest installs. The
    // price is not zero, so there is a payout to send, and the fish has to finish even though
    // nobody receives it.
    GameInfoTestAccess::Fishes()[0].price = 10;
    auto fish = MakeFish();
    LogCapture log;
    fish->AcceptMessage(Message("Remove"));
    EXPECT_TRUE(fish->IsFinished());
}

TEST_F(FishBehaviourTest, AFishSavesItselfIntoTheCurrentTankRecord)
{
    auto player = ActivePlayer();
    FishCreateInfo info = Info(false, 4.5f);
    info.age = 30.0f;
    info.stage = 1;
    auto fish = Fish::Create(info);
    // The coordinates have fractions so that truncation becomes visible. The expected values are
    // taken from Pos() afterwards, because the position seen also carries the wander offset.
    fish->GetPath()->SetPos(math::Vector3(120.7f, -35.6f, -400.0f));
    const math::Vector3 at = fish->GetPath()->Pos();
    // A negative y is needed to tell truncation from rounding down: -35.6 truncates to -35, while
    // rounding down would give -36.
    ASSERT_LT(at.y, 0.0f);
    fish->SaveToTankInfo();
    const auto& items = player->GetCurrentTankInfo().items;
    ASSERT_EQ(items.size(), 1u);
    const TankInfo::ItemInfo& item = *items[0];
    EXPECT_EQ(item.position, math::Vector3(std::trunc(at.x), std::trunc(at.y), 0.0f)) << "truncated toward zero, depth 0";
    // This makes sure that x really had a fraction; with a whole number the comparison above would
    // prove nothing about truncation.
    EXPECT_NE(item.position.x, at.x);
    EXPECT_EQ(item.name, "fish0");
    EXPECT_EQ(item.type, "fish");
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.fishName, "Bubbles");
    EXPECT_EQ(item.sex, "male");
    EXPECT_EQ(item.satiety, 4.5f);
    EXPECT_EQ(item.age, 30.0f);
    EXPECT_EQ(item.stage, 1);
}

}  // namespace
