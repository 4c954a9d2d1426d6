/*
 * Checks the animations that carry a bought background, tank or decoration from its store tile to
 * where it is going. The state of a flight lives in the game's PendingPurchase, not in
 * PurchaseFlights, so flights started through a test's own object are moved, advanced and drawn by
 * the store as well. The order is fixed: a Start call fills the slot at the tile's position, a
 * Shift call adds the store's offset and sets it in motion, and Advance moves it on. Some tests
 * drive these steps directly, others through store messages and frames.
 */
#include "store/StoreScreenFixture.h"

#include "decor/BeautyMover.h"
#include "gui/InputSystemImpl.h"
#include "state/PendingPurchase.h"
#include "store/PurchaseFlight.h"
#include "tank/TankBackground.h"
#include "widgets/SmoothChangable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// The flights over the store of StoreScreenTest, drawn on its recording device.
class PurchaseFlightTest : public StoreScreenTest {
protected:
    // pending refers to the game's own slots, so assigning a fresh value empties them for the next
    // test. It happens before the base fixture is taken down, while what the purchases were built
    // on is still there.
    void TearDown() override
    {
        pending = PendingPurchase();
        StoreScreenTest::TearDown();
    }

    // The decoration is switched to its flat form by message, as it is to be shown over the store
    // and not within the tank's scene.
    std::shared_ptr<BeautyMover> Decoration()
    {
        auto decoration = std::make_shared<BeautyMover>(decorationElement.Root(), "beauty", "Shell",
                                                         math::Vector3(), -1.0f, false, "");
        decoration->AcceptMessage(Message("ChangeMode", "2D"));
        return decoration;
    }

    // Time passes in whole steps of 0.05 s, so other lengths round up: 0.08 s takes two steps and
    // advances 0.1 s. The callback ignores the names it receives, as these tests do not look at
    // what is drawn into a tank.
    static void Run(PurchaseFlights& flights, float seconds, const FPoint& mouse)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            flights.Advance(0.05f, mouse, [](const std::string&) {});
    }

    // Moves the pointer to the layout point (y up).
    static void PointAt(const IPoint& at) { Core::inputSystem.OnMouseMove(at.x, 767 - at.y); }

    // The whole text of a call must match, arguments included, so a caller has to write numbers
    // just as the recording device does.
    bool Drew(const std::string& call) const
    {
        const std::vector<std::string>& calls = device.device.calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // A reference, not a copy: writing to it changes what the store sees.
    PendingPurchase& pending = gameInfo.GetPendingPurchase();
    XmlTestDocument decorationElement{kSampleDecoration};
};

// A pair can be compared in one check, and a failure prints both coordinates.
std::pair<float, float> Where(const FPoint& p)
{
    return {p.x, p.y};
}

