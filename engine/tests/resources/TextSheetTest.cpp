/*
 * Checks how text sheets become texts, from the XML of a workbook or an OpenDocument archive to
 * what the resource manager hands out. Small builders assemble the markup, which is either written
 * to a temporary folder and loaded through the manager or parsed and given directly to the row
 * readers. In both forms the header row decides which column holds the current language, so most
 * cases turn on counting columns correctly. The manager and the locale are global, so tests have
 * to leave them cleared and set to English.
 */
#include "core/text/Locale.h"
#include "resources/ResourceManager.h"
#include "resources/TextSheet.h"
#include "render/text/TText.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TestSupport::TempDir;
using TestSupport::WriteWholeFile;

// The attributes are put right behind the element name, so they must begin with a space, as in "
// ss:Index=\"5\"". The data goes in unescaped.
std::string Cell(const std::string& data, const std::string& attributes = "")
{
    return "<Cell" + attributes + "><Data ss:Type=\"String\">" + data + "</Data></Cell>";
}

// The worksheet argument is the element's name, with or without a prefix, so that tests can cover
// both spellings.
std::string Workbook(const std::string& rows, const std::string& worksheet = "ss:Worksheet")
{
    return "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<" +
           worksheet + " ss:Name=\"Texts\"><Table>" + rows + "</Table></" + worksheet + "></Workbook>\n";
}

// English is the fourth column here. A row built to go with this header needs three cells before
// its English text, even if they are empty.
std::string Header()
{
    return "<Row>" + Cell("id") + Cell("style") + Cell("German") + Cell("English") + "</Row>";
}

// Builds one cell, however many paragraphs it holds. Nothing is escaped, so a paragraph can carry
// markup such as text:s; a single empty string gives a cell that is empty but still takes up its
// column.
std::string Paragraphs(const std::vector<std::string>& paragraphs)
{
    std::string cell = "<table:table-cell>";
    for (const std::string& p : paragraphs)
        cell += "<text:p>" + p + "</text:p>";
    return cell + "</table:table-cell>";
}

// The namespaces are bound to the short names "o", "t" and "x", so these sheets can only be read
// by their prefixed element names.
std::string Content(const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\">"
           "<office:body><office:spreadsheet><table:table table:name=\"Texts\">" +
           rows + "</table:table></office:spreadsheet></office:body></office:document-content>\n";
}

// Text sheets read in a temporary folder, in the language "English".
class TextSheets : public ::testing::Test {
protected:
    void SetUp() override { Core::locale.SetLanguage("English"); }
    // Texts left behind would make the next test's plain load keep them, and a test may have
    // changed the language.
    void TearDown() override
    {
        Core::resourceManager.ClearTexts();
        Core::locale.SetLanguage("English");
    }

    // A missing id also yields an empty string here, so tests that must tell missing from empty
    // use HasText.
    std::string Text(const std::string& id) { return Core::resourceManager.GetText(id)->GetPlainText(); }

    // Writes content.xml into the archive name.ods.
    void WriteOds(const std::string& name, const std::string& content)
    {
        WriteWholeFile(dir.File("content.xml"), content);
        // Needs a zip program on the machine. A failed assertion only leaves this helper, not the
        // calling test, whose own load then fails as well.
        ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && zip -q " + name + ".ods content.xml").c_str()), 0);
    }

    // The folder switch depends on dir and is declared after it, so it is undone first, while the
    // temporary folder still exists.
    TempDir dir;
    TestSupport::ScopedCurrentFolder folder{dir.Path()};
};

TEST_F(TextSheets, TheWorkbookFormPicksTheColumnOfTheLanguage)
{
    // Three kinds of row: "yes" is complete, "empty" ends before the English column and still
    // declares an empty text, and the last has a text but no id and is skipped.
    WriteWholeFile("Texts.xml",
                   Workbook(Header() + "<Row>" + Cell("yes") + Cell("") + Cell("Ja") + Cell("Yes") + "</Row>" +
                            "<Row>" + Cell("empty") + Cell("") + Cell("Leer") + "</Row>" + "<Row>" + Cell("") +
                            Cell("") + Cell("") + Cell("no id") + "</Row>"));
    EXPECT_FALSE(Core::resourceManager.LoadOdsTexts("Texts.xml", false));  // no content document
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
    EXPECT_EQ(Text("yes"), "Yes");
    EXPECT_TRUE(Core::resourceManager.HasText("empty"));
    EXPECT_EQ(Text("empty"), "");
    EXPECT_FALSE(Core::resourceManager.HasText(""));

    // The language is applied while loading, so a change takes effect only with a new load.
    // Without clearing first, the plain load would keep the English "yes".
    Core::resourceManager.ClearTexts();
    Core::locale.SetLanguage("German");
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
    EXPECT_EQ(Text("yes"), "Ja");
}

