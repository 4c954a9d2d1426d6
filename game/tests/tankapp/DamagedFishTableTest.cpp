// End-to-end check of a damaged fish table: a new player's tank is saved,
// the install's "fishes.xml" is cut short, and the next run opens the
// aquarium and quits. The fish the table no longer describes are not in the
// tank, but every fish record of the player is saved back as it was.
#include "core/Log.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/Tank.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// The saved fish records, as written, in any order.
std::multiset<std::string> SavedFish(const TestSupport::TempDir& copy)
{
    const std::vector<std::string> records = SavedFishRecords(copy);
    return std::multiset<std::string>(records.begin(), records.end());
}

// A fresh copy of data/ for one run of the game.
void CopyData(const TestSupport::TempDir& copy)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
}

// In a process of its own: opens the aquarium of the copy's player (a new
// one without a kept per-user folder), expects that many fish in the tank and
// quits from it, which saves the game; then after() looks at what the run
// left, given the fish records saved before it.
template <class After>
void RunToTheAquariumAndQuit(const TestSupport::TempDir& copy, const TestSupport::SharedTempDir* kept, int fish,
                             After after)
{
    TestSupport::InFreshProcess(copy.Path(), [&] {
        if (kept)
            std::filesystem::copy(kept->File("home"), copy.File("home"), std::filesystem::copy_options::recursive);
        const std::multiset<std::string> before = SavedFish(copy);
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        int mark = 0;
        int fishInTank = -1;
        OpenAquarium(app, copy, kept == nullptr);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 const std::shared_ptr<Tank> tank = ShownTank();
                                 fishInTank = tank ? int(tank->GetFishes().size()) : -1;
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();
        EXPECT_LT(app.frame, app.frameLimit) << "the quit ended the game";
        EXPECT_EQ(fishInTank, fish);
        after(before);
    });
}

TEST(DamagedFishTable, ACutFishTableKeepsEveryFishRecordOfThePlayerByteForByte)
{
    const TestSupport::SharedTempDir kept;
    TestSupport::TempDir first;
    CopyData(first);
    RunToTheAquariumAndQuit(first, nullptr, 2, [&](const std::multiset<std::string>&) {
        EXPECT_EQ(SavedFish(first).size(), 2u) << "a new player's tank holds two fish";
        EXPECT_EQ(LoggedLines(first, {"ERROR", "LUA"}), "");
        std::filesystem::copy(first.File("home"), kept.File("home"), std::filesystem::copy_options::recursive);
    });

    TestSupport::TempDir second;
    CopyData(second);
    const std::string table = TestSupport::ReadWholeFile(second.File("fishes.xml"));
    TestSupport::WriteWholeFile(second.File("fishes.xml"), table.substr(0, table.size() / 2));
    RunToTheAquariumAndQuit(second, &kept, 0, [&](const std::multiset<std::string>& before) {
        EXPECT_EQ(before.size(), 2u);
        EXPECT_EQ(SavedFish(second), before);
        const std::string log = TestSupport::ReadWholeFile(second.File("log.htm"));
        EXPECT_NE(log.find("fishes.xml"), std::string::npos);
        EXPECT_NE(log.find("its record is kept as it is"), std::string::npos);
    });
}

}  // namespace
