/*
 * XML attribute readers and writers are tested here for rapidxml and TinyXML side by side,
 * followed by the loading of whole documents from disk. Readers are checked for what they give on
 * present, missing and malformed attributes, where a present but unreadable value is a different
 * case from an absent one. The document tests write files into a temporary folder and look at the
 * result, the HTML log, the error stream and the fault hook. Log, locale, current folder and hook
 * are shared by the whole process, so they have to be put back after use.
 */
#include "core/files/Files.h"
#include "core/text/Locale.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

using TestSupport::ReadWholeFile;
using TestSupport::TempDir;
using TestSupport::WriteWholeFile;

namespace {

// Each attribute stands for one kind of text: plain, empty, signed, zero-led, not a number, three
// spellings of a truth value and two notations of a colour.
const char* const kAttributes =
    R"(<item text="fish" empty="" int="42" negative="-12" leadingZero="05" float="2.5" abc="abc")"
    R"( yes="true" one="1" capital="True" colour="#10203040" parts="1;2"/>)";

// The same element in both parsers.
class XmlReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // rapidxml writes into the text it parses, so it gets its own copy, while TinyXML can read
        // the constant directly.
        rapidDocument.parse<0>(rapidText.data());
        node = rapidDocument.first_node();
        tinyDocument.Parse(kAttributes);
        element = tinyDocument.RootElement();
    }

    // The + 1 copies the terminating zero, which the parser needs to find the end.
    std::vector<char> rapidText = std::vector<char>(kAttributes, kAttributes + std::char_traits<char>::length(kAttributes) + 1);
    rapidxml::xml_document<> rapidDocument;
    // Points into the document and text above, so it is valid only as long as both stay untouched.
    const rapidxml::xml_node<>* node = nullptr;
    Xml::TiXmlDocument tinyDocument;
    Xml::TiXmlElement* element = nullptr;
};

TEST_F(XmlReadersTest, PresentAttributesReadTheSameInBothParsers)
{
    EXPECT_TRUE(Xml::HasAttribute(node, "int"));
    EXPECT_TRUE(Xml::TiHasAttribute(element, "int"));
    // Attribute names are matched with their letter case in both parsers.
    EXPECT_FALSE(Xml::HasAttribute(node, "Int"));
    EXPECT_FALSE(Xml::TiHasAttribute(element, "Int"));

    EXPECT_EQ(Xml::ReadString(node, "text"), "fish");
    EXPECT_EQ(Xml::TiReadString(element, "text"), "fish");
    struct IntCase {
        const char* name;
        int value;
    };
    // A present attribute never falls back to the default 7: empty text reads as 0, and in "05"
    // the leading zero already ends the number, which also gives 0.
    for (const IntCase& c : {IntCase{"int", 42}, IntCase{"negative", -12}, IntCase{"leadingZero", 0}, IntCase{"empty", 0}}) {
        EXPECT_EQ(Xml::ReadIntOr(node, c.name, 7), c.value) << c.name;
        EXPECT_EQ(Xml::TiReadIntOr(element, c.name, 7), c.value) << c.name;
    }
    // The "%d" reader: a leading zero does not end the number; no number gives 0.
    for (const IntCase& c : {IntCase{"int", 42}, IntCase{"negative", -12}, IntCase{"leadingZero", 5},
                             IntCase{"abc", 0}, IntCase{"none", 7}})
        EXPECT_EQ(Xml::ReadScannedIntOr(node, c.name, 7), c.value) << c.name;
    struct FloatCase {
        const char* name;
        float value;
    };
    for (const FloatCase& c : {FloatCase{"float", 2.5f}, FloatCase{"abc", 0.0f}, FloatCase{"empty", 0.0f}}) {
        EXPECT_EQ(Xml::ReadFloatOr(node, c.name, 7.0f), c.value) << c.name;
        EXPECT_EQ(Xml::TiReadFloatOr(element, c.name, 7.0f), c.value) << c.name;
    }
    struct BoolCase {
        const char* name;
        bool value;
    };
    // Only "1" and lower-case "true" count as true. The default is true, so a false result shows
    // that the attribute was really read.
    for (const BoolCase& c : {BoolCase{"yes", true}, BoolCase{"one", true}, BoolCase{"capital", false},
                              BoolCase{"int", false}, BoolCase{"empty", false}}) {
        EXPECT_EQ(Xml::ReadBoolOr(node, c.name, true), c.value) << c.name;
        EXPECT_EQ(Xml::TiReadBoolOr(element, c.name, true), c.value) << c.name;
    }
    // The text puts alpha last and the packed value puts it first, so 10 20 30 40 becomes 40 10 20
    // 30.
    EXPECT_EQ(Xml::ReadColorOr(node, "colour", Color()).ToARGB(), 0x40102030u);
    // Parts separated by semicolons are taken in order. The missing blue and alpha are filled with
    // FF, which gives FF 01 02 FF.
    EXPECT_EQ(Xml::ReadColor(node, "parts").ToARGB(), 0xFF0102FFu);
}

