/*
 * Checks how Popup builds itself from an XML element, reacts to messages and the mouse, and draws.
 * The usual path is WritePopups to store the elements and point "PopupsFilename" at them, a Popup
 * constructed with an element's name, then an Init message, which makes it load its content.
 * Results come back through getters, pixels or the messages that Drain takes off
 * Core::messageManager. That queue and gameInfo are shared state, and nothing here delivers queued
 * messages by itself, so a test that needs a reaction hands them back to the popup.
 */
#include "widgets/Popup.h"

#include "PopupTestSupport.h"
#include "WidgetTestSupport.h"

#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/HandEditBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using WidgetTest::PopupTest;

// Builds the message that makes a popup load: the popup's own name as message name and "Init" as
// data. Tests that need dynamic content add variables to the result before sending it.
Message Init(const std::string& name)
{
    return Message(name, "Init");
}

// Three ways to get a position: from the screen and background size, from the element with a
// background of its own offset, and from the element without a background.
TEST_F(PopupTest, ABackgroundWithoutPlaceIsCentredAndOnlyTheFirstCounts)
{
    // The second background of "Centred" has an x and another picture, so using it would change
    // the expected position or colour. In "Placed" the background's x="3" must not move the popup
    // itself, which stays at 10.
    WritePopups("<Centred><background textureId=\"PopupBack\"/><background textureId=\"CheckBoxUp\" x=\"5\"/></Centred>"
                "<Placed x=\"10\" y=\"20\"><background textureId=\"PopupBack\" x=\"3\"/></Placed>"
                "<Bare x=\"7\" y=\"8\"/>");
    struct Case {
        const char* name;
        float x, y;
    };
    // The 400 x 300 background is centred on a 1024 x 768 screen: (1024 - 400) / 2 = 312 and (768
    // - 300) / 2 = 234.
    for (const Case& c : {Case{"Centred", 312.0f, 234.0f}, Case{"Placed", 10.0f, 20.0f}, Case{"Bare", 7.0f, 8.0f}}) {
        SCOPED_TRACE(c.name);
        Popup popup(c.name, false);
        popup.AcceptMessage(Init(c.name));
        EXPECT_TRUE(popup.IsFilled());
        EXPECT_FLOAT_EQ(popup.GetPosition().x, c.x);
        EXPECT_FLOAT_EQ(popup.GetPosition().y, c.y);
    }
    // The background is drawn from the popup's place.
    Popup popup("Centred", false);
    popup.AcceptMessage(Init("Centred"));
    BeginFrame();
    popup.Draw(false);
    EndFrame();
    // The background covers x from 312 to 711 and y from 234 to 533. The first two pixels lie just
    // inside opposite corners, the third is one column left of the edge and the fourth is below
    // the bottom. The last argument is the colour tolerance.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(313, 235), 0x2040A0, 3));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(710, 532), 0x2040A0, 3));
    EXPECT_FALSE(RenderTest::ColourNear(Pixel(311, 235), 0x2040A0, 3));
    EXPECT_FALSE(RenderTest::ColourNear(Pixel(313, 535), 0x2040A0, 3));
}

// Follows one click through both stages: the mouse release queues messages, and the variable
// changes when the popup receives them back.
TEST_F(PopupTest, ACheckButtonReleaseTogglesItsVariableOnceWithOneSwitchMessage)
{
    WritePopups("<Checks x=\"100\" y=\"100\"><checkButton name=\"Music\" gameInfoVarName=\"PopupTestMusic\">"
                "<Pos x=\"50\" y=\"40\"/></checkButton></Checks>");
    // Starts from a known false, because gameInfo outlives a single test and the toggle is checked
    // by its result, true.
    gameInfo.setGlobalBool("PopupTestMusic", false);
    Popup popup("Checks", false);
    popup.AcceptMessage(Init("Checks"));
    ASSERT_EQ(popup.GetCheckButtons().size(), 1u);
    // Pos gives the centre while GetPosition returns the top left corner, relative to the popup.
    // With the 34 x 34 picture, half is 17, so (50, 40) becomes (50 - 17, 40 - 17) = (33, 23).
    EXPECT_TRUE(WidgetTest::SamePoint(popup.GetCheckButtons()[0].GetPosition(), IPoint(33, 23)));
    BeginFrame();
    popup.Draw(false);  // the check button learns the popup's place
    EndFrame();

    // Its hot square is (140, 130) to (160, 150) on screen.
    popup.MouseMove(IPoint(150, 140));
    EXPECT_EQ(popup.GetCursorState(IPoint(150, 140)), 1);
    EXPECT_TRUE(popup.MouseDown(IPoint(150, 140)));
    popup.MouseUp(IPoint(150, 140));
    std::vector<Message> posted = Drain();
    EXPECT_EQ(Count(posted, "Music", "press"), 1);
    EXPECT_EQ(Count(posted, "Music", "up"), 1);
    // Stands in for the message loop. Both "press" and "up" go back to the popup, so a toggle on
    // each of them would flip the variable twice and leave it false.
    for (const Message& message : posted)
        popup.AcceptMessage(message);
    EXPECT_TRUE(gameInfo.getGlobalBool("PopupTestMusic", false));
    posted = Drain();
    EXPECT_EQ(Count(posted, "SwitchCheckbox", "PopupTestMusic"), 1);
    // Together with the count above, this proves that the switch message is the sole reaction to
    // the two messages.
    EXPECT_EQ(posted.size(), 1u);

    // Outside the hot square nothing happens.
    EXPECT_FALSE(popup.MouseDown(IPoint(139, 140)));
    popup.MouseUp(IPoint(161, 140));
    EXPECT_TRUE(Drain().empty());
}

