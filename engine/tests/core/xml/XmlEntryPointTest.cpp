// Every XML document the program reads passes the shape check: no source
// file of the engine, the game, the tools or the fuzz targets calls a parser
// except through Core::ParseXmlDocument and Core::ParseXmlInPlace (or, below
// the core, Platform::ParseXmlDocument).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadSource(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// The names of TinyXML documents declared in the text (variables,
// parameters, references and pointers).
std::set<std::string> DocumentNames(const std::string& text)
{
    static const std::regex declaration(R"(TiXmlDocument\s*[&*]?\s*(\w+)\s*[;(,)=\[{])");
    std::set<std::string> names;
    for (std::sregex_iterator at(text.begin(), text.end(), declaration), end; at != end; ++at)
        names.insert((*at)[1].str());
    return names;
}

// The calls of a parser in the text, one line each.
std::vector<std::string> ParserCalls(const std::string& text)
{
    static const std::regex fastParse(R"(\bparse\s*<)");
    static const std::regex tinyParse(R"((\.|->)\s*Parse\s*\()");
    std::vector<std::string> calls;
    auto collect = [&](const std::regex& pattern) {
        for (std::sregex_iterator at(text.begin(), text.end(), pattern), end; at != end; ++at)
            calls.push_back(at->str());
    };
    collect(fastParse);
    collect(tinyParse);
    for (const std::string& name : DocumentNames(text))
        collect(std::regex("\\b" + name + R"(\s*(\.|->)\s*LoadFile\s*\()"));
    return calls;
}

TEST(XmlEntryPoint, PatternsFindEveryWayIntoTheParsers)
{
    EXPECT_EQ(ParserCalls("rapidxml::xml_document<> d; d.parse<0>(text);").size(), 1u);
    EXPECT_EQ(ParserCalls("doc->parse< rapidxml::parse_default >(text);").size(), 1u);
    EXPECT_EQ(ParserCalls("Xml::TiXmlDocument document;\ndocument.Parse(text.c_str());").size(), 1u);
    EXPECT_EQ(ParserCalls("void F(Xml::TiXmlDocument& doc) { doc.LoadFile(name); }").size(), 1u);
    EXPECT_EQ(ParserCalls("TiXmlDocument* d = new TiXmlDocument; d->LoadFile(\"a.xml\");").size(), 1u);
    EXPECT_TRUE(ParserCalls("BinaryReader reader; reader.LoadFile(path); GameSettings::Parse(t, f);").empty());
}

TEST(XmlEntryPoint, NoSourceCallsAParserPastTheShapeCheck)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path root(source);
    // The entry points themselves: the platform's (TinyXML, which the
    // registry uses) and the engine's (rapidxml, and TinyXML through it).
    const std::set<fs::path> entries = {root / "engine/src/platform/XmlShape.cpp",
                                        root / "engine/src/core/xml/XmlShape.cpp"};
    int files = 0;
    for (const char* folder : {"engine/src", "game/src", "saver/src", "tools", "tests/fuzz/targets"}) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = file.path().extension().string();
            if (!file.is_regular_file() || (extension != ".cpp" && extension != ".h") || entries.count(file.path()) != 0)
                continue;
            ++files;
            for (const std::string& call : ParserCalls(ReadSource(file.path())))
                ADD_FAILURE() << file.path().string() << " calls a parser directly (" << call
                              << "); use Core::ParseXmlDocument or Core::ParseXmlInPlace";
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
