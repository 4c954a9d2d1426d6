// The cup award: the cup chosen by the message, the phases and the presses
// they take, the hiding path bent onto the thumbnail, the darkening, the
// fireworks and their sounds, and a layout that is missing or short.
#include "popups/CupWidget.h"

#include "../state/GameStateFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cup widget is driven here through its whole life by messages, presses and small time steps.
// Make() writes the settings file, loads it into gameInfo and then builds the widget, so it comes
// first in a test that needs one; Start() builds the message that shows a cup, Run() advances
// time, and Drain() reads what the widget has posted. The message queue, the texts, the random
// generator and gameInfo are shared by the whole process, so the fixture resets or drains what it
// can around each test.
constexpr const char* kFourHideKeys =
    "<hideSplineCup><key x='500' y='400'/><key x='600' y='500'/><key x='700' y='600'/><key x='800' y='700'/>"
    "</hideSplineCup>";

class CupWidgetTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        // The firework tests draw random numbers; a fixed seed makes every run see the same
        // sequence.
        Core::SeedRand(7);
        cup = WidgetTest::FreshId("CupPicture");
        // One flat colour over the whole picture lets the drawing test recognise the cup from a
        // single pixel.
        WidgetTest::DeclareTexture(cup, WidgetTest::Picture(40, 60, [](int, int) { return 0xFFE0C040u; }));
        for (int i = 0; i < 3; ++i)
            Core::resourceManager.SetText("CupFishInfo" + std::to_string(i), new TText("Fish " + std::to_string(i), ""));
        // LoadDescriptionInfo() is given no path, so the temporary folder is made current for the
        // settings file to be found there.
        inFolder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        // Messages left by an earlier test would otherwise be counted by the first Drain() of this
        // one.
        Drain();
    }
    void TearDown() override
    {
        // The widget goes before the queue is emptied, so anything it might post while being
        // destroyed is dropped too.
        widget.reset();
        Drain();
        inFolder.reset();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    // Takes every waiting message off the queue but counts only the hide notices, so a second call
    // returns 0 unless something new was posted in between.
    static int Drain()
    {
        int hides = 0;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            hides += message.is("HideCupWidget") ? 1 : 0;
        return hides;
    }
    // The hiding keys are pasted in as they are, so an empty string leaves that element out
    // altogether. Each call replaces the widget, and a reference from an earlier call must not be
    // used afterwards.
    CupWidget& Make(const std::string& hideKeys = kFourHideKeys, const std::string& infoName = "Cup")
    {
        std::string cups;
        // The big cups land at x 300, 500 and 700, all at y 400; the tests rely on these places to
        // tell the cups apart.
        for (int i = 0; i < 3; ++i)
            cups += "<CupItemBig id='" + cup + "' x='" + std::to_string(300 + 200 * i) +
                    "' y='400' visible_height='1'/><CupItemSmall id='" + cup + "' visible_height='0.25'/>";
        // The time scales set the lengths of the phases: 1 makes the appearance last one second, 2
        // makes the hiding last half a second.
        TestSupport::WriteWholeFile(
            dir.File("TankMatch3Settings.xml"),
            "<s><info name='" + infoName + "' time_scale_appear='1' time_scale_hide='2'><CupBack id='" + cup +
                "' x='312' y='200'/>" + cups +
                "<DescriptionText text_id='CupDescription' x='512' y='300'/><CaptionText text_id='CupCaption' "
                "x='512' y='500'/><ClickToContinueText text_id='CupClick' x='512' y='150'/>"
                "<Fish id='" + cup + "' x='512' y='250'/>"
                "<appearSplinePanel><key scale='0' x='512' y='0' z='0'/><key scale='1' x='512' y='386' z='0'/>"
                "</appearSplinePanel><appearSplineCup><key scale='0' x='512' y='0' z='0'/>"
                "<key scale='1' x='500' y='400' z='0'/></appearSplineCup>" + hideKeys + "</info></s>");
        gameInfo.LoadDescriptionInfo();
        TiXmlDocument document;
        document.Parse("<CupWidget name='Cup'/>");
        widget = std::make_unique<CupWidget>("Cup", *document.RootElement());
        return *widget;
    }
    static Message Start(int cupIndex, const FPoint& end = FPoint(180.0f, 720.0f))
    {
        Message start("InitShowCupWidget", cupIndex);
        start.getVariables().setFPoint("end_pos", end);
        return start;
    }
    void Run(float seconds)
    {
        // The sum of float steps can fall just short of the target; the small margin keeps that
        // from adding one step too many.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            widget->Update(0.05f);
    }

    // Declared before inFolder and so destroyed after it: the folder is no longer the current one
    // when it is removed.
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> inFolder;
    std::string cup;
    std::unique_ptr<CupWidget> widget;
};

