/*
 * Checks the part of IGameInfo that sends keys such as "global:Score" to one of several DataStore
 * tables. FakeGameInfo supplies the two local string methods from a plain store and opens the
 * other tables to the tests. The fixture clears the record of told texts and installs a hook
 * before each test, then removes it. The remaining tests cover which instance is current and the
 * saving of the globals as XML.
 */
#include "core/data/IGameInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The smallest implementation: the active player's table is a plain store.
class FakeGameInfo : public IGameInfo {
public:
    std::string getLocalString(const std::string& key, const std::string& defaultValue) const override
    {
        return player.getString(key, defaultValue);
    }
    void setLocalString(const std::string& key, const std::string& value) override { player.setString(key, value); }

    DataStore player;
    // These accessors let a test look into a table directly, without the key parsing it is meant
    // to check.
    DataStore& Globals() { return globals; }
    DataStore& Temps() { return temps; }
    DataStore& Constants() { return constants; }
};

// RecordTold is a free function without access to the fixture, so what it is told is gathered in
// this variable.
std::vector<std::pair<std::string, std::string>> told;

void RecordTold(const std::string& key, const std::string& value)
{
    told.emplace_back(key, value);
}

class IGameInfoTest : public ::testing::Test {
protected:
    IGameInfoTest()
    {
        // The variable outlives a single test, so texts from the one before would otherwise be
        // counted again.
        told.clear();
        IGameInfo::SetTextVariableHook(RecordTold);
    }
    // The hook is process-wide; left in place, it would go on recording for tests outside this
    // fixture.
    ~IGameInfoTest() override { IGameInfo::SetTextVariableHook(nullptr); }

    FakeGameInfo info;
};

TEST_F(IGameInfoTest, ScopedKeysReachTheirTables)
{
    struct Case {
        const char* key;
        // A function finds the table because the object is created anew for each row.
        DataStore& (*table)(FakeGameInfo&);
        const char* name;
    };
    // A prefix counts only when spelled exactly. An unknown one stays part of the name and the key
    // goes to the temporary table, and no more than one prefix is removed: "temp:global:Score" is
    // stored there as "global:Score".
    const Case cases[] = {
        {"global:Score", [](FakeGameInfo& i) -> DataStore& { return i.Globals(); }, "Score"},
        {"local:Score", [](FakeGameInfo& i) -> DataStore& { return i.player; }, "Score"},
        {"temp:Score", [](FakeGameInfo& i) -> DataStore& { return i.Temps(); }, "Score"},
        {"Score", [](FakeGameInfo& i) -> DataStore& { return i.Temps(); }, "Score"},
        {"stat:Score", [](FakeGameInfo& i) -> DataStore& { return i.Temps(); }, "stat:Score"},
        {"Global:Score", [](FakeGameInfo& i) -> DataStore& { return i.Temps(); }, "Global:Score"},
        {"temp:global:Score", [](FakeGameInfo& i) -> DataStore& { return i.Temps(); }, "global:Score"},
    };
    for (const Case& c : cases) {
        FakeGameInfo fresh;
        fresh.setScopedString(c.key, "42");
        // Reading the table directly proves where the text went; the scoped read alone would also
        // pass if both directions used the same wrong table.
        EXPECT_EQ(c.table(fresh).getString(c.name, ""), "42") << c.key;
        EXPECT_EQ(fresh.getScopedString(c.key, "none"), "42") << c.key;
    }
}

TEST_F(IGameInfoTest, GlobalOperationsAndTheGlobalScopeShareEntries)
{
    info.setGlobalInt("Score", 7);
    // The entry is an int, and the scoped getter returns its text form.
    EXPECT_EQ(info.getScopedString("global:Score", ""), "7");
    info.setScopedString("global:Name", "Ann");
    EXPECT_EQ(info.getGlobalString("Name", ""), "Ann");
    info.setGlobalBool("OptionsSound", true);
    info.setGlobalFloat("Volume", 0.5f);
    EXPECT_TRUE(info.getGlobalBool("OptionsSound", false));
    EXPECT_EQ(info.getGlobalFloat("Volume", 0), 0.5f);
    EXPECT_EQ(info.getGlobalInt("Missing", 3), 3);
    EXPECT_EQ(info.getScopedString("temp:Score", "none"), "none");
}