TEST_F(PurchaseFlightTest, ABackgroundAndATankLeaveTheirTileAndGrowIntoTheMiddleOfTheScreen)
{
    struct Case {
        bool tank;
        float seconds;
        float endScale;
    };
    // The end scales are 64/19, about 3.37, for a background and 64/13, about 4.92, for a tank,
    // which also flies 0.05 s longer.
    for (const Case& c : {Case{false, 0.75f, 64.0f / 19.0f}, Case{true, 0.8f, 64.0f / 13.0f}}) {
        SCOPED_TRACE(c.tank ? "tank" : "background");
        // Without this reset the background of the first case would still be in its slot during
        // the second, and the count of active flights would be 2.
        pending = PendingPurchase();
        PurchaseFlights flights(pending);
        auto bought = std::make_shared<TankBackground>("Reef", false);
        if (c.tank)
            flights.StartTank(bought, FPoint(100.0f, 200.0f), nullptr, 3);
        else
            flights.StartBackground(bought, FPoint(100.0f, 200.0f), nullptr);
        PurchaseArrival& arrival = c.tank ? pending.tank : pending.background;
        EXPECT_EQ(arrival.background, bought);
        EXPECT_EQ(pending.newTankNumber, c.tank ? 3 : -1);
        EXPECT_EQ(flights.ActiveCount(), 1);
        EXPECT_FALSE(arrival.scale->IsChanging()) << "at rest until the store has moved it onto the screen";

        if (c.tank)
            flights.ShiftTank(FPoint(30.0f, 40.0f));
        else
            flights.ShiftBackground(FPoint(30.0f, 40.0f));
        // The start point is the tile's place plus the shift: (100, 200) + (30, 40) = (130, 240).
        EXPECT_EQ(Where(arrival.path.getGlobalFrame(0.0f)), std::make_pair(130.0f, 240.0f)) << "the tile on the screen";
        EXPECT_FLOAT_EQ(arrival.scale->GetTarget(), c.endScale);
        EXPECT_EQ(arrival.scale->GetProgress(), 0.0f);

        // For a background this runs to about 0.65 of 0.75 s and the next call to about 0.8 s, so
        // the two checks lie on either side of the end. A tank is checked at about 0.7 and 0.85 of
        // 0.8 s.
        Run(flights, c.seconds - 0.1f, FPoint());
        EXPECT_LT(arrival.scale->GetProgress(), 1.0f);
        Run(flights, 0.15f, FPoint());
        EXPECT_EQ(arrival.scale->GetProgress(), 1.0f);
        EXPECT_FLOAT_EQ(arrival.scale->GetValue(), c.endScale);
        EXPECT_EQ(Where(arrival.path.getGlobalFrame(1.0f)), std::make_pair(512.0f, 384.0f));
    }
}

TEST_F(PurchaseFlightTest, ADecorationGlidesToThePointerAndThenStaysUnderIt)
{
    PurchaseFlights flights(pending);
    const std::shared_ptr<BeautyMover> decoration = Decoration();
    flights.StartDecoration(decoration, 0.5f, FPoint(10.0f, 20.0f));
    // The first point is the store's offset, which moves the start to (40, 60); the second is the
    // pointer, which becomes the target.
    flights.ShiftDecoration(FPoint(30.0f, 40.0f), FPoint(400.0f, 300.0f));
    EXPECT_EQ(Where(pending.decorationPath->GetValue()), std::make_pair(40.0f, 60.0f));
    EXPECT_EQ(Where(pending.decorationPath->GetTarget()), std::make_pair(400.0f, 300.0f));
    EXPECT_TRUE(pending.decorationScale->IsChanging()) << "towards its size in the tank under the pointer";

    Run(flights, 0.1f, FPoint(400.0f, 300.0f));
    const FPoint halfway = pending.decorationPath->GetValue();
    EXPECT_GT(halfway.x, 40.0f);
    EXPECT_LT(halfway.x, 400.0f);
    // The pointer has moved since the flight began. Ending at (420, 310) and not at (400, 300)
    // shows that the flight follows the pointer instead of its first target.
    Run(flights, 0.3f, FPoint(420.0f, 310.0f));
    EXPECT_EQ(Where(pending.decorationPath->GetValue()), std::make_pair(420.0f, 310.0f)) << "it caught the pointer";
    // One step is enough to cover the long way to (600, 100), because the glide is over and the
    // position is now simply the pointer's.
    Run(flights, 0.05f, FPoint(600.0f, 100.0f));
    EXPECT_EQ(Where(pending.decorationPath->GetValue()), std::make_pair(600.0f, 100.0f)) << "and stays under it";
    EXPECT_FALSE(pending.decorationScale->IsChanging());
    EXPECT_FLOAT_EQ(pending.decorationScale->GetValue(), decoration->GetViewScale()) << "its size under the pointer";
}

