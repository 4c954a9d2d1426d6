/*
 * Exercises timers, random draws, number and vector helpers, and a list that delivers messages to
 * widgets after a delay. The timer and random tests seed the global generator first where they
 * depend on its draws, so that every run sees the same sequence. The delayed message tests load a
 * small layer into the global GUI manager, post to its one widget and step the list by hand. That
 * widget records what arrives and can change the list in the middle of a delivery.
 */
#include "widgets/DelayedMessageList.h"
#include "widgets/GameUtilities.h"
#include "widgets/PeriodicEvent.h"

#include "WidgetTestSupport.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// The step of 1.0 passes the firing times 0.125, 0.375, 0.625 and 0.875, which makes four, and the
// next one at 1.125 leaves 0.125. An event fires only when its time left drops below zero, so the
// two steps of 0.0625 reach exactly 0 without firing. All of these values but the last are exact
// in binary, so rounding cannot blur that edge.
TEST(PeriodicEvent, FiresOnceForEveryPeriodAStepNeeds)
{
    PeriodicEvent event(0.25f);
    event.SetTimeLeft(0.125f);
    EXPECT_EQ(event.Update(1.0f), 4);
    EXPECT_FLOAT_EQ(event.GetTimeLeft(), 0.125f);
    EXPECT_EQ(event.Update(0.0625f), 0);
    EXPECT_EQ(event.Update(0.0625f), 0);  // exactly 0 left: no firing yet
    EXPECT_EQ(event.Update(0.001f), 1);
}

// A period that is not positive can never use up the rest of a step, so counting periods would not
// end. The rule is one firing and a time left of 0: 0.5 - 0.4 leaves 0.1, the step of 10 fires
// once, a step of 0 does nothing, and any positive step fires again.
TEST(PeriodicEvent, APeriodOfZeroOrLessFiresOnceAndEndsTheStep)
{
    struct Case {
        float minimum, maximum;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{-1.0f, -0.5f}, Case{-2.0f, 0.0f}}) {
        PeriodicEvent event(c.minimum, c.maximum, 0.5f);
        EXPECT_EQ(event.Update(0.4f), 0);
        EXPECT_EQ(event.Update(10.0f), 1) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(event.GetTimeLeft(), 0.0f);
        EXPECT_EQ(event.Update(0.0f), 0);
        EXPECT_EQ(event.Update(0.01f), 1);
    }
}

TEST(PeriodicEvent, ATinyPeriodFromDataFiresAllItsPeriodsAtOnce)
{
    // The time bound matters here: taking off one period at a time would need about 160 million
    // rounds for 0.016 / 1e-10. The tolerance of 1e3 leaves room for float rounding.
    TestSupport::ExpectReturnsWithin(1, [] {
        PeriodicEvent fixed(1e-10f);
        EXPECT_NEAR(double(fixed.Update(0.016f)), 1.6e8, 1e3);
        EXPECT_GE(fixed.GetTimeLeft(), 0.0f);
        EXPECT_LT(fixed.GetTimeLeft(), 1e-9f);
        // 1e6 / 1e-10 is 1e16, far above what an int holds, so the count has to be capped before
        // it is converted.
        EXPECT_EQ(fixed.Update(1e6f), std::numeric_limits<int>::max()) << "the count stops at the largest int";

        // Periods between 1e-10 and 3e-10 average 2e-10, so 0.02 holds about 1e8 of them. The seed
        // fixes the draws, and the result may differ from the mean by one percent.
        Core::SeedRand(3);
        PeriodicEvent random(1e-10f, 3e-10f, 0.0f);
        EXPECT_NEAR(double(random.Update(0.02f)), 1e8, 1e6);
        EXPECT_GE(random.GetTimeLeft(), 0.0f);
    });
}