TEST_F(CupWidgetTest, TheCupIndexIsHeldToTheThreeCups)
{
    CupWidget& cupWidget = Make();
    // The same widget takes all three messages with no hiding in between, so each one must also
    // restart the appearance. An index of 5 is held to 2 and -1 to 0.
    for (const auto& [given, taken] : {std::pair<int, int>{5, 2}, {-1, 0}, {1, 1}}) {
        cupWidget.AcceptMessage(Start(given));
        EXPECT_EQ(cupWidget.GetCupIndex(), taken) << given;
        EXPECT_EQ(cupWidget.GetPhase(), CupWidget::kAppearing);
        EXPECT_EQ(cupWidget.GetFishInfoText(), "Fish " + std::to_string(taken));
    }
}

TEST_F(CupWidgetTest, EveryPressIsTakenButOnlyOneAfterTwoSecondsHides)
{
    CupWidget& cupWidget = Make();
    EXPECT_TRUE(cupWidget.MouseDown(IPoint(10, 10))) << "idle";
    cupWidget.AcceptMessage(Start(0));
    // The wait runs from the start message and not from the shown phase: 1.2 seconds are too few,
    // while 2.2 are enough although the cup has then been shown for only about 1.2.
    Run(1.2f);
    ASSERT_EQ(cupWidget.GetPhase(), CupWidget::kShown);
    ASSERT_LE(cupWidget.GetShownTime(), 0.0f);
    EXPECT_TRUE(cupWidget.MouseDown(IPoint(10, 10)));
    EXPECT_EQ(cupWidget.GetPhase(), CupWidget::kShown) << "a press in the first two seconds does nothing";
    Run(1.0f);
    ASSERT_GT(cupWidget.GetShownTime(), 0.0f);
    // Without a sound in the list here, the check that the press empties it would prove nothing.
    ASSERT_FALSE(cupWidget.GetFireworkSounds().empty());
    EXPECT_TRUE(cupWidget.MouseDown(IPoint(10, 10)));
    EXPECT_EQ(cupWidget.GetPhase(), CupWidget::kHiding);
    EXPECT_TRUE(cupWidget.GetFireworkSounds().empty()) << "the firework sounds go with the press";

    EXPECT_EQ(Drain(), 0);
    // Hiding takes half a second, so 0.6 passes its end; the further half second below shows that
    // the finished phase does not post again.
    Run(0.6f);
    EXPECT_FLOAT_EQ(cupWidget.GetPhaseProgress(), 1.0f);
    EXPECT_EQ(Drain(), 1) << "the end of the hiding is posted once";
    Run(0.5f);
    EXPECT_EQ(Drain(), 0);
}

TEST_F(CupWidgetTest, TheHidePathRunsFromTheBigCupToTheThumbnail)
{
    CupWidget& cupWidget = Make();
    cupWidget.AcceptMessage(Start(1, FPoint(181.5f, 722.25f)));
    const SplinePath<FPoint>& path = cupWidget.GetHidePath();
    ASSERT_EQ(path.getSectors(), 3);
    const FPoint start = path.getGlobalFrame(0.0f);
    const FPoint end = path.getGlobalFrame(1.0f);
    EXPECT_FLOAT_EQ(start.x, 500.0f);
    EXPECT_FLOAT_EQ(start.y, 400.0f);
    EXPECT_FLOAT_EQ(end.x, 181.5f);
    EXPECT_FLOAT_EQ(end.y, 722.25f);
    // The second key: moved by the blend of both corrections.
    const FPoint second = path.getGlobalFrame(1.0f / 3.0f);
    // The key's own x is 600 and the end has to move by 181.5 - 800 = -618.5. The full correction
    // would give -18.5 and none would give 600, so a blend lies strictly between.
    EXPECT_GT(second.x, 600.0f + (181.5f - 800.0f));
    EXPECT_LT(second.x, 600.0f);

    // No time has passed since the start, so this message begins the hiding without the wait a
    // press needs.
    cupWidget.AcceptMessage(Message("OnHideCupWidget"));
    EXPECT_EQ(cupWidget.GetPhase(), CupWidget::kHiding);
    EXPECT_FLOAT_EQ(cupWidget.GetPhaseProgress(), 0.0f);
}

