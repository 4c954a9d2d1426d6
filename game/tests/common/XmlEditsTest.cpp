#include "common/XmlEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The text parsed, changed by `edit` and printed in its own layout.
std::string Edited(const std::string& text, const std::function<void(Xml::TiXmlDocument&)>& edit)
{
    Xml::TiXmlDocument document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    edit(document);
    std::string printed;
    EXPECT_TRUE(XmlEdits::PrintKeepingLayout(text, document, printed, "test.xml"));
    return printed;
}

Xml::TiXmlElement* Path(Xml::TiXmlDocument& document, std::initializer_list<const char*> names)
{
    Xml::TiXmlNode* node = &document;
    for (const char* name : names)
        node = node ? node->FirstChildElement(name) : nullptr;
    return node ? node->ToElement() : nullptr;
}

// Files as people write them: a declaration, comments, blocks indented
// differently, elements on one line with their children, single quotes,
// entities, tabs, Windows line breaks, a byte-order mark, " />".
const char* const kUntouchedFiles[] = {
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <Level timeLimit=\"60\">\n    <Line>\n"
    "      <Cell exists=\"true\" color='2'/>\n    </Line>\n  </Level>\n</root>\n",
    "<Groups>\n  <Group name=\"shells\"><numeral value=\"Shell\"/><numeral value=\"2 shells\"/></Group>\n</Groups>\n"
    "<Items>\n    <!-- the scene -->\n    <Sprite id=\"a\" name=\"Captain's hat &amp; coat\" x=\"1\"><text0 value=\"A\"/></Sprite>\n"
    "</Items>\n\n",
    "\xEF\xBB\xBF<a>\r\n\t<b  x = \"1\"\ty='2' />\r\n\t<c>text &lt; here</c>\r\n</a>\r\n",
    "<a><![CDATA[<kept>]]><b/>\n</a>",
};

TEST(XmlEdits, AnUntouchedDocumentIsPrintedAsItsFileByteForByte)
{
    for (const char* text : kUntouchedFiles)
        EXPECT_EQ(Edited(text, [](Xml::TiXmlDocument&) {}), text);
}

TEST(XmlEdits, AChangedValueIsWrittenInPlaceAndEverythingElseOfItsTagStays)
{
    const std::string text = "<a>\r\n\t<b  x = \"1\"\ty='2' z=\"3\" />\r\n\t<c/>\r\n</a>\r\n";
    EXPECT_EQ(Edited(text, [](Xml::TiXmlDocument& document) { Path(document, {"a", "b"})->SetAttribute("y", "it's"); }),
              "<a>\r\n\t<b  x = \"1\"\ty='it&apos;s' z=\"3\" />\r\n\t<c/>\r\n</a>\r\n");
    // A new attribute goes after the last; a removed one takes its space with it.
    EXPECT_EQ(Edited(text,
                     [](Xml::TiXmlDocument& document) {
                         Xml::TiXmlElement* b = Path(document, {"a", "b"});
                         b->RemoveAttribute("y");
                         b->SetAttribute("w", "4");
                     }),
              "<a>\r\n\t<b  x = \"1\" z=\"3\" w=\"4\" />\r\n\t<c/>\r\n</a>\r\n");
}

const char* const kScene =
    "<Items>\n"
    "    <Sprite id=\"bg\" x=\"0\"/>\n"
    "    <Sprite id=\"lamp\" name=\"Lamp\" x=\"502\"><text0 value=\"Lamp\"/></Sprite>\n"
    "    <Sprite id=\"rock\" x=\"631\"/>\n"
    "</Items>\n";

