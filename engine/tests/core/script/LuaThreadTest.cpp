/*
 * Runs short Lua scripts that start threads, steps those threads by hand through the one global
 * LuaThreadManager, and reads script globals back to see how far each thread got. Run gives an
 * empty string when the script itself succeeds; an error inside a thread goes to the log instead,
 * so thread failures are looked for in Logged. A global that was never set reads as "nil" through
 * String, which is how the tests show that a line was not reached. Time passes only through
 * Update, so each result depends on the exact frame times given.
 */
#include "support/TextMatch.h"
#include "fixtures/LuaFixture.h"

#include "core/script/LuaThread.h"
#include "core/script/LuaThreadManager.h"

#include <string>

namespace {

using Core::LuaThread;
using Core::LuaThreadManager;

class LuaThreadTest : public EngineLuaTest {
protected:
    // Several small frames are not the same as one long one, since waits are checked once per
    // frame: Update(0.4f, 2) passes 0.8 in two checks.
    void Update(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            manager.Update(dt);
    }

    // The global manager is used because RunLuaThread and SpawnLuaThread called from a script put
    // their threads there.
    LuaThreadManager& manager = LuaThreadManager::Global();
};

TEST_F(LuaThreadTest, WaitResumesOnceTheFrameTimesReachTheWaitAndReturnsThem)
{
    // Wait counts from zero, while WaitAdd adds to what is left of the last wait, which is
    // negative after an overshoot.
    ASSERT_EQ(Run("steps = 0\n"
                  "RunLuaThread(function()\n"
                  "  steps = 1\n"
                  "  waited = _thread:Wait(1)\n"
                  "  steps = 2\n"
                  "  waitedMore = _thread:WaitAdd(1)\n"
                  "  steps = 3\n"
                  "end)"),
              "");
    EXPECT_EQ(Number("steps"), 1) << "RunLuaThread starts the function at once";
    // Two frames make 0.8, still short of the wait of 1.
    Update(0.4f, 2);
    EXPECT_EQ(Number("steps"), 1);
    Update(0.4f);
    EXPECT_EQ(Number("steps"), 2) << "resumed at the third update";
    // Wait returns the time that really passed, three frames of 0.4, and not the 1 that was asked
    // for.
    EXPECT_NEAR(Number("waited"), 1.2, 1e-6);
    // Stops the test here if the list is empty, as the next line indexes it. The wait left there
    // is 1 - 1.2 + 1 = 0.8.
    ASSERT_EQ(manager.Threads().size(), 1u);
    EXPECT_NEAR(manager.Threads()[0]->GetWait(), 0.8, 1e-6) << "the overshoot of 0.2 is made up for";
    Update(0.4f);
    EXPECT_EQ(Number("steps"), 2);
    Update(0.4f);
    EXPECT_EQ(Number("steps"), 3);
    // Only the time since WaitAdd suspended is returned, so the earlier overshoot is not counted
    // again.
    EXPECT_NEAR(Number("waitedMore"), 0.8, 1e-6);
    EXPECT_TRUE(manager.isEmpty()) << "a finished thread leaves its list";
}

TEST_F(LuaThreadTest, SpawnWaitsForTheNextUpdateAndSetWaitDoesNotSuspend)
{
    // SetWait only stores a wait, so the function runs on to its end in the same step. The 5 left
    // over does not keep the thread from finishing.
    ASSERT_EQ(Run("t = SpawnLuaThread(function() Thread():SetWait(5); ran = true end)"), "");
    EXPECT_EQ(String("ran"), "nil");
    // A frame of zero length is enough, because a spawned thread needs an update to start and not
    // elapsed time.
    Update(0.0f);
    EXPECT_EQ(String("ran"), "true");
    EXPECT_EQ(Run("finished = t:isFinished()"), "");
    EXPECT_EQ(String("finished"), "true");
    ASSERT_EQ(Run("t = nil"), "");
}

TEST_F(LuaThreadTest, ThreadsFindTheirFunctionByGlobalName)
{
    // An unknown name still gives a thread object, one that is finished from the start, while nil
    // gives no thread at all.
    ASSERT_EQ(Run("function Named() named = true end\n"
                  "SpawnLuaThread('Named')\n"
                  "missing = SpawnLuaThread('NoSuchFunction'):isFinished()\n"
                  "none = SpawnLuaThread(nil)"),
              "");
    EXPECT_EQ(String("missing"), "true");
    EXPECT_EQ(String("none"), "nil");
    // The two are Named, not yet started, and the finished one for NoSuchFunction, which stays
    // listed until an update.
    EXPECT_EQ(manager.Threads().size(), 2u);
    Update(0.1f);
    EXPECT_EQ(String("named"), "true");
    EXPECT_TRUE(manager.isEmpty());
}

TEST_F(LuaThreadTest, LocalIsPrivatePerThreadWhileOtherNamesAreGlobal)
{
    // Both threads run the same Body, and the table may come before or after the function. The
    // count is stored before the wait and read after it, when the other thread has also run, so a
    // shared _local would show up as a wrong value: nil becomes 1 in the first and 10 becomes 11
    // in the second.
    ASSERT_EQ(Run("function Body()\n"
                  "  _local.count = (_local.count or 0) + 1\n"
                  "  _thread:Wait(1)\n"
                  "  seen[_local.name] = _local.count\n"
                  "  shared = (shared or 0) + 1\n"
                  "end\n"
                  "seen = {}\n"
                  "RunLuaThread(Body, {name = 'first'})\n"
                  "RunLuaThread({name = 'second', count = 10}, Body)\n"
                  "outside = _local"),
              "");
    // One frame of exactly 1 ends Wait(1): reaching the wait is enough.
    Update(1.0f);
    // Copies the table fields into globals, since Number is given a global's name.
    ASSERT_EQ(Run("first, second = seen.first, seen.second"), "");
    EXPECT_EQ(Number("first"), 1);
    EXPECT_EQ(Number("second"), 11);
    EXPECT_EQ(Number("shared"), 2);
    // The main script runs outside any thread, so it sees no _local.
    EXPECT_EQ(String("outside"), "nil");
    ASSERT_EQ(Run("Body = nil"), "");
}

TEST_F(LuaThreadTest, AChildBelongsToTheThreadThatSpawnedItAndStopsWithIt)
{
    // The child's loop needs its Wait(0), which suspends it until a later update; without that the
    // loop would never give control back.
    ASSERT_EQ(Run("childSteps = 0\n"
                  "parent = SpawnLuaThread(function()\n"
                  "  child = SpawnLuaThread(function()\n"
                  "    while true do childSteps = childSteps + 1; _thread:Wait(0) end\n"
                  "  end)\n"
                  "end)"),
              "");
    // This update runs the parent's function to its end, which creates the child.
    Update(0.1f);
    ASSERT_EQ(Run("hasChild = parent:hasChildren(); finished = parent:isFinished(); ptr = child:GetPtr() == child"), "");
    EXPECT_EQ(String("hasChild"), "true");
    EXPECT_EQ(String("finished"), "false") << "a finished thread with children is not finished";
    EXPECT_EQ(String("ptr"), "true");
    EXPECT_EQ(manager.Threads().size(), 1u) << "the child is not in the global list";

    // The child has had three updates by now but only two steps, as the update that spawned it did
    // not run it.
    Update(0.1f, 2);
    EXPECT_EQ(Number("childSteps"), 2);
    ASSERT_EQ(Run("parent:Pause()"), "");
    Update(0.1f, 2);
    EXPECT_EQ(Number("childSteps"), 2) << "pausing the parent stops the child";
    // Terminate reaches the child at once: childDone is read in the same script, with no update in
    // between.
    ASSERT_EQ(Run("parent:Unpause(); parent:Terminate(); childDone = child:isFinished()"), "");
    EXPECT_EQ(String("childDone"), "true");
    Update(0.1f);
    EXPECT_EQ(Number("childSteps"), 2);
    EXPECT_TRUE(manager.isEmpty());
    ASSERT_EQ(Run("parent, child = nil, nil"), "");
}

TEST_F(LuaThreadTest, OnStopFuncRunsOnceAfterTheFunction)
{
    // The function ends at once, and the further updates show that the stop function is not called
    // again on later frames.
    ASSERT_EQ(Run("stops = 0\n"
                  "RunLuaThread(function()\n"
                  "  _local.OnStopFunc = function() stops = stops + 1 end\n"
                  "end)"),
              "");
    Update(0.1f, 3);
    EXPECT_EQ(Number("stops"), 1);
    EXPECT_TRUE(manager.isEmpty());
}

TEST_F(LuaThreadTest, ScriptErrorsAreReportedAndFinishOnlyTheirThread)
{
    // One thread fails before any wait, one after a wait, and the third must outlive both. Run
    // still returns an empty string, as the errors stay inside their threads.
    ASSERT_EQ(Run("RunLuaThread(function() error('at start') end)\n"
                  "RunLuaThread(function()\n"
                  "  _local.OnStopFunc = function() cleaned = true end\n"
                  "  _thread:Wait(1)\n"
                  "  error('after wait')\n"
                  "end)\n"
                  "RunLuaThread(function() _thread:Wait(2); survivor = true end)"),
              "");
    // The first frame ends Wait(1) and raises the second error; the second frame ends Wait(2) in
    // the surviving thread.
    Update(1.0f, 3);
    std::string log = Logged();
    EXPECT_NE(log.find(">LUA: Error in resume_function : test:1: at start<"), std::string::npos) << log;
    EXPECT_NE(log.find(">LUA: Error in resume: test:5: after wait<"), std::string::npos) << log;
    EXPECT_NE(log.find("test(5): \n  In Thread("), std::string::npos) << "the trace ends with the thread";
    EXPECT_EQ(String("cleaned"), "true") << "the stop function runs after an error too";
    EXPECT_EQ(String("survivor"), "true");
    EXPECT_TRUE(manager.isEmpty());
}

TEST_F(LuaThreadTest, TheManagersPauseHoldsThreadsButFinishedOnesStillLeave)
{
    // The first thread is finished from the start and the second has not begun, so one paused
    // update tells the two cases apart.
    ASSERT_EQ(Run("SpawnLuaThread('NoSuchFunction')\n"
                  "SpawnLuaThread(function() ran = true end)\n"
                  "luaThreadManager:Pause()"),
              "");
    Update(0.1f);
    EXPECT_EQ(String("ran"), "nil");
    EXPECT_EQ(manager.Threads().size(), 1u);
    ASSERT_EQ(Run("luaThreadManager:Unpause()"), "");
    Update(0.1f);
    EXPECT_EQ(String("ran"), "true");
    EXPECT_TRUE(manager.isEmpty());
}

TEST_F(LuaThreadTest, AThreadThatTerminatesItselfEndsItsStep)
{
    // Terminate does not cut the running code short: the lines after it still run up to the next
    // wait, and that wait never returns.
    ASSERT_EQ(Run("RunLuaThread(function() Thread():Terminate(); before = true; _thread:Wait(0); after = true end)"),
              "");
    Update(0.1f);
    EXPECT_EQ(String("before"), "true");
    EXPECT_EQ(String("after"), "nil");
    EXPECT_TRUE(manager.isEmpty());
}

TEST_F(LuaThreadTest, ASpawnedThreadIsOneValueThatKeepsTheThreadAlive)
{
    // The body may compare with t only because SpawnLuaThread delays it to the next update, by
    // when t is assigned. RunLuaThread would run it before the assignment.
    ASSERT_EQ(Run("t = SpawnLuaThread(function() same = Thread() == t; _thread:Wait(0) end)"), "");
    Update(0.1f, 3);
    EXPECT_EQ(String("same"), "true");
    EXPECT_TRUE(manager.isEmpty());
    // The manager has already dropped the thread, so t alone keeps it alive here; updating a
    // finished thread raises no error.
    ASSERT_EQ(Run("finished = t:isFinished(); t:Update(1)"), "") << "the script's value still reaches the thread";
    EXPECT_EQ(String("finished"), "true");
    ASSERT_EQ(Run("t = nil"), "");
}

TEST_F(LuaThreadTest, AttachingAnAncestorIsIgnored)
{
    ASSERT_EQ(Run("outer = SpawnLuaThread(function()\n"
                  "  inner = SpawnLuaThread(function() _thread:Wait(5) end)\n"
                  "  _thread:Wait(5)\n"
                  "end)"),
              "");
    // The inner thread exists only once the outer function has run.
    Update(0.1f);
    // Attaching outer under its own child, or inner under itself, would close a loop in the tree
    // of threads. Both calls leave the tree as it was and raise no error.
    ASSERT_EQ(Run("inner:Attach(outer); inner:Attach(inner); stillChild = outer:hasChildren() and not inner:hasChildren()"),
              "");
    EXPECT_EQ(String("stillChild"), "true");
    Update(0.1f);
    ASSERT_EQ(Run("outer, inner = nil, nil"), "");
}

TEST_F(LuaThreadTest, AThreadAsThreadGivesItAttachesLikeItsSharedPointer)
{
    // RunLuaThread starts its function at once, so child is already set when Attach is called. The
    // child begins in the global list and has to move from there to the parent.
    ASSERT_EQ(Run("parent = SpawnLuaThread(function() _thread:Wait(5) end)\n"
                  "RunLuaThread(function() child = Thread(); _thread:Wait(5) end)\n"
                  "parent:Attach(child)\n"
                  "attached = parent:hasChildren()"),
              "");
    EXPECT_EQ(String("attached"), "true");
    Update(0.1f);
    EXPECT_EQ(manager.Threads().size(), 1u) << "the child left the global list";
    ASSERT_EQ(Run("parent:Terminate(); childFinished = child:isFinished(); parent, child = nil, nil"), "");
    EXPECT_EQ(String("childFinished"), "true");
}

TEST_F(LuaThreadTest, ThreadTextShowsItsStateAndLocal)
{
    // The text is built inside the thread's own body, hence "running". Addresses differ from run
    // to run and are masked before the comparison.
    ASSERT_EQ(Run("RunLuaThread(function() text = tostring(Thread()); _thread:Wait(1) end, {n = 1})"), "");
    EXPECT_EQ(TestSupport::MaskAddresses(String("text")),
              "Thread(0x?, !finished, running, !paused, parent = 0,\n local = { n = 1})");
    EXPECT_EQ(Run("outside = Thread()"), "");
    EXPECT_EQ(String("outside"), "nil");
    // Thread() reads the global _thread, so a script can put a wrong type there. That gives nil
    // and a logged cast error rather than a script error, and the last statement clears the global
    // again.
    ASSERT_EQ(Run("_thread = 5; wrong = Thread(); _thread = nil"), "");
    EXPECT_EQ(String("wrong"), "nil");
    EXPECT_NE(Logged().find(">LUA: Cast error: LuaThread expected, got number<"), std::string::npos);
}

}  // namespace
