/*
 * Checks how marked-up text is split into styled segments and how placeholders in it are replaced.
 * The splitting tests flatten the segment list into one string, so a whole result compares with
 * one literal. The substitution tests take #name# from a game variable store and %name% from the
 * texts of the global resource manager, and look at the rewritten string and the returned flag.
 * Texts set in that manager outlive a test, so tests that set them clear them at the end.
 */
#include "core/data/IGameInfo.h"
#include "resources/ResourceManager.h"
#include "render/text/TText.h"
#include "render/text/TextMarkup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<StyleSegment>& segments)
{
    std::string text;
    for (const StyleSegment& s : segments)
        text += "[" + s.attributes + "|" + s.text + "]";
    return text;
}

TEST(ParseStyleTags, SplitsPlainRunsSpansAndPunctuation)
{
    // Punctuation is split off in plain runs, while a span keeps its comma. An escaped brace loses
    // its backslash in text but keeps it inside a tag.
    const struct {
        const char* text;
        const char* segments;
    } cases[] = {
        {"Hello {color=255;0;0;255}red{} world", "[|Hello ][color=255;0;0;255|red][| world]"},
        {"Yes, no.", "[|Yes][punctuation|,][| no][punctuation|.]"},
        {"{font=Big}a, b{} c", "[font=Big|a, b][| c]"},
        {"?!", "[punctuation|?][punctuation|!]"},
        {"well-known", "[|well][punctuation|-][|known]"},
        {"a\\{b\\}", "[|a{b}]"},
        {"a\\{b\\} c \\x \\{d\\}", "[|a{b} c \\x {d}]"},
        {"{x\\}y}z{/}", "[x\\}y|z]"},
        {"{font=Big}x", "[|{font=Big}x]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(ParseStyleTags(c.text)), c.segments) << c.text;
}

TEST(ParseStyleTags, AnUnclosedBraceIsASyntaxErrorAndTheRestStaysAsTyped)
{
    // The first two leave a brace open and are logged. The third only lacks its closing tag, which
    // is no error.
    for (const char* text : {"one, {font=Big x", "{a}b{c", "{font=Big}x"}) {
        LogCapture log;
        std::vector<StyleSegment> segments = ParseStyleTags(text);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments.back().text, text);
        bool logged = log.Text().find(std::string("syntax error in \"") + text + "\"") != std::string::npos;
        // The std::string on the right makes this compare contents; two char pointers would
        // compare addresses.
        EXPECT_EQ(logged, text != std::string("{font=Big}x")) << text;
    }
}

class GameVariables : public IGameInfo {
public:
    std::string getLocalString(const std::string& key, const std::string& defaultValue) const override
    {
        auto found = local.find(key);
        return found == local.end() ? defaultValue : found->second;
    }
    void setLocalString(const std::string& key, const std::string& value) override { local[key] = value; }

    std::map<std::string, std::string> local;
};

TEST(SubstituteTextVariables, ReplacesVariablesAndTexts)
{
    // The store is never passed on: being alive is enough for its values to be found.
    GameVariables store;
    store.setScopedString("score", "12");
    store.setScopedString("global:first", "1");
    store.setScopedString("second", "2");
    Core::resourceManager.SetText("greeting", new TText("Hi %name%", ""));
    Core::resourceManager.SetText("name", new TText("Ann", ""));
    // In the second case the ## between two names ends one and starts the next, so 1 and 2 give
    // 12. An inserted text is not searched again: %name% stays although a text of that name
    // exists.
    const struct {
        const char* text;
        const char* result;
        bool variables;
    } cases[] = {
        {"Score: #score#", "Score: 12", true},
        {"#global:first##second#", "12", true},
        {"a ## b", "a # b", false},
        {"100%% sure", "100% sure", false},
        {"%greeting%!", "Hi %name%!", false},
        {"# alone", "# alone", false},
        {"#missing#.", ".", true},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> variables;
        std::string text = c.text;
        EXPECT_EQ(SubstituteTextVariables(text, variables), c.variables) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
    Core::resourceManager.ClearTexts();
}

TEST(SubstituteTextVariables, KnownValuesComeFromTheMapAndNewOnesAreKept)
{
    GameVariables store;
    store.setScopedString("score", "12");
    // The map wins over the store, giving 7 and not 12. The unknown "lives" becomes empty, hence
    // the trailing space.
    std::map<std::string, std::string> variables = {{"score", "7"}};
    std::string text = "#score# #lives#";
    SubstituteTextVariables(text, variables);
    EXPECT_EQ(text, "7 ");
    EXPECT_EQ(variables.count("lives"), 1u);
}

TEST(SubstituteTextVariables, AnInsertedTextWithVariablesMakesTheResultDependOnThem)
{
    GameVariables store;
    Core::resourceManager.SetText("counter", new TText("#count# fish", ""));
    std::map<std::string, std::string> variables;
    std::string text = "You have %counter%";
    EXPECT_TRUE(SubstituteTextVariables(text, variables));
    EXPECT_EQ(text, "You have #count# fish");  // inserted as typed
    Core::resourceManager.ClearTexts();
}

TEST(SubstituteTextVariables, AMissingTextIsLoggedAndLeftOut)
{
    LogCapture log;
    std::map<std::string, std::string> variables;
    std::string text = "[%nowhere%]";
    EXPECT_FALSE(SubstituteTextVariables(text, variables));
    EXPECT_EQ(text, "[]");
    EXPECT_NE(log.Text().find("Not found text: nowhere"), std::string::npos);
}

}  // namespace
