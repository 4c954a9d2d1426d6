/*
 * Turns an event's text into state combinations with durations. The text is first cut into
 * entries, then each entry into names and a number: "a,b(1.5)" gives states "a" and "b" for 1.5
 * seconds.
 */
#include "decor/EventCombination.h"

#include "core/text/StringUtils.h"

namespace {

// The entry texts: split at every ';' but one in the last place.
std::vector<std::string> SplitEntries(const std::string& text)
{
    std::vector<std::string> entries(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ';' && i + 1 < text.size())
            entries.emplace_back();
        else
            entries.back() += text[i];
    }
    return entries;
}

}  // namespace

std::vector<EventCombination> ParseEventCombinations(const std::string& text)
{
    std::vector<EventCombination> combinations;
    for (const std::string& entry : SplitEntries(text)) {
        const std::size_t open = entry.find('(');
        if (open == std::string::npos)
            continue;
        EventCombination combination;
        std::size_t start = 0;
        // Without a further comma find returns npos, which is greater than open, so the loop ends;
        // a comma inside the parentheses ends it too.
        for (std::size_t comma = entry.find(',', start); comma < open; comma = entry.find(',', start)) {
            combination.states.push_back(entry.substr(start, comma - start));
            start = comma + 1;
        }
        combination.states.push_back(entry.substr(start, open - start));
        const std::size_t close = entry.find(')', open);
        // If close is npos, the length is still huge after the subtraction, and substr stops at
        // the entry's end.
        combination.duration = Core::ScanFloat(entry.substr(open + 1, close - open - 1).c_str());
        combinations.push_back(combination);
    }
    return combinations;
}
