#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Saver {

namespace {

constexpr std::size_t kMaxWindowDigits = 9;
// An X11 window id fits in 32 bits: eight hexadecimal digits.
constexpr std::size_t kMaxWindowHexDigits = 8;

bool IsSwitchMark(char c)
{
    return c == '/' || c == '-';
}

bool IsLetter(char c, char lower)
{
    return std::tolower(static_cast<unsigned char>(c)) == lower;
}

// One to maxDigits digits of the base (10 or 16), all of them digits.
bool ReadWindowDigits(const std::string& digits, int base, std::size_t maxDigits, unsigned long& window)
{
    const auto isDigit = [base](char c) {
        const auto u = static_cast<unsigned char>(c);
        return base == 16 ? std::isxdigit(u) != 0 : std::isdigit(u) != 0;
    };
    if (digits.empty() || digits.size() > maxDigits || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    window = std::strtoul(digits.c_str(), nullptr, base);
    return true;
}

// The window written from the fourth character on, in decimal or as "0x"
// followed by hexadecimal digits; false when it has neither form.
bool ReadWindow(const std::string& text, unsigned long& window)
{
    const std::string written = text.substr(3);
    if (written.size() > 2 && written[0] == '0' && IsLetter(written[1], 'x'))
        return ReadWindowDigits(written.substr(2), 16, kMaxWindowHexDigits, window);
    // Decimal: no leading zero (a lone "0" is fine).
    if (written.size() > 1 && written[0] == '0')
        return false;
    return ReadWindowDigits(written, 10, kMaxWindowDigits, window);
}

// "/x <window>" or "/x:<window>" for one of the letters.
bool IsSwitchWithWindow(const std::string& text, const char* letters, unsigned long& window)
{
    if (text.size() < 4 || !IsSwitchMark(text[0]) || (text[2] != ' ' && text[2] != ':'))
        return false;
    bool letterMatches = false;
    for (const char* letter = letters; *letter; ++letter)
        letterMatches = letterMatches || IsLetter(text[1], *letter);
    return letterMatches && ReadWindow(text, window);
}

bool IsConfigure(const std::string& text, unsigned long& window)
{
    if (text.empty())
        return true;
    if (text.size() == 2)
        return IsSwitchMark(text[0]) && IsLetter(text[1], 'c');
    return IsSwitchWithWindow(text, "c", window);
}

bool IsRun(const std::string& text)
{
    return text.size() >= 2 && IsSwitchMark(text[0]) && IsLetter(text[1], 's');
}

}  // namespace

std::string JoinArguments(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc && argv[i]; ++i)
        text += (i > 1 ? " " : "") + std::string(argv[i]);
    return text;
}

SaverRequest ReadCommandLine(const std::string& text)
{
    SaverRequest request;
    if (IsConfigure(text, request.window))
        request.mode = SaverMode::Configure;
    else if (IsRun(text))
        request.mode = SaverMode::Run;
    else if (IsSwitchWithWindow(text, "pl", request.window))
        request.mode = SaverMode::Preview;
    else if (IsSwitchWithWindow(text, "a", request.window))
        request.mode = SaverMode::ChangePassword;
    return request;
}

}  // namespace Saver
