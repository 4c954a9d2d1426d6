/*
 * Pins down how the string helpers treat edge cases: empty pieces, blanks, signs, leading zeros,
 * overflow and null. The two ways of reading an integer disagree and can't be swapped: "007" is 0
 * for StringToInt but 7 for ScanInt.
 */
#include "core/StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Pieces = std::vector<std::string>;

TEST(SplitString, PiecesBetweenSeparators)
{
    // An empty piece after the last separator is dropped, while other empty pieces stay. Emptiness
    // is judged before trimming: in " a , b ,  " the last piece is two blanks, so it is kept and
    // then trimmed to nothing.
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
    EXPECT_EQ(Core::Trim("    ", ' '), "");
    EXPECT_EQ(Core::Trim("", ' '), "");
    EXPECT_EQ(Core::Trim("a", ' '), "a");
}

TEST(StringToInt, LeadingZeroGivesZeroAndBytesAreNotValidated)
{
    // A zero gives 0 at once only as the very first character: "05" is 0 but "-05" is -5. In "1a"
    // the letter counts as 97 - 48 = 49, so the result is 59. The smallest int is spelled as a
    // subtraction because 2147483648 does not fit an int.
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
        {"1a", 10 + ('a' - '0')},  // every byte counts as (byte - '0')
        {"-0", 0},
        {"-05", -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::StringToInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StringToInt, OverlongTextsWrapWithoutOverflowing)
{
    // Runs under UBSan: signed overflow would stop the test.
    EXPECT_EQ(Core::StringToInt("4294967297"), 1);
    Core::StringToInt(std::string(200, '9'));
    Core::StringToInt("-" + std::string(200, '9'));
}

TEST(ScanNumbers, ReadLikeScanfAndGiveZeroForNoNumber)
{
    EXPECT_EQ(Core::ScanInt(" 42z"), 42);
    EXPECT_EQ(Core::ScanInt("-7"), -7);
    EXPECT_EQ(Core::ScanInt("007"), 7);
    EXPECT_EQ(Core::ScanInt("abc"), 0);
    EXPECT_EQ(Core::ScanInt(""), 0);
    EXPECT_EQ(Core::ScanInt(nullptr), 0);
    EXPECT_EQ(Core::ScanFloat("1.5e1x"), 15.0f);
    EXPECT_EQ(Core::ScanFloat("x1.5"), 0.0f);
    EXPECT_EQ(Core::ScanFloat(nullptr), 0.0f);
}
