/*
 * These tests queue messages and Lua strings on a time machine with delays in milliseconds,
 * advance it by steps in seconds, and look at what came out. Message jobs are observed through the
 * global message queue, which is drained after a step. Script jobs are observed through Lua
 * globals and the captured log. Nothing runs until an update is called, so each test controls time
 * completely.
 */
#include "fixtures/LuaFixture.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/time/TimeMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TimeMachineTest : public ::testing::Test {
protected:
    // The queue is global, so a message left by one test would be counted by the next.
    void SetUp() override { Core::messageManager.ClearAll(); }
    void TearDown() override { Core::messageManager.ClearAll(); }

    // Empties the queue while reading it, so each call reports only what arrived since the
    // previous one.
    std::vector<std::string> Delivered()
    {
        std::vector<std::string> names;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            names.push_back(message.getPublisher());
        return names;
    }

    Core::TimeMachine machine;
};

TEST_F(TimeMachineTest, ADelayOfZeroRunsAtTheNextUpdateNotAtOnce)
{
    int id = machine.doMessage(Message("Now"), 0);
    EXPECT_EQ(machine.getState(id), 0);
    EXPECT_TRUE(Delivered().empty());
    machine.Update(0.016f);
    EXPECT_EQ(Delivered(), std::vector<std::string>{"Now"});
    EXPECT_EQ(machine.getState(id), 1);
}

TEST_F(TimeMachineTest, JobsDueTogetherRunInCreationOrder)
{
    machine.doMessage(Message("First"), 100);
    machine.doMessage(Message("Second"), 50);
    machine.doMessage(Message("Later"), 300);
    // 200 ms covers both the 100 ms and the 50 ms job, and creation order decides, not the shorter
    // delay.
    machine.Update(0.2f);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"First", "Second"}));
    // The total is now 350 ms, past the 300 ms of the last job.
    machine.Update(0.15f);
    EXPECT_EQ(Delivered(), std::vector<std::string>{"Later"});
}

TEST_F(TimeMachineTest, CancelAndStateAnswerForWaitingFinishedAndUnknownJobs)
{
    int waiting = machine.doMessage(Message("Waiting"), 1000);
    int finished = machine.doMessage(Message("Finished"), 0);
    machine.Update(0.01f);
    // Throws away the finished job's message so that the final check can only see the cancelled
    // one.
    Delivered();
    EXPECT_EQ(machine.cancelJob(finished), 1);
    EXPECT_EQ(machine.cancelJob(12345), -1);
    EXPECT_EQ(machine.getState(12345), -1);
    EXPECT_EQ(machine.cancelJob(waiting), 0);
    EXPECT_EQ(machine.getState(waiting), -1) << "a cancelled job is gone";
    machine.Update(2.0f);
    EXPECT_TRUE(Delivered().empty());
}

class TimeMachineScriptTest : public LuaTest {
protected:
    Core::TimeMachine machine;
};

TEST_F(TimeMachineScriptTest, ScriptJobsRunInTheMainStateAndAFailingOneDoesNotStopTheRest)
{
    machine.doString("first = 1", 10);
    machine.doString("error('broken job')", 10);
    // Needs the global set by the first job, so a result of 3 shows that both ran in the same Lua
    // state.
    machine.doString("third = first + 2", 10);
    machine.Update(0.005f);
    EXPECT_EQ(String("first"), "nil");
    machine.Update(0.01f);
    EXPECT_EQ(Number("first"), 1.0);
    EXPECT_EQ(Number("third"), 3.0);
    EXPECT_NE(Logged().find("broken job"), std::string::npos);
}

}  // namespace