TEST_F(XmlReadersTest, MissingAttributesGiveTheDefaultOrTheZeroValue)
{
    EXPECT_EQ(Xml::ReadStringOr(node, "none", "x"), "x");
    EXPECT_EQ(Xml::TiReadStringOr(element, "none", "x"), "x");
    // An attribute that is there but empty counts as present, so the default is not used.
    EXPECT_EQ(Xml::ReadStringOr(node, "empty", "x"), "");
    EXPECT_EQ(Xml::ReadIntOr(node, "none", 7), 7);
    EXPECT_EQ(Xml::TiReadFloatOr(element, "none", 7.5f), 7.5f);
    EXPECT_TRUE(Xml::ReadBoolOr(node, "none", true));
    EXPECT_EQ(Xml::ReadColorOr(node, "none", Color::FromARGB(0x01020304)).ToARGB(), 0x01020304u);

    EXPECT_EQ(Xml::ReadString(node, "none"), "");
    EXPECT_EQ(Xml::TiReadInt(element, "none"), 0);
    EXPECT_EQ(Xml::ReadFloat(node, "none"), 0.0f);
    EXPECT_FALSE(Xml::TiReadBool(element, "none"));
    // For colours the value without a default is opaque white, not zero.
    EXPECT_EQ(Xml::ReadColor(node, "none").ToARGB(), 0xFFFFFFFFu);
    // A null node or element is treated like one that lacks the attribute.
    EXPECT_EQ(Xml::ReadIntOr(nullptr, "int", 7), 7);
    EXPECT_EQ(Xml::TiReadString(nullptr, "text"), "");
}

