/*
 * Checks the panel that shows one game button at a time and changes it for another at intervals,
 * and what a click on the shown button does. Most tests load a panel from XML built in memory and
 * move its clock with small updates. The timer carries the whole cycle: below zero it counts a
 * wait, from 0 to 1 it runs a transition, and the button is exchanged at 0.5. The click test
 * replaces the system's link opener with a script that writes down its arguments, so it can check
 * the exact address without opening a browser.
 */
#include "popups/PrequelPanel.h"

#include "../state/GameStateFixture.h"
#include "../widgets/PopupTestSupport.h"
#include "core/math/Random.h"
#include "fixtures/XmlTestDocument.h"
#include "support/ChildProcesses.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

class PrequelPanelTest : public WidgetTest::PopupTest {
protected:
    // A panel of buttons named "Game0", "Game1", ... at (100 + 10 i, 50).
    void Load(PrequelPanel& panel, int buttonCount)
    {
        // The XML document lives only until this method returns, so the panel must have copied
        // what it needs by then.
        std::string element = "<panel x='0' y='0'>";
        for (int i = 0; i < buttonCount; ++i)
            element += "<button name='Game" + std::to_string(i) + "' textureIdBase='" + buttonBase + "' x='" +
                       std::to_string(100 + 10 * i) + "' y='50'/>";
        XmlTestDocument document(element + "<center_panel x='120' y='60'/></panel>");
        panel.Load(document.Root());
    }
    // Advances the panel in steps of at most 0.1 s.
    static void Run(PrequelPanel& panel, float seconds)
    {
        // The small limit drops the rounding rest left by repeated subtraction, which would
        // otherwise add one more tiny update. A part step comes last: 0.45 s is four steps of 0.1
        // and one of 0.05.
        for (; seconds > 1e-4f; seconds -= 0.1f)
            panel.Update(std::min(seconds, 0.1f));
    }
};

TEST_F(PrequelPanelTest, TheFirstTransitionStartsAfterFiveSecondsAndSwapsHalfWay)
{
    // A fixed seed makes the choice of buttons repeatable, though the checks hold for any choice.
    Core::SeedRand(7);
    PrequelPanel panel;
    Load(panel, 3);
    ASSERT_EQ(panel.GetButtons().size(), 3u);
    EXPECT_EQ(panel.GetName(), "PrequelPanel");
    EXPECT_EQ(panel.GetCentre(), math::Vector3(120.0f, 60.0f, 0.0f));
    const int first = panel.GetShownIndex();
    const int second = panel.GetNextIndex();
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(panel.GetTimer(), -5.0f);

    Run(panel, 5.0f);
    EXPECT_NEAR(panel.GetTimer(), 0.0f, 1e-3f);
    EXPECT_EQ(panel.GetShownIndex(), first);
    // The two runs place the timer at 0.45 and then 0.55, on either side of the exchange at 0.5.
    Run(panel, 0.45f);
    EXPECT_EQ(panel.GetShownIndex(), first) << "still the old button at 5.45 s";
    Run(panel, 0.1f);
    EXPECT_EQ(panel.GetShownIndex(), second) << "the new button at 5.55 s";
    // Between the exchange and the end of the transition no next button is chosen, which -1 stands
    // for.
    EXPECT_EQ(panel.GetNextIndex(), -1);
    // From 0.55 the fifth step of 0.1 takes the timer past 1 and starts the new wait, so the wait
    // is read before any update has shortened it.
    Run(panel, 0.5f);
    EXPECT_LE(panel.GetTimer(), -7.0f + 1e-4f) << "a new wait of 7 to 15 s";
    EXPECT_GE(panel.GetTimer(), -15.0f);
    EXPECT_NE(panel.GetNextIndex(), second);
    EXPECT_GE(panel.GetNextIndex(), 0);
}

TEST_F(PrequelPanelTest, TheOldButtonShrinksAndFadesAndTheNewOneOvershoots)
{
    struct Case {
        float a, scale, alpha;
    };
    // The first sample lies before the exchange and shows the old button half faded. The other two
    // belong to the new one, whose alpha is 2a - 1: 0.25 at 0.625 and 0.75 at 0.875. By then its
    // scale of 1.0625 is beyond full size.
    PrequelPanel panel;
    Load(panel, 2);
    Run(panel, 5.0f);
    float reached = 0.0f;
    for (const Case c : {Case{0.25f, 0.70711f, 0.5f}, Case{0.625f, 0.5625f, 0.25f}, Case{0.875f, 1.0625f, 0.75f}}) {
        // Runs only the distance from the previous sample, since the same panel is carried through
        // all three.
        Run(panel, c.a - reached);
        reached = c.a;
        ASSERT_NEAR(panel.GetTimer(), c.a, 1e-3f);
        const PrequelPanel::Look look = panel.CurrentLook();
        EXPECT_NEAR(look.scale, c.scale, 2e-3f) << "a = " << c.a;
        EXPECT_NEAR(look.alpha, c.alpha, 2e-3f) << "a = " << c.a;
    }
}

