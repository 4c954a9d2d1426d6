/*
 * Checks VariableSet, a table of named values that each carry a kind, with a text form and an XML
 * form. Unlike a lenient store, a getter of the wrong kind throws KindMismatch, and asking for a
 * missing name adds it as false. ToString serves many tests as a compact view of the whole
 * contents, but it rounds floats and omits a color's alpha, so exact values are checked through
 * getters. ReadFrom builds a set from XML text, and LogCapture shows what was reported on the way.
 */
#include "core/data/VariableSet.h"

#include "support/LogCapture.h"
#include "support/XmlText.h"
#include "gui/Widget.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using TestSupport::PrintedXml;

// The set read from the "Data" children of a "Vars" element in the text.
VariableSet ReadFrom(const std::string& xml)
{
    // The document ends with this function, so the returned set must hold its own copies of what
    // it read. Its name appears in the log messages.
    Xml::TiXmlDocument document("vars.xml");
    document.Parse(("<Vars>" + xml + "</Vars>").c_str());
    VariableSet set;
    set.ReadXml(document.RootElement());
    return set;
}

TEST(VariableSet, GetBoolOfAMissingNameGivesFalseAndAddsTheName)
{
    VariableSet set;
    // Reading changes the set: the missing name is now an entry of kind bool.
    EXPECT_FALSE(set.getBool("shown"));
    EXPECT_TRUE(set.findName("shown"));
    EXPECT_EQ(set.ToString(), "VariableSet(shown = false, )");
}

TEST(VariableSet, OtherGettersOfAMissingNameThrowAndLeaveFalseBehind)
{
    VariableSet set;
    // The missing name is first added as false, and that new bool then fails the check for int.
    // The entry stays after the throw.
    EXPECT_THROW(set.getInt("count"), VariableSet::KindMismatch);
    EXPECT_THROW(set.getString("text"), VariableSet::KindMismatch);
    EXPECT_THROW(set.getWidget("owner"), VariableSet::KindMismatch);
    EXPECT_EQ(set.ToString(), "VariableSet(count = false, owner = false, text = false, )");
}

TEST(VariableSet, ASetterReplacesTheValueAndItsKind)
{
    VariableSet set;
    set.setInt("value", 3);
    set.setString("value", "three");
    EXPECT_EQ(set.getString("value"), "three");
    try {
        set.getInt("value");
        // Reaching this line means that getInt returned, which would otherwise let the test pass
        // unnoticed.
        FAIL() << "no kind mismatch";
    } catch (const VariableSet::KindMismatch& error) {
        EXPECT_STREQ(error.what(), "VariableSet: \"value\" is of kind string, not int");
    }
    // The failed read leaves the value and its kind as they were.
    EXPECT_EQ(set.ToString(), "VariableSet(value = three, )");
}

TEST(VariableSet, EraseAndResetRemoveEntries)
{
    VariableSet set;
    set.setInt("a", 1);
    set.setInt("b", 2);
    set.eraseName("a");
    // Erasing a name that is not there does nothing.
    set.eraseName("missing");
    EXPECT_FALSE(set.findName("a"));
    EXPECT_TRUE(set.findName("b"));
    set.reset();
    EXPECT_EQ(set.ToString(), "VariableSet()");
}

TEST(VariableSet, TextFormOfEveryKind)
{
    struct Case {
        void (*fill)(VariableSet&);
        const char* text;
    };
    // Floats are shown with six significant digits, so 1234567 becomes 1.23457e+06. A color leaves
    // out its alpha of 10, and a vector has no text form and shows as a question mark.
    const Case cases[] = {
        {[](VariableSet& s) { s.setBool("v", true); }, "true"},
        {[](VariableSet& s) { s.setBool("v", false); }, "false"},
        {[](VariableSet& s) { s.setInt("v", -15); }, "-15"},
        {[](VariableSet& s) { s.setFloat("v", 1.5f); }, "1.5"},
        {[](VariableSet& s) { s.setFloat("v", 0.1f); }, "0.1"},
        {[](VariableSet& s) { s.setFloat("v", 1234567.0f); }, "1.23457e+06"},
        {[](VariableSet& s) { s.setFloat("v", 0.0001f); }, "0.0001"},
        {[](VariableSet& s) { s.setString("v", "two words"); }, "two words"},
        {[](VariableSet& s) { s.setColor("v", Color::FromRGBA(255, 128, 0, 10)); }, "Color(255,128,0)"},
        {[](VariableSet& s) { s.setPoint("v", IPoint(-1, 2)); }, "IPoint(-1,2)"},
        {[](VariableSet& s) { s.setFPoint("v", FPoint(0.5f, 2.0f)); }, "FPoint(0.5,2)"},
        {[](VariableSet& s) { s.setVector3("v", math::Vector3(1, 2, 3)); }, "?"},
    };
    for (const Case& c : cases) {
        VariableSet set;
        c.fill(set);
        EXPECT_EQ(set.ToString(), "VariableSet(v = " + std::string(c.text) + ", )");
    }
}