TEST_F(TextSheets, AnIndexGivesACellItsColumnAndTheNextCountOnFromIt)
{
    std::vector<Core::TextSheetRow> rows;
    // Indexes count from 1. The header puts "English" in column 5; in the next row "x" is moved to
    // column 4, so "Hello", which has no index, follows in column 5 and is the text that is read.
    std::string xml = Workbook("<Row>" + Cell("id") + Cell("English", " ss:Index=\"5\"") + "</Row><Row>" + Cell("a") +
                                   Cell("x", " ss:Index=\"4\"") + Cell("Hello") + "</Row>",
                               "Worksheet");
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it writes into the buffer, and its nodes point there. The string
    // must therefore be modifiable and must outlive the document.
    document.parse<0>(xml.data());
    ASSERT_TRUE(Core::ReadWorkbookTextSheet(document, "English", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[0].text, "Hello");
}

TEST_F(TextSheets, TheStyleColumnAppliesAttributesToTheText)
{
    // The style cell holds pairs of name and value separated by a space, and each must reach the
    // style of the text.
    WriteWholeFile("Texts.xml", Workbook(Header() + "<Row>" + Cell("big") + Cell("scale=2 align=left") + Cell("") +
                                         Cell("Big") + "</Row>"));
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
    const TextStyle& style = Core::resourceManager.GetText("big")->GetStyle();
    EXPECT_FLOAT_EQ(style.xScale, 2.0f);
    EXPECT_EQ(style.hAlign, kTextLeft);
}

TEST_F(TextSheets, AMissingLanguageColumnLoadsNothing)
{
    LogCapture log;
    // The header has only German and English. The id column alone is not enough: without the
    // language's column the load fails and declares no ids.
    Core::locale.SetLanguage("French");
    WriteWholeFile("Texts.xml", Workbook(Header() + "<Row>" + Cell("yes") + "</Row>"));
    EXPECT_FALSE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
    EXPECT_FALSE(Core::resourceManager.HasText("yes"));
    EXPECT_NE(log.Text().find("Unknown language French"), std::string::npos);
}

TEST_F(TextSheets, AMissingTextIsLoggedAndEmpty)
{
    LogCapture log;
    // A missing id gives an empty text object, not null, so a caller can use the result directly;
    // only the log tells of the miss.
    std::shared_ptr<TText> text = Core::resourceManager.GetText("nowhere");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPlainText(), "");
    EXPECT_NE(log.Text().find("Not found text: nowhere"), std::string::npos);
}

TEST_F(TextSheets, LoadingTwiceKeepsTheFirstTextsAndReloadingReplacesThem)
{
    LogCapture log;
    WriteWholeFile("Texts.xml", Workbook(Header() + "<Row>" + Cell("a") + Cell("") + Cell("") + Cell("one") + "</Row>"));
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
    // This pointer is held across the reload. The reload puts a new object in the manager and
    // leaves the old one unchanged, so code that keeps a text has to fetch it again to see the new
    // wording.
    std::shared_ptr<TText> held = Core::resourceManager.GetText("a");
    WriteWholeFile("Texts.xml", Workbook(Header() + "<Row>" + Cell("a") + Cell("") + Cell("") + Cell("two") + "</Row>"));
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
    EXPECT_EQ(Text("a"), "one");
    EXPECT_NE(log.Text().find("Text resource 'a' already loaded"), std::string::npos);
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Texts.xml", true));
    EXPECT_EQ(Text("a"), "two");
    EXPECT_EQ(held->GetPlainText(), "one");  // a holder keeps the old text
}

TEST_F(TextSheets, TheOpenDocumentFormComesFromTheArchiveBesideTheName)
{
    // The repeated empty cell stands for columns 2 to 4, which puts "English" in column 5. The
    // data row uses the same repeat, so its text lands there too.
    WriteOds("Texts", Content("<table:table-row>" + Paragraphs({"id"}) +
                              "<table:table-cell table:number-columns-repeated=\"3\"/>" + Paragraphs({"English"}) +
                              "</table:table-row><table:table-row>" + Paragraphs({"two"}) +
                              "<table:table-cell table:number-columns-repeated=\"3\"/>" +
                              Paragraphs({"Hello", "Wo<text:s text:c=\"3\"/>rld<text:s/>!"}) +
                              "</table:table-row>"));
    ASSERT_TRUE(Core::resourceManager.LoadOdsTexts("Texts.xml", false));
    // Paragraphs are joined with a line break. A text:s element gives as many spaces as its count,
    // three after "Wo", and one when it has no count, before the exclamation mark.
    EXPECT_EQ(Core::resourceManager.GetText("two")->GetSource(), "Hello\nWo   rld !");
}

