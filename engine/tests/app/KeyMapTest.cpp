/*
 * Loads small KeyMap.xml files into an Application and checks which script each key code ends up
 * with in keyScripts. The fixture makes a temporary folder the current one, and LoadKeyMap finds
 * the file there without being given a path. Errors are looked for in the captured log.
 */
#include "app/Application.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class KeyMapTest : public ::testing::Test {
protected:
    void Load(const std::string& keyMap)
    {
        TestSupport::WriteWholeFile(dir.File("KeyMap.xml"), keyMap);
        app.LoadKeyMap();
    }

    TestSupport::TempDir dir;
    // Declared ahead of app, so that the application is built and destroyed while the temporary
    // folder is current.
    TestSupport::ScopedCurrentFolder inDir{dir.Path()};
    LogCapture log;
    Core::Application app{1, false, nullptr};
};

TEST_F(KeyMapTest, KeysBindByTheirFirstCharacterWithinTheVirtualKeyRange)
{
    Load("<Keys>"
         "<Key key=\"A\" script=\"a()\"/>"
         "<Key key=\"a\" script=\"lower()\"/>"          // 97: outside 0..90
         "<Key key=\"5x\" script=\"five()\"/>"          // first character only
         "<Key key=\"\xC3\xA9\" script=\"accent()\"/>"  // non-ASCII lead byte
         "<Key key=\"Z\" script=\"first()\"/>"
         "<Key key=\"Z\" script=\"second()\"/>"        // later elements win
         "<Key key=\"B\" script=\"b()\"/>"
         "<Key key=\"B\"/>"                             // a missing script clears
         "<Other key=\"C\" script=\"c()\"/>"
         "</Keys>");
    EXPECT_EQ(app.keyScripts['A'], "a()");
    EXPECT_EQ(app.keyScripts['5'], "five()");
    EXPECT_EQ(app.keyScripts['Z'], "second()");
    EXPECT_EQ(app.keyScripts['B'], "");
    EXPECT_EQ(app.keyScripts['C'], "");
    EXPECT_EQ(app.keyScripts[0], "") << "an empty key text gives code 0";
}

TEST_F(KeyMapTest, AMissingKeyMapIsNormalAndABrokenOneIsLogged)
{
    // No file has been written yet, so this load finds nothing.
    app.LoadKeyMap();
    EXPECT_EQ(log.Text().find("KeyMap"), std::string::npos);
    // The Keys element is never closed, so the text is not well-formed XML, and even its complete
    // Key element binds nothing.
    Load("<Keys><Key key=\"A\" script=\"a()\">");
    EXPECT_NE(log.Text().find("Can't load KeyMap.xml!"), std::string::npos);
    EXPECT_EQ(app.keyScripts['A'], "");
}

}  // namespace
