#include "tank/ScreensaverTankWidget.h"

#include "core/messages/MessageManagerImpl.h"
#include "state/GameInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// The widget outside screensaver mode (the options' preview), whose close
// is the message ("ScreensaverLayer", "Close") in the queue.
class ScreensaverWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameInfo.SetScreensaver(false);
        Core::messageManager.ClearAll();
        Xml::TiXmlElement element("ScreensaverTankWidget");
        widget = std::make_unique<ScreensaverTankWidget>("ScreensaverTankWidget", element);
    }
    void TearDown() override { Core::messageManager.ClearAll(); }

    // How many closes wait in the queue; takes them all.
    int ClosesPosted()
    {
        int count = 0;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            count += message.is("ScreensaverLayer", "Close") ? 1 : 0;
        return count;
    }

    // A frame, then a move to p.
    void MoveAfterAFrame(const IPoint& p)
    {
        widget->Update(kFrame);
        widget->MouseMove(p);
    }

    std::unique_ptr<ScreensaverTankWidget> widget;
};

TEST_F(ScreensaverWidget, EachKindOfInputClosesOnceAfterStartGame)
{
    const struct {
        const char* input;
        std::function<void(ScreensaverTankWidget&)> give;
    } cases[] = {
        {"press", [](ScreensaverTankWidget& w) { EXPECT_FALSE(w.MouseDown(IPoint(10, 10))) << "not taken"; }},
        {"release", [](ScreensaverTankWidget& w) { w.MouseUp(IPoint(10, 10)); }},
        {"wheel", [](ScreensaverTankWidget& w) { w.MouseWheel(1); }},
        {"key", [](ScreensaverTankWidget& w) { w.AcceptMessage(Message("KeyPress", "65")); }},
        {"jerk", [](ScreensaverTankWidget& w) {
             w.MouseMove(IPoint(100, 100));
             w.Update(kFrame);
             w.MouseMove(IPoint(150, 100));
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        c.give(*widget);
        EXPECT_EQ(ClosesPosted(), 0) << c.input << " before StartGame";
        widget->AcceptMessage(Message("StartGame"));
        c.give(*widget);
        EXPECT_EQ(ClosesPosted(), 1) << c.input;
        c.give(*widget);
        widget->AcceptMessage(Message("KeyPress", "65"));
        EXPECT_EQ(ClosesPosted(), 0) << c.input << ": closed once";
        widget->AcceptMessage(Message("StartGame"));
        c.give(*widget);
        EXPECT_EQ(ClosesPosted(), 1) << c.input << ": a new start closes again";
    }
}

TEST_F(ScreensaverWidget, OnlyAMouseMoveFasterThanTheJerkSpeedCloses)
{
    widget->AcceptMessage(Message("StartGame"));
    MoveAfterAFrame(IPoint(500, 400));
    EXPECT_EQ(ClosesPosted(), 0) << "the first move only records the position";
    // 5 pixels a frame for two seconds: 750 squared pixels a second.
    for (int i = 1; i <= 60; ++i)
        MoveAfterAFrame(IPoint(500 + 5 * i, 400));
    // 45 pixels within a frame: 60750; after a still second, 120 pixels: 14400.
    MoveAfterAFrame(IPoint(845, 400));
    for (int i = 0; i < 30; ++i)
        widget->Update(kFrame);
    widget->MouseMove(IPoint(965, 400));
    EXPECT_EQ(ClosesPosted(), 0);
    // 50 pixels within a frame: 75000.
    MoveAfterAFrame(IPoint(965, 450));
    EXPECT_EQ(ClosesPosted(), 1);
}

}  // namespace
