/*
 * Checks typing into a GUI::EditBox and the toggling and drawing of a GUI::CheckButton. Keys reach
 * the edit box as KeyPress messages that carry a character code as decimal text, and the box keeps
 * its text in UTF-8. The check button is driven by mouse calls and by messages, and its reports
 * are read back with TakeMessages.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "core/text/Locale.h"
#include "gui/CheckButton.h"
#include "gui/EditBox.h"
#include "render/text/Font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Typed characters arrive as bytes of code page 1252; the font draws
// printable ASCII and "é" but not "€" (byte 128).
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Render::Font& font = TextTest::RegisterMonoFont("EditFont");
        Render::Glyph& accented = font.GetOrAddGlyph(0xE9);
        accented.width = 8;
        accented.rightOffset = 2;
        // The code page is global, so the old one is read before it is replaced and TearDown puts
        // it back for later tests.
        previousCodePage = Core::locale.GetCodePage();
        Core::locale.SetCodePage(1252);
        // Drops messages left over from earlier tests, which would otherwise show up in the first
        // comparison.
        TakeMessages();
    }
    void TearDown() override { Core::locale.SetCodePage(previousCodePage); }

    static void Type(GUI::EditBox& box, std::initializer_list<int> codes)
    {
        for (int code : codes)
            box.AcceptMessage(Message("KeyPress", std::to_string(code)));
    }

    ScreenDevice device;
    int previousCodePage = 0;
};

TEST_F(EditBoxTest, KeepsTypedCharactersUpToItsLimitCountingLettersNotBytes)
{
    auto box = MakeWidget<GUI::EditBox>("<EditBox name='name' limit='3'><font name='EditFont'/></EditBox>");
    EXPECT_EQ(box->limit, 3);
    // All cases type into the same box, each going on from the text the one before left, so their
    // order matters. After 233 the text has four bytes but three letters: the limit is reached and
    // 'x' is refused.
    struct Case {
        std::initializer_list<int> codes;
        const char* text;
    } cases[] = {
        {{'a', 'b', 'c', 'd'}, "abc"},
        {{8}, "ab"},
        {{233}, "ab\xC3\xA9"},  // é, one letter of two bytes
        {{'x'}, "ab\xC3\xA9"},
        {{8}, "ab"},             // the whole letter goes
        {{8, 8, 8}, ""},         // backspace on an empty text does nothing
        {{' '}, ""},             // no leading space
        {{'a', ' '}, "a "},
        {{128, -65, 0}, "a "},   // € is not in the font; key-downs and 0 add nothing
    };
    for (const auto& c : cases) {
        Type(*box, c.codes);
        EXPECT_EQ(box->GetText(), c.text);
    }
    EXPECT_EQ(box->QueryState(Message("Text")).getData(), "a ");
    EXPECT_EQ(box->QueryState(Message("Text")).getPublisher(), "name");
    // A query the box does not know gets an answer with no publisher, whereas a known one carries
    // the box's name.
    EXPECT_EQ(box->QueryState(Message("Other")).getPublisher(), "");
}

TEST_F(EditBoxTest, EnterSendsOkAndSetMayExceedTheLimit)
{
    auto box = MakeWidget<GUI::EditBox>("<EditBox name='name' limit='3'><font name='EditFont'/></EditBox>");
    // Set stores all six letters despite the limit of 3. The typed 'x' is then refused, and code
    // 13 sends the Ok message without changing the text.
    box->AcceptMessage(Message("Set", "longer"));
    Type(*box, {'x', 13});
    EXPECT_EQ(box->GetText(), "longer");
    EXPECT_THAT(TakeMessages(), ElementsAre("Ok press"));
    EXPECT_FLOAT_EQ(box->caretPhase, -3.0f);
    box->Update(0.5f);
    // The count restarts from zero at the first update: 0.5, not -3 + 0.5 = -2.5.
    EXPECT_FLOAT_EQ(box->caretPhase, 0.5f);
    // Emptying the text makes room under the limit again, so the next two letters are accepted.
    box->AcceptMessage(Message("Clear"));
    Type(*box, {'q', 'r'});
    EXPECT_EQ(box->GetText(), "qr");
    Type(*box, {});
    box->AcceptMessage(Message("KeyPress", "not a number"));
    EXPECT_EQ(box->GetText(), "qr") << "reads as code 0, which the font does not draw";

    auto plain = MakeWidget<GUI::EditBox>("<EditBox name='n'/>");
    EXPECT_EQ(plain->limit, 20);
}

TEST(CheckButton, TogglesOnAPressWellInsideAndReportsEveryToggle)
{
    ScreenDevice device;
    TakeMessages();
    auto check = MakeWidget<GUI::CheckButton>("<CheckBox name='music' startupState='1'>"
                                              "<position x='10' y='10' width='40' height='40'/></CheckBox>");
    EXPECT_TRUE(check->checked);
    EXPECT_EQ(check->hitInset, 16);
    EXPECT_FALSE(check->MouseDown(IPoint(11, 30))) << "within 2 pixels of the edge";
    // The inset changes from 16 to 2 with the first press, even though that press is refused. The
    // box starts at x = 10, so 11 is too close to the edge and 12 is the first column that counts.
    EXPECT_EQ(check->hitInset, 2);
    EXPECT_TRUE(check->MouseDown(IPoint(12, 30)));
    EXPECT_TRUE(check->MouseDown(IPoint(12, 30))) << "still held: no second toggle";
    check->MouseUp(IPoint(12, 30));
    EXPECT_TRUE(check->MouseDown(IPoint(30, 30)));
    check->MouseUp(IPoint(30, 30));
    // The box starts checked, so the first press turns it off and the second on. Each toggle sends
    // "Change" and then the new state.
    EXPECT_THAT(TakeMessages(), ElementsAre("music Change", "music Off", "music Change", "music On"));

    struct Case {
        const char* name;
        const char* data;
        bool checked;
    } cases[] = {
        {"SetState", "2", true}, {"SetState", "0", false}, {"SetState", "yes", false},
        {"Switch", "", true},    {"Switch", "", false},
    };
    // The cases run in order on one widget, which is on after the presses above. "2" counts as on
    // and "yes" as off, and each Switch reverses what the case before left.
    for (const Case& c : cases) {
        check->AcceptMessage(Message(c.name, c.data));
        EXPECT_EQ(check->checked, c.checked) << c.name << " " << c.data;
        EXPECT_EQ(check->QueryState(Message("GetState")).getData(), c.checked ? "1" : "0");
    }
    // Changes made by message are not reported; only presses are.
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST(CheckButton, DrawsTheOnPictureOverTheOffPictureOnlyWhenItHasOne)
{
    ScreenDevice device;
    FakePicture off(20, 20), on(20, 20);
    auto check = MakeWidget<GUI::CheckButton>("<CheckBox name='c'><position x='5' y='6'/></CheckBox>");
    check->offTexture = &off;
    check->checked = true;
    // The button is checked but has no on picture yet, so the off picture is drawn alone.
    check->Draw();
    EXPECT_EQ(off.drawnAt.size(), 1u);
    check->onTexture = &on;
    check->Draw();
    ASSERT_EQ(on.drawnAt.size(), 1u);
    // The off picture has been drawn twice by now, and index 1 is its part in the second Draw. The
    // greater order number means that the on picture came later and lies on top.
    EXPECT_GT(on.drawnOrder[0], off.drawnOrder[1]);
    EXPECT_EQ(on.drawnAt[0], IPoint(5, 6));
}

}  // namespace
