#pragma once

#include <string>
#include <vector>

// One entry of a decoration event: the states shown together and for how long.
struct EventCombination {
    std::vector<std::string> states;
    float duration = 0.0f;  // seconds
};

// The combinations of an "eComb" text: entries separated by ';', each a list
// of state names separated by ',' and a duration in parentheses, read as
// "%f" reads it (no number reads 0). Text after the ')' up to the next ';' is
// ignored, and an entry without '(' adds nothing. The text's last character
// always belongs to the last entry, even when it is a ';'. A '(' without its
// ')' takes the number up to the text's end. Names are kept character for
// character, blanks included.
std::vector<EventCombination> ParseEventCombinations(const std::string& text);
