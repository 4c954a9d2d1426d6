/*
 * Checks how an XML file is loaded, reloaded and reported when it can't be read. Constructing the
 * object or reloading it throws on failure, while Open catches the same failures, logs them and
 * returns null. The tests write files into a temporary folder and make it the current one, so the
 * short file names resolve there.
 */
#include "common/XmlFile.h"

#include "core/xml/XmlReaders.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::WriteWholeFile;

TEST(XmlFile, ReadsTheFileAndReloadsItsCurrentContents)
{
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder(dir.Path());
    WriteWholeFile(dir.File("Table.xml"), R"(<?xml version="1.0"?><!-- x --><Table count="3"><Row/></Table>)");
    XmlFile file("Table.xml");
    ASSERT_NE(file.GetRoot(), nullptr);
    // The root is the first element; the declaration and the comment before it are passed over.
    EXPECT_STREQ(file.GetRoot()->name(), "Table");
    EXPECT_EQ(Xml::ReadInt(file.GetRoot(), "count"), 3);

    WriteWholeFile(dir.File("Table.xml"), R"(<Other count="5"/>)");
    file.Reload();
    // The root is fetched again after each reload instead of being kept across it.
    EXPECT_STREQ(file.GetRoot()->name(), "Other");
    EXPECT_EQ(Xml::ReadInt(file.GetRoot(), "count"), 5);

    // A reload that fails keeps what was read before.
    WriteWholeFile(dir.File("Table.xml"), "<Broken");
    EXPECT_THROW(file.Reload(), XmlFile::Error);
    EXPECT_STREQ(file.GetRoot()->name(), "Other");
}

TEST(XmlFile, MissingAndBrokenFilesRaiseErrorsThatNameTheFile)
{
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder(dir.Path());
    WriteWholeFile(dir.File("Broken.xml"), "<a><b></a>");
    try {
        XmlFile missing("Missing.xml");
        FAIL();
    } catch (const XmlFile::Error& error) {
        EXPECT_STREQ(error.what(), "cannot open file Missing.xml");
    }
    try {
        XmlFile broken("Broken.xml");
        FAIL();
    } catch (const XmlFile::Error& error) {
        // Searching backwards from position 0 matches only at the start, so this tests the
        // "Broken.xml: " prefix and leaves the parser's wording free.
        EXPECT_EQ(std::string(error.what()).rfind("Broken.xml: ", 0), 0u) << error.what();
    }

    // The capture has to exist before the Open calls whose messages it collects.
    LogCapture log;
    EXPECT_EQ(XmlFile::Open("Missing.xml"), nullptr);
    EXPECT_EQ(XmlFile::Open("Broken.xml"), nullptr);
    EXPECT_NE(log.Text().find("XML file \"Missing.xml\": cannot open file Missing.xml"), std::string::npos);
    EXPECT_NE(log.Text().find("XML file \"Broken.xml\""), std::string::npos);

    WriteWholeFile(dir.File("Empty.xml"), "");
    auto empty = XmlFile::Open("Empty.xml");
    // An empty file counts as readable: Open returns an object, but its root is null, so callers
    // must check both.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetRoot(), nullptr);
}

}  // namespace