// A KeyPress message carries the key code as decimal text, and the popup turns it into the "up"
// message of the matching button, as if it had been clicked.
TEST_F(PopupTest, KeyPressClicksTheButtonsOfThatKeyOnly)
{
    WritePopups("<Keys x=\"0\" y=\"0\">"
                "<button name=\"Ok\" textureBase=\"PopupButton\" key=\"enter\" x=\"100\" y=\"100\"/>"
                "<button name=\"Cancle\" textureBase=\"PopupButton\" key=\"escape\" x=\"200\" y=\"100\"/>"
                "<button name=\"Other\" textureBase=\"PopupButton\" x=\"300\" y=\"100\"/></Keys>");
    Popup popup("Keys", false);
    popup.AcceptMessage(Init("Keys"));
    ASSERT_EQ(popup.GetButtons().size(), 3u);
    // The button's message name is the popup's name followed by its own, "Keys" + "Ok", which
    // keeps equally named buttons of different popups apart.
    EXPECT_EQ(popup.GetButtons()[0]->GetName(), "KeysOk");

    struct Case {
        const char* data;
        int ok, cancle, other;
    };
    // "Other" has no key, so the codes "0" and "x" check that neither a zero nor text that is not
    // a number clicks it by accident.
    for (const Case& c : {Case{"13", 1, 0, 0}, Case{"27", 0, 1, 0}, Case{"0", 0, 0, 0}, Case{"x", 0, 0, 0}}) {
        SCOPED_TRACE(c.data);
        popup.AcceptMessage(Message("KeyPress", c.data));
        const std::vector<Message> posted = Drain();
        EXPECT_EQ(Count(posted, "KeysOk", "up"), c.ok);
        EXPECT_EQ(Count(posted, "KeysCancle", "up"), c.cancle);
        EXPECT_EQ(Count(posted, "KeysOther", "up"), c.other);
    }
    EXPECT_EQ(KeyCodeFromName("enter"), 13);
    // Key names are case sensitive: "escape" in the XML above answers code 27, but "Escape" is
    // unknown and gives 0.
    EXPECT_EQ(KeyCodeFromName("Escape"), 0);
}

// The sample options popups leave the escape key to the "Escape" message,
// which keeps the changes: no button of theirs answers it, Enter clicks Ok.
TEST_F(PopupTest, TheSampleOptionsPopupsClickNoButtonOnEscape)
{
    // Reads the popups files that ship with the game instead of a written one. Without the
    // environment variable the path is relative to the working directory, which must then be the
    // folder holding "data".
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    for (const char* file : {"Popups.xml", "ISpyPopups.xml"}) {
        SCOPED_TRACE(file);
        gameInfo.setGlobalString("PopupsFilename", std::string(source ? source : ".") + "/data/" + file);
        Popup popup("OptionsPopup", false);
        popup.AcceptMessage(Init("OptionsPopup"));
        ASSERT_TRUE(popup.IsFilled());
        // Discards whatever loading has queued, so that the empty queue checked below speaks for
        // the escape key alone.
        Drain();
        popup.AcceptMessage(Message("KeyPress", "27"));
        EXPECT_TRUE(Drain().empty());
        popup.AcceptMessage(Message("KeyPress", "13"));
        EXPECT_EQ(Count(Drain(), "OptionsPopupOk", "up"), 1);
    }
}