TEST_F(PrequelPanelTest, ASingleButtonStaysButStillShrinksAndRegrows)
{
    PrequelPanel panel;
    Load(panel, 1);
    EXPECT_EQ(panel.GetShownIndex(), 0);
    EXPECT_EQ(panel.GetNextIndex(), 0);
    // The 5 s wait and a quarter of the transition; the scale is the same as with two buttons.
    Run(panel, 5.25f);
    EXPECT_NEAR(panel.CurrentLook().scale, 0.70711f, 2e-3f);
    // This passes the end of the transition, after which the only button is again both the shown
    // and the next one.
    Run(panel, 1.0f);
    EXPECT_EQ(panel.GetShownIndex(), 0);
    EXPECT_EQ(panel.GetNextIndex(), 0);
}

TEST_F(PrequelPanelTest, WithoutButtonsItIsLoggedAndInert)
{
    // The capture begins before the panel exists so that a message written while loading is caught
    // too.
    LogCapture log;
    PrequelPanel panel;
    Load(panel, 0);
    // Twenty seconds would cover the first wait and a transition, so a panel that picked from an
    // empty list would be caught here.
    Run(panel, 20.0f);
    panel.AcceptMessage(Message("Layer", "Init"));
    panel.AcceptMessage(Message("mainMenu", "up"));
    EXPECT_FALSE(panel.HitTest(IPoint(100, 50)));
    EXPECT_EQ(panel.GetShownIndex(), -1);
    EXPECT_NE(log.Text().find("PrequelPanel: the panel element has no \"button\""), std::string::npos);
}

TEST_F(PrequelPanelTest, AClickOpensTheShownGamesLinkAndNotesIt)
{
    // The links are written below a temporary folder that is made the current one, because
    // LoadLinks is given no path.
    TestSupport::TempDir folder;
    TestSupport::ScopedCurrentFolder inFolder(folder.Path());
    std::filesystem::create_directories(folder.File("screenbranding/advertisement"));
    TestSupport::WriteWholeFile(folder.File("screenbranding/advertisement/mtg_links.xml"),
                                "<MoreGames><outer_link id='Game0' path='https://example.invalid/reef?a=1&amp;b=2'/>"
                                "<outer_link id='Game1' path='file:///etc/passwd'/></MoreGames>");
    GameInfoTestAccess::LoadLinks();
    std::filesystem::create_directory(folder.File("bin"));
    // The shell's printf repeats its format for each argument, so every argument gets a bracketed
    // line of its own and an address split in two would show up as two lines.
    TestSupport::WriteExecutable(folder.File("bin/xdg-open"), "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" +
                                                                  folder.File("opened.txt") + "'\n");
    TestSupport::ScopedEnvironment environment;
    environment.Set("PATH", folder.File("bin") + ":/usr/bin:/bin");
    GameInfoTestAccess::Activate("Ann", std::make_shared<PlayerInfo>(""));
    LogCapture log;

    PrequelPanel panel;
    Load(panel, 3);
    // Sends "mainMenu" until the wanted button is the shown one, then clicks it. The loop ends
    // only when that index comes up, so the index must be one of the loaded buttons.
    const auto clickOn = [&panel](int index) {
        while (panel.GetShownIndex() != index)
            panel.AcceptMessage(Message("mainMenu", "up"));
        panel.AcceptMessage(Message("Game" + std::to_string(index), "up"));
    };
    // Game1 has a link of the file kind, which is refused, and Game2 has no entry in the links at
    // all. Neither may set the flag.
    clickOn(1);
    clickOn(2);
    EXPECT_FALSE(gameInfo.getLocalBool("PrequelClicked", false)) << "a refused or missing link is no link";
    EXPECT_NE(log.Text().find("No exist link in file \"mtg_links.xml\": Game2"), std::string::npos);
    EXPECT_NE(log.Text().find("not an http or https address"), std::string::npos);

    clickOn(0);
    // The opener is a process of its own, and the shell creates the output file before the line is
    // in it, so the file's existence alone is not enough to read it.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return std::filesystem::exists(folder.File("opened.txt")); }, 5000));
    // The opener has written its line once it has ended.
    EXPECT_TRUE(TestSupport::WaitUntil([] { return TestSupport::ChildrenOf(::getpid()).empty(); }, 5000));
    // One bracketed line proves one launch with one argument. The "&amp;" of the XML has become a
    // plain "&" and was not taken as a shell operator.
    EXPECT_EQ(TestSupport::ReadWholeFile(folder.File("opened.txt")), "[https://example.invalid/reef?a=1&b=2]\n");
    EXPECT_TRUE(gameInfo.getLocalBool("PrequelClicked", false));
    ResetGameState();
}

}  // namespace
