/*
 * Checks the single-line text box and the property row that wraps it. Typed keys change only the
 * box's text; the row's property keeps its old value until Enter commits it, whereas a paste, an
 * id or a value sent by name changes both at once. Positive key codes are typed characters and
 * negative ones are special keys, such as -37 for Left and -13 for the committing Enter. Clipboard
 * tests need SDL's video subsystem and a held Control key, and both are kept by objects that undo
 * them at the end of their scope.
 */
#include "HiddenObjectEditorFixture.h"

#include "core/text/Locale.h"
#include "editors/EditRow.h"
#include "editors/ExEditBox.h"
#include "fixtures/HeldKey.h"
#include "platform/Clipboard.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::ElementsAre;

// The video subsystem (offscreen in tests), whose clipboard the rows use.
class OpenVideo {
public:
    OpenVideo() { opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    // SDL counts the openings of a subsystem, so only a successful one may be paired with a quit;
    // an extra quit could close video for another user.
    ~OpenVideo()
    {
        if (opened)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool opened = false;
};

class EditBoxTest : public HiddenObjectEditorTest {
protected:
    // The box is built with the fixture, before SetUp runs, so the cell template must already
    // exist once the base class is constructed.
    EditBoxTest() : box("default", *ISpyField::editorCellTemplate) {}

    void Type(const std::string& text)
    {
        // A plain char may be signed, and a byte above 127 would then become a negative code and
        // be taken for a special key.
        for (char c : text)
            box.AcceptMessage(Key(static_cast<unsigned char>(c)));
    }
    std::string Text() { return box.QueryState(Message("Text")).getData(); }

    ExEditBox box;
};

TEST_F(EditBoxTest, TypingInsertsAtTheCaretWithinTheLimit)
{
    EXPECT_EQ(box.limit, 30);
    box.AcceptMessage(Key(32));
    EXPECT_EQ(Text(), "") << "no leading space";
    Type("acd");
    // Two steps left bring the caret from 3 to 1, between "a" and "cd". Typing "b " there gives
    // "ab cd" with the caret at 3.
    box.AcceptMessage(Key(-37));
    box.AcceptMessage(Key(-37));
    Type("b ");
    EXPECT_EQ(Text(), "ab cd");
    EXPECT_EQ(box.caret, 3);

    // Five characters are there already, so 25 of the 30 are taken, in front of "cd". Backspace
    // then removes an x, and Home with Delete removes the "a", leaving 28.
    Type(std::string(30, 'x'));
    EXPECT_EQ(Text().size(), 30u) << "the 31st character is refused";
    box.AcceptMessage(Key(8));
    box.AcceptMessage(Key(-36));
    box.AcceptMessage(Key(-46));
    EXPECT_EQ(Text().size(), 28u) << "Backspace and Delete still work";
    EXPECT_EQ(Text().substr(0, 3), "b x");
}

TEST_F(EditBoxTest, TheCaretMovesByWholeCharacters)
{
    // The middle letter takes two bytes, yet the caret counts it as one step. Set leaves the caret
    // where it was, here at 0.
    box.AcceptMessage(Message("Set", "a\xC3\xA9z"));
    EXPECT_EQ(box.caret, 0);
    box.AcceptMessage(Key(-37));
    EXPECT_EQ(box.caret, 0) << "Left at the start";
    box.AcceptMessage(Key(-39));
    box.AcceptMessage(Key(-39));
    EXPECT_EQ(box.caret, 2);
    box.AcceptMessage(Key(8));
    EXPECT_EQ(Text(), "az") << "Backspace removes the whole letter";
    box.AcceptMessage(Key(-35));
    box.AcceptMessage(Key(-39));
    EXPECT_EQ(box.caret, 2) << "Right at the end";

    // The code page tells the box how to read a typed byte: 0xE9 in 1252 is the same letter as the
    // two UTF-8 bytes expected below.
    Core::locale.SetCodePage(1252);
    box.AcceptMessage(Key(-36));
    box.AcceptMessage(Key(0xE9));
    EXPECT_EQ(Text(), "\xC3\xA9" "az") << "a typed code-page byte arrives as UTF-8";
    EXPECT_EQ(box.caret, 1);
    // The caret, at 1, still fits the one-letter text and stays; emptying the text forces it back
    // to 0.
    box.AcceptMessage(Message("Set", "q"));
    EXPECT_EQ(box.caret, 1);
    box.AcceptMessage(Message("Clear"));
    EXPECT_EQ(box.caret, 0) << "the caret stays within the text";
}

TEST_F(EditBoxTest, EnterPostsOkAndADoubleClickPlacesTheCaret)
{
    Type("abcd");
    box.AcceptMessage(Key(13));
    EXPECT_THAT(QueuedNames(), ElementsAre("Ok"));

    // Four characters of 10 units: a frame from -1 to 49.
    box.MouseDoubleClick(IPoint(0, 5));
    EXPECT_EQ(box.caret, 0) << "left of the first character";
    box.MouseDoubleClick(IPoint(25, 5));
    EXPECT_EQ(box.caret, 2);
    // Home moves the caret away first, so that 4 can come only from the double click.
    box.AcceptMessage(Key(-36));
    box.MouseDoubleClick(IPoint(200, 5));
    EXPECT_EQ(box.caret, 4) << "outside the frame: the end";
}

class EditRowTest : public HiddenObjectEditorTest {
protected:
    // The property is named "p", which named messages must match, and editing is switched on
    // because an idle row ignores keys.
    EditRow Row(const char* type, const char* value)
    {
        EditRow row(EditPropertyDesc("p", type, value), IPoint(0, 100));
        row.SetEditing(true);
        return row;
    }
    static std::string Shown(EditRow& row) { return row.box->QueryState(Message("Text")).getData(); }
};

TEST_F(EditRowTest, TypedTextIsKeptUntilACommit)
{
    EditRow row = Row("int", "12");
    EXPECT_EQ(row.rect, IRect(100, 100, 100, 20));
    row.AcceptMessage(Key(-35));
    row.AcceptMessage(Key('3'));
    EXPECT_EQ(row.desc.value, "12");
    row.AcceptMessage(Key(-27));
    EXPECT_EQ(Shown(row), "12") << "Escape drops the typed text";
    row.AcceptMessage(Key(-35));
    row.AcceptMessage(Key('x'));
    // The commit stores the text even though it is no integer; the check only marks it with state
    // 0.
    row.AcceptMessage(Key(-13));
    EXPECT_EQ(row.desc.value, "12x");
    EXPECT_EQ(row.desc.state, 0) << "the commit checks the value";

    // Copying must duplicate the box, or rows kept by value in a list would share one text.
    EditRow copy = row;
    copy.AcceptMessage(Message("Set", "other"));
    EXPECT_EQ(Shown(row), "12x") << "a copy has its own box";
}

TEST_F(EditRowTest, PastedIdsAndNamedValuesReachOnlyTheirRows)
{
    EditRow number = Row("int", "1");
    number.AcceptMessage(Message("PasteObjectId", "lamp"));
    // An object id is text, so a row of type int ignores it and a row of type string takes it at
    // once.
    EXPECT_EQ(number.desc.value, "1");
    EditRow text = Row("string", "");
    text.AcceptMessage(Message("PasteObjectId", "lamp"));
    EXPECT_EQ(text.desc.value, "lamp");
    EXPECT_EQ(Shown(text), "lamp");

    Message named("SetEValue", "only_general");
    named.getVariables().setString("name", "q");
    named.getVariables().setString("value", "7");
    // The message is meant for a property called "q", so this row keeps its value until the name
    // matches.
    number.AcceptMessage(named);
    EXPECT_EQ(number.desc.value, "1");
    named.getVariables().setString("name", "p");
    number.AcceptMessage(named);
    EXPECT_EQ(number.desc.value, "7");
    EXPECT_EQ(Shown(number), "7");
}

TEST_F(EditRowTest, ControlCopiesAndPastesThroughTheClipboard)
{
    const std::string longText(40, 'w');
    // Runs only if nothing has opened video before, as the closed clipboard cannot be shown
    // otherwise.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // No video yet: the clipboard does not open and nothing changes.
        EditRow row = Row("string", "kept");
        const HeldKey control(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
        row.AcceptMessage(Key(-86));
        EXPECT_EQ(row.desc.value, "kept");
        EXPECT_FALSE(Platform::SetClipboardText("x"));
    }
    const OpenVideo video;
    ASSERT_TRUE(video.opened) << SDL_GetError();
    ASSERT_TRUE(Platform::SetClipboardText(longText));
    EditRow row = Row("string", "short");
    EditRow idle = Row("string", "idle value");
    idle.SetEditing(false);
    {
        // The scope keeps Control down just for these keys. Codes -86 and -67 are V and C, and the
        // paste reaches the property with no Enter. Its 40 characters pass whole, since the limit
        // of 30 holds for typing.
        const HeldKey control(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
        row.AcceptMessage(Key(-86));
        EXPECT_EQ(row.desc.value, longText) << "longer than the box's limit";
        EXPECT_EQ(Shown(row), longText);
        idle.AcceptMessage(Key(-67));
        EXPECT_EQ(Platform::GetClipboardText(), longText) << "a row not being edited copies nothing";
        row.AcceptMessage(Key('z'));
        EXPECT_EQ(Shown(row), longText) << "no other key while Control is held";
        row.SetValue("copied");
        row.AcceptMessage(Key(-67));
    }
    EXPECT_EQ(Platform::GetClipboardText(), "copied");
}

TEST_F(EditRowTest, AWideValueTakesClicksOverItsWholeText)
{
    EditRow row;
    row.SetPosition(IPoint(20, 40));
    row.SetValue(std::string(15, 'm'));  // 150 units over an area of 100
    // The area ends at x 120 but the text reaches about 170, so 160 is a hit. A release at 180 is
    // past the text and ends the editing.
    EXPECT_TRUE(row.MouseDown(IPoint(160, 50)));
    EXPECT_TRUE(row.editing);
    EXPECT_FALSE(row.HitOnRelease(IPoint(180, 50)));
    EXPECT_FALSE(row.editing);
}

}  // namespace