TEST_F(PurchaseFlightTest, PartlyFilledSlotsFlyNothingAndDrawNothing)
{
    // The slots are filled directly, without a Start call, so they hold an object but no flight
    // set up for it. Shift, Advance and Draw have to accept that, while ActiveCount still counts
    // both objects.
    pending.decoration = Decoration();
    pending.background.background = std::make_shared<TankBackground>("Reef", false);
    PurchaseFlights flights(pending);
    flights.ShiftDecoration(FPoint(), FPoint());
    flights.ShiftBackground(FPoint());
    Run(flights, 0.2f, FPoint());
    device.device.calls.clear();
    flights.Draw();
    EXPECT_TRUE(device.device.calls.empty());
    EXPECT_EQ(flights.ActiveCount(), 2) << "the tank still takes them";
}

// The store: the start messages move the flights while it is open, its
// frame advances them and its drawing shows them over the panel.
TEST_F(PurchaseFlightTest, TheOpenStoreMovesAdvancesAndDrawsTheFlights)
{
    MakeStore();
    PurchaseFlights flights(pending);
    flights.StartBackground(std::make_shared<TankBackground>("Reef", false), FPoint(100.0f, 200.0f), nullptr);
    store->AcceptMessage(Message("AddStoreShiftForBackground"));
    EXPECT_FALSE(pending.background.scale->IsChanging()) << "a closed store starts no flight";

    // The same message is sent again with the store open, so the open state is the one thing that
    // differs from the check above.
    OpenOn("Background");
    store->AcceptMessage(Message("AddStoreShiftForBackground"));
    EXPECT_TRUE(pending.background.scale->IsChanging());
    // A frame of 0.1 s is well short of the background's 0.75 s, so the progress must lie strictly
    // between 0 and 1.
    store->UpdateStore(0.1f, true);
    const float progress = pending.background.scale->GetProgress();
    EXPECT_GT(progress, 0.0f);
    EXPECT_LT(progress, 1.0f);

    // Calls from opening the store and from the frame are dropped, so the scale found below comes
    // from DrawStore.
    device.device.calls.clear();
    store->DrawStore();
    std::ostringstream scale;
    scale << "ScaleUniform(" << pending.background.scale->GetValue() << ")";
    EXPECT_TRUE(Drew(scale.str())) << "the flight at its scale";

    // PointAt turns the layout's upward y into the input system's downward one: 767 - 400 = 367.
    // The target below is in layout coordinates again, so it reads (500, 400).
    PointAt(IPoint(500, 400));
    flights.StartDecoration(Decoration(), 1.0f, FPoint(10.0f, 20.0f));
    store->AcceptMessage(Message("AddStoreShift"));
    EXPECT_EQ(Where(pending.decorationPath->GetTarget()), std::make_pair(500.0f, 400.0f)) << "towards the pointer";
}

TEST_F(PurchaseFlightTest, ABackgroundFlightDrawsTheTankIntoItsTargetAndATankFlightDoesNot)
{
    MakeStore();
    OpenOn("Background");
    PurchaseFlights flights(pending);
    flights.StartTank(std::make_shared<TankBackground>("Cave", true), FPoint(), nullptr, 2);
    // Opening the store may have sent messages to the tank screen, so the list is emptied right
    // before the frame under test.
    toTankScreen.clear();
    store->UpdateStore(0.05f, true);
    EXPECT_TRUE(toTankScreen.empty()) << "a tank arrives without the old tank's content";

    flights.StartBackground(std::make_shared<TankBackground>("Reef", true), FPoint(), nullptr);
    // The flag passed as true gives the background a render target, which is what the tank's
    // content is drawn into.
    ASSERT_NE(pending.background.background->GetRenderTarget(), nullptr);
    store->UpdateStore(0.05f, true);
    // The tank flight is still pending in this frame. A single pair of messages, content before
    // pollution, shows that the background alone asked for them.
    EXPECT_EQ(TankScreenNames(), (std::vector<std::string>{"DrawTankContent/", "DrawPollution/"}));
}

}  // namespace
