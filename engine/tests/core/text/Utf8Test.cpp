/*
 * Checks the UTF-8 helpers, from decoding single characters through editing by position to
 * lowering case and converting between code pages. Utf8NextChar works on a byte offset that it
 * moves forward itself, while length, substring, erase and insert count in characters. Damaged
 * text is also covered: the character helpers step over it without leaving the string, whereas the
 * conversions give up and return an empty result.
 */
#include "core/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8NextChar, DecodesOneToFourByteSequences)
{
    // The characters take one, two, three and four bytes, so the offset goes to 1, 3, 6 and 10.
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x90\x9F";  // a, ä, €, 🐟
    std::size_t index = 0;
    EXPECT_EQ(Core::Utf8NextChar(text, index), 0x61u);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(Core::Utf8NextChar(text, index), 0xE4u);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(Core::Utf8NextChar(text, index), 0x20ACu);
    EXPECT_EQ(index, 6u);
    EXPECT_EQ(Core::Utf8NextChar(text, index), 0x1F41Fu);
    EXPECT_EQ(index, 10u);
    // At the end the result is 0 and the offset stays put. A bad byte also gives 0 but moves the
    // offset, so a caller must test the offset to know that the text is over.
    EXPECT_EQ(Core::Utf8NextChar(text, index), 0u);
    EXPECT_EQ(index, 10u);
}

TEST(Utf8NextChar, BadLeadBytesAndCutSequencesStayInsideTheText)
{
    // A stray continuation byte or 0xFF gives 0 and one step.
    std::string stray = "\x80\xFFz";
    std::size_t index = 0;
    EXPECT_EQ(Core::Utf8NextChar(stray, index), 0u);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(Core::Utf8NextChar(stray, index), 0u);
    EXPECT_EQ(index, 2u);

    // Sequences cut off by the end give 0 and stop exactly at the end.
    const struct {
        std::string text;
        std::size_t start;
    } cuts[] = {{"\xC3", 0}, {"\xE2\x82", 0}, {"\xF0\x9F\x90", 0}, {"ab\xF0", 2}};
    for (const auto& cut : cuts) {
        std::size_t i = cut.start;
        EXPECT_EQ(Core::Utf8NextChar(cut.text, i), 0u) << cut.text;
        EXPECT_EQ(i, cut.text.size()) << cut.text;
        EXPECT_EQ(Core::Utf8ToLower(cut.text), cut.text);
    }
    // A cut sequence counts as one character, and the substring below returns its bytes unchanged.
    EXPECT_EQ(Core::Utf8Length("ab\xF0\x9F"), 3);
    EXPECT_EQ(Core::Utf8Substr("ab\xF0\x9F", 2, 1), "\xF0\x9F");
}

TEST(Utf8Length, CountsCharactersNotBytes)
{
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the \xAF escape.
    const std::string text = "\xD0\xAF" "ab";  // Я, a, b
    EXPECT_EQ(text.size(), 4u);
    EXPECT_EQ(Core::Utf8Length(text), 3);
    EXPECT_EQ(Core::Utf8Length(""), 0);
}

