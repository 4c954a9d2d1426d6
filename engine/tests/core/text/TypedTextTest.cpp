// Typed characters from the window's text event to the engine's text: one
// byte of the locale's code page each, turned into UTF-8 by ConvertToUtf8.
#include "core/text/Locale.h"
#include "core/text/Utf8.h"
#include "platform/CodePage.h"
#include "platform/EventTranslation.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What an edit box makes of the text the player typed: each character
// message's code as one byte of the locale's code page.
std::string TypeAndConvert(const char* typed)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, typed);
    std::vector<Platform::WindowMessage> messages;
    Platform::TranslateEvent(event, messages);
    std::string text;
    for (const Platform::WindowMessage& message : messages) {
        EXPECT_EQ(message.message, Platform::WM_CHAR);
        EXPECT_LT(message.wParam, 256u) << "one byte per character message";
        text += Core::ConvertToUtf8(std::string(1, static_cast<char>(message.wParam)), Core::locale.GetCodePage());
    }
    return text;
}

class TypedText : public ::testing::Test {
protected:
    void TearDown() override { Core::locale.SetCodePage(savedCodePage); }

    TestSupport::ScopedEnvironment environment;
    int savedCodePage = Core::locale.GetCodePage();
};

TEST_F(TypedText, ReachesTheGameInTheLanguagesOwnCodePage)
{
    struct Case {
        const char* locale;
        const char* typed;
        int systemCodePage;
    } cases[] = {
        {"de_DE.UTF-8", "\xC3\xA4", 1252},  // ä
        {"ru_RU.UTF-8", "\xD1\x8F", 1251},  // я
        {"fr_FR", "\xC3\xA9t\xC3\xA9", 1252},
        {"C", "ok", 1252},
    };
    for (const Case& c : cases) {
        environment.Set("LC_ALL", c.locale);
        Core::locale.SetCodePage(0);
        EXPECT_EQ(Platform::SystemCodePage(), c.systemCodePage) << c.locale;
        EXPECT_EQ(TypeAndConvert(c.typed), c.typed) << c.locale;
    }
}

TEST_F(TypedText, ASettingsCodePageWinsAndCharactersItLacksAreDropped)
{
    environment.Set("LC_ALL", "de_DE.UTF-8");
    Core::locale.SetCodePage(1251);
    EXPECT_EQ(TypeAndConvert("\xD1\x8F\xC3\xA4!"), "\xD1\x8F!");  // я kept, ä dropped
    Core::locale.SetCodePage(1252);
    EXPECT_EQ(TypeAndConvert("\xD1\x8F\xC3\xA4!"), "\xC3\xA4!");
}

}  // namespace