TEST(PeriodicEvent, RandomPeriodsLieBetweenTheBoundsAndTheXmlFormReadsThem)
{
    // A first delay of 0 makes the event draw its first wait from the period range, lower bound
    // included and upper bound excluded. A positive one, like the 0.1 below, is taken as it is,
    // even outside the range.
    Core::SeedRand(7);
    for (int i = 0; i < 200; ++i) {
        PeriodicEvent event(0.25f, 0.4f, 0.0f);
        EXPECT_GE(event.GetTimeLeft(), 0.25f);
        EXPECT_LT(event.GetTimeLeft(), 0.4f);
    }
    PeriodicEvent firstDelay(1.0f, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(firstDelay.GetTimeLeft(), 0.1f);

    WidgetTest::XmlDocument withLeft("<sparkle min='1' max='3' timeLeft='0.5'/>");
    PeriodicEvent read(withLeft.Root());
    EXPECT_EQ(read.GetMinPeriod(), 1.0f);
    EXPECT_EQ(read.GetMaxPeriod(), 3.0f);
    EXPECT_EQ(read.GetTimeLeft(), 0.5f);

    // A missing minimum is logged and read as 0, and without a "timeLeft" the first wait is drawn,
    // here from 0 up to 3.
    LogCapture log;
    WidgetTest::XmlDocument withoutMin("<sparkle max='3'/>");
    PeriodicEvent missing(withoutMin.Root());
    EXPECT_EQ(missing.GetMinPeriod(), 0.0f);
    EXPECT_GE(missing.GetTimeLeft(), 0.0f);
    EXPECT_LT(missing.GetTimeLeft(), 3.0f);
    EXPECT_NE(log.Text().find("\"sparkle\" has no attribute \"min\""), std::string::npos) << log.Text();
}

// Both int bounds can be drawn, and 300 draws over three values are enough to see each of them.
// With the float bounds reversed the excluded end is still the second argument, so 2 may come up
// but 1 may not.
TEST(RandomDraws, StayWithinTheirBoundsInEitherOrder)
{
    Core::SeedRand(11);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int value = RandomInt(5, 3);
        EXPECT_GE(value, 3);
        EXPECT_LE(value, 5);
        seen.insert(value);
        const int same = RandomInt(-2, -2);
        EXPECT_EQ(same, -2);
        const float f = RandomFloat(2.0f, 1.0f);
        EXPECT_LE(f, 2.0f);
        EXPECT_GT(f, 1.0f);
        const float sign = RandomSign();
        EXPECT_TRUE(sign == 1.0f || sign == -1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // The formulas on the generator's values.
    Core::SeedRand(3);
    // Seeding twice with the same number lets the test see the raw value that the draw will use.
    // Scaling by 11 instead of 10 is what makes both ends reachable: a raw value of 16384 gives
    // 5.5, cut to 5.
    const int r = Core::Rand();
    Core::SeedRand(3);
    EXPECT_EQ(RandomInt(10, 0), int(float(r) / 32768.0f * 11.0f));
}

TEST(FormatNumberWithCommas, PutsACommaBeforeEveryThirdDigitFromTheRight)
{
    // The minus sign is not a digit: -123456 must not come out with a comma right after the sign,
    // which counting characters instead of digits would do.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1,000"},       {1234, "1,234"},
        {100000, "100,000"}, {1234567, "1,234,567"}, {-123456, "-123,456"}, {-1000, "-1,000"},
        {-12, "-12"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(FormatNumberWithCommas(number), text) << number;
}

TEST(VectorHelpers, AnglesHelicesPowersAndMessages)
{
    EXPECT_FLOAT_EQ(AngleBetweenVectors(math::Vector3(1, 0, 0), math::Vector3(0, 2, 0), -1.0f), 1.5707964f);
    // For opposite vectors rounding can push the cosine slightly past -1, where an arc cosine
    // yields NaN, so this is the edge worth checking. The last argument is the answer for a vector
    // without length, as the next line shows.
    EXPECT_FLOAT_EQ(AngleBetweenVectors(math::Vector3(1, 1, 0), math::Vector3(-2, -2, 0), -1.0f), 3.1415927f);
    EXPECT_EQ(AngleBetweenVectors(math::Vector3(), math::Vector3(0, 2, 0), -1.0f), -1.0f);

    // The arguments are angle, radius, height and turning direction; a direction of -1 mirrors
    // only y.
    const math::Vector3 left = HelixPoint(1.0f, 2.0f, 3.0f, -1.0f);
    EXPECT_FLOAT_EQ(left.x, 2.0f * std::cos(1.0f));
    EXPECT_FLOAT_EQ(left.y, -2.0f * std::sin(1.0f));
    EXPECT_FLOAT_EQ(left.z, 3.0f);

    EXPECT_EQ(PowerInt(2.0f, 10), 1024.0f);
    EXPECT_EQ(PowerInt(5.0f, 0), 1.0f);
    // Exponents of zero and below all give 1, so this is not a reciprocal: the result is 1 and not
    // 1/125.
    EXPECT_EQ(PowerInt(5.0f, -3), 1.0f);
    EXPECT_EQ(ProjectOntoXZ(math::Vector3(1, 2, 3)), math::Vector3(1, 0, 3));

    Message message("Place");
    SetMessageVector3(math::Vector3(1.5f, -2.0f, 4.0f), message, "target");
    EXPECT_EQ(GetMessageVector3(message, "target"), math::Vector3(1.5f, -2.0f, 4.0f));
    LogCapture log;
    // Each component is a variable of its own, named by the prefix plus an axis letter. Replacing
    // one with a string spoils only that component, which reads 0 and is logged, while x and z
    // survive.
    message.getVariables().setString("targetY", "high");
    EXPECT_EQ(GetMessageVector3(message, "target"), math::Vector3(1.5f, 0.0f, 4.0f));
    EXPECT_NE(log.Text().find("\"targetY\" is not a float"), std::string::npos);

    WidgetTest::XmlDocument node("<v x='1' y='2.5' z='-3'/>");
    EXPECT_EQ(Vector3FromXmlNode(node.Root()), math::Vector3(1.0f, 2.5f, -3.0f));
}

// A widget that keeps the messages it receives, and can post or clear the
// list it is fed from while it receives one.
class RecordingWidget : public GUI::Widget {
public:
    using GUI::Widget::Widget;
    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new RecordingWidget(Xml::TiReadString(&element, "name"), element);
    }
    void AcceptMessage(const Message& message) override
    {
        // The name is stored before the reaction runs, so the record keeps the order of arrival
        // even when the reaction changes the list.
        received.push_back(message.getPublisher());
        if (reaction)
            reaction(message);
    }

    std::vector<std::string> received;
    std::function<void(const Message&)> reaction;
};

class DelayedMessages : public ::testing::Test {
protected:
    // The type has to be registered before the layers are loaded, because the layer file names it.
    // That registration also makes the cast of the looked-up widget valid.
    void SetUp() override
    {
        Core::RegisterWidgetType("DelayRecordingWidget", &RecordingWidget::Create);
        TestSupport::WriteWholeFile(dir.File("Layers.xml"),
                                    "<Layers><Layer name='DelayLayer'><Controls>"
                                    "<DelayRecordingWidget name='Target'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(dir.File("Layers.xml"));
        target = static_cast<RecordingWidget*>(Core::guiManager.getLayer("DelayLayer")->getWidget("Target"));
        ASSERT_NE(target, nullptr);
    }
    // The GUI manager is global, so it is emptied here and each test loads its own layer and
    // target.
    void TearDown() override { Core::guiManager.ClearLayers(); }

    TestSupport::TempDir dir;
    RecordingWidget* target = nullptr;
    DelayedMessageList list;
};

TEST_F(DelayedMessages, ArriveWhenDueInPostingOrderAndUnknownTargetsAreDropped)
{
    // The message posted second is due first, so the delay decides before the posting order does.
    // At 0.25 three entries are due: one is delivered, and the two with an unknown widget or layer
    // are removed as well, leaving only "Second". Its remaining 0.25 is then passed by the step of
    // 0.3.
    list.Post("DelayLayer", "Target", Message("Second"), 0.5f, false);
    list.Post("DelayLayer", "Target", Message("First"), 0.25f, true);
    list.Post("DelayLayer", "Nobody", Message("Lost"), 0.25f, false);
    list.Post("NoLayer", "Target", Message("AlsoLost"), 0.25f, false);
    list.Update(0.25f);
    EXPECT_EQ(target->received, (std::vector<std::string>{"First"}));
    EXPECT_EQ(list.GetEntries().size(), 1u);
    list.Update(0.3f);
    EXPECT_EQ(target->received, (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(DelayedMessages, PostsDuringADeliveryAreVisitedInTheSamePassAndAClearEndsIt)
{
    // The reaction changes the list while its own Update is still walking it. An entry added with
    // no delay must be reached in the same pass, and a Clear must end the pass, so "Never" is not
    // delivered although it was due together with "Stop".
    target->reaction = [&](const Message& message) {
        if (message.is("Chain"))
            list.Post("DelayLayer", "Target", Message("Follow"), 0.0f, false);
        if (message.is("Stop"))
            list.Clear();
    };
    list.Post("DelayLayer", "Target", Message("Chain"), 0.1f, false);
    list.Update(0.1f);
    EXPECT_EQ(target->received, (std::vector<std::string>{"Chain", "Follow"}));

    list.Post("DelayLayer", "Target", Message("Stop"), 0.1f, false);
    list.Post("DelayLayer", "Target", Message("Never"), 0.1f, false);
    list.Update(0.1f);
    EXPECT_EQ(target->received.back(), "Stop");
    EXPECT_TRUE(list.GetEntries().empty());
}

}  // namespace
