/*
 * Works out which folder of localised data to use and holds the process-wide locale settings. The
 * environment's locale name is cut to a language code, mapped to a primary language number and
 * combined into a language identifier; LanguageFolderFor then maps that number back to a folder.
 * Both directions read the same table, so a language added there works for detection and for
 * lookup.
 */
#include "core/text/Locale.h"

#include "platform/CodePage.h"

#include <cctype>
#include <cstdlib>

namespace Core {

Locale locale;

namespace {

// Primary language identifiers with a folder of localised data.
const struct {
    int primaryLanguage;
    const char* folder;
} kLanguageFolders[] = {
    {1, "ar/"},  {2, "bg/"},  {4, "zh/"},  {5, "cs/"},  {6, "da/"},  {7, "de/"},  {8, "el/"},
    {10, "es/"}, {11, "fi/"}, {12, "fr/"}, {13, "he/"}, {14, "hu/"}, {16, "it/"}, {17, "ja/"},
    {18, "ko/"}, {19, "nl/"}, {20, "no/"}, {21, "pl/"}, {22, "pt/"}, {24, "ro/"}, {25, "ru/"},
    {26, "hr/"}, {27, "sk/"}, {29, "sv/"}, {31, "tr/"}, {34, "uk/"}, {36, "sl/"},
};

// Locale language codes that differ from their folder's name, and English.
const struct {
    const char* code;
    int primaryLanguage;
} kOtherCodes[] = {{"en", 9}, {"nb", 20}, {"nn", 20}, {"iw", 13}};

// The sublanguage sits above the ten bits of the primary language: German is 7 | 0x400 = 0x407,
// and masking with 0x3FF gives 7 again.
constexpr int kDefaultSublanguage = 1 << 10;
constexpr int kPrimaryLanguageMask = 0x3FF;

// "ru_RU.UTF-8@euro" gives "ru".
std::string LanguageCode(const std::string& localeName)
{
    std::string code;
    for (char c : localeName) {
        if (c == '_' || c == '.' || c == '@')
            break;
        // std::tolower is undefined for negative values, which a plain char above 127 can be,
        // hence the cast.
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

int PrimaryLanguageOf(const std::string& code)
{
    // LanguageCode has already lower-cased the name, so "C" arrives as "c".
    if (code == "c" || code == "posix")
        return 9;
    for (const auto& other : kOtherCodes) {
        if (code == other.code)
            return other.primaryLanguage;
    }
    for (const auto& entry : kLanguageFolders) {
        // Folder names end in a slash, so the code gets one before comparing: "de" matches "de/".
        // "nb" has no such folder and is caught by the table above, giving 20 and so "no/".
        if (code + "/" == entry.folder)
            return entry.primaryLanguage;
    }
    return 0;
}

}  // namespace

void Locale::SetCodePage(int page)
{
    codePage = page;
    // The platform layer is told as well, so that its typed text follows the same page.
    Platform::SetTextCodePage(page);
}

void Locale::ChooseLanguageFolder(const std::string& folder)
{
    useLanguageFolder = true;
    if (!folder.empty()) {
        languageFolder = folder;
        return;
    }
    std::string system = LanguageFolderFor(GetUserInterfaceLanguage());
    // English and unknown languages give an empty result here; the folder set earlier then stays,
    // though its use is already switched on.
    if (!system.empty())
        languageFolder = system;
}

int GetUserInterfaceLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        int primary = PrimaryLanguageOf(LanguageCode(value));
        // The first non-empty variable decides, even when its language is unknown: LC_ALL=xx gives
        // 0 without a look at LANG. The test on primary avoids returning a bare sublanguage of
        // 0x400.
        return primary ? primary | kDefaultSublanguage : 0;
    }
    return 0;
}

std::string LanguageFolderFor(int languageId)
{
    for (const auto& entry : kLanguageFolders) {
        // Regional variants share a folder, since only the low bits count: 0x0C07 & 0x3FF is 7, so
        // it gives "de/".
        if (entry.primaryLanguage == (languageId & kPrimaryLanguageMask))
            return entry.folder;
    }
    return std::string();
}

}  // namespace Core
