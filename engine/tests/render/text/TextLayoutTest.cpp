/*
 * Tests how marked-up text becomes lines of styled words and where those end up. A text is parsed
 * from a string or an XML element together with a base style, cut into words at style changes and
 * punctuation, and wrapped when a width is set; sizes and character positions are then read from
 * the result. Expected sizes are sums of 10 for a glyph, 5 for a space and 20 for a line. Texts
 * with variables take their values from a store and are laid out again when those change.
 */
#include "fixtures/TextTestSupport.h"

#include "core/data/IGameInfo.h"
#include "core/text/Locale.h"
#include "resources/ResourceManager.h"
#include "render/text/TText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Texts in a font whose printable characters advance by 10 pixels and whose
// space is 5 wide; lines are 20 high.
class TextLayout : public ::testing::Test {
protected:
    // The font has to be registered before any text names it. Alignment is set to left so that
    // tests which need another one say so themselves.
    void SetUp() override
    {
        TextTest::RegisterMonoFont("Mono");
        style.font = Render::FontRef(Render::GetFont("Mono"));
        style.hAlign = kTextLeft;
    }

    static std::vector<std::string> Lines(TText& text)
    {
        std::vector<std::string> lines;
        for (const TLine& line : text.GetLines())
            lines.push_back(line.GetText());
        return lines;
    }

    static std::vector<std::string> Words(const TLine& line)
    {
        std::vector<std::string> words;
        for (const TWord& word : line.GetWords())
            words.push_back(word.GetText());
        return words;
    }

    TextStyle style;
};