TEST_F(IGameInfoTest, ScopedTextStoresAZeroTerminatedText)
{
    info.setScopedText("local:Name", "Ann");
    info.setScopedText("temp:Name", nullptr);
    EXPECT_EQ(info.player.getString("Name", ""), "Ann");
    // A null pointer is stored as an empty text: the name exists, so the default "x" is not
    // returned.
    EXPECT_TRUE(info.Temps().findName("Name"));
    EXPECT_EQ(info.Temps().getString("Name", "x"), "");
}

TEST_F(IGameInfoTest, ConstantsAreReadableButNotWritableThroughKeys)
{
    info.Constants().setString("Version", "3");
    EXPECT_EQ(info.getScopedString("const:Version", ""), "3");
    info.setScopedString("const:Version", "4");
    // A write to a constant is dropped and must not fall through to another table, which the last
    // three checks confirm.
    info.setScopedString("const:New", "x");
    EXPECT_EQ(info.getScopedString("const:Version", ""), "3");
    EXPECT_FALSE(info.Constants().findName("New"));
    EXPECT_FALSE(info.Temps().findName("New"));
    EXPECT_FALSE(info.Globals().findName("New"));
}

TEST_F(IGameInfoTest, TextsAreToldTheWholeKeyInEveryScope)
{
    info.setScopedString("const:Version", "4");
    info.setScopedString("local:Money", "10");
    info.setScopedString("Plain", "p");
    using Told = std::vector<std::pair<std::string, std::string>>;
    // The hook hears of a scoped write even when the table refuses it, as with the constant, and
    // receives the key with its prefix.
    EXPECT_EQ(told, (Told{{"const:Version", "4"}, {"local:Money", "10"}, {"Plain", "p"}}));
    info.setGlobalString("Direct", "no texts told");
    // Setters that go straight to the globals bypass the hook, so the count stays at three.
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(IGameInfoTest, TheLastConstructedStoreIsCurrentUntilItGoes)
{
    EXPECT_EQ(IGameInfo::Current(), &info);
    {
        // Construction makes an instance current, replacing the one before.
        FakeGameInfo later;
        EXPECT_EQ(IGameInfo::Current(), &later);
    }
    // The earlier instance does not become current again, although info is still alive.
    EXPECT_EQ(IGameInfo::Current(), nullptr);
}

TEST_F(IGameInfoTest, GlobalsAreSavedAsDataElemChildren)
{
    info.setGlobalInt("nextUniqueId", 12);
    info.setGlobalString("CursorMode", "Food");
    info.Temps().setString("NotSaved", "x");
    Xml::TiXmlElement element("GameInfo");
    info.WriteGlobals(&element);

    FakeGameInfo loaded;
    // An entry that is absent from the XML shows whether loading replaces the globals or merges
    // into them.
    loaded.setGlobalInt("Stale", 1);
    loaded.ReadGlobals(&element);
    EXPECT_EQ(loaded.getGlobalInt("nextUniqueId", 0), 12);
    EXPECT_EQ(loaded.getGlobalString("CursorMode", ""), "Food");
    EXPECT_FALSE(loaded.Globals().findName("Stale"));
    EXPECT_FALSE(loaded.Globals().findName("NotSaved"));
    // Elements are written in byte order of their names, so "CursorMode" precedes "nextUniqueId"
    // although it was set later.
    EXPECT_STREQ(element.FirstChildElement("DataElem")->Attribute("name"), "CursorMode");
}

}  // namespace
