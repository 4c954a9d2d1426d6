/*
 * Types into an edit box through the same messages the game sends and checks the text, the hit
 * area and the cursor. Each test builds its box from XML, with a font whose fixed advances turn
 * widths into simple sums. Typed codes arrive in the current code page while the text is kept as
 * UTF-8, so characters and bytes are counted apart. The code page is global state, set before each
 * test and put back after it.
 */
#include "widgets/HandEditBox.h"

#include "fixtures/WidgetPictures.h"
#include "WidgetTestSupport.h"

#include "core/messages/Message.h"
#include "core/text/Locale.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Boxes print in a font of 10-pixel advances and 20-pixel lines that also
// has "é" (code page 1252: 0xE9), two bytes in UTF-8.
class HandEditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Render::Font& font = TextTest::RegisterMonoFont("EditBoxMono");
        // The accented letter borrows the glyph of "e" and so its advance of 10, which keeps every
        // width a multiple of ten.
        font.GetOrAddGlyph(0xE9) = *font.FindGlyph('e');
        style = WidgetTest::FreshId("EditBoxStyle");
        Core::resourceManager.SetText(style, new TText("", "font=EditBoxMono align=left valign=bottom"));
        // Saved first, because the setting is shared by the whole process and would otherwise leak
        // into later tests.
        codePage = Core::locale.GetCodePage();
        Core::locale.SetCodePage(1252);
    }
    void TearDown() override { Core::locale.SetCodePage(codePage); }

    // The box gets the focus at once, since without it typed keys are ignored. A test that needs
    // an unfocused box takes the focus away again.
    std::unique_ptr<HandEditBox> Make(const std::string& attributes)
    {
        WidgetTest::XmlDocument xml("<EditBox name=\"Name\" textId=\"" + style + "\" x=\"100\" y=\"50\" " +
                                    attributes + "/>");
        auto box = std::make_unique<HandEditBox>(xml.Root());
        box->SetFocus(true);
        return box;
    }
    static void Type(HandEditBox& box, int code) { box.AcceptMessage(Message("KeyPress", std::to_string(code))); }
    static void TypeText(HandEditBox& box, const std::string& text)
    {
        // A plain char may be signed: without the cast 0xE9 would be sent as -23, and negative
        // codes stand for keys going down, not for typed characters.
        for (char c : text)
            Type(box, static_cast<unsigned char>(c));
    }

    std::string style;
    int codePage = 0;
};

TEST_F(HandEditBoxTest, TheLimitDropsTheEleventhCharacterAndBackspaceRemovesAWholeCharacter)
{
    auto box = Make("limit=\"10\"");
    // Nine letters and the accented one make ten characters but eleven bytes, so the limit must
    // count characters. Backspace, code 8, has to take both bytes of the last character or it
    // would leave broken UTF-8.
    TypeText(*box, "abcdefghi\xE9");
    EXPECT_EQ(box->GetText(), "abcdefghi\xC3\xA9");
    Type(*box, 'k');
    EXPECT_EQ(box->GetText(), "abcdefghi\xC3\xA9");
    Type(*box, 8);
    EXPECT_EQ(box->GetText(), "abcdefghi");
    Type(*box, 'k');
    EXPECT_EQ(box->GetText(), "abcdefghik");
}

TEST_F(HandEditBoxTest, TheWidthLimitAndTheLeadingBlanksRefuseCharacters)
{
    // The width after adding a character must stay below 40, so three characters fit. The "e" is
    // refused for the same reason as the "d" before it.
    auto narrow = Make("limit=\"50\" limitWidth=\"40\"");
    TypeText(*narrow, "abcde");  // "abcd" is 40 wide: not below the limit
    EXPECT_EQ(narrow->GetText(), "abc");

    // A width limit of 0 means no limit: 25 characters are 250 pixels wide and all are kept.
    auto unlimited = Make("limit=\"30\" limitWidth=\"0\"");
    TypeText(*unlimited, std::string(25, 'w'));
    EXPECT_EQ(unlimited->GetText().size(), 25u);

    auto blanks = Make("limit=\"10\"");
    // Blanks are refused only while the text is empty; the space after "a" is accepted.
    TypeText(*blanks, " \t\r");
    EXPECT_EQ(blanks->GetText(), "");
    TypeText(*blanks, "a b");
    EXPECT_EQ(blanks->GetText(), "a b");
    Type(*blanks, 0x81);  // no glyph for it: adds no width
    Type(*blanks, -13);     // a key going down
    EXPECT_EQ(blanks->GetText(), "a b");
}

TEST_F(HandEditBoxTest, AnUnfocusedBoxTakesOnlyItsOwnerCommands)
{
    auto box = Make("limit=\"3\"");
    box->SetFocus(false);
    Type(*box, 'a');
    EXPECT_EQ(box->GetText(), "");

    // Commands carry the box's name and work without the focus. SetText also bypasses the limit:
    // 17 characters go into a box that allows 3.
    Message setText("Name", "SetText");
    setText.getVariables().setString("text", "Longer than three");
    box->AcceptMessage(setText);
    EXPECT_EQ(box->GetText(), "Longer than three");
    Message setPos("Name", "SetPos");
    setPos.getVariables().setFPoint("pos", FPoint(300.0f, 200.0f));
    box->AcceptMessage(setPos);
    EXPECT_FLOAT_EQ(box->GetPosition().x, 300.0f);

    // Over the limit typing is refused until backspace brings it under.
    box->SetFocus(true);
    Type(*box, 'x');
    EXPECT_EQ(box->GetText(), "Longer than three");

    Message wrongKind("Name", "SetText");
    // A "text" variable of another type leaves the old text in place instead of clearing it.
    wrongKind.getVariables().setInt("text", 5);
    box->AcceptMessage(wrongKind);  // logged nowhere, changes nothing
    EXPECT_EQ(box->GetText(), "Longer than three");
    box->AcceptMessage(Message("Other", "ClearText"));
    EXPECT_EQ(box->GetText(), "Longer than three");
    box->AcceptMessage(Message("Name", "ClearText"));
    EXPECT_EQ(box->GetText(), "");
}

TEST_F(HandEditBoxTest, HitAreaIsCentredOnThePositionOverOneLine)
{
    // Four characters are 40 wide, so x runs from 80 to 120 around the position at 100. Vertically
    // the area starts at the position and covers one line of 20, from 50 to 70, with the edges
    // included on all sides.
    auto box = Make("limit=\"10\" defaultText=\"abcd\"");  // 40 wide
    EXPECT_TRUE(box->HitTest(IPoint(80, 50)));
    EXPECT_TRUE(box->HitTest(IPoint(120, 70)));
    EXPECT_FALSE(box->HitTest(IPoint(79, 60)));
    EXPECT_FALSE(box->HitTest(IPoint(100, 71)));
    EXPECT_FALSE(box->HitTest(IPoint(100, 49)));
}

TEST_F(HandEditBoxTest, TheCursorVanishesAtEachKeyAndPulses)
{
    auto box = Make("limit=\"10\"");
    // The values fit a sine of four times the time since the last key: 0.3 gives sin(1.2), about
    // 0.93 of 255, and an eighth of pi gives the peak. A key restarts that time, so the cursor
    // drops to 0.
    box->Update(0.3f);
    EXPECT_GT(box->GetCursorAlpha(), 200);
    Type(*box, 'a');
    EXPECT_EQ(box->GetCursorAlpha(), 0);
    box->Update(3.14159265f / 8.0f);
    EXPECT_EQ(box->GetCursorAlpha(), 255);
}

}  // namespace
