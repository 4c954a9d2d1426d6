/*
 * Checks a web address, looks for the opener in the folders of PATH and starts it with the address
 * as its single argument. OpenLink takes these steps in that order and stops at the first that
 * fails, so an address that IsOpenableLink refuses never reaches the opener.
 */
#include "platform/LinkOpener.h"

#include "platform/ErrorLog.h"
#include "platform/Process.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace Platform {

namespace {

constexpr char kOpener[] = "xdg-open";

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts are needed because tolower is undefined for negative char values, which
               // bytes from 0x80 up can have.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The first executable file of that name in a folder of PATH; empty when none.
std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // An unset PATH is read as an empty one: no folder is searched and the result is empty.
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;  // an empty entry would mean the current folder: never searched
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Shows an address in a log line without letting it break the line.
std::string Printable(const std::string& url)
{
    std::string shown;
    for (unsigned char c : url)
        shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return shown;
}

}  // namespace

bool IsOpenableLink(const std::string& url)
{
    std::string scheme;
    if (StartsWithIgnoringCase(url, "http://"))
        scheme = "http://";
    else if (StartsWithIgnoringCase(url, "https://"))
        scheme = "https://";
    else
        return false;
    if (url.size() == scheme.size())
        return false;
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool OpenLink(const std::string& url)
{
    if (!IsOpenableLink(url)) {
        LogError("Link \"" + Printable(url) + "\" is not an http or https address: not opened");
        return false;
    }
    const std::string opener = FindOnPath(kOpener);
    if (opener.empty()) {
        // The address goes into the log unchanged here, since the check above has already ruled
        // out control characters.
        LogError(std::string("No \"") + kOpener + "\" on PATH to open the link \"" + url + "\"");
        return false;
    }
    return StartProgram(opener, {url}, "", ProgramWait::NoWait).started;
}

}  // namespace Platform
