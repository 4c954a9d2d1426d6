/*
 * Picks a code page from the language of the locale and turns UTF-8 text into that page's bytes
 * through iconv. A page number becomes an iconv name in CodePageName, where 0 is first resolved by
 * SystemCodePage, and EncodeToCodePage then converts one character at a time, so that a character
 * the page lacks costs only itself. The page for typed text is one atomic number that the setter
 * and the getter share.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cctype>
#include <cstdlib>

namespace Platform {

namespace {

const struct {
    const char* language;
    int codePage;
} kCodePages[] = {
    {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"hr", 1250}, {"sk", 1250}, {"sl", 1250},
    {"ru", 1251}, {"bg", 1251}, {"uk", 1251}, {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"iw", 1255},
    {"ar", 1256}, {"ja", 932},  {"zh", 936},  {"ko", 949},
};

constexpr int kWesternCodePage = 1252;

std::atomic<int> textCodePage{0};

// "ru_RU.UTF-8@euro" gives "ru".
std::string LanguageCode(const char* localeName)
{
    std::string code;
    for (const char* c = localeName; *c && *c != '_' && *c != '.' && *c != '@'; ++c)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return code;
}

// The bytes of one character in the code page; empty when it has none.
std::string EncodeCharacter(iconv_t converter, const std::string& character)
{
    char buffer[8];
    char* in = const_cast<char*>(character.data());
    std::size_t inLeft = character.size();
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // Puts the converter back in its initial state, since it is reused for every character and an
    // earlier one may have failed halfway.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // The second call writes out whatever the converter still holds back, such as the bytes that
    // end a shift state.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::string();
    return std::string(buffer, sizeof buffer - outLeft);
}

// The length of the UTF-8 character whose lead byte this is (1 for a stray byte).
std::size_t CharacterLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

int SystemCodePage()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to the empty string counts as not set, and the next one is asked.
        if (!value || !*value)
            continue;
        const std::string language = LanguageCode(value);
        for (const auto& entry : kCodePages)
            if (language == entry.language)
                return entry.codePage;
        // The first variable that is set decides alone: LC_ALL=fr_FR with LANG=ru_RU gives 1252,
        // not 1251.
        return kWesternCodePage;
    }
    return kWesternCodePage;
}

std::string CodePageName(int codePage)
{
    if (codePage == 0)
        codePage = SystemCodePage();
    if (codePage == 65001)
        return "UTF-8";
    // For example, 28592 gives "ISO-8859-2".
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    if (codePage == 20866)
        return "KOI8-R";
    return "CP" + std::to_string(codePage);
}

int TextCodePage()
{
    return textCodePage;
}

void SetTextCodePage(int codePage)
{
    textCodePage = codePage;
}

std::string EncodeToCodePage(const std::string& utf8, int codePage)
{
    iconv_t converter = iconv_open(CodePageName(codePage).c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string();
    std::string encoded;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = CharacterLength(static_cast<unsigned char>(utf8[i]));
        encoded += EncodeCharacter(converter, utf8.substr(i, length));
        i += length;
    }
    iconv_close(converter);
    return encoded;
}

}  // namespace Platform