// Edition and mode are set before Init in each round, with a new Popup each time, so the choice is
// checked as it is made during loading.
TEST_F(PopupTest, EditionAndGameModeChooseButtonsAndCheckButtons)
{
    WritePopups("<Modes x=\"0\" y=\"0\">"
                "<button name=\"Always\" textureBase=\"PopupButton\"/>"
                "<button name=\"Collectors\" textureBase=\"PopupButton\" edition=\"collectors\"/>"
                "<button name=\"Common\" textureBase=\"PopupButton\" edition=\"common\"/>"
                "<checkButton name=\"Both\" gameInfoVarName=\"v\"><Pos x=\"100\" y=\"100\"/>"
                "<PosM3Mode x=\"200\" y=\"100\"/></checkButton>"
                "<checkButton name=\"ISpyOnly\" gameInfoVarName=\"v\" draw_for=\"1\"><Pos/></checkButton></Modes>");
    const bool edition = gameInfo.IsCollectorsEdition();
    const GameInfo::GameMode mode = gameInfo.GetGameMode();
    struct Case {
        bool collectors;
        GameInfo::GameMode mode;
        const char* secondButton;
        std::size_t checks;
        int firstCheckX;
    };
    // The x values are the centre less 17, half the check box picture: match-3 mode takes
    // PosM3Mode, 200 - 17 = 183, and I Spy mode takes Pos, 100 - 17 = 83. The draw_for="1" check
    // button appears in I Spy mode alone, hence one against two.
    for (const Case& c : {Case{false, GameInfo::MODE_MATCH3, "ModesCommon", 1, 183},
                          Case{true, GameInfo::MODE_ISPY, "ModesCollectors", 2, 83}}) {
        gameInfo.SetCollectorsEdition(c.collectors);
        gameInfo.SetGameMode(c.mode);
        Popup popup("Modes", false);
        popup.AcceptMessage(Init("Modes"));
        ASSERT_EQ(popup.GetButtons().size(), 2u);
        EXPECT_EQ(popup.GetButtons()[1]->GetName(), c.secondButton);
        ASSERT_EQ(popup.GetCheckButtons().size(), c.checks);
        EXPECT_EQ(popup.GetCheckButtons()[0].GetPosition().x, c.firstCheckX);
    }
    // gameInfo is global and the fixture's TearDown does not put these two back, so later tests
    // would otherwise run with the last case's edition and mode.
    gameInfo.SetCollectorsEdition(edition);
    gameInfo.SetGameMode(mode);
}

