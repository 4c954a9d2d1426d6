#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string Nested(int depth, const std::string& inner = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

std::string WithAttributes(int count)
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " k" + std::to_string(i) + "=\"v\"";
    return text + "/>";
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

struct ShapeCase {
    const char* what;
    std::string text;
    bool accepted;
};

// Only markup the parsers read as nested elements counts; comments, CDATA,
// quoted values and siblings do not. Attributes count per element and, for
// the time TinyXML takes to compare them, for the whole file.
TEST(XmlShape, RefusesOnlyWhatIsTooDeepOrTooWide)
{
    const std::string deepInside = Nested(1100);
    const ShapeCase cases[] = {
        {"at the depth limit", Nested(1000), true},
        {"one level deeper", Nested(1001), false},
        {"never closed", Nested(1001).substr(0, 1001 * 3), false},
        {"siblings", [] {
             std::string text = "<r>";
             for (int i = 0; i < 5000; ++i)
                 text += "<a x=\"1\"/><b></b>";
             return text + "</r>";
         }(), true},
        {"inside a comment", Nested(10, "<!--" + deepInside + "-->"), true},
        {"inside CDATA", Nested(10, "<![CDATA[" + deepInside + "]]>"), true},
        {"inside quoted values", "<r v=\"" + deepInside + "\" w = '" + deepInside + "'/>", true},
        {"after a declaration", "<?xml version=\"1.0\"?><!DOCTYPE r>" + Nested(1001), false},
        {"at the attribute limit", WithAttributes(1000), true},
        {"one attribute more", WithAttributes(1001), false},
        {"elements at the attribute limit within the file's budget", Nested(1, Repeated(WithAttributes(1000), 33)),
         true},
        {"one element more than the file's budget", Nested(1, Repeated(WithAttributes(1000), 34)), false},
        {"elements at the file's limit", Nested(1, Repeated("<e/>", int(Core::kMaxXmlElements) - 1)), true},
        {"one element more than a file may hold", Nested(1, Repeated("<e/>", int(Core::kMaxXmlElements))), false},
        {"signs inside values", "<a v=\"" + std::string(5000, '=') + "\"/>", true},
        {"after a zero byte", Nested(10) + std::string(1, '\0') + Nested(2000), true},
    };
    for (const ShapeCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(Core::CheckXmlShape(c.text, "shape.xml"), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_NE(log.Text().find("XML file shape.xml holds "), std::string::npos) << c.what;
        }
    }
}

// A text past the size limit is refused whatever its markup, and both ways
// into the parsers refuse what the check refuses, each in its parser's way.
TEST(XmlShape, TooLargeTextsAreRefusedAndTheEntryPointsReportRefusals)
{
    LogCapture log;
    std::string large = "<a>" + std::string(Core::kMaxXmlBytes, ' ') + "</a>";
    EXPECT_FALSE(Core::CheckXmlShape(large, "large.xml"));
    EXPECT_NE(log.Text().find("XML file large.xml holds more than " + std::to_string(Core::kMaxXmlBytes) + " bytes"),
              std::string::npos);
    large.resize(Core::kMaxXmlBytes - 4);
    large += "</a>";
    EXPECT_TRUE(Core::CheckXmlShape(large, "at-limit.xml"));

    std::string deep = Nested(1001);
    Xml::TiXmlDocument document;
    EXPECT_FALSE(Core::ParseXmlDocument(document, deep.c_str(), "deep.xml"));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.RootElement(), nullptr);
    rapidxml::xml_document<> fast;
    EXPECT_THROW(Core::ParseXmlInPlace(fast, deep.data(), "deep.xml"), rapidxml::parse_error);
    EXPECT_EQ(fast.first_node(), nullptr);

    std::string good = Nested(3, "<b k=\"v\"/>");
    EXPECT_TRUE(Core::ParseXmlDocument(document, good.c_str(), "good.xml"));
    ASSERT_NE(document.RootElement(), nullptr);
    Core::ParseXmlInPlace(fast, good.data(), "good.xml");
    EXPECT_NE(fast.first_node("a"), nullptr);
}

// Without the check TinyXML overflows the stack on the first document and
// takes tens of seconds on the second.
TEST(XmlShape, DocumentsTheParsersCannotTakeAreRefusedWithTheXmlBox)
{
    TestSupport::TempDir dir;
    LogCapture log;
    TestSupport::WriteWholeFile(dir.File("deep.xml"), Nested(50000));
    TestSupport::WriteWholeFile(dir.File("wide.xml"), WithAttributes(50000));
    for (const char* name : {"deep.xml", "wide.xml"}) {
        Xml::TiXmlDocument document;
        EXPECT_FALSE(Core::LoadXmlDocument(document, dir.File(name))) << name;
        EXPECT_TRUE(document.Error()) << name;
        EXPECT_NE(log.Text().find(dir.File(name) + ": Error while parsing XML-file"), std::string::npos) << name;
    }
    EXPECT_NE(log.Text().find("XML file " + dir.File("deep.xml") + " holds elements nested deeper than 1000 levels"),
              std::string::npos);
    EXPECT_NE(log.Text().find("XML file " + dir.File("wide.xml") + " holds an element with more than 1000 attributes"),
              std::string::npos);
}

// Saved games of 32 MB within the per-element limits are refused within 5 s
// by the whole file's budgets, which stop the check early: the widest, of
// elements with a thousand attributes each, and one of millions of empty
// elements (TinyXML alone took 13 s and 1.9 GB to read it).
TEST(XmlShape, The32MbFilesOverTheWholeFilesBudgetsAreRefusedWithinFiveSeconds)
{
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {TestSupport::WidestGameState(), "holds more attributes in its elements than a whole file may hold"},
        {TestSupport::EmptiestGameState(), "holds more than " + std::to_string(Core::kMaxXmlElements) + " elements"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Xml::TiXmlDocument document;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Core::ParseXmlDocument(document, c.text.c_str(), "GameInfo.xml")) << c.logged;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 5.0) << c.logged;
        EXPECT_NE(log.Text().find("GameInfo.xml " + c.logged), std::string::npos);
    }
}

// A text that ends inside a UTF-8 sequence, placed so that its terminator is
// the last byte before a page that cannot be read: TinyXML steps over the
// whole sequence from its lead byte, and reading the text itself would fault.
TEST(XmlShape, ATextEndingInsideAUtf8SequenceIsParsedWithoutReadingPastItsEnd)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* pages = static_cast<char*>(mapped);
    ASSERT_EQ(::mprotect(pages + page, page, PROT_NONE), 0);
    for (const char* lead : {"\xC3", "\xE2", "\xF0"}) {
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x") + lead;
        char* start = pages + page - text.size() - 1;
        std::memcpy(start, text.c_str(), text.size() + 1);
        Xml::TiXmlDocument document;
        LogCapture log;
        EXPECT_FALSE(Core::ParseXmlDocument(document, start, "cut.xml")) << "the element is never closed";
    }
    ::munmap(mapped, 2 * page);
}

}  // namespace
