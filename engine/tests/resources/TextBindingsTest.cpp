/*
 * Drives the script functions LoadText, ReloadText and ClearTexts with a small workbook and reads
 * the outcome from the global resource manager. A plain load keeps a text that is already held,
 * while a reload replaces it. The manager and the locale are shared by the whole process, so the
 * fixture chooses the language before each test and clears the texts afterwards.
 */
#include "fixtures/LuaFixture.h"

#include "app/EngineBindings.h"
#include "core/text/Locale.h"
#include "resources/ResourceManager.h"
#include "render/text/TText.h"
#include "support/TempDir.h"

#include <string>

namespace {

// The empty cell holds the place of the style column; without it the text would not stand under
// "English".
std::string Sheet(const std::string& english)
{
    return "<Workbook><Worksheet><Table>"
           "<Row><Cell><Data>id</Data></Cell><Cell><Data>style</Data></Cell><Cell><Data>English</Data></Cell></Row>"
           "<Row><Cell><Data>hello</Data></Cell><Cell/><Cell><Data>" +
           english + "</Data></Cell></Row></Table></Worksheet></Workbook>";
}

class TextBindings : public EngineLuaTest {
protected:
    void SetUp() override
    {
        EngineLuaTest::SetUp();
        Core::locale.SetLanguage("English");
    }
    void TearDown() override
    {
        Core::resourceManager.ClearTexts();
        LuaTest::TearDown();
    }

    std::string Hello() { return Core::resourceManager.GetText("hello")->GetPlainText(); }
};

// The office XML workbook has no ".ods" beside it: LoadText falls back to
// the workbook reader.
TEST_F(TextBindings, ScriptsLoadReloadAndClearTextSheets)
{
    const std::string file = dir.File("Texts.xml");
    TestSupport::WriteWholeFile(file, Sheet("Hello"));
    ASSERT_EQ(Run("LoadText('" + file + "')"), "");
    EXPECT_EQ(Hello(), "Hello");
    // The file changes before the second LoadText, so "Hello" below shows that the held text was
    // kept.
    TestSupport::WriteWholeFile(file, Sheet("Hi"));
    ASSERT_EQ(Run("LoadText('" + file + "')"), "");
    EXPECT_EQ(Hello(), "Hello");
    ASSERT_EQ(Run("ReloadText('" + file + "')"), "");
    EXPECT_EQ(Hello(), "Hi");
    ASSERT_EQ(Run("ClearTexts()"), "");
    EXPECT_FALSE(Core::resourceManager.HasText("hello"));
}

}  // namespace
