#include "CommandLine.h"

#include <cctype>

namespace Saver {

namespace {

constexpr std::size_t kMaxWindowDigits = 9;

bool IsSwitchMark(char c)
{
    return c == '/' || c == '-';
}

bool IsLetter(char c, char lower)
{
    return std::tolower(static_cast<unsigned char>(c)) == lower;
}

// The window written from the fourth character on; false when it is not
// one to nine decimal digits with no leading zero (a lone "0" is fine).
bool ReadWindow(const std::string& text, unsigned long& window)
{
    const std::string digits = text.substr(3);
    if (digits.empty() || digits.size() > kMaxWindowDigits || (digits[0] == '0' && digits.size() > 1))
        return false;
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    window = value;
    return true;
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