TEST(XmlEdits, ChildrenArePairedByTheirIdAndStandInTheEditedOrder)
{
    // The lamp moved behind the rock and given a second name, the
    // background gone, a copy of the rock added at the end.
    const std::string printed = Edited(kScene, [](Xml::TiXmlDocument& document) {
        Xml::TiXmlElement* items = Path(document, {"Items"});
        Xml::TiXmlElement* lamp = items->FirstChildElement()->NextSiblingElement();
        Xml::TiXmlElement text1("text1");
        text1.SetAttribute("value", "Lampe");
        lamp->InsertEndChild(text1);
        Xml::TiXmlElement moved(*lamp);
        items->RemoveChild(lamp);
        items->RemoveChild(items->FirstChildElement());
        items->InsertEndChild(moved);
        Xml::TiXmlElement copy(*items->FirstChildElement());
        copy.SetAttribute("id", "rock2");
        items->InsertEndChild(copy);
    });
    EXPECT_EQ(printed,
              "<Items>\n"
              "    <Sprite id=\"rock\" x=\"631\"/>\n"
              "    <Sprite id=\"lamp\" name=\"Lamp\" x=\"502\"><text0 value=\"Lamp\"/><text1 value=\"Lampe\"/></Sprite>\n"
              "    <Sprite id=\"rock2\" x=\"631\"/>\n"
              "</Items>\n");
}

TEST(XmlEdits, NewElementsAreLaidOutAsTheSiblingBeforeThem)
{
    const std::string level =
        "<root>\n  <Level>\n    <Line>\n      <Cell c=\"1\"/>\n    </Line>\n  </Level>\n</root>\n";
    const std::string printed = Edited(level, [](Xml::TiXmlDocument& document) {
        Xml::TiXmlElement* line = Path(document, {"root", "Level", "Line"});
        Xml::TiXmlElement cell("Cell");
        cell.SetAttribute("c", "2");
        line->InsertEndChild(cell);
        Xml::TiXmlElement second(*line);
        line->Parent()->InsertEndChild(second);
    });
    EXPECT_EQ(printed,
              "<root>\n  <Level>\n    <Line>\n      <Cell c=\"1\"/>\n      <Cell c=\"2\"/>\n    </Line>\n"
              "    <Line>\n      <Cell c=\"1\"/>\n      <Cell c=\"2\"/>\n    </Line>\n  </Level>\n</root>\n");
    // An element written empty takes new children on its own line.
    EXPECT_EQ(Edited("<a>\n  <b x=\"1\"/>\n</a>",
                     [](Xml::TiXmlDocument& document) {
                         Path(document, {"a", "b"})->InsertEndChild(Xml::TiXmlElement("c"));
                     }),
              "<a>\n  <b x=\"1\"><c/></b>\n</a>");
}

TEST(XmlEdits, AnOriginalThatDoesNotParseIsRefused)
{
    Xml::TiXmlDocument document;
    document.Parse("<a/>");
    std::string printed = "untouched";
    EXPECT_FALSE(XmlEdits::PrintKeepingLayout("<a><b></a>", document, printed, "test.xml"));
    EXPECT_EQ(printed, "untouched");
}

Xml::TiXmlDocument Parsed(const char* text)
{
    Xml::TiXmlDocument document;
    document.Parse(text);
    return document;
}

std::string Printed(const Xml::TiXmlNode& node)
{
    Xml::TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    node.Accept(&printer);
    return printer.Str();
}

TEST(XmlEdits, TheChangeFromBeforeToAfterIsMadeOnTheTargetAlone)
{
    // The writer's view before and after the edit, and the file with what the
    // writer does not write (the "note", the "extra" element) and the values
    // as the file spells them.
    Xml::TiXmlDocument before = Parsed("<L t=\"60\" g=\"0.660000\"><Line><C a=\"1\" b=\"2\"/><C a=\"1\"/></Line></L>");
    Xml::TiXmlDocument after = Parsed("<L t=\"90\" g=\"0.660000\"><Line><C a=\"1\" c=\"3\"/></Line><Line><C a=\"5\"/></Line></L>");
    Xml::TiXmlDocument target = Parsed("<L t=\"60\" note=\"n\"><extra/><Line><C b=\"2\" a=\"01\"/><C a=\"1\"/></Line></L>");
    XmlEdits::ApplyChanges(*before.RootElement(), *after.RootElement(), *target.RootElement());
    EXPECT_EQ(Printed(*target.RootElement()),
              "<L t=\"90\" note=\"n\"><extra /><Line><C a=\"01\" c=\"3\" /></Line><Line><C a=\"5\" /></Line></L>");
}

}  // namespace
