/*
 * Fixes the results of the string helpers at their edges: empty text, text made only of
 * separators, numbers out of range and malformed digits. Several helpers look alike but follow
 * different rules, as StringToInt and ScanInt do for a leading zero, so they cannot be swapped for
 * each other. Larger sets of cases are tables run in a loop that prints the failing input.
 */
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Pieces = std::vector<std::string>;

TEST(SplitString, PiecesBetweenSeparators)
{
    // What follows the last separator is a piece only if it is not empty, so "," gives one empty
    // piece and not two. Trimming comes after that check: in " a , b ,  " the last piece is two
    // spaces, is kept, and then becomes "".
    const struct {
        std::string text;
        bool trim;
        Pieces expected;
    } cases[] = {
        {"a,,b,", false, {"a", "", "b"}},
        {",a", false, {"", "a"}},
        {"", false, {}},
        {",", false, {""}},
        {"one", false, {"one"}},
        {" a , b ,  ", true, {"a", "b", ""}},
        {" a , b ", false, {" a ", " b "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::SplitString(c.text, ',', c.trim), c.expected) << '"' << c.text << '"';
}

TEST(Trim, CutsRunsOfTheCharacterAtBothEnds)
{
    EXPECT_EQ(Core::Trim("  a b  ", ' '), "a b");
    EXPECT_EQ(Core::Trim("xxaxx", 'x'), "a");
    // The cuts from both ends meet here and must not run past each other.
    EXPECT_EQ(Core::Trim("    ", ' '), "");
    EXPECT_EQ(Core::Trim("", ' '), "");
    EXPECT_EQ(Core::Trim("a", ' '), "a");
}

TEST(StringToInt, LeadingZeroGivesZeroAndDigitsEndAtTheFirstOtherByte)
{
    // A zero as the very first byte ends the number, so "007" gives 0; after a minus sign it does
    // not, so "-05" gives -5. The smallest int is written as a subtraction because 2147483648 does
    // not fit an int before it is negated.
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {"007", 0},
        {"05", 0},
        {"0", 0},
        {"-12", -12},
        {"12", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", 0},
        {"-", 0},
        {"1a", 1},
        {"x5", 0},
        {"-3:", -3},
        {"-0", 0},
        {"-05", -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::StringToInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StringToInt, NumbersPastTheIntRangeAreHeldAtItsEnds)
{
    // This is 2^32 + 1, which would come out as 1 if it wrapped round in 32 bits.
    EXPECT_EQ(Core::StringToInt("4294967297"), 2147483647);
    EXPECT_EQ(Core::StringToInt("2147483648"), 2147483647);
    // Two hundred digits overflow 64 bits as well, so a wider type followed by a check at the end
    // would not be enough.
    EXPECT_EQ(Core::StringToInt(std::string(200, '9')), 2147483647);
    EXPECT_EQ(Core::StringToInt("-" + std::string(200, '9')), -2147483647 - 1);
}

TEST(ScanNumbers, ReadLikeScanfAndGiveZeroForNoNumber)
{
    // Unlike StringToInt, leading spaces are skipped and "007" is read as 7.
    EXPECT_EQ(Core::ScanInt(" 42z"), 42);
    EXPECT_EQ(Core::ScanInt("-7"), -7);
    EXPECT_EQ(Core::ScanInt("007"), 7);
    EXPECT_EQ(Core::ScanInt("abc"), 0);
    EXPECT_EQ(Core::ScanInt(""), 0);
    EXPECT_EQ(Core::ScanInt(nullptr), 0);
    // The exponent is part of the number, 1.5 times 10, and reading stops at the x.
    EXPECT_EQ(Core::ScanFloat("1.5e1x"), 15.0f);
    EXPECT_EQ(Core::ScanFloat("x1.5"), 0.0f);
    EXPECT_EQ(Core::ScanFloat(nullptr), 0.0f);
}

TEST(WildcardMatch, StarIsOneOrMoreBytesWithoutBacktracking)
{
    // '?' takes exactly one byte. '*' takes at least one, slashes included, then goes to the first
    // place where the next pattern character occurs. For "*a" and "xaya" it takes x and matches
    // the a after it; the pattern is then used up with "ya" left over, so the match fails.
    const struct {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"*.png", ".png", false},  // '*' needs one byte
        {"*.png", "a.png", true},
        {"*.png", "dir/a.png", true},
        {"*.png", "a.PNG", false},  // case-sensitive
        {"a*b", "ab", false},
        {"a*b", "axxb", true},
        {"*a", "xaya", false},  // jumps to the first 'a' and never retries
        {"*a", "xya", true},
        {"abc*", "abc", false},
        {"abc*", "abcd", true},
        {"?", "", false},
        {"?", "x", true},
        {"??", "x", false},
        {"a?c", "abc", true},
        {"*?", "a", false},
        {"*?", "ab", true},
        {"", "", true},
        {"", "a", false},
        {"textures/*", "textures/fish.png", true},
        {"abc", "abd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::WildcardMatch(c.pattern, c.name), c.expected) << c.pattern << " vs " << c.name;
}

TEST(CutPrefix, RemovesOnlyAMatchingPrefix)
{
    // The text is changed in place on success and left alone on failure, so the later checks build
    // on "12".
    std::string text = "frame12";
    EXPECT_TRUE(Core::CutPrefix(text, "frame"));
    EXPECT_EQ(text, "12");
    EXPECT_FALSE(Core::CutPrefix(text, "frame"));
    EXPECT_EQ(text, "12");
    EXPECT_FALSE(Core::CutPrefix(text, nullptr));
    // The prefix is longer than the text.
    EXPECT_FALSE(Core::CutPrefix(text, "123"));
    EXPECT_EQ(text, "12");
    // An empty prefix matches and cuts nothing, whereas a null one counts as no match.
    EXPECT_TRUE(Core::CutPrefix(text, ""));
}

TEST(PathStrings, RemoveExtensionAndNormalizePath)
{
    // The last dot belongs to a directory name, before the final slash, so it starts no extension.
    EXPECT_EQ(Core::RemoveExtension("a/b.c/file"), "a/b.c/file");
    EXPECT_EQ(Core::RemoveExtension("a/file.tar.gz"), "a/file.tar");
    EXPECT_EQ(Core::RemoveExtension("file.png"), "file");
    EXPECT_EQ(Core::RemoveExtension("noext"), "noext");
    EXPECT_EQ(Core::RemoveExtension("a.b\\c"), "a");  // backslash is no separator
    // Backslashes become slashes and a run of either kind, even mixed, shrinks to one.
    EXPECT_EQ(Core::NormalizePath("a\\\\b//c\\/d"), "a/b/c/d");
    // One leading slash remains, so an absolute path stays absolute.
    EXPECT_EQ(Core::NormalizePath("////x"), "/x");
    EXPECT_EQ(Core::NormalizePath(""), "");
}

TEST(IndentText, IndentsEveryLineButAfterAFinalBreak)
{
    EXPECT_EQ(Core::IndentText("a\nb\n", "  ", false), "  a\n  b\n");
    // With true as the last argument the first line is left without an indent.
    EXPECT_EQ(Core::IndentText("a\nb", "\t", true), "a\n\tb");
    // Empty text still counts as one line to indent, although nothing is added after a final
    // break.
    EXPECT_EQ(Core::IndentText("", "--", false), "--");
    EXPECT_EQ(Core::AppendChar("ab", 'c'), "abc");
}

TEST(IntToString, DecimalWithSign)
{
    EXPECT_EQ(Core::IntToString(-15), "-15");
    EXPECT_EQ(Core::IntToString(0), "0");
    EXPECT_EQ(Core::IntToString(2147483647), "2147483647");
    // The smallest int has no positive counterpart, so it cannot simply be negated before its
    // digits are written.
    EXPECT_EQ(Core::IntToString(-2147483647 - 1), "-2147483648");
}

TEST(ParseOctal, EveryByteIsADigitAndASpaceIsZero)
{
    // Each byte multiplies the value so far by eight, so a trailing space, worth zero, turns 1000
    // into 8000. The minus sign applies to the whole: "-17" is -(1 * 8 + 7) = -15.
    const struct {
        std::string text;
        int64_t expected;
    } cases[] = {
        {"00000001750", 1000},
        {"00000001750 ", 8000},
        {"77777777777", 8589934591LL},  // the largest tar size field
        {"-17", -15},
        {"-", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::ParseOctal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseHex, BothCasesAndOtherBytesCountZero)
{
    EXPECT_EQ(Core::ParseHex("ff"), 255u);
    EXPECT_EQ(Core::ParseHex("FF00FF80"), 0xFF00FF80u);
    // The g is worth zero but still takes up a digit place: 1 * 16 + 0.
    EXPECT_EQ(Core::ParseHex("1g"), 0x10u);
    EXPECT_EQ(Core::ParseHex(""), 0u);
}

TEST(TrimSpaces, CutsSpacesAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(Core::TrimSpaces(" \t\r\n a b \x0b\x0c"), "a b");
    EXPECT_EQ(Core::TrimSpaces(" \n "), "");
}

TEST(EqualsIgnoringCase, ComparesWithTheEnginesLetterTable)
{
    EXPECT_TRUE(Core::EqualsIgnoringCase("Control Panel\\Desktop", "control panel\\DESKTOP"));
    // The last letter differs in its lead byte as well, D1 80 against D0 A0, so whole characters
    // have to be compared and not single bytes.
    EXPECT_TRUE(Core::EqualsIgnoringCase("\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\x98\xD0\xA0"));  // "Мир", "мИР"
    EXPECT_FALSE(Core::EqualsIgnoringCase("key", "keys"));
}
