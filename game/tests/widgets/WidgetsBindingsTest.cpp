/*
 * Runs Lua snippets against the registered widget bindings, then reads back the globals they
 * leave. Each snippet must return an empty string from Run before its results are checked.
 */
#include "widgets/WidgetsBindings.h"

#include "core/math/Random.h"
#include "core/script/LuaBinding.h"
#include "fixtures/LuaFixture.h"

#include <gtest/gtest.h>

namespace {

class WidgetsScript : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        Script::Module module(L);
        RegisterWidgetsBindings(module);
    }
};

TEST_F(WidgetsScript, PeriodicEventsCountTheirFiringsInScripts)
{
    ASSERT_EQ(Run("n = PeriodicEvent(0.25):Update(1.0)"), "");
    EXPECT_EQ(Number("n"), 3.0);
    // Update(0.4) passes without a firing; SetTimeLeft(0.05) then puts the next one inside the 0.1
    // step, so b is 1.
    ASSERT_EQ(Run("e = PeriodicEvent(0.1, 0.2, 0.5)\n"
                  "a = e:Update(0.4)\n"
                  "e:SetTimeLeft(0.05)\n"
                  "b = e:Update(0.1)\n"
                  "e = nil"),
              "");
    EXPECT_EQ(Number("a"), 0.0);
    EXPECT_EQ(Number("b"), 1.0);
}

TEST_F(WidgetsScript, RandomDrawsInScripts)
{
    // The fixed seed makes the draws repeatable. RandomInt gets its bounds reversed, and low and
    // high start outside 3 to 5, so the final values can only come from draws that reached both
    // ends.
    Core::SeedRand(5);
    ASSERT_EQ(Run("low, high, bad = 10, -10, false\n"
                  "for i = 1, 200 do\n"
                  "  local n = RandomInt(5, 3)\n"
                  "  if n < 3 or n > 5 or n ~= math.floor(n) then bad = true end\n"
                  "  local f = RandomFloat(1.5, 2.5)\n"
                  "  if f < 1.5 or f >= 2.5 then bad = true end\n"
                  "  low, high = math.min(low, n), math.max(high, n)\n"
                  "end"),
              "");
    EXPECT_EQ(String("bad"), "false");
    EXPECT_EQ(Number("low"), 3.0);
    EXPECT_EQ(Number("high"), 5.0);
}

}  // namespace
