/*
 * Runs the first-start performance test against a probe with preset answers and checks the
 * graphics options it leaves in gameInfo and the lines it logs. The post effect needs both shaders
 * and a measured time below "FpsNeed"; multitexturing needs at least two texture units. A run sets
 * "FirstRun" to false, and a later run then does nothing, so gameInfo must be reset between runs.
 */
#include "app/PerformanceTest.h"

#include "state/GameInfo.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Answers with the values given to it and notes the calls, so a test can check which questions
// were asked and with what amounts of work.
class FakeProbe : public PerformanceProbe {
public:
    FakeProbe(bool pixel, bool vertex, float runSeconds, int units)
        : pixel(pixel), vertex(vertex), runSeconds(runSeconds), units(units)
    {
    }
    bool SupportsPixelShader20() override { return pixel; }
    bool SupportsVertexShader20() override
    {
        vertexAsked = true;
        return vertex;
    }
    void Prepare() override { prepared = true; }
    float Measure(int operations) override
    {
        // The run is noted before the size is checked, so size() is 1 during the first call. Its
        // 10 s would show if it were counted: with four runs of 0.01 s the mean would be about 2
        // s, far above 0.05.
        runs.push_back(operations);
        return runs.size() == 1 ? 10.0f : runSeconds;  // the warm-up is discarded
    }
    void Release() override { released = true; }
    int TextureUnits() override { return units; }

    bool pixel, vertex;
    float runSeconds;
    int units;
    bool vertexAsked = false, prepared = false, released = false;
    std::vector<int> runs;
};

class FirstStartTest : public ::testing::Test {
protected:
    FirstStartTest() { Reset(); }
    ~FirstStartTest() override { Reset(); }
    static void Reset()
    {
        // Rebuilds the global in place at the same address, so every setting returns to its
        // initial value.
        gameInfo.~GameInfo();
        new (&gameInfo) GameInfo();
    }
    LogCapture log;
};

TEST_F(FirstStartTest, ChoosesTheGraphicsOptionsOnce)
{
    struct Case {
        bool pixel, vertex;
        float seconds;
        int units;
        bool postEffect, multitexturing;
    };
    const Case cases[] = {
        {true, true, 0.01f, 4, true, true},
        {true, true, 0.05f, 4, false, true},  // a tie with "FpsNeed" 0.05 is slow
        {true, true, 0.2f, 8, false, true},
        {false, true, 0.01f, 4, false, true},  // no pixel shader 2.0
        {true, false, 0.01f, 4, false, true},
        {true, true, 0.01f, 1, false, false},  // one texture unit
        {true, true, 0.01f, 2, true, true},
    };
    for (const Case& c : cases) {
        // The case before has set "FirstRun" to false, which would make this run measure nothing.
        Reset();
        FakeProbe probe(c.pixel, c.vertex, c.seconds, c.units);
        RunFirstStartPerformanceTest(probe);
        // The default is the opposite of the expected value, so an option that was never stored
        // fails the check.
        EXPECT_EQ(gameInfo.getGlobalBool("ShowPostEffect", !c.postEffect), c.postEffect) << c.seconds << c.units;
        EXPECT_EQ(gameInfo.getGlobalBool("UseMultitexturing", !c.multitexturing), c.multitexturing);
        EXPECT_FALSE(gameInfo.getGlobalBool("FirstRun", true));
        EXPECT_EQ(probe.vertexAsked, c.pixel) << "the vertex shader is asked only after the pixel shader";
        if (c.pixel && c.vertex) {
            EXPECT_EQ(probe.runs, (std::vector<int>{1000, 2000, 2000, 2000, 2000}));
            EXPECT_TRUE(probe.prepared && probe.released);
        } else {
            EXPECT_TRUE(probe.runs.empty());
        }
    }
}

TEST_F(FirstStartTest, LogsItsFindingsAndHonoursFpsNeed)
{
    // 0.25 s is too slow for the 0.05 of the other test but below 0.5, so the post effect comes on
    // only if this setting is read.
    gameInfo.setGlobalFloat("FpsNeed", 0.5f);
    FakeProbe probe(true, true, 0.25f, 3);
    RunFirstStartPerformanceTest(probe);
    EXPECT_TRUE(gameInfo.getGlobalBool("ShowPostEffect", false));
    EXPECT_THAT(log.Text(), HasSubstr("Color = blue Face = Verdana>Performance Test: 0.25 sec</Font>"));
    EXPECT_THAT(log.Text(), HasSubstr(">Max texture units supported: 3<"));

    FakeProbe without(false, false, 0.0f, 2);
    Reset();
    RunFirstStartPerformanceTest(without);
    EXPECT_THAT(log.Text(), HasSubstr(">Shader Model 2.0 not supported<"));
}

TEST_F(FirstStartTest, ALaterStartMeasuresNothing)
{
    gameInfo.setGlobalBool("FirstRun", false);
    gameInfo.setGlobalBool("ShowPostEffect", true);
    // One second and one texture unit would switch the post effect off if the test ran, so the
    // stored true shows that it did not.
    FakeProbe probe(true, true, 1.0f, 1);
    RunFirstStartPerformanceTest(probe);
    EXPECT_TRUE(probe.runs.empty());
    EXPECT_TRUE(gameInfo.getGlobalBool("ShowPostEffect", false));
    EXPECT_EQ(log.Text().find("Performance"), std::string::npos);
    EXPECT_EQ(log.Text().find("texture units"), std::string::npos);
}

}  // namespace
