// Schools: splits and merges by member count, the slots members take, a
// school without members standing still, the distance of its random points,
// a fish joining the school's course, and a member stopping by its lead.
#include "FishBehaviourFixture.h"

#include "aquarium/Path.h"
#include "aquarium/Velocity.h"
#include "core/math/Random.h"
#include "fish/FishPath.h"
#include "fish/GregariousGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAreArray;

// Drives a school and its fish step by step and checks the slots, paths, speeds and actions that
// result. SetUp marks kind 0 as gregarious and then builds the group for it, and School creates
// fish that belong to whatever group the fixture holds at that moment. A test that wants a new
// group must therefore replace it before it calls School. The group gets the item list anew with
// each Update, while UpdateFish and JoinFish work on one fish at a time.
class SchoolTest : public FishBehaviourTest {
protected:
    void SetUp() override
    {
        FishBehaviourTest::SetUp();
        // A fixed seed makes the random choices the same in every run.
        Core::SeedRand(7);
        GameInfoTestAccess::Fishes()[0].gregarious = true;
        group = std::make_shared<GregariousGroup>(0);
    }

    GregariousGroup::Items School(int count)
    {
        GregariousGroup::Items items;
        FishCreateInfo info = Info();
        info.group = group;
        for (int i = 0; i < count; ++i)
            items.push_back(Fish::Create(info));
        return items;
    }

    // Expects a list made by School: each item is taken to be a Fish, and a null entry must not
    // come here.
    static std::vector<int> Slots(const GregariousGroup::Items& items)
    {
        std::vector<int> slots;
        for (const auto& item : items)
            slots.push_back(static_cast<Fish&>(*item).GetGroupSlot());
        return slots;
    }

    std::shared_ptr<GregariousGroup> group;
};

TEST_F(SchoolTest, SchoolsSplitByTheirSizeAndMergeFortySecondsLater)
{
    // Each row gives the member count, the mode expected after the split and the slot of each
    // member in list order.
    struct Case {
        int members;
        int mode;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {3, 0, {1, 1, 1}},
        {4, 1, {1, 2, 1, 2}},
        {11, 2, {2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new group for each row starts with its regroup time at zero.
        group = std::make_shared<GregariousGroup>(0);
        const GregariousGroup::Items items = School(c.members);
        group->Update(0.1f, items);
        EXPECT_THAT(Slots(items), ElementsAreArray(std::vector<int>(c.members, 1)));
        // With the first 0.1 s this makes 40.1 s, enough to split a school that is large enough.
        group->Update(40.0f, items);
        EXPECT_EQ(group->GetMode(), c.mode) << c.members << " members";
        // Four members alternate between slots 1 and 2; eleven go round three slots, starting at
        // 2.
        EXPECT_THAT(Slots(items), ElementsAreArray(c.slots)) << c.members << " members";
        // Three members stay in one school, so there is no merge to wait for.
        if (c.mode == 0)
            continue;
        // The time counts from the split: 39.9 s keep the mode, and another 0.2 s bring the merge.
        group->Update(39.9f, items);
        EXPECT_EQ(group->GetMode(), c.mode);
        group->Update(0.2f, items);
        EXPECT_EQ(group->GetMode(), 0) << "merged 40 s after the split";
        EXPECT_THAT(Slots(items), ElementsAreArray(std::vector<int>(c.members, 1)));
    }
}

TEST_F(SchoolTest, ASchoolWithoutMembersStandsStill)
{
    const math::Vector3 before = group->GetPaths()[0]->Pos();
    // The list isn't empty, but its one entry is null and so no member.
    const GregariousGroup::Items others = {nullptr};
    group->Update(5.0f, others);
    EXPECT_TRUE(group->GetPaths()[0]->Pos().IsNearlyEqual(before, 1e-4f));
    // The regroup time stands still as well, although the step was 5 s long.
    EXPECT_EQ(group->GetRegroupTimer(), 0.0f);
}

TEST_F(SchoolTest, RandomPointsKeepFiveHundredFromTheFirstPath)
{
    const math::Vector3 first = group->GetPaths()[0]->Pos();
    auto path = std::make_shared<Path>(first, math::Vector3(1.0f, 0.0f, 0.0f));
    // The points are random, so the distance is checked after each of forty draws.
    for (int i = 0; i < 40; ++i) {
        group->AddRandomPoints(path, 1);
        EXPECT_GE(path->LastPoint().Distance(first), GregariousGroup::kMinPointDistance);
    }
    // The starting point plus the forty added ones.
    EXPECT_EQ(path->PointCount(), 41);
}

TEST_F(SchoolTest, JoiningAtNoGivenSpeedSettlesAtACruiseSpeed)
{
    const GregariousGroup::Items items = School(1);
    Fish& fish = static_cast<Fish&>(*items[0]);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        Core::SeedRand(seed);
        // A speed of 0 leaves the choice to the group, which must land above 120 and at most at
        // 150.
        group->JoinFish(fish, 0.0f);
        // Gives the change of speed time to finish, so that the final value is read.
        fish.GetV()->Update(2.5f);
        EXPECT_GT(fish.GetV()->Get(), 120.0f);
        EXPECT_LE(fish.GetV()->Get(), 150.0f);
        // Still two points after every further join, so joining replaces the fish's path and
        // doesn't lengthen it.
        EXPECT_EQ(fish.GetPath()->PointCount(), 2);
    }
    // A given speed is taken as it is, even far above the cruise range.
    group->JoinFish(fish, 300.0f);
    fish.GetV()->Update(2.5f);
    EXPECT_FLOAT_EQ(fish.GetV()->Get(), 300.0f);
}

TEST_F(SchoolTest, AMemberByItsLeadStopsThenSwimsOnWithTheSchool)
{
    Run("function Action_STOPPING(v) fish:GetV():Push_CHANGING_METHOD_NONE(2.5) end");
    const GregariousGroup::Items items = School(1);
    Fish& fish = static_cast<Fish&>(*items[0]);
    group->Update(0.01f, items);
    // Puts the fish exactly on the school's first path, so that it counts as being by its lead.
    fish.SetPosition(group->GetPaths()[0]->Pos(), math::Vector3(1.0f, 0.0f, 0.0f));
    fish.GetV()->Set(150.0f);
    group->UpdateFish(0.01f, fish, IRect(0, 0, 1024, 768));
    // The stop comes first and the school action waits behind it.
    ASSERT_EQ(fish.GetActionsQueueSize(), 2);
    EXPECT_EQ(fish.GetActions().front().initFunction, "Action_STOPPING");
    EXPECT_EQ(fish.GetActions().back().initFunction, "INTERNAL_ACTION_GREGARIOUS_SWIMMING");

    // A stopping script that empties the queue leaves the school action no time.
    Run("function Action_STOPPING(v) fish:ClearActionsQueue() end");
    // Queue and speed are set back, so the second pass starts like the first and differs only in
    // the script.
    fish.ClearActionsQueue();
    fish.GetV()->Set(150.0f);
    group->UpdateFish(0.01f, fish, IRect(0, 0, 1024, 768));
    ASSERT_EQ(fish.GetActionsQueueSize(), 1);
    EXPECT_EQ(fish.GetActions().front().duration, 0.0f);
}

}  // namespace