TEST(VariableSet, WidgetTextFormShowsTheAddressAndTheName)
{
    // How a pointer prints, a null one above all, depends on the standard library, so the expected
    // text is produced by the same kind of stream instead of being spelled out.
    const auto address = [](const void* pointer) {
        std::ostringstream text;
        text << pointer;
        return text.str();
    };
    // The widget is declared before the set because the set stores the bare pointer.
    GUI::Widget button("OkButton");
    VariableSet set;
    set.setWidget("v", &button);
    EXPECT_EQ(address(&button).substr(0, 2), "0x");
    // The address and "name=" follow each other without a separator.
    EXPECT_EQ(set.ToString(), "VariableSet(v = GUI::Widget*(" + address(&button) + "name=OkButton), )");
    EXPECT_EQ(set.getWidget("v"), &button);

    set.setWidget("v", nullptr);
    EXPECT_EQ(set.ToString(), "VariableSet(v = GUI::Widget*(" + address(nullptr) + "name=NULL), )");
}

TEST(VariableSet, TextFormListsNamesInByteOrder)
{
    VariableSet set;
    set.setBool("b", true);
    set.setInt("a", 1);
    set.setString("B", "x");
    // Upper case letters come before lower case ones in byte order, so B precedes a.
    EXPECT_EQ(set.ToString(), "VariableSet(B = x, a = 1, b = true, )");
}

TEST(VariableSet, WritesOneDataElementPerEntryInNameOrder)
{
    VariableSet set;
    set.setColor("c", Color::FromRGBA(255, 128, 0, 10));
    set.setBool("b", false);
    set.setFloat("f", 2.5f);
    set.setPoint("p", IPoint(3, -4));
    set.setFPoint("q", FPoint(0.25f, -1.0f));
    set.setString("s", "a<b");
    set.setInt("i", -7);
    // Vectors and widgets are written with a name but without type or value, as the last two
    // elements of the expected text show.
    set.setVector3("v", math::Vector3(1, 2, 3));
    set.setWidget("w", nullptr);
    Xml::TiXmlElement vars("Vars");
    set.WriteXml(&vars);
    EXPECT_EQ(PrintedXml(vars),
              "<Vars>"
              "<Data name=\"b\" type=\"bool\" value=\"0\" />"
              "<Data name=\"c\" type=\"color\" r=\"255\" g=\"128\" b=\"0\" a=\"10\" />"
              "<Data name=\"f\" type=\"float\" value=\"2.5\" />"
              "<Data name=\"i\" type=\"int\" value=\"-7\" />"
              "<Data name=\"p\" type=\"ipoint\" x=\"3\" y=\"-4\" />"
              "<Data name=\"q\" type=\"fpoint\" x=\"0.25\" y=\"-1\" />"
              "<Data name=\"s\" type=\"string\" value=\"a&lt;b\" />"
              "<Data name=\"v\" />"
              "<Data name=\"w\" />"
              "</Vars>");
}