TEST(Utf8Substr, BoundsRules)
{
    const std::string text = "\xD0\xAF" "b\xC3\xA4" "d";  // Я b ä d
    // A negative count means up to the end and a count that is too large is cut to what is there.
    // An index at or past the end gives nothing, while a negative one is taken as 0, so {-3, 1}
    // gives the first character.
    const struct {
        int index;
        int count;
        std::string expected;
    } cases[] = {
        {0, 1, "\xD0\xAF"},
        {1, 2, "b\xC3\xA4"},
        {2, 0, ""},
        {2, -1, "\xC3\xA4" "d"},
        {1, 99, "b\xC3\xA4" "d"},
        {4, 1, ""},
        {9, 1, ""},
        {-3, 1, "\xD0\xAF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::Utf8Substr(text, c.index, c.count), c.expected) << c.index << "," << c.count;
}

TEST(Utf8Erase, BoundsRules)
{
    const std::string text = "\xD0\xAF" "b\xC3\xA4" "d";
    // A count of -1 erases to the end, and 5 from index 3 erases just the one character left. An
    // index of 4, the length, or more changes nothing.
    const struct {
        int index;
        int count;
        std::string expected;
    } cases[] = {
        {0, 1, "b\xC3\xA4" "d"},
        {1, 2, "\xD0\xAF" "d"},
        {1, 0, text},
        {2, -1, "\xD0\xAF" "b"},
        {3, 5, "\xD0\xAF" "b\xC3\xA4"},
        {4, 1, text},
        {9, 1, text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::Utf8Erase(text, c.index, c.count), c.expected) << c.index << "," << c.count;
}

TEST(Utf8Insert, BeforeTheIndexedCharacterOrAtTheEnd)
{
    const std::string text = "\xD0\xAF" "b";
    EXPECT_EQ(Core::Utf8Insert(text, 0, "x"), "x\xD0\xAF" "b");
    EXPECT_EQ(Core::Utf8Insert(text, 1, "x"), "\xD0\xAF" "xb");
    EXPECT_EQ(Core::Utf8Insert(text, 2, "x"), "\xD0\xAF" "bx");
    // An index past the end appends, just as the length itself does.
    EXPECT_EQ(Core::Utf8Insert(text, 7, "x"), "\xD0\xAF" "bx");
}

TEST(Utf8ToLower, UsesTheEnginesOwnLetterTable)
{
    // Letters outside the table pass through unchanged. The sign × lies among the accented
    // capitals in Unicode but is no letter, so adding a fixed offset to the whole range would
    // spoil it. A result can be shorter in bytes than its source: ẞ takes three and ß two.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ABC xyz 09-_.", "abc xyz 09-_."},
        {"ÄÖÜ", "äöü"},
        {"ßÑ", "ßÑ"},  // ß has no capital in the text; Ñ is not in the table
        {"İ", "ı"},    // to the dotless i
        {"ẞŸ", "ßÿ"},
        {"×ÀÞ", "×àþ"},
        {"ПРИВЕТ ЁЖ", "привет ёж"},
        {"ЂЈЉЊЋЏҐЄІЇ", "ђјљњћџґєії"},
        {"ĀŁŒŽŻŰ", "āłœžżű"},
        {"ĈĜŜŴΩ", "ĈĜŜŴΩ"},  // not in the table
        {"Textures/Fish.PNG", "textures/fish.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::Utf8ToLower(c.text), c.expected) << c.text;
}

TEST(Utf8ToLower, ChangesExactlyTheTablesLetters)
{
    int changed = 0;
    for (char32_t c = 1; c < 0x20000; ++c) {
        // Surrogates are halves of UTF-16 pairs and not characters, so they have no UTF-8 form.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        // Values from 0x10000 on need a pair: 0x1F41F less 0x10000 is 0xF41F, whose upper bits
        // give 0xD83D and whose low ten bits give 0xDC1F.
        std::u16string wide = c < 0x10000 ? std::u16string(1, char16_t(c))
                                          : std::u16string{char16_t(0xD800 + ((c - 0x10000) >> 10)),
                                                           char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
        std::string letter = Core::WideToUtf8(wide);
        if (Core::Utf8ToLower(letter) != letter)
            ++changed;
    }
    // The total guards the table as a whole: a letter added to it or lost from it changes this
    // number, even one that no other test names.
    EXPECT_EQ(changed, 142);
}

TEST(CodePages, ConvertThroughUtf16)
{
    EXPECT_EQ(Core::ConvertToUtf8("\xCF\xF0\xE8", 1251), "При");
    EXPECT_EQ(Core::ConvertToUtf8("\xE9", 1252), "é");
    EXPECT_EQ(Core::ConvertToUtf8("\xE9", 28591), "é");
    EXPECT_EQ(Core::ConvertToUtf8("ok", 0), "ok");
    // 65001 is the code page number of UTF-8. The fish lies above 0xFFFF and becomes two UTF-16
    // units.
    EXPECT_EQ(Core::ToWide("\xC3\xA4\xF0\x9F\x90\x9F", 65001), std::u16string(u"ä\U0001F41F"));
    EXPECT_EQ(Core::WideToUtf8(u"Я"), "Я");
}

TEST(CodePages, FailuresGiveEmptyStrings)
{
    // An unknown code page, a cut sequence and a lone surrogate all give an empty string, which a
    // caller cannot tell from the result for empty input.
    EXPECT_EQ(Core::ConvertToUtf8("abc", 99999), "");
    EXPECT_EQ(Core::ToWide("\xC3", 65001), std::u16string());
    EXPECT_EQ(Core::WideToUtf8(std::u16string(1, char16_t(0xD800))), "");
}
