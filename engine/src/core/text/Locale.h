#pragma once

#include <string>

namespace Core {

// The interface language, the folder of localised data, the code page of
// typed text and the text layout's line-wrapping mode. One process-wide
// instance, Core::locale, filled by the start-up code.
class Locale {
public:
    // Name of the interface language ("English" by default), as the text
    // sheets' column headers name it.
    std::string GetLanguage() const { return language; }
    void SetLanguage(const std::string& name) { language = name; }

    // Code page in which typed characters arrive (see ConvertToUtf8); 0 is
    // the system's single-byte code page of the language (1252 for the
    // western languages, 1251 for Russian, ...). The window's typed text
    // follows it.
    int GetCodePage() const { return codePage; }
    void SetCodePage(int page);

    // When set, the text layout may break a line between any two characters
    // and a plain space no longer counts as a space (setting "ignoreSpaces").
    bool IsWrapAnyCharacter() const { return wrapAnyCharacter; }
    void SetWrapAnyCharacter(bool wrap) { wrapAnyCharacter = wrap; }

    bool UsesLanguageFolder() const { return useLanguageFolder; }
    // The prefix (such as "ru/") put before a path to find its localised
    // version while the folder is in use; otherwise empty.
    std::string GetLanguageFolder() const { return useLanguageFolder ? languageFolder : std::string(); }
    // Puts the language folder in use: the given folder when not empty,
    // otherwise the folder of the user-interface language when the engine has
    // one for it (else the folder stays as it was).
    void ChooseLanguageFolder(const std::string& folder);

private:
    std::string language = "English";
    bool wrapAnyCharacter = false;
    int codePage = 0;
    bool useLanguageFolder = false;
    std::string languageFolder;
};

extern Locale locale;

// The user-interface language as a Windows language identifier (primary
// language in the low 10 bits, the default sublanguage above them: 0x0409
// English, 0x0419 Russian), taken from LC_ALL, LC_MESSAGES or LANG, the first
// one set ("ru_RU.UTF-8" gives 0x0419, "C" and "POSIX" English); 0 when none
// is set or the language is not one the engine knows.
int GetUserInterfaceLanguage();

// The language folder of a language identifier's primary language ("ru/" for
// 0x0419); empty for languages without one, English included.
std::string LanguageFolderFor(int languageId);

}  // namespace Core
