/*
 * Checks when ControllerManager updates and deletes its controllers, by having each one write to
 * an event list that is compared in full, order included. addController only queues a controller;
 * TakePending moves the queue into the running list and gives each newcomer an update of zero
 * length; Update then steps the running ones and deletes those that are finished. Controllers are
 * created with new, since the manager deletes them when they finish.
 */
#include "core/time/ControllerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Records "name dt" for every update and "~name" when deleted; reports
// finished while the test's flag for its name is set.
class Recorder : public IController {
public:
    // Keeps references to the test's list and flags, so both must outlive the recorder, whose
    // destructor still writes to the list.
    Recorder(const std::string& name, Events& events, std::map<std::string, bool>& finishFlags)
        : IController(name), events(events), finishFlags(finishFlags)
    {
    }
    ~Recorder() override { events.push_back("~" + name); }

    void Update(float dt) override
    {
        std::ostringstream text;
        text << name << ' ' << dt;
        events.push_back(text.str());
        // The hook runs after the event is recorded, so what it adds shows up later in the list.
        if (onUpdate)
            onUpdate();
    }
    // An unknown name is entered as false. The map can change in a const method because only a
    // reference to it is a member.
    bool IsFinished() const override { return finishFlags[name]; }

    std::function<void()> onUpdate;

private:
    Events& events;
    std::map<std::string, bool>& finishFlags;
};

class ControllerManagerTest : public ::testing::Test {
protected:
    // The manager's destructor leaves its controllers alive: finish them all.
    ~ControllerManagerTest() override
    {
        // The flags come first, then the queue is emptied into the running list, since Update does
        // not reach controllers that are still pending. The last Update then deletes them all.
        for (auto& flag : finish)
            flag.second = true;
        manager.TakePending();
        manager.Update(0.0f);
    }

    // The manager takes ownership, so the returned pointer is good only until the controller is
    // deleted.
    Recorder* Add(const std::string& name, bool finishedFromStart = false)
    {
        finish[name] = finishedFromStart;
        auto* controller = new Recorder(name, events, finish);
        manager.addController(controller);
        return controller;
    }

    // The events since the last call.
    Events Take()
    {
        Events taken;
        taken.swap(events);
        return taken;
    }

    // The list and the flags are declared before the manager and are therefore destroyed after it.
    Events events;
    std::map<std::string, bool> finish;
    Core::ControllerManager manager;
};

TEST_F(ControllerManagerTest, FinishedFromTheStartGetsOneUpdateAndGoesAtTheNext)
{
    Add("A", true);
    EXPECT_TRUE(manager.HasPending());
    manager.TakePending();
    EXPECT_FALSE(manager.HasPending());
    // The zero-length update comes from TakePending and is given even to a controller that is
    // already finished.
    EXPECT_EQ(Take(), (Events{"A 0"}));
    manager.Update(0.5f);
    EXPECT_EQ(Take(), (Events{"~A"}));
    manager.Update(0.5f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ControllerManagerTest, RunsInTheOrderAddedFromTheNextTakeIn)
{
    Add("A");
    Add("B");
    manager.Update(0.25f);  // still pending: nothing runs yet
    EXPECT_TRUE(Take().empty());
    manager.TakePending();
    manager.Update(0.25f);
    EXPECT_EQ(Take(), (Events{"A 0", "B 0", "A 0.25", "B 0.25"}));
}

TEST_F(ControllerManagerTest, FinishedControllerIsDeletedAfterTheWholeListWasUpdated)
{
    Add("A");
    Add("B");
    manager.TakePending();
    manager.Update(0.1f);
    Take();
    finish["A"] = true;
    manager.Update(0.1f);
    // A gets no further update, yet it is deleted only after B has had its turn.
    EXPECT_EQ(Take(), (Events{"B 0.1", "~A"}));
}

TEST_F(ControllerManagerTest, FlagSetBetweenUpdatesDeletesBeforeAnyUpdate)
{
    Recorder* a = Add("A");
    Add("B");
    manager.TakePending();
    // This sets the controller's own flag rather than the answer of IsFinished. Such a controller
    // goes before the others are updated, so "~A" comes ahead of "B 0.1".
    a->finished = true;
    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Events{"A 0", "B 0", "~A", "B 0.1"}));
}

TEST_F(ControllerManagerTest, PausedIsNotUpdatedButStillDeletedWhenFinished)
{
    Recorder* a = Add("A");
    manager.TakePending();
    Take();
    a->paused = true;
    manager.Update(0.1f);
    EXPECT_TRUE(Take().empty());
    // Pausing holds back updates only; the check for being finished still takes place.
    finish["A"] = true;
    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Events{"~A"}));
}

TEST_F(ControllerManagerTest, AddedWhileUpdatingWaitsForTheNextTakeIn)
{
    Recorder* a = Add("A");
    manager.TakePending();
    Take();
    // The lambda keeps its own added flag, so C is added once and not on every update.
    a->onUpdate = [this, added = false]() mutable {
        if (!added)
            Add("C");
        added = true;
    };
    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Events{"A 0.1"}));
    EXPECT_TRUE(manager.HasPending());
    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Events{"A 0.1"}));
    manager.TakePending();
    manager.Update(0.1f);
    // C gets its zero-length update during the take-in, ahead of A's step, and then runs after A.
    EXPECT_EQ(Take(), (Events{"C 0", "A 0.1", "C 0.1"}));
}

TEST_F(ControllerManagerTest, AddedDuringTakeInJoinsTheSameBatch)
{
    Recorder* a = Add("A");
    a->onUpdate = [this, added = false]() mutable {
        if (!added)
            Add("C");
        added = true;
    };
    // A's zero-length update queues C while the take-in is still going on, and the same call takes
    // C in as well.
    manager.TakePending();
    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Events{"A 0", "C 0", "A 0.1", "C 0.1"}));
}

TEST_F(ControllerManagerTest, NullControllerIsIgnored)
{
    manager.addController(nullptr);
    EXPECT_FALSE(manager.HasPending());
    manager.TakePending();
    manager.Update(0.1f);
}

TEST(ControllerManager, DestructorLeavesTheControllersAlive)
{
    Events events;
    std::map<std::string, bool> finish;
    auto* running = new Recorder("A", events, finish);
    auto* waiting = new Recorder("B", events, finish);
    {
        Core::ControllerManager manager;
        // One controller is running and the other still pending when the manager is destroyed, so
        // both lists are covered.
        manager.addController(running);
        manager.TakePending();
        manager.addController(waiting);
    }
    // No "~" event has been written, so the test still owns both controllers and has to delete
    // them itself.
    EXPECT_EQ(events, (Events{"A 0"}));
    delete running;
    delete waiting;
}

}  // namespace