TEST_F(XmlReadersTest, OutParameterReadersLeaveTheValueWhenTheAttributeIsMissing)
{
    bool flag = true;
    EXPECT_FALSE(Core::ReadBoolFromElement(element, "none", flag));
    EXPECT_TRUE(flag);
    // The result tells whether the attribute exists, not whether its text made sense: "True" is
    // reported as found and still sets the flag to false.
    EXPECT_TRUE(Core::ReadBoolFromElement(element, "capital", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(Core::ReadBoolFromNode(node, "one", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(Core::ReadBoolFromNode(node, "none", flag));

    float value = 9.0f;
    EXPECT_FALSE(Core::ReadFloatFromElement(element, "none", value));
    EXPECT_EQ(value, 9.0f);
    // Text that is no number overwrites the old value with 0, while a missing attribute leaves it
    // alone.
    EXPECT_TRUE(Core::ReadFloatFromElement(element, "abc", value));
    EXPECT_EQ(value, 0.0f);

    int number = 3;
    EXPECT_FALSE(Core::ReadIntFromElement(element, "none", number));
    EXPECT_EQ(number, 3);
    // The same text gives 0 through the integer reader with a default, so the two readers are not
    // interchangeable for zero-led numbers.
    EXPECT_TRUE(Core::ReadIntFromElement(element, "leadingZero", number));
    EXPECT_EQ(number, 5) << "scanned as %d";

    std::string text = "kept";
    EXPECT_FALSE(ReadAttributeToString(element, "none", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(ReadAttributeToString(element, "empty", text));
    EXPECT_EQ(text, "");
}

// The checked readers of saved files take a number only when the whole text
// is one, hold it to its range, and name the element and the attribute of
// every value they do not take as it stands.
TEST(XmlCheckedReaders, TakeWholeNumbersInRangeAndLogEveryOtherValue)
{
    struct Case {
        const char* text;
        int wholeNumber;
        float number;
        bool logged;
    };
    // Both variables start at 7, so a 7 in a row means the text was refused. Numbers beyond the
    // range are held at its nearer end, as with 100 for the long row of digits. "1e30" is refused
    // as a whole number but held at 100 as a float. Spaces around a number are accepted without a
    // log entry.
    const Case cases[] = {
        {"42", 42, 42.0f, false},
        {" -7 ", -7, -7.0f, false},
        {"2.5", 7, 2.5f, true},
        {"99999999999999", 100, 100.0f, true},
        {"-99999999999999", -100, -100.0f, true},
        {"abc", 7, 7.0f, true},
        {"", 7, 7.0f, true},
        {"1e30", 7, 100.0f, true},
        {"1e30abc", 7, 7.0f, true},
        {"12abc", 7, 7.0f, true},
        {"nan", 7, 7.0f, true},
        {"inf", 7, 7.0f, true},
    };
    for (const Case& c : cases) {
        Xml::TiXmlElement element("itemInfo");
        element.SetAttribute("stage", c.text);
        int wholeNumber = 7;
        float number = 7.0f;
        // Both reads below share this capture, so a row counts as logged when either one
        // complains: "2.5" is fine as a float but not as a whole number.
        LogCapture log;
        // The result is true even for refused text, because it only says that the attribute is
        // present.
        EXPECT_TRUE(Xml::ReadCheckedAttribute(&element, "stage", wholeNumber, -100, 100)) << c.text;
        EXPECT_TRUE(Xml::ReadCheckedAttribute(&element, "stage", number, -100.0f, 100.0f)) << c.text;
        EXPECT_EQ(wholeNumber, c.wholeNumber) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        const std::string text = log.Text();
        EXPECT_EQ(text.find("Attribute \"stage\" of \"itemInfo\"") != std::string::npos, c.logged) << c.text;
        if (c.logged) {
            // The log has to quote the text as it stood in the element, not the value put in its
            // place.
            EXPECT_NE(text.find(std::string("is \"") + c.text + "\""), std::string::npos) << c.text;
        }
    }
    Xml::TiXmlElement bare("itemInfo");
    int untouched = 3;
    EXPECT_FALSE(Xml::ReadCheckedAttribute(&bare, "stage", untouched));
    EXPECT_EQ(untouched, 3);
    int wide = 0;
    bare.SetAttribute("id", "99999999999999");
    LogCapture log;
    // Without limits in the call, the range of int itself applies.
    EXPECT_TRUE(Xml::ReadCheckedAttribute(&bare, "id", wide));
    EXPECT_EQ(wide, INT_MAX) << "held at the int range, never wrapped";
}

TEST(XmlWriters, WritersFormatValuesAndKeepTheAttributeOrder)
{
    Xml::TiXmlElement element("item");
    Xml::TiWriteFloat(&element, "f", 2.0f);
    Xml::TiWriteInt(&element, "i", -15);
    Xml::TiWriteBool(&element, "b", false);
    Xml::TiWriteString(&element, "s", "text");
    // Writing an existing name again replaces its value in place, so "f" stays first in the
    // output.
    Xml::TiWriteFloat(&element, "f", 1.5f);
    Xml::TiXmlPrinter printer;
    // Stream printing leaves out line breaks and indentation, which lets the output be compared as
    // one string.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    EXPECT_EQ(printer.Str(), R"(<item f="1.500000" i="-15" b="false" s="text" />)");
    EXPECT_EQ(Xml::TiReadFloat(&element, "f"), 1.5f);
    EXPECT_FALSE(Xml::TiReadBoolOr(&element, "b", true));
    Xml::TiWriteBool(&element, "b", true);
    EXPECT_TRUE(Xml::TiReadBool(&element, "b"));
}

TEST(FloatToString, WritesAsADefaultStream)
{
    EXPECT_EQ(FloatToString(2.0f), "2");
    EXPECT_EQ(FloatToString(0.1f), "0.1");
    EXPECT_EQ(FloatToString(-3.14159274f), "-3.14159");
    // A default stream keeps six significant digits and switches to an exponent for large or small
    // values, so the text does not always read back as the same float. The attribute writer
    // differs, giving six fixed decimals.
    EXPECT_EQ(FloatToString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(FloatToString(0.00001f), "1e-05");
}

// Gives each test its own folder and log file. The locale and the current folder are saved while
// the fixture is constructed, before a test can change them, and are restored afterwards so that
// later tests start from the same state.
class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { Core::htmlLog.Open(dir.File("log.htm"), true); }
    void TearDown() override
    {
        Core::locale = savedLocale;
        Core::SetCurrentFolder(startFolder);
    }
    // Reads the file anew on each call, so it shows everything logged up to that moment.
    std::string Log() { return ReadWholeFile(dir.File("log.htm")); }

    TempDir dir;
    Core::Locale savedLocale = Core::locale;
    Xml::TiXmlDocument document;
    std::string startFolder = Core::GetCurrentDirectoryPath();
};

TEST_F(XmlDocumentTest, LoadsFromDiskInAnyLetterCase)
{
    WriteWholeFile(dir.File("Layer.xml"), "<Layer name=\"main\">\n<Widget/>\n</Layer>\n");
    // Differs from the name on disk in letter case and uses a backslash, yet the file has to be
    // found.
    ASSERT_TRUE(Core::LoadXmlDocument(document, dir.Path() + "\\layer.XML"));
    EXPECT_EQ(Xml::TiReadString(document.RootElement(), "name"), "main");
    // The document keeps the path as it was asked for, not as it is spelled on disk.
    EXPECT_EQ(document.ValueStr(), dir.Path() + "\\layer.XML");
}

TEST_F(XmlDocumentTest, MissingFileShowsFileNotFound)
{
    EXPECT_FALSE(Xml::TiOpenDocument(document, dir.File("missing.xml")));
    EXPECT_NE(Log().find("File not found : </B></Font><Font Size = 1 Color = Black Face = Verdana>" + dir.File("missing.xml")),
              std::string::npos)
        << Log();
}

TEST_F(XmlDocumentTest, ParseErrorShowsTheXmlBox)
{
    WriteWholeFile(dir.File("broken.xml"), "<Layer><Widget></Layer>");
    EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File("broken.xml")));
    EXPECT_NE(Log().find("XML : </B></Font><Font Size = 1 Color = Black Face = Verdana>" + dir.File("broken.xml") +
                         ": Error while parsing XML-file"),
              std::string::npos)
        << Log();
}

// Once the running game has its hook, a missing or broken file opens no box
// (a box says its caption and text on stderr too): the log and the hook get
// the file's name; without the hook the box is back.
TEST_F(XmlDocumentTest, WithTheDataFaultHookNoBoxOpensAndTheHookHearsEachFile)
{
    WriteWholeFile(dir.File("broken.xml"), "<Layer><Widget></Layer>");
    std::vector<std::string> told;
    // The hook holds a reference to a local vector, so it must be removed before the test ends.
    Core::SetDataFileFaultHook([&told](const std::string& text) { told.push_back(text); });
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File("broken.xml")));
    EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File("missing.xml")));
    const std::string boxes = ::testing::internal::GetCapturedStderr();
    // Passing null removes the hook, which the last part of the test relies on to see the box
    // again.
    Core::SetDataFileFaultHook(nullptr);

    EXPECT_EQ(boxes, "");
    // A file that cannot be parsed is told with its error, a missing one by its path alone, in the
    // order of the loads.
    EXPECT_EQ(told, (std::vector<std::string>{dir.File("broken.xml") + ": Error while parsing XML-file",
                                              dir.File("missing.xml")}));
    EXPECT_NE(Log().find("ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>XML: " +
                         dir.File("broken.xml") + ": Error while parsing XML-file"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("File not found: " + dir.File("missing.xml")), std::string::npos) << Log();

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File("broken.xml")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "XML: " + dir.File("broken.xml") + ": Error while parsing XML-file\n");
}