TEST(VariableSet, XmlRoundTripKeepsEveryWrittenKindAndDropsVectorsAndWidgets)
{
    GUI::Widget button("OkButton");
    VariableSet set;
    set.setBool("bool", true);
    // The smallest int is written as a subtraction because 2147483648 itself does not fit an int.
    set.setInt("int", -2147483647 - 1);
    set.setFloat("float", 0.1234567f);
    set.setFloat("time", 1734567890.0f);  // needs more than six digits to survive
    set.setString("string", " spaced & <marked> ");
    set.setColor("color", Color::FromRGBA(255, 128, 0, 10));
    set.setPoint("point", IPoint(-5, 7));
    set.setFPoint("fpoint", FPoint(1.0f / 3.0f, -2.75f));
    // The copy adds the two kinds that cannot be read back, while set stays as the expected
    // result.
    VariableSet full = set;
    full.setVector3("vector", math::Vector3(1, 2, 3));
    full.setWidget("widget", &button);

    Xml::TiXmlElement written("Vars");
    full.WriteXml(&written);
    Xml::TiXmlDocument saved;
    // Printing and parsing again sends the values through real text, including the escaping of &
    // and <.
    saved.Parse(PrintedXml(written).c_str());
    VariableSet read;
    read.ReadXml(saved.RootElement());

    // The text forms match although full held two more entries: elements without a type are
    // dropped on reading.
    EXPECT_EQ(read.ToString(), set.ToString());
    // ToString rounds to six digits and would hide a loss in the last ones, so the floats are
    // compared exactly here.
    EXPECT_EQ(read.getFloat("float"), 0.1234567f);
    EXPECT_EQ(read.getFloat("time"), 1734567890.0f);
    EXPECT_EQ(read.getFPoint("fpoint").x, 1.0f / 3.0f);
    // The alpha does not show in the text form either, so the color is compared as a whole.
    EXPECT_TRUE(read.getColor("color").Equals(Color::FromRGBA(255, 128, 0, 10)));
    EXPECT_FALSE(read.findName("vector"));
    EXPECT_FALSE(read.findName("widget"));
}

// A number of a saved set is taken only whole: text with trailing letters
// is no number (logged, 0), as the game state's records read it.
TEST(VariableSet, ReadsWholeNumbersOnly)
{
    VariableSet set = ReadFrom(
        "<Data name='digits' type='int' value='12abc'/>"
        "<Data name='letters' type='int' value='abc'/>"
        "<Data name='blank' type='int' value='  -4'/>"
        "<Data name='two' type='bool' value='2'/>"
        "<Data name='word' type='bool' value='true'/>"
        "<Data name='big' type='color' r='300' g='-1' b='0' a='255'/>"
        "<Data name='half' type='float' value='0.5x'/>");
    EXPECT_EQ(set.getInt("digits"), 0);
    EXPECT_EQ(set.getInt("letters"), 0);
    // Blanks before a number are accepted, in contrast to letters after it.
    EXPECT_EQ(set.getInt("blank"), -4);
    // A bool is read as a number here: 2 is not zero and gives true, while the word "true" is no
    // number and gives false.
    EXPECT_TRUE(set.getBool("two"));
    EXPECT_FALSE(set.getBool("word"));
    // Color channels keep the low eight bits: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(set.ToString(),
              "VariableSet(big = Color(44,255,0), blank = -4, digits = 0, half = 0, letters = 0, two = true, "
              "word = false, )");
}

TEST(VariableSet, ReadingReplacesTheContentsAndKeepsTheLaterOfTwoNames)
{
    VariableSet set;
    set.setInt("old", 1);
    Xml::TiXmlDocument document;
    document.Parse("<Vars><Data name='x' type='int' value='1'/><Other name='y' type='int' value='2'/>"
                   "<Data name='x' type='string' value='later'/></Vars>");
    set.ReadXml(document.RootElement());
    // The old entry is gone, the element that is not "Data" is ignored, and the second x replaces
    // both value and kind of the first.
    EXPECT_EQ(set.ToString(), "VariableSet(x = later, )");
}

TEST(VariableSet, MalformedDataElementsAreLoggedAndSkipped)
{
    LogCapture log;
    VariableSet set = ReadFrom(
        "<Data name='kept' type='int' value='1'/>"
        "<Data name='cased' type='Int' value='2'/>"
        "<Data type='int' value='3'/>"
        "<Data name='novalue' type='int'/>"
        "<Data name='partial' type='color' r='1' g='2' b='3'/>"
        "<Data name='untyped' value='4'/>");
    EXPECT_EQ(set.ToString(), "VariableSet(kept = 1, )");
    const std::string text = log.Text();
    EXPECT_NE(text.find("\"cased\" has the unknown type \"Int\" (vars.xml, line 1); valid types: bool, int, float, "
                        "string, color, ipoint, fpoint"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Data\" without \"name\" skipped (vars.xml, line 1)"), std::string::npos);
    EXPECT_NE(text.find("\"novalue\" of type int lacks a value attribute"), std::string::npos);
    // A color needs all four channels; this one has no "a" and is skipped instead of being
    // completed.
    EXPECT_NE(text.find("\"partial\" of type color lacks a value attribute"), std::string::npos);
    // An element without a type is skipped silently, because WriteXml itself produces such
    // elements for vectors and widgets.
    EXPECT_EQ(text.find("untyped"), std::string::npos);
}

}  // namespace