TEST_F(TextSheets, AnUnreadableOrDamagedSheetLoadsNothing)
{
    LogCapture log;
    EXPECT_FALSE(Core::resourceManager.LoadOdsTexts("Missing.xml", false));
    EXPECT_FALSE(Core::resourceManager.LoadExcelTexts("Missing.xml", false));
    WriteWholeFile("Broken.xml", "<Workbook><ss:Worksheet><Table><Row>");
    EXPECT_FALSE(Core::resourceManager.LoadExcelTexts("Broken.xml", false));
    EXPECT_NE(log.Text().find("Text sheet \"Broken.xml\""), std::string::npos);
    WriteWholeFile("Damaged.ods", "not a zip");
    // The name given ends in ".xml", but the archive beside it is what gets opened, so the log has
    // to name "Damaged.ods".
    EXPECT_FALSE(Core::resourceManager.LoadOdsTexts("Damaged.xml", false));
    EXPECT_NE(log.Text().find("Text sheet \"Damaged.ods\""), std::string::npos);
}

// As the script's LoadText tries a sheet: the open document form first,
// then the workbook. An empty or foreign file is told once, with its name.
TEST_F(TextSheets, AnEmptyOrForeignSheetLoadsNothingAndIsToldInOneLogLine)
{
    // An empty file, a foreign root element, and a workbook whose worksheet has no table.
    for (const char* contents : {"", "<Other/>", "<Workbook><ss:Worksheet/></Workbook>"}) {
        SCOPED_TRACE(std::string("\"") + contents + "\"");
        // A new capture for each round, so that the count below covers this file only.
        LogCapture log;
        WriteWholeFile("Texts.xml", contents);
        EXPECT_FALSE(Core::resourceManager.LoadOdsTexts("Texts.xml", false));
        EXPECT_FALSE(Core::resourceManager.LoadExcelTexts("Texts.xml", false));
        const std::string text = log.Text();
        const std::string told = "Text sheet \"Texts.xml\"";
        EXPECT_NE(text.find(told), std::string::npos) << text;
        // The first and the last occurrence are at the same place, so the name was logged once
        // across both attempts.
        EXPECT_EQ(text.find(told), text.rfind(told)) << "told once: " << text;
    }
}

