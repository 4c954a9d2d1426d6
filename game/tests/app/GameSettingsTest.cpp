/*
 * Checks how the program gets its start options: the attributes of the settings XML, the choice
 * between the common and the personal file, the accepted dump kinds and the command line.
 * ReadSettingsFiles picks a file in the current folder and returns its name and text, which
 * GameSettings::Parse turns into fields. Missing attributes are tolerated, while text that is not
 * well-formed raises an error. The local Parse helper supplies the required attributes, so a test
 * states just the optional ones it is about.
 */
#include "app/GameMain.h"
#include "app/GameSettings.h"

#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestSupport::WriteWholeFile;

// The attributes whose absence is logged belong here, so that tests on optional ones start from a
// complete element.
const char* const kRequired =
    R"(numOfSplashes="3" path=".." locale="en" textSpeed="1.5" codepage="1251" ignoreSpaces="1" )"
    R"(useCompressedData="0" devmode="true" minidumpType="MiniDumpNone" saveGfxFileInfo="0" speedUpLoading="1")";

GameSettings Parse(const std::string& extra)
{
    // XML allows an attribute once per element, so the extra text should not repeat a required
    // one.
    return GameSettings::Parse(std::string("<Settings ") + kRequired + " " + extra + "/>", "Settings.xml");
}

TEST(GameSettings, ReadsEveryAttributeWithItsForm)
{
    // Most optional flags get the opposite of their default, so a flag that was not read would
    // show. isCollectorsEdition and match3_only stay 0, because switching them on would force
    // extrasButton and match3Editor and hide whether those two are read.
    GameSettings s = Parse(R"(gameMode="ISpy" revision="r7" load_atlas="1" ispy_prefix="X" isCollectorsEdition="0" )"
                           R"(extras_button="1" SitePath="site" clearLog="0" match3_only="0" need_stat="1" )"
                           R"(match3_editor="1" show_end_mult="1" need_mtg="0")");
    EXPECT_EQ(s.numOfSplashes, 3);
    EXPECT_EQ(s.gameMode, "ISpy");
    EXPECT_EQ(s.revision, "r7");
    EXPECT_EQ(s.path, "..");
    EXPECT_EQ(s.locale, "en");
    EXPECT_FLOAT_EQ(s.textSpeed, 1.5f);
    EXPECT_EQ(s.codepage, 1251);
    EXPECT_TRUE(s.ignoreSpaces);
    EXPECT_FALSE(s.useCompressedData);
    EXPECT_TRUE(s.devmode);
    EXPECT_EQ(s.minidumpType, "MiniDumpNone");
    EXPECT_TRUE(s.loadAtlas);
    EXPECT_EQ(s.iSpyPrefix, "X");
    EXPECT_FALSE(s.saveGfxFileInfo);
    EXPECT_FALSE(s.isCollectorsEdition);
    EXPECT_TRUE(s.extrasButton);
    EXPECT_EQ(s.sitePath, "site");
    EXPECT_FALSE(s.clearLog);
    EXPECT_FALSE(s.match3Only);
    EXPECT_TRUE(s.needStat);
    EXPECT_TRUE(s.speedUpLoading);
    EXPECT_TRUE(s.match3Editor);
    EXPECT_TRUE(s.showEndMult);
    EXPECT_FALSE(s.needMtg);
}

TEST(GameSettings, DefaultsOfTheOptionalAttributes)
{
    GameSettings s = Parse("");
    EXPECT_EQ(s.gameMode, "Match3Mode");
    EXPECT_TRUE(s.needMtg) << "need_mtg absent reads as true";
    EXPECT_TRUE(s.clearLog) << "clearLog absent reads as true";
    EXPECT_FALSE(s.extrasButton);
    EXPECT_FALSE(s.loadAtlas);
    EXPECT_FALSE(s.isCollectorsEdition);
    EXPECT_FALSE(s.match3Only);
    EXPECT_FALSE(s.needStat);
    EXPECT_FALSE(s.match3Editor);
    EXPECT_FALSE(s.showEndMult);
    EXPECT_EQ(s.revision, "");
    EXPECT_EQ(s.iSpyPrefix, "");
}

TEST(GameSettings, DerivedFlagsAndValueForms)
{
    struct Case {
        const char* extra;
        bool extrasButton;
        bool match3Editor;
    };
    // Two flags can override others: the collector's edition turns the extras button on even
    // against extras_button="0", and match3_only does the same for the editor against
    // match3_editor="0".
    const Case cases[] = {
        {R"(isCollectorsEdition="1" extras_button="0")", true, false},
        {R"(extras_button="True")", false, false},  // only "true" and "1" are true
        {R"(match3_only="true")", false, true},
        {R"(match3_only="1" match3_editor="0")", false, true},
    };
    for (const Case& c : cases) {
        GameSettings s = Parse(c.extra);
        EXPECT_EQ(s.extrasButton, c.extrasButton) << c.extra;
        EXPECT_EQ(s.match3Editor, c.match3Editor) << c.extra;
    }

    // Numbers are read from the front as far as they go: "1251abc" gives 1251, while "x" and "a1"
    // have no leading digits and give 0. "yes" is not an accepted truth value. The missing
    // required attributes do not stop the parsing.
    GameSettings numbers = GameSettings::Parse(
        R"(<S numOfSplashes="x" textSpeed="a1" codepage="1251abc" speedUpLoading="yes"/>)", "Settings.xml");
    EXPECT_EQ(numbers.numOfSplashes, 0);
    EXPECT_FLOAT_EQ(numbers.textSpeed, 0.0f);
    EXPECT_EQ(numbers.codepage, 1251);
    EXPECT_FALSE(numbers.speedUpLoading);
}

