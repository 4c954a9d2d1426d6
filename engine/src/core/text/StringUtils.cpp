/*
 * Small text helpers for splitting, trimming, paths, wildcard matching and number parsing. They
 * share no state, and apart from CutPrefix, which edits its argument, they return new values. The
 * parsers report no errors: malformed input yields some number by each one's own rules, so callers
 * that must reject bad text have to check it first. Except for EqualsIgnoringCase, which goes
 * through the UTF-8 letter table, the text is handled byte by byte.
 */
#include "core/text/StringUtils.h"

#include "core/text/Utf8.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Core {

std::vector<std::string> SplitString(const std::string& text, char separator, bool trim)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // A separator at the very end moves start to text.size() and ends the loop, so "a," gives one
    // piece; ",a" gives an empty piece and "a".
    while (start < text.size()) {
        std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        // Only the space character is trimmed here; tabs and line breaks stay in the piece.
        pieces.push_back(trim ? Trim(piece, ' ') : piece);
        start = end + 1;
    }
    return pieces;
}

std::string Trim(const std::string& text, char character)
{
    std::string::size_type first = text.find_first_not_of(character);
    // A text made up entirely of the character has no first position to cut from.
    if (first == std::string::npos)
        return std::string();
    std::string::size_type last = text.find_last_not_of(character);
    return text.substr(first, last - first + 1);
}

std::string TrimSpaces(const std::string& text)
{
    // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return; the test does
    // not depend on the C locale.
    auto isSpace = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return Utf8ToLower(a) == Utf8ToLower(b);
}

bool CutPrefix(std::string& text, const char* prefix)
{
    if (!prefix)
        return false;
    std::string::size_type length = std::char_traits<char>::length(prefix);
    // A text shorter than the prefix compares as different, so no length check is needed. An empty
    // prefix matches and removes nothing.
    if (text.compare(0, length, prefix) != 0)
        return false;
    text.erase(0, length);
    return true;
}

std::string RemoveExtension(const std::string& path)
{
    std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    std::string::size_type slash = path.rfind('/');
    // A dot inside a directory name is not an extension: "v1.2/readme" is returned unchanged.
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

std::string NormalizePath(const std::string& path)
{
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        if (c == '\\')
            c = '/';
        // The backslash is converted before this test, so mixed runs collapse too. Comparing with
        // the last byte written handles a run of any length in one pass, including one at the
        // start of the path.
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result.push_back(c);
    }
    return result;
}

bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    std::string::size_type i = 0;
    std::string::size_type j = 0;
    while (true) {
        // The pattern's end is tested before the name's, so that both ending together counts as a
        // match.
        if (i == pattern.size())
            return j == name.size();
        if (j == name.size())
            return false;
        if (pattern[i] == '*') {
            ++i;
            if (i == pattern.size())
                return true;
            std::string::size_type literalEnd = pattern.find_first_of("?*", i);
            if (literalEnd == std::string::npos)
                literalEnd = pattern.size();
            // Searching from j + 1 makes the star consume at least one byte. The first hit is
            // final: "a*c" against "abcc" stops at the first c, then fails because a byte is left
            // over. When another wildcard follows directly, the literal is empty and the star
            // takes exactly one byte.
            j = name.find(pattern.substr(i, literalEnd - i), j + 1);
            if (j == std::string::npos)
                return false;
            continue;
        }
        if (pattern[i] != '?' && pattern[i] != name[j])
            return false;
        ++i;
        ++j;
    }
}

std::string IndentText(const std::string& text, const std::string& indent, bool skipFirst)
{
    std::string result = skipFirst ? std::string() : indent;
    for (std::string::size_type k = 0; k < text.size(); ++k) {
        result.push_back(text[k]);
        // With an indent of two spaces, "a\nb\n" becomes "  a\n  b\n"; the final line break gets
        // no indent after it.
        if (text[k] == '\n' && k + 1 < text.size())
            result += indent;
    }
    return result;
}

std::string AppendChar(const std::string& text, char character)
{
    return text + character;
}

std::string IntToString(int value)
{
    return std::to_string(value);
}

int StringToInt(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    // Only the first byte is tested for zero, so "07" gives 0 while "-07" goes on to the loop and
    // gives -7.
    if (text.empty() || text[0] == '0')
        return 0;
    // Gathered as a magnitude in 64 bits and held at the int range, so that
    // neither a long text nor a damaged one turns into a far-off number.
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    for (std::string::size_type i = negative ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            break;
        // Clamping at every step keeps the product within 64 bits however long the text is. The
        // negative limit is 2147483648, which negates exactly to INT_MIN.
        magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int64_t ParseOctal(const std::string& text)
{
    bool negative = !text.empty() && text[0] == '-';
    uint64_t value = 0;
    // A space still shifts the value by one digit: leading spaces change nothing, but "1 " gives
    // 8. Unsigned arithmetic lets overlong input wrap with a defined result.
    for (std::string::size_type k = negative ? 1 : 0; k < text.size(); ++k)
        value = value * 8u + (text[k] == ' ' ? 0u : static_cast<uint64_t>(text[k] - '0'));
    return static_cast<int64_t>(negative ? 0u - value : value);
}

uint32_t ParseHex(const std::string& text)
{
    uint32_t value = 0;
    for (char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        // An unknown byte still takes up a digit, so "0x1F" gives 31 because its prefix adds only
        // zeros, while "1G" gives 16. Past eight digits the upper ones are shifted out.
        value = value * 16u + digit;
    }
    return value;
}

int ScanInt(const char* text)
{
    // No end pointer is requested, so "0" and a text without a number look the same to the caller.
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

float ScanFloat(const char* text)
{
    // strtof expects the decimal point of the current C locale.
    return text ? std::strtof(text, nullptr) : 0.0f;
}

}  // namespace Core
