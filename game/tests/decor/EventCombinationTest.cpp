// The "eComb" grammar of a decoration event.
#include "decor/EventCombination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CombinationCase {
    const char* text;
    std::vector<std::vector<std::string>> states;
    std::vector<float> durations;
};

const CombinationCase kCases[] = {
    {"a(1);b,c(2)", {{"a"}, {"b", "c"}}, {1.0f, 2.0f}},
    // Text after ')' and an entry without parentheses add nothing.
    {"a(1)x;b", {{"a"}}, {1.0f}},
    {"a(x)", {{"a"}}, {0.0f}},
    // The final ';' belongs to the last entry, after its ')'.
    {"a(1);", {{"a"}}, {1.0f}},
    // An unclosed number runs to the text's end.
    {"a(1", {{"a"}}, {1.0f}},
    {"a(1);b(2.5", {{"a"}, {"b"}}, {1.0f, 2.5f}},
    // Names keep their blanks.
    {" a, b (0.5)", {{" a", " b "}}, {0.5f}},
    {"", {}, {}},
    {";", {}, {}},
};

TEST(EventCombination, ParsesEveryEntryWithItsQuirks)
{
    for (const CombinationCase& test : kCases) {
        const std::vector<EventCombination> parsed = ParseEventCombinations(test.text);
        ASSERT_EQ(parsed.size(), test.states.size()) << test.text;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].states, test.states[i]) << test.text;
            EXPECT_FLOAT_EQ(parsed[i].duration, test.durations[i]) << test.text;
        }
    }
}

}  // namespace