TEST(GameSettings, AMissingRequiredAttributeIsLoggedAndReadsEmpty)
{
    LogCapture log;
    // Only one required attribute is present. The others read as empty text, and the log names
    // both the file and the attribute.
    GameSettings s = GameSettings::Parse(R"(<S numOfSplashes="2"/>)", "Settings.xml");
    EXPECT_EQ(s.path, "");
    EXPECT_EQ(s.minidumpType, "");
    EXPECT_NE(log.Text().find("\"Settings.xml\" has no \"path\""), std::string::npos) << log.Text();
}

TEST(GameSettings, AMalformedTextRaisesAnErrorNamingTheFile)
{
    // A tag that is not closed, a text without any element, and elements closed in the wrong
    // order.
    for (const char* text : {"<Settings numOfSplashes=\"2\"", "just text", "<a><b></a>"}) {
        try {
            GameSettings::Parse(text, "Settings_pers.xml");
            // Reached only if Parse returns normally, which is a failure for each of these texts.
            ADD_FAILURE() << text;
        } catch (const GameSettings::Error& error) {
            EXPECT_NE(std::string(error.what()).find("Settings_pers.xml"), std::string::npos) << error.what();
        }
    }
}

TEST(GameSettings, ThePersonalFileWinsWholeButNeedsTheCommonOne)
{
    TestSupport::TempDir dir;
    // ReadSettingsFiles takes no path and looks in the current folder, so the test has to move
    // there first.
    TestSupport::ScopedCurrentFolder folder(dir.Path());
    WriteWholeFile(dir.File("Settings_pers.xml"), R"(<S numOfSplashes="1"/>)");
    EXPECT_FALSE(ReadSettingsFiles().found) << "no Settings.xml: the program ends silently";

    // need_mtg="0" is placed in the common file alone and serves as a marker: true below means
    // that the personal file was read without merging, false that the common one was used.
    WriteWholeFile(dir.File("Settings.xml"), std::string("<S ") + kRequired + R"( need_mtg="0"/>)");
    SettingsFiles files = ReadSettingsFiles();
    ASSERT_TRUE(files.found);
    EXPECT_EQ(files.fileName, "Settings_pers.xml");
    GameSettings s = GameSettings::Parse(files.text, files.fileName);
    EXPECT_EQ(s.numOfSplashes, 1);
    EXPECT_TRUE(s.needMtg) << "an attribute only in Settings.xml is not seen";
    EXPECT_EQ(s.path, "");

    WriteWholeFile(dir.File("Settings_pers.xml"), "");
    files = ReadSettingsFiles();
    EXPECT_EQ(files.fileName, "Settings.xml") << "an empty personal file counts as absent";
    EXPECT_FALSE(GameSettings::Parse(files.text, files.fileName).needMtg);

    // Now both files exist but are empty, and an empty common file counts as missing too.
    WriteWholeFile(dir.File("Settings.xml"), "");
    EXPECT_FALSE(ReadSettingsFiles().found);
}

TEST(GameSettings, OnlyTheThreeDumpKindsAreAccepted)
{
    LogCapture log;
    for (const char* kind : {"MiniDumpWithDataSegs", "MiniDumpWithFullMemory", "MiniDumpNone"})
        EXPECT_EQ(ValidateMinidumpType(kind), kind);
    // Checked before the wrong kinds are tried, because the captured log keeps growing and would
    // then hold their errors.
    EXPECT_EQ(log.Text().find("INI-FILE ERROR"), std::string::npos);
    // The comparison is exact, so a known kind in lower case is refused like an unknown or empty
    // one, and all of them fall back to "MiniDumpNone".
    for (const char* kind : {"MiniDumpNormal", "", "minidumpnone"})
        EXPECT_EQ(ValidateMinidumpType(kind), "MiniDumpNone") << kind;
    EXPECT_NE(log.Text().find("INI-FILE ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>insufficient "
                              "minidumpType"),
              std::string::npos)
        << log.Text();
}

TEST(CommandLine, SwitchesAreExactAndTheLastModeWins)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string mode;
        bool speedUp, usual, screensaver;
        std::string rawText;
    };
    // The two loading switches are independent and can both be set. A switch in other letter case
    // or without its dash has no effect, yet it stays in rawText, which joins everything after the
    // program name with spaces.
    const Case cases[] = {
        {{"game", "-ISpyMode", "-Match3Mode"}, "Match3", false, false, false, "-ISpyMode -Match3Mode"},
        {{"game", "-ISpyMode"}, "ISpy", false, false, false, "-ISpyMode"},
        {{"game", "-speedUpLoading", "-usualLoading"}, "", true, true, false, "-speedUpLoading -usualLoading"},
        {{"game", "-screensaver", "-ispymode", "ISpyMode"}, "", false, false, true, "-screensaver -ispymode ISpyMode"},
        {{"game", "--mode=particles"}, "", false, false, false, "--mode=particles"},
        {{"game"}, "", false, false, false, ""},
    };
    for (const Case& c : cases) {
        CommandLine line = CommandLine::Read(c.arguments);
        EXPECT_EQ(line.mode, c.mode) << c.rawText;
        EXPECT_EQ(line.speedUpLoading, c.speedUp) << c.rawText;
        EXPECT_EQ(line.usualLoading, c.usual) << c.rawText;
        EXPECT_EQ(line.screensaver, c.screensaver) << c.rawText;
        EXPECT_EQ(line.rawText, c.rawText);
    }
}

}  // namespace