TEST_F(XmlDocumentTest, ReadingReportsNothingAndTellsWhatTheFileCameTo)
{
    WriteWholeFile(dir.File("broken.xml"), "<Layer><Widget></Layer>");
    WriteWholeFile(dir.File("empty.xml"), "");
    WriteWholeFile(dir.File("layer.xml"), "<Layer/>");
    ::testing::internal::CaptureStderr();
    // Reading, unlike loading, only classifies the outcome. The four calls cover its four results,
    // and neither the error stream nor the log may mention the failures.
    EXPECT_EQ(Core::ReadXmlDocument(document, dir.File("broken.xml")), Core::XmlFileRead::Unparsable);
    EXPECT_EQ(Core::ReadXmlDocument(document, dir.File("missing.xml")), Core::XmlFileRead::Missing);
    EXPECT_EQ(Core::ReadXmlDocument(document, dir.File("empty.xml")), Core::XmlFileRead::Empty);
    EXPECT_EQ(Core::ReadXmlDocument(document, dir.File("layer.xml")), Core::XmlFileRead::Parsed);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Log().find("ERROR"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("XML :"), std::string::npos) << Log();
}

TEST_F(XmlDocumentTest, EmptyFilesFailQuietlyAndTextlessFilesReportFailedToOpen)
{
    WriteWholeFile(dir.File("empty.xml"), "");
    EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File("empty.xml")));
    // An empty file makes the load fail, but it is not reported as an error.
    EXPECT_EQ(Log().find("ERROR"), std::string::npos);
    EXPECT_EQ(Log().find("XML :"), std::string::npos);

    // The length 9 is the zero byte plus the eight characters of the element. Without it the
    // string would end at the zero and the file would be empty. Such a file has bytes but no text,
    // and unlike the empty one it sets the document's error.
    WriteWholeFile(dir.File("zero.xml"), std::string("\0<Layer/>", 9));
    EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File("zero.xml")));
    EXPECT_TRUE(document.Error());
    EXPECT_STREQ(document.ErrorDesc(), "Failed to open file");
}

TEST_F(XmlDocumentTest, LanguageFolderCopyIsLoadedFirst)
{
    WriteWholeFile(dir.File("Texts.xml"), "<Texts lang=\"en\"/>");
    std::filesystem::create_directories(dir.File("de"));
    WriteWholeFile(dir.File("de/Texts.xml"), "<Texts lang=\"de\"/>");
    // The document is asked for by a relative name, so the current folder decides where both
    // copies are looked for.
    ASSERT_TRUE(Core::SetCurrentFolder(dir.Path()));
    // Both copies exist under the same name, so reading "de" shows that the language folder takes
    // precedence over the plain path.
    Core::locale.ChooseLanguageFolder("de/");
    ASSERT_TRUE(Core::LoadXmlDocument(document, "Texts.xml"));
    EXPECT_EQ(Xml::TiReadString(document.RootElement(), "lang"), "de");
}

}  // namespace
