/*
 * Checks the steps by which the engine settles on a language: environment variables give a numeric
 * language id, the id gives a folder name, and a Locale object keeps the folder that was chosen.
 * Tests that read the system language set it through the LocaleTest fixture, because the
 * environment belongs to the whole process.
 */
#include "core/text/Locale.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

class LocaleTest : public ::testing::Test {
protected:
    // Sets the user-interface language the way a desktop session does.
    void SetSystemLanguage(const char* lang)
    {
        // These two take precedence over LANG, so a value left from the machine running the tests
        // would hide the one set here.
        environment.Unset("LC_ALL");
        environment.Unset("LC_MESSAGES");
        environment.Set("LANG", lang);
    }

    TestSupport::ScopedEnvironment environment;
};

TEST(LanguageFolderFor, PrimaryLanguageSelectsTheFolder)
{
    // The low ten bits of an id are the primary language and the rest the regional variant: 0x0407
    // and 0x0c07 share 0x07 and so "de/". An empty folder stands both for English and for a
    // language without a folder.
    const struct {
        int id;
        const char* folder;
    } cases[] = {
        {0x0419, "ru/"}, {0x0409, ""},   {0x0809, ""},    {0x0407, "de/"}, {0x0c07, "de/"}, {0x0401, "ar/"},
        {0x0416, "pt/"}, {0x0414, "no/"}, {0x0814, "no/"}, {0x0424, "sl/"}, {0x0422, "uk/"}, {0x0415, "pl/"},
        {0x0403, ""},    {0x0000, ""},    {0x0425, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::LanguageFolderFor(c.id), c.folder) << std::hex << c.id;
}

TEST_F(LocaleTest, UserInterfaceLanguageComesFromTheEnvironment)
{
    // The territory does not count: de_AT gives 0x0407 and not 0x0c07. "C" and "POSIX" count as
    // English, while an unknown or empty name gives 0.
    const struct {
        const char* lang;
        int id;
    } cases[] = {
        {"ru_RU.UTF-8", 0x0419}, {"en_US.UTF-8", 0x0409}, {"C", 0x0409},      {"POSIX", 0x0409},
        {"de_AT@euro", 0x0407},  {"nb_NO.UTF-8", 0x0414}, {"he_IL", 0x040D},  {"zh_CN.GB18030", 0x0404},
        {"tlh", 0},              {"", 0},
    };
    for (const auto& c : cases) {
        SetSystemLanguage(c.lang);
        EXPECT_EQ(Core::GetUserInterfaceLanguage(), c.id) << c.lang;
    }
}

TEST_F(LocaleTest, LcAllWinsOverLcMessagesOverLang)
{
    // Each step leaves the weaker variables set, so the stronger one has to win and not merely be
    // the only one present.
    SetSystemLanguage("fr_FR.UTF-8");
    environment.Set("LC_MESSAGES", "it_IT.UTF-8");
    EXPECT_EQ(Core::GetUserInterfaceLanguage(), 0x0410);
    environment.Set("LC_ALL", "sv_SE.UTF-8");
    EXPECT_EQ(Core::GetUserInterfaceLanguage(), 0x041D);
}

TEST_F(LocaleTest, ChooseLanguageFolderFromTheSystemOrGiven)
{
    SetSystemLanguage("ru_RU.UTF-8");
    Core::Locale russian;
    // No folder is in use before ChooseLanguageFolder is called, whatever the system language is.
    EXPECT_FALSE(russian.UsesLanguageFolder());
    russian.ChooseLanguageFolder("");
    EXPECT_TRUE(russian.UsesLanguageFolder());
    EXPECT_EQ(russian.GetLanguageFolder(), "ru/");

    Core::Locale given;
    given.ChooseLanguageFolder("de/");  // an explicit folder wins over the system language
    EXPECT_EQ(given.GetLanguageFolder(), "de/");

    SetSystemLanguage("en_US.UTF-8");
    Core::Locale english;
    english.ChooseLanguageFolder("");
    // True although the folder is empty: it tells that a choice was made, not that there is a
    // folder.
    EXPECT_TRUE(english.UsesLanguageFolder());
    EXPECT_EQ(english.GetLanguageFolder(), "");
    given.ChooseLanguageFolder("");  // English keeps the folder there was
    EXPECT_EQ(given.GetLanguageFolder(), "de/");
}

TEST(Locale, DefaultsAndAccessors)
{
    Core::Locale locale;
    EXPECT_EQ(locale.GetLanguage(), "English");
    EXPECT_EQ(locale.GetCodePage(), 0);
    EXPECT_FALSE(locale.IsWrapAnyCharacter());
    EXPECT_EQ(locale.GetLanguageFolder(), "");
    // Each new value differs from its default, so a setter without effect would be noticed.
    locale.SetLanguage("Russian");
    locale.SetCodePage(1251);
    locale.SetWrapAnyCharacter(true);
    EXPECT_EQ(locale.GetLanguage(), "Russian");
    EXPECT_EQ(locale.GetCodePage(), 1251);
    EXPECT_TRUE(locale.IsWrapAnyCharacter());
}

}  // namespace