TEST_F(CupWidgetTest, ShortHidingKeysGiveTheStraightPath)
{
    // A single key and no element at all both leave no sector to divide the path by, hence the
    // check for finite points.
    for (const std::string& keys : {std::string("<hideSplineCup><key x='10' y='20'/></hideSplineCup>"), std::string()}) {
        CupWidget& cupWidget = Make(keys);
        cupWidget.AcceptMessage(Start(2, FPoint(100.0f, 700.0f)));
        for (float t : {0.0f, 0.4f, 1.0f}) {
            const FPoint at = cupWidget.GetHidePath().getGlobalFrame(t);
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << t;
        }
        // The two 700s differ in meaning: this one is the x of the third cup, the next is the y of
        // the end point.
        EXPECT_FLOAT_EQ(cupWidget.GetHidePath().getGlobalFrame(0.0f).x, 700.0f);
        EXPECT_FLOAT_EQ(cupWidget.GetHidePath().getGlobalFrame(1.0f).y, 700.0f);
    }
}

TEST_F(CupWidgetTest, TheScreenDarkensWhileTheCupAppearsAndLightensWhileItHides)
{
    CupWidget& cupWidget = Make();
    cupWidget.AcceptMessage(Start(0));
    EXPECT_EQ(cupWidget.GetDarknessAlpha(), 0);
    Run(0.5f);
    // Half of the one-second appearance gives half of the full 150.
    EXPECT_EQ(cupWidget.GetDarknessAlpha(), 75);
    Run(0.55f);
    ASSERT_EQ(cupWidget.GetPhase(), CupWidget::kShown);
    EXPECT_EQ(cupWidget.GetDarknessAlpha(), 150);
    cupWidget.AcceptMessage(Message("OnHideCupWidget"));
    // At scale 2 a quarter of a second is half of the hiding, which brings 150 back down to 75.
    Run(0.25f);
    EXPECT_EQ(cupWidget.GetDarknessAlpha(), 75);
    Run(0.3f);
    EXPECT_EQ(cupWidget.GetDarknessAlpha(), 0);
}

TEST_F(CupWidgetTest, FireworksBurstForFourSecondsAndPanToTheirSide)
{
    // Both values agree with (x - 512) / 512: -412 / 512 is about -0.80 and 424 / 512 about 0.83.
    EXPECT_NEAR(CupWidget::ExplosionPan(100.0f), -0.80f, 0.01f);
    EXPECT_NEAR(CupWidget::ExplosionPan(936.0f), 0.83f, 0.01f);
    for (int i = 0; i < 200; ++i) {
        const float u = CupWidget::DrawClusteredUnit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }

    CupWidget& cupWidget = Make();
    cupWidget.AcceptMessage(Start(0));
    Run(4.1f);
    const std::size_t launched = cupWidget.GetFireworkSounds().size();
    EXPECT_GE(launched, 8u);
    EXPECT_LE(launched, 17u);
    // Two more seconds let the remaining delays run out, which must stop at exactly 0 and not go
    // below.
    Run(2.0f);
    // No shot sample is loaded here: each entry waits with its delay spent.
    ASSERT_EQ(cupWidget.GetFireworkSounds().size(), launched) << "no fireworks after four seconds";
    for (const CupWidget::FireworkSound& sound : cupWidget.GetFireworkSounds()) {
        EXPECT_EQ(sound.GetDelay(), 0.0f);
        EXPECT_EQ(sound.GetSample(), -1);
    }
}

TEST_F(CupWidgetTest, WithoutItsLayoutTheWidgetHidesAtOnce)
{
    // The settings hold an entry under another name than the widget's, so it finds no layout.
    CupWidget& cupWidget = Make(kFourHideKeys, "OtherCup");
    EXPECT_FALSE(cupWidget.HasLayout());
    cupWidget.AcceptMessage(Start(1));
    // The notice comes from the start message itself, with no update, so whoever waits for the end
    // of the award is not left waiting.
    EXPECT_EQ(Drain(), 1);
    EXPECT_TRUE(cupWidget.MouseDown(IPoint(0, 0)));
    BeginFrame();
    cupWidget.Draw();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(512, 384), Pixel(5, 5), 0)) << "nothing drawn";
}

TEST_F(CupWidgetTest, TheDarkenedScreenAndTheCupAreDrawn)
{
    CupWidget& cupWidget = Make();
    cupWidget.AcceptMessage(Start(0));
    // The appearance is over after one second, so the cup rests at its place and the darkening is
    // at its full strength.
    Run(1.1f);
    BeginFrame();
    cupWidget.Draw();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(300, 400), 0xFFE0C040u, 40)) << "the cup at its place";
    const std::uint32_t dark = Pixel(5, 760);
    // The shift takes the red part of the pixel, which has to be below half.
    EXPECT_LT((dark >> 16) & 0xFFu, 0x80u) << "the darkened screen";
}

}  // namespace