// One bad child must not cost the popup its other content: loading goes on, and the log names what
// was wrong.
TEST_F(PopupTest, BrokenElementsAreLoggedAndSkipped)
{
    WritePopups("<Broken x=\"0\" y=\"0\"><text/><text textId=\"PopupTitle\"/>"
                "<text type=\"dynamic\" textId=\"Missing\"/><text type=\"dynamic\" textId=\"Number\"/>"
                "<text textId=\"NoSuchPopupText\"/>"
                "<picture type=\"dynamic\" textureId=\"Pic\"/><button name=\"A\"/>"
                "<checkButton name=\"C\" gameInfoVarName=\"v\"/></Broken><NoPlace/>");
    // Created before Init, since the messages under test are written while the popup loads.
    LogCapture log;
    Popup popup("Broken", false);
    Message init = Init("Broken");
    // "Number" exists but as an int, so a dynamic text that needs a string id has to report it
    // just like "Missing", which is not set at all.
    init.getVariables().setInt("Number", 3);
    popup.AcceptMessage(init);
    EXPECT_TRUE(popup.IsFilled());
    // Two of the five text elements remain, in file order, so "PopupTitle" comes first although a
    // broken element precedes it.
    ASSERT_EQ(popup.GetTexts().size(), 2u);
    EXPECT_EQ(popup.GetTexts()[0].textId, "PopupTitle");
    EXPECT_TRUE(popup.GetPictures().empty());
    EXPECT_TRUE(popup.GetButtons().empty());
    EXPECT_TRUE(popup.GetCheckButtons().empty());
    const std::string text = log.Text();
    for (const char* expected : {"\"text\" without \"textId\"", "variable \"Missing\"", "variable \"Number\"",
                                 "Text with id 'NoSuchPopupText' doesn't exist!", "variable \"Pic\"",
                                 "without \"textureBase\"", "has no \"Pos\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    // Without x, y or a background there is nothing to derive a place from, so the popup stays
    // unfilled. "Bare" in the first test has no background either but is filled, because it has a
    // position.
    Popup unplaced("NoPlace", false);
    unplaced.AcceptMessage(Init("NoPlace"));
    EXPECT_FALSE(unplaced.IsFilled());
    Popup absent("NotInTheFile", false);
    absent.AcceptMessage(Init("NotInTheFile"));
    EXPECT_FALSE(absent.IsFilled());
    EXPECT_NE(log.Text().find("Popup \"NotInTheFile\" is not in the popups file"), std::string::npos);
}

TEST_F(PopupTest, InitLoadsOnceAndFillsTextBoxesAndDynamicContent)
{
    WritePopups("<Named x=\"100\" y=\"200\"><text type=\"dynamic\" textId=\"Which\" x=\"1\"/>"
                "<picture type=\"dynamic\" textureId=\"Pic\" x=\"5\" y=\"5\"/>"
                "<EditBox name=\"First\" textId=\"PopupStyle\" limit=\"10\" x=\"10\" y=\"20\"/>"
                "<EditBox name=\"Second\" textId=\"PopupStyle\" limit=\"10\"/></Named>");
    Popup popup("Named", false);
    Message init = Init("Named");
    // Dynamic elements use their id as the name of a variable that holds the real id: "Which"
    // leads to "PopupTitle" and "Pic" to "PopupBack". "PicPos" replaces the picture's place from
    // the XML, and an edit box takes its first text from the variable with its own name.
    init.getVariables().setString("Which", "PopupTitle");
    init.getVariables().setString("Pic", "PopupBack");
    init.getVariables().setFPoint("PicPos", FPoint(30.0f, 40.0f));
    init.getVariables().setString("First", "Ann");
    popup.AcceptMessage(init);
    ASSERT_EQ(popup.GetEditBoxes().size(), 2u);
    EXPECT_EQ(popup.GetEditText("First"), "Ann");
    EXPECT_EQ(popup.GetEditText("Nobody"), "");
    // Edit box positions are on screen: the popup's (100, 200) plus the box's (10, 20) gives (110,
    // 220).
    EXPECT_FLOAT_EQ(popup.GetEditBoxes()[0]->GetPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(popup.GetEditBoxes()[0]->GetPosition().y, 220.0f);
    EXPECT_TRUE(popup.GetEditBoxes()[0]->IsFocused());
    EXPECT_FALSE(popup.GetEditBoxes()[1]->IsFocused());
    EXPECT_EQ(popup.GetTexts().at(0).textId, "PopupTitle");
    ASSERT_EQ(popup.GetPictures().size(), 1u);
    EXPECT_FLOAT_EQ(popup.GetPictures()[0].position.x, 30.0f);

    Message answer("Close", "Named");
    // Copies the text of the edit boxes into the message under their names, which is how an answer
    // carries the player's input.
    popup.CollectEditTexts(answer);
    EXPECT_EQ(answer.getVariables().getString("First"), "Ann");
    EXPECT_EQ(answer.getVariables().getString("Second"), "");

    // A second Init changes nothing; after SetInactive it reloads.
    popup.AcceptMessage(Message("KeyPress", "66"));
    popup.AcceptMessage(Init("Named"));
    EXPECT_EQ(popup.GetEditText("First"), "AnnB");
    popup.AcceptMessage(Message("Named", "SetInactive"));
    popup.AcceptMessage(Init("Named"));
    EXPECT_EQ(popup.GetEditText("First"), "");
    // The reload saw no "Pic" variable, so the dynamic picture is gone rather than left over from
    // the first load.
    EXPECT_TRUE(popup.GetPictures().empty());
}

// The second constructor argument turns the animation on. The popup grows from half size, and
// shrinks again before it asks to be closed.
TEST_F(PopupTest, AnAnimatedPopupTakesPressesOnlyAtFullSizeAndPostsClosePopupWhenShrunk)
{
    WritePopups("<Grow x=\"0\" y=\"0\"><button name=\"Ok\" textureBase=\"PopupButton\" x=\"100\" y=\"100\"/></Grow>");
    Popup popup("Grow", true);
    popup.AcceptMessage(Init("Grow"));
    EXPECT_FLOAT_EQ(popup.GetScale(), 0.5f);
    popup.Update(0.1f);
    EXPECT_FALSE(popup.MouseDown(IPoint(100, 100)));
    // A step far longer than the growth must stop at exactly 1 for both scale and alpha.
    popup.Update(1.0f);
    EXPECT_FLOAT_EQ(popup.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 1.0f);
    popup.MouseMove(IPoint(100, 100));
    popup.Update(0.01f);
    EXPECT_TRUE(popup.MouseDown(IPoint(100, 100)));
    popup.MouseUp(IPoint(100, 100));
    Drain();
    popup.StartClosing();
    // Closing takes more than 0.2 s and at most 0.4 s here: the first step must not post
    // ClosePopup yet, and the second posts it once.
    popup.Update(0.2f);
    EXPECT_EQ(Count(Drain(), "ClosePopup", ""), 0);
    popup.Update(0.2f);
    EXPECT_EQ(Count(Drain(), "ClosePopup", ""), 1);
}

}  // namespace