TEST_F(TextSheets, AHugeRepeatCountEndsAtTheLastColumnRead)
{
    std::vector<Core::TextSheetRow> rows;
    // The language is in column 3, and the repeated cell covers column 2 and everything after it.
    // Reading can stop at column 3 with an empty text; expanding two billion cells would exhaust
    // time or memory.
    std::string xml = Content("<table:table-row>" + Paragraphs({"id"}) + Paragraphs({"s"}) + Paragraphs({"English"}) +
                              "</table:table-row><table:table-row>" + Paragraphs({"x"}) +
                              "<table:table-cell table:number-columns-repeated=\"2000000000\"/>"
                              "</table:table-row>");
    rapidxml::xml_document<> document;
    document.parse<0>(xml.data());
    ASSERT_TRUE(Core::ReadOdsTextSheet(document, "English", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "x");
    EXPECT_EQ(rows[0].text, "");
}

// Counts in a sheet stop at what a spreadsheet row can hold: huge repeats,
// indexes and space counts neither overflow nor run for minutes.
TEST_F(TextSheets, CountsStopAtWhatARowCanHold)
{
    // The largest 32-bit signed integer: adding even 1 to it in an int overflows.
    const std::string huge = "2147483647";
    const std::string repeated = "<table:table-cell table:number-columns-repeated=\"" + huge + "\"/>";
    const std::string spaces = "<text:s text:c=\"200000000\"/>";
    std::vector<Core::TextSheetRow> rows;
    std::string ods = Content("<table:table-row>" + Paragraphs({"id"}) + Paragraphs({"s"}) + Paragraphs({"English"}) +
                              "</table:table-row><table:table-row>" + Paragraphs({"x"}) + Paragraphs({""}) +
                              Paragraphs({"a" + spaces + "b" + spaces}) + "</table:table-row>");
    rapidxml::xml_document<> odsDocument;
    odsDocument.parse<0>(ods.data());
    ASSERT_TRUE(Core::ReadOdsTextSheet(odsDocument, "English", rows));
    ASSERT_EQ(rows.size(), 1u);
    // Spaces fill the cell up to its longest text; the text itself is kept.
    EXPECT_EQ(rows[0].text, "a" + std::string(Core::kMaxCellText - 1, ' ') + "b");

    LogCapture log;
    rows.clear();
    // Two huge repeats stand between "id" and "English". Their sum does not fit in an int, and the
    // language column ends up too far out to be found, which is reported like a missing language.
    std::string wide = Content("<table:table-row>" + Paragraphs({"id"}) + repeated + repeated +
                               Paragraphs({"English"}) + "</table:table-row>");
    rapidxml::xml_document<> wideDocument;
    wideDocument.parse<0>(wide.data());
    EXPECT_FALSE(Core::ReadOdsTextSheet(wideDocument, "English", rows));  // beyond the widest row
    EXPECT_NE(log.Text().find("Unknown language English"), std::string::npos);

    rows.clear();
    // The text is in column 4, before the huge index, and must survive it. The cell after "far"
    // would be one past the largest int, so counting on from there must not overflow.
    std::string workbook = Workbook(Header() + "<Row>" + Cell("y") + Cell("") + Cell("") + Cell("Yes") +
                                    Cell("far", " ss:Index=\"" + huge + "\"") + Cell("next") + "</Row>");
    rapidxml::xml_document<> workbookDocument;
    workbookDocument.parse<0>(workbook.data());
    ASSERT_TRUE(Core::ReadWorkbookTextSheet(workbookDocument, "English", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "Yes");
}

// What a spreadsheet program writes: a merged cell followed by the cells it
// covers, and text with formatted runs in both forms.
TEST_F(TextSheets, MergedCellsAndFormattedRunsKeepTheirTexts)
{
    // The covered cell counts as column 2 of the merged row, so "Hello" is in column 3 under
    // "English". Skipping it would shift "Hello" into the style column, and counting the span as
    // well would push it to column 4.
    WriteOds("Texts", Content("<table:table-row>" + Paragraphs({"id"}) + Paragraphs({"style"}) +
                              Paragraphs({"English"}) + "</table:table-row><table:table-row>" +
                              "<table:table-cell table:number-columns-spanned=\"2\"><text:p>merged</text:p>"
                              "</table:table-cell><table:covered-table-cell/>" +
                              Paragraphs({"Hello"}) + "</table:table-row><table:table-row>" + Paragraphs({"run"}) +
                              Paragraphs({""}) +
                              Paragraphs({"Some <text:span text:style-name=\"T1\">bold<text:s text:c=\"2\"/>"
                                          "run</text:span> end"}) +
                              "</table:table-row>"));
    ASSERT_TRUE(Core::resourceManager.LoadOdsTexts("Texts.xml", false));
    EXPECT_EQ(Core::resourceManager.GetText("merged")->GetSource(), "Hello");
    EXPECT_EQ(Core::resourceManager.GetText("run")->GetSource(), "Some bold  run end");

    Core::resourceManager.ClearTexts();
    // Here the data element has a prefix and holds formatted runs. The text inside the nested
    // elements is joined in order with the text around them, and the formatting itself is dropped.
    WriteWholeFile("Excel.xml",
                   Workbook(Header() + "<Row>" + Cell("bold") + Cell("") + Cell("") +
                            "<Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">Some "
                            "<B>bold</B> and <Font html:Color=\"#FF0000\">red</Font> word</ss:Data></Cell></Row>"));
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts("Excel.xml", false));
    EXPECT_EQ(Core::resourceManager.GetText("bold")->GetSource(), "Some bold and red word");
}

}  // namespace

namespace {

TEST(SampleTexts, EveryTextIsThereInEnglishAndGerman)
{
    // The sample sheet is found through the environment, so the test fails at once when the
    // variable is not set.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string sheet = std::string(source) + "/data/Texts.xml";
    for (const char* language : {"English", "German"}) {
        LogCapture log;
        Core::locale.SetLanguage(language);
        ASSERT_TRUE(Core::resourceManager.LoadExcelTexts(sheet, false)) << language;
        // An id that is missing gives an empty text, so this one check catches both a missing
        // entry and one left blank in the language.
        for (const char* id : {"Welcome", "Hello", "Score", "Money", "FeedFish", "Continue", "Quit", "Greeting"})
            EXPECT_FALSE(Core::resourceManager.GetText(id)->GetSource().empty()) << language << " " << id;
        // These are pieces of messages that the loader and the lookup write. A message does not
        // always make a load fail, so the log is searched as well.
        for (const char* fault : {"Not found text", "syntax error", "already loaded", "Unknown"})
            EXPECT_EQ(log.Text().find(fault), std::string::npos) << language << ": " << fault;
        // Without this, the German round would keep the English texts and log them as already
        // loaded.
        Core::resourceManager.ClearTexts();
    }
    Core::locale.SetLanguage("English");
}

}  // namespace
