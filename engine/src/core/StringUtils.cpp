/*
 * Splits, trims and parses text; StringToInt follows its own byte-by-byte rules, while ScanInt and
 * ScanFloat leave the parsing to the C library.
 */
#include "core/StringUtils.h"

#include <cstdlib>

namespace Core {

std::vector<std::string> SplitString(const std::string& text, char separator, bool trim)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        pieces.push_back(trim ? Trim(piece, ' ') : piece);
        // With "a,,b," this steps start through 2, 3 and 5; 5 is the text's size, so the loop ends
        // with "a", "" and "b".
        start = end + 1;
    }
    return pieces;
}

std::string Trim(const std::string& text, char character)
{
    std::string::size_type first = text.find_first_not_of(character);
    if (first == std::string::npos)
        return std::string();
    std::string::size_type last = text.find_last_not_of(character);
    return text.substr(first, last - first + 1);
}

int StringToInt(const std::string& text)
{
    // Unsigned arithmetic: long or malformed texts wrap instead of overflowing.
    unsigned value = 0;
    // Digits are subtracted here: "-12" goes to -1, then -10 - 2 = -12. Other bytes count too:
    // "1x" gives 10 + 72 = 82 below.
    if (!text.empty() && text[0] == '-') {
        for (std::string::size_type i = 1; i < text.size(); ++i)
            value = value * 10u - static_cast<unsigned>(text[i] - '0');
    } else if (!text.empty() && text[0] != '0') {
        for (char c : text)
            value = value * 10u + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(value);
}

int ScanInt(const char* text)
{
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

float ScanFloat(const char* text)
{
    return text ? std::strtof(text, nullptr) : 0.0f;
}

}  // namespace Core