TEST_F(TextLayout, StyledSpansBecomeWordsOfTheirOwnStyle)
{
    TText text("Hello {color=255;0;0;255}red{} world", "", &style);
    ASSERT_EQ(text.GetLines().size(), 1u);
    const TLine& line = text.GetLines()[0];
    // Spaces stay with the word on their side of the tag. An empty tag ends the span and brings
    // back the base style, here white.
    EXPECT_EQ(Words(line), (std::vector<std::string>{"Hello ", "red", " world"}));
    EXPECT_EQ(line.GetWords()[1].GetStyle().color.ToARGB(), 0xFFFF0000u);
    EXPECT_EQ(line.GetWords()[2].GetStyle().color.ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(text.GetSize(), IPoint(50 + 5 + 30 + 5 + 50, 20));
}

TEST_F(TextLayout, PunctuationIsAWordOfItsOwn)
{
    TText text("Yes, no.", "", &style);
    // A space before a word belongs to that word, so " no" carries it and the comma stands alone.
    EXPECT_EQ(Words(text.GetLines()[0]), (std::vector<std::string>{"Yes", ",", " no", "."}));
}

TEST_F(TextLayout, WrapsBeforeThePieceThatOverflows)
{
    // Pieces "aaaa" (40), " bbbb" (45), " cc" (25): a line of width 100 takes
    // the first two.
    TText text("aaaa bbbb cc", "width=100", &style);
    // The third piece would make 40 + 45 + 25 = 110. It moves down without its leading space, and
    // the text is as wide as its widest line, 85.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"aaaa bbbb", "cc"}));
    EXPECT_EQ(text.GetSize(), IPoint(85, 40));
}

TEST_F(TextLayout, APieceLongerThanTheWidthStaysAloneOnItsLine)
{
    TText text("ab cdefghijklm no", "width=50", &style);
    // The middle piece is 110 wide on a line of 50. It is neither cut nor dropped, and its
    // neighbours go to lines of their own.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"ab", "cdefghijklm", "no"}));
}

TEST_F(TextLayout, PunctuationNeverStartsALine)
{
    // "abcdefgh" fills the 80-pixel line; the comma stays with it.
    TText text("abcdefgh, ij", "width=80", &style);
    // The first line becomes 90 wide: keeping the comma in place counts for more than the width.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"abcdefgh,", "ij"}));
    for (const char* source : {"aaaa bbbb. cccc; dddd! eeee? ffff: gggg-hhhh", "x x x x x x x x x x x x,,,"}) {
        TText wrapped(source, "width=60", &style);
        // Starts at 1, as only lines made by wrapping matter. A line without words would fail the
        // test here through the exception of at().
        for (std::size_t i = 1; i < wrapped.GetLines().size(); ++i) {
            const std::string first = wrapped.GetLines()[i].GetWords().at(0).GetText();
            EXPECT_EQ(first.find_first_of(",:;-.?!"), std::string::npos) << source << " line " << i;
        }
    }
}

TEST_F(TextLayout, WrappingAtAnyCharacterBreaksInsideWords)
{
    Core::locale.SetWrapAnyCharacter(true);
    TText text("abcdefg", "width=30", &style);
    // The switch is put back before the lines are read, which works because the constructor has
    // already laid the text out.
    Core::locale.SetWrapAnyCharacter(false);
    // The walk never measures a final one-byte piece, so a line may end one
    // character past the width.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"abc", "defg"}));
}

TEST_F(TextLayout, LineBreaksStartParagraphsAndAnEmptyTextHasOneLine)
{
    TText text("one\n\n  two  ", "", &style);
    // Spaces at both ends of a paragraph are cut off, and two line breaks in a row leave an empty
    // line between them.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"one", "", "two"}));
    EXPECT_EQ(text.GetSize().y, 60);  // the empty line is one font height
    EXPECT_EQ(text.GetPlainText(), "one\n\ntwo");
    TText empty("", "", &style);
    EXPECT_EQ(empty.GetLines().size(), 1u);
    // An empty source still gives a paragraph, whereas a text made without a source has no lines.
    TText nothing;
    EXPECT_TRUE(nothing.GetLines().empty());
}

TEST_F(TextLayout, JustifiedLinesButTheLastAreWidenedThroughTheirSpaces)
{
    TText text("aa bb cc dd ee ff gg", "width=100 align=width", &style);
    ASSERT_EQ(Lines(text), (std::vector<std::string>{"aa bb cc dd", "ee ff gg"}));
    const TLine& first = text.GetLines()[0];
    for (const TWord& word : first.GetWords())
        EXPECT_EQ(word.GetExtraSpace(), (100 - 95) / 3);
    // The division drops a remainder of 2, so the line ends at 98 and not at 100.
    EXPECT_EQ(const_cast<TLine&>(first).GetSize().x, 95 + 3 * ((100 - 95) / 3));
    for (const TWord& word : text.GetLines()[1].GetWords())
        EXPECT_EQ(word.GetExtraSpace(), 0);
}

TEST_F(TextLayout, ThreeJustifiedLinesWidenTheFirstTwoToTheWidth)
{
    TText text("a b c d e f g h i j k", "width=67 align=width", &style);
    ASSERT_EQ(text.GetLines().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        TLine line = text.GetLines()[std::size_t(i)];
        // Four letters and three spaces make 55, and the missing 12 divide evenly by three, so
        // here the width is met exactly.
        EXPECT_EQ(line.GetSize().x, 67) << i;
    }
    TLine last = text.GetLines()[2];
    EXPECT_LT(last.GetSize().x, 67);
}

TEST_F(TextLayout, ScaleAndShiftChangeTheWordSize)
{
    TText text("ab {scale=2 shift=3}cd{}", "", &style);
    const std::vector<TWord>& words = text.GetLines()[0].GetWords();
    // The scale doubles 20 by 20 to 40 by 40, and the shift of 3 is added to the height unscaled.
    EXPECT_EQ(const_cast<TWord&>(words[1]).GetSize(), IPoint(40, 43));
    EXPECT_EQ(text.GetSize(), IPoint(25 + 40, 43));
}

// Sizes stay whole pixels in range at any scale and for any number of lines.
TEST_F(TextLayout, ExtremeScalesAndManyTallLinesStayInRange)
{
    const int limit = Render::kMaxTextPixels;
    TText huge("a {scale=1e30}b{} {xScale=-1e30}c{} {yScale=nan}d{}", "", &style);
    const std::vector<TWord>& words = huge.GetLines()[0].GetWords();
    // The spaces between the spans are words too: "a ", "b", " ", "c", " ", "d".
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(const_cast<TWord&>(words[1]).GetSize(), IPoint(limit, limit));
    EXPECT_EQ(const_cast<TWord&>(words[3]).GetSize().x, -limit);
    // A scale that is not a number gives a height of 0 instead of an undefined conversion to int.
    EXPECT_EQ(const_cast<TWord&>(words[5]).GetSize().y, 0);
    std::vector<IPoint> positions;
    huge.GetCharacterLayout(positions, nullptr);
    EXPECT_EQ(positions.size(), 7u);

    std::string tall;
    for (int i = 0; i < 200; ++i)
        tall += "{scale=1e30}x{}\n";
    TText lines(tall, "", &style);
    EXPECT_EQ(lines.GetSize(), IPoint(limit, limit));
    positions.clear();
    lines.GetCharacterLayout(positions, nullptr);
    ASSERT_EQ(positions.size(), 200u);
    // Positions fall as lines go down, and the sum of 200 clamped heights stops at -limit.
    EXPECT_EQ(positions.back().y, -limit);
}

TEST_F(TextLayout, CharactersArePlacedFromTheAnchor)
{
    style.hAlign = kTextCenter;
    style.vAlign = kTextCenter;
    TText text("ab\ncdef", "", &style);  // 20 and 40 wide, 40 high
    std::vector<IPoint> positions;
    std::vector<std::string> characters;
    text.GetCharacterLayout(positions, &characters);
    // Six letters; the line break gets no position of its own.
    ASSERT_EQ(positions.size(), 6u);
    EXPECT_EQ(characters[2], "c");
    // Each line is centred by its own width: "ab" starts at -20 / 2, "cdef" at -40 / 2. A position
    // gives the bottom of the line, so the first stands at 0 and the second at -20.
    EXPECT_EQ(positions[0], IPoint(-10, 0));
    EXPECT_EQ(positions[1], IPoint(0, 0));
    EXPECT_EQ(positions[2], IPoint(-20, -20));
    EXPECT_EQ(positions[5], IPoint(10, -20));
}

TEST_F(TextLayout, ACentredTextOfOddHeightIsAnchoredByHalfItsHeightRoundedDown)
{
    style.vAlign = kTextCenter;
    TText text("a{shift=1}b{}", "", &style);  // 21 high
    std::vector<IPoint> positions;
    text.GetCharacterLayout(positions, nullptr);
    ASSERT_EQ(text.GetSize().y, 21);
    // Half of 21 is taken as 10, which puts the bottom at -11.
    EXPECT_EQ(positions[0].y, 10 - 21);
}

TEST_F(TextLayout, AChangedBaseStyleReachesOnlyWhatTagsDidNotSet)
{
    TText text("a {color=0;0;255;255}b{}", "", &style);
    TextStyle bigger = style;
    bigger.xScale = bigger.yScale = 2;
    bigger.color = Color::FromRGB(0, 255, 0);
    // The change compares old and new base, so "b" keeps the colour its tag gave it but takes the
    // new scale, which no tag had set: 15 * 2 and 10 * 2.
    text.ChangeBaseStyle(style, bigger);
    const std::vector<TWord>& words = text.GetLines()[0].GetWords();
    EXPECT_EQ(words[0].GetStyle().color.ToARGB(), 0xFF00FF00u);
    EXPECT_EQ(words[1].GetStyle().color.ToARGB(), 0xFF0000FFu);
    EXPECT_EQ(text.GetSize(), IPoint(30 + 20, 40));
}

TEST_F(TextLayout, UnknownAlignmentsAreLoggedAndCentred)
{
    TextStyle fromTags;
    ApplyStyleAttributes("align=middle valign=bottom scale=0.5 width=40000 shift=-300 punctuation", fromTags);
    // The unknown name leaves the alignment as it was, and the attributes after it are still read.
    EXPECT_EQ(fromTags.hAlign, kTextCenter);
    EXPECT_EQ(fromTags.vAlign, kTextBottom);
    EXPECT_FLOAT_EQ(fromTags.xScale, 0.5f);
    // Numbers beyond the range are held at its end and do not wrap round: 32767 and -128 are the
    // limits of signed 16-bit and 8-bit values.
    EXPECT_EQ(fromTags.width, 32767);
    EXPECT_EQ(fromTags.shift, -128);
}

// The smallest store the tests can use: local strings give back the default and writes to them are
// dropped. The variables used here are scoped strings, handled by the base class.
class Store : public IGameInfo {
public:
    std::string getLocalString(const std::string&, const std::string& defaultValue) const override
    {
        return defaultValue;
    }
    void setLocalString(const std::string&, const std::string&) override {}
};

TEST_F(TextLayout, AVariableShowsItsValueAndItsNewValueAfterAChange)
{
    Store store;
    store.setScopedString("score", "12");
    TText text("Score: #score#", "", &style);
    EXPECT_TRUE(text.HasVariables());
    EXPECT_EQ(text.GetPlainText(), "Score: 12");
    store.setScopedString("score", "345");  // told to every registered text
    EXPECT_EQ(text.GetPlainText(), "Score: 345");
    store.setScopedString("other", "1");
    EXPECT_EQ(text.GetPlainText(), "Score: 345");
}

TEST_F(TextLayout, InvalidatedTextsReadTheirVariablesAgain)
{
    Store store;
    store.setScopedString("fish", "3");
    TText text("#fish# fish", "", &style);
    // A copy has to follow its variables by itself, so it must be refreshed along with the text it
    // came from.
    TText copy(text);
    store.setScopedString("fish", "4");
    Core::resourceManager.RefreshTexts();
    EXPECT_EQ(text.GetPlainText(), "4 fish");
    EXPECT_EQ(copy.GetPlainText(), "4 fish");
    TText plain("no variables", "", &style);
    plain.Invalidate();
    EXPECT_EQ(plain.GetPlainText(), "no variables");
}

TEST_F(TextLayout, BothXmlFormsOfAJustifiedTextAreLaidOutAlike)
{
    const char* attributes = "font=\"Mono\" align=\"width\" width=\"100\"";
    Xml::TiXmlDocument plain, withLine;
    plain.Parse((std::string("<text ") + attributes + ">aa bb cc dd ee ff gg</text>").c_str());
    withLine.Parse((std::string("<text ") + attributes + "><line>aa bb cc dd ee ff gg</line></text>").c_str());
    TText fromText(plain.RootElement());
    TText fromLine(withLine.RootElement());
    // The loops below index both texts together, so the lines must match before their words are
    // compared.
    ASSERT_EQ(Lines(fromLine), Lines(fromText));
    ASSERT_EQ(Lines(fromText), (std::vector<std::string>{"aa bb cc dd", "ee ff gg"}));
    for (std::size_t i = 0; i < fromText.GetLines().size(); ++i) {
        const std::vector<TWord>& expected = fromText.GetLines()[i].GetWords();
        const std::vector<TWord>& actual = fromLine.GetLines()[i].GetWords();
        ASSERT_EQ(actual.size(), expected.size()) << "line " << i;
        for (std::size_t w = 0; w < expected.size(); ++w)
            EXPECT_EQ(actual[w].GetExtraSpace(), expected[w].GetExtraSpace()) << "line " << i << " word " << w;
    }
    EXPECT_EQ(fromLine.GetLines()[0].GetWords()[0].GetExtraSpace(), (100 - 95) / 3) << "the first line is justified";
    EXPECT_EQ(fromLine.GetSize(), fromText.GetSize());
}

TEST_F(TextLayout, XmlLinesAreParagraphsInTheirOwnStyle)
{
    Xml::TiXmlDocument document;
    document.Parse("<text font=\"Mono\" align=\"left\" width=\"60\">"
                   "<line>aa bb cc</line><line scale=\"2\">dd</line></text>");
    TText text(document.RootElement());
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"aa bb", "cc", "dd"}));
    // The widest line is "aa bb" with 45, as the doubled "dd" has only 40. The scale of the second
    // line element raises its height alone to 40.
    EXPECT_EQ(text.GetSize(), IPoint(45, 20 + 20 + 40));
    // The source joins the line elements with a line break and shows nothing of the wrapping.
    EXPECT_EQ(text.GetSource(), "aa bb cc\ndd");

    Xml::TiXmlDocument other;
    other.Parse("<text align=\"sideways\" font=\"Mono\">  plain  </text>");
    TText single(other.RootElement());
    EXPECT_EQ(single.GetStyle().hAlign, kTextCenter);  // the unknown name left it as it was
    EXPECT_EQ(single.GetPlainText(), "plain");
}

}  // namespace
