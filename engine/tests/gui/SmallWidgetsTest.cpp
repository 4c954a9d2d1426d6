/*
 * Drives small GUI widgets through messages, timed updates and mouse events, then compares their
 * public fields and reports with expected values. The progress bar and speed display are built
 * straight from XML text, while the delegate and panel tests load a whole layer, so that lookup by
 * layer and widget name takes part. In the delegate tests a recording target writes down what is
 * forwarded to it, and its answer to a query decides whether a press is taken. Widget types have
 * to be registered before a layer that names them is loaded.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "core/time/Timer.h"
#include "core/xml/XmlReaders.h"
#include "fixtures/HeldKey.h"
#include "gui/DelegateWidget.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ProgressBar.h"
#include "gui/StretchBoxPanel.h"
#include "gui/TimeFactorWidget.h"
#include "gui/WidgetTypeRegistry.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ProgressBar, MovesAtItsSpeedAndCompletesARunningChangeFirst)
{
    ScreenDevice device;
    // The scale runs from 4 to 96, yet shown and target are fractions of the full bar, so the
    // scale's ends do not appear in the numbers below.
    auto bar = MakeWidget<GUI::ProgressBar>("<ProgressBar name='bar'><scale from='4' to='96' speed='0.5'/></ProgressBar>");
    EXPECT_FLOAT_EQ(bar->shown, 0.0f);
    bar->AcceptMessage(Message("SetProgress", "100"));
    // Ten updates of 0.1 s make one second, and at speed 0.5 the bar covers half its length: 0 to
    // 0.5, still short of the target 1.0.
    for (int i = 0; i < 10; ++i)
        bar->Update(0.1f);
    EXPECT_NEAR(bar->shown, 0.5f, 1e-4f);
    // A new target arriving in mid-change first puts shown on the old target, 1.0, and the new
    // change starts from there. After 0.5 s it has moved by 0.25 to 0.75. The 5 s step would carry
    // it 2.5 further, so it also checks that the bar stops at 0.5 and does not run past it.
    bar->AcceptMessage(Message("SetProgress", "50"));
    EXPECT_FLOAT_EQ(bar->shown, 1.0f) << "the running change is completed first";
    bar->Update(0.5f);
    EXPECT_FLOAT_EQ(bar->shown, 0.75f);
    bar->Update(5.0f);
    EXPECT_FLOAT_EQ(bar->shown, 0.5f);

    // The text is a percentage divided by 100. Values above 100 are cut to 1, values below 0 are
    // kept (-10 gives -0.1), and text that is not a number counts as 0.
    struct Case {
        const char* percent;
        float target;
    } cases[] = {{"150", 1.0f}, {"-10", -0.1f}, {"abc", 0.0f}, {"37", 0.37f}};
    // The position is a percentage too, not a point on the scale: 20 on a scale of 0 to 10 gives
    // 0.2. Without a speed attribute the bar takes on a new value at once, with no update needed.
    auto jumping = MakeWidget<GUI::ProgressBar>("<ProgressBar name='j'><scale from='0' to='10' position='20'/></ProgressBar>");
    EXPECT_FLOAT_EQ(jumping->shown, 0.2f);
    for (const Case& c : cases) {
        jumping->AcceptMessage(Message("SetProgress", c.percent));
        EXPECT_FLOAT_EQ(jumping->target, c.target) << c.percent;
        EXPECT_FLOAT_EQ(jumping->shown, c.target) << "speed 0 jumps";
    }
    FakePicture front(100, 10);
    jumping->front = &front;
    jumping->Draw();  // drawn as 0: nothing to check but that it draws without fault
}

TEST(TimeFactorWidget, CtrlAndTheWheelStepTheSpeedAndShowItForOneAndAHalfRealSeconds)
{
    ScreenDevice device;
    // The time factor is global and outlives the test, so it is reset here and again at the end.
    // The checks in between do not abort on failure, so the closing reset is still reached.
    Core::timeFactor.Reset();
    auto widget = MakeWidget<GUI::TimeFactorWidget>(
        "<TimeFactorWidget name='speed' visible='0'><position x='500' y='700'/><textFormat value='font=default'/>"
        "</TimeFactorWidget>");
    EXPECT_TRUE(widget->visible) << "the base widget's items are not read";
    EXPECT_EQ(widget->textPosition, IPoint(500, 700));
    EXPECT_EQ(widget->textFormat, "font=default");
    widget->MouseWheel(1);
    EXPECT_EQ(widget->state, GUI::TimeFactorWidget::Hidden) << "no Ctrl";
    EXPECT_FLOAT_EQ(Core::timeFactor.GetFactor(), 1.0f);
    {
        // The key counts as held until the end of this block, which is why the wheel steps that
        // must take effect are all inside it.
        const HeldKey control(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
        widget->MouseWheel(1);
        EXPECT_FLOAT_EQ(Core::timeFactor.GetFactor(), 3.0f);
        EXPECT_EQ(widget->state, GUI::TimeFactorWidget::Shown);
        EXPECT_EQ(widget->text.GetSource(), "Speed: 3.0 x");
        // Update receives scaled time, and the widget has to divide it by the factor to count real
        // seconds. 4.2 / 3 = 1.4 s is still within the 1.5 s of display, another 0.2 s makes 1.6 s
        // and starts the fading, and 0.11 s more ends it.
        widget->Update(3.0f * 1.4f);  // 1.4 real seconds at three times the speed
        EXPECT_EQ(widget->state, GUI::TimeFactorWidget::Shown);
        widget->Update(3.0f * 0.2f);
        EXPECT_EQ(widget->state, GUI::TimeFactorWidget::Fading);
        widget->Update(3.0f * 0.11f);
        EXPECT_EQ(widget->state, GUI::TimeFactorWidget::Hidden);
        // Twenty steps are more than the list of factors has, so the surplus ones must stay on the
        // last factor, 100.
        for (int i = 0; i < 20; ++i)
            widget->MouseWheel(1);
        EXPECT_FLOAT_EQ(Core::timeFactor.GetFactor(), 100.0f);
        // Two real seconds at factor 100 use up the display time. The next step cannot raise the
        // factor, but it must bring the text back all the same.
        widget->Update(100.0f * 2.0f);
        widget->MouseWheel(1);
        EXPECT_FLOAT_EQ(Core::timeFactor.GetFactor(), 100.0f) << "the last factor";
        EXPECT_EQ(widget->state, GUI::TimeFactorWidget::Shown) << "still shown";
        widget->MouseWheel(-1);
        EXPECT_FLOAT_EQ(Core::timeFactor.GetFactor(), 30.0f);
    }
    Core::timeFactor.Reset();
}

// Answers its prefix's "MouseDown" query with "true" while willing and
// records what reaches it.
class Target : public GUI::Widget {
public:
    using GUI::Widget::Widget;
    // Has the signature that RegisterWidgetType expects, so that the tag DelegateTarget in a
    // layer's XML creates a Target. The new widget is returned as a plain pointer.
    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new Target(Xml::TiReadString(&element, "name"), element);
    }
    void AcceptMessage(const Message& message) override
    {
        // The integer parameter is added only when it is not 0: a wheel step of -1 reads
        // "board.MouseWheel -1", a draw just "board.Draw".
        received.push_back(message.getPublisher() + (message.getIntegerParam() ? " " + std::to_string(message.getIntegerParam()) : ""));
    }
    Message QueryState(const Message& message) override
    {
        // The "query " prefix keeps questions apart from plain messages in the one list, so a test
        // can check their order together.
        received.push_back("query " + message.getPublisher());
        return Message(willing ? "true" : "false");
    }
    bool willing = false;
    std::vector<std::string> received;
};

class DelegateTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        Core::RegisterEngineWidgetTypes();
        // The name has to equal the tag used in the layer texts, and it must be known before
        // LoadLayerText meets that tag.
        Core::RegisterWidgetType("DelegateTarget", &Target::Create);
    }
};

TEST_F(DelegateTest, ForwardsItsDrawingAndTheChosenEventsAndTakesAPressOnlyWhenTheTargetAnswersTrue)
{
    // The probe and the delegate 'd' cover the same square, so a press that 'd' refuses can reach
    // the probe. The three event attributes carry different values on purpose: 'true' and '1'
    // switch forwarding on, 'yes' does not.
    LoadLayerText("delegate.xml",
                  "<Layers><Layer name='Board'><Controls>"
                  "<Probe name='below'><position x='0' y='0' width='100' height='100'/></Probe>"
                  "<DelegateWidget name='d' layer='Board' widget='script' messagePrefix='board.' MouseDown='true' "
                  "MouseWheel='1' MouseMove='yes'><position x='0' y='0' width='100' height='100'/></DelegateWidget>"
                  "<DelegateTarget name='script'/>"
                  "<DelegateWidget name='quiet' layer='Board' widget='script'/>"
                  "</Controls></Layer></Layers>");
    Layer* layer = Core::guiManager.getLayer("Board");
    auto* target = dynamic_cast<Target*>(layer->getWidget("script"));
    auto* delegate = layer->getWidget("d");
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(delegate->MouseDown(IPoint(50, 50)));
    target->willing = true;
    EXPECT_TRUE(delegate->MouseDown(IPoint(50, 50)));
    delegate->MouseMove(IPoint(50, 50));
    delegate->MouseUp(IPoint(50, 50));
    delegate->MouseWheel(-1);
    delegate->Draw();
    // Both presses asked the target, whatever it answered. The move is absent because 'yes' does
    // not count, the release because it was not chosen, and drawing is forwarded without any
    // attribute.
    EXPECT_THAT(target->received, ElementsAre("query board.MouseDown", "query board.MouseDown", "board.MouseWheel -1",
                                              "board.Draw"));
    target->received.clear();
    // With no prefix and no events chosen, a press is refused without asking the target, and the
    // draw arrives as plain "Draw".
    auto* quiet = layer->getWidget("quiet");
    EXPECT_FALSE(quiet->MouseDown(IPoint(50, 50)));
    quiet->Draw();
    EXPECT_THAT(target->received, ElementsAre("Draw"));

    // A press on the layer: with the target unwilling it reaches the probe below.
    target->willing = false;
    // Throws away what the probe recorded earlier, so that the next Take holds this press alone.
    ProbeWidget::Take();
    layer->MouseDown(IPoint(50, 50));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down below"));
}

TEST_F(DelegateTest, AMissingTargetReceivesNothingAndIsLookedUpOnce)
{
    LoadLayerText("lonely.xml", "<Layers><Layer name='Lonely'><Controls>"
                                "<DelegateWidget name='d' layer='Nowhere' widget='x' MouseDown='1'/>"
                                "</Controls></Layer></Layers>");
    GUI::Widget* delegate = Core::guiManager.getLayer("Lonely")->getWidget("d");
    LogCapture log;
    EXPECT_FALSE(delegate->MouseDown(IPoint(0, 0)));
    delegate->Draw();
    delegate->Draw();
    const std::string text = log.Text();
    // The first and the last place of the name are the same when it does not occur twice, so three
    // calls that need the target may not report it three times.
    EXPECT_EQ(text.find("Nowhere"), text.rfind("Nowhere")) << "one lookup, one report: " << text;
}

TEST_F(DelegateTest, ADestroyedTargetIsNotCalledButLookedUpAgain)
{
    LoadLayerText("gone.xml", "<Layers><Layer name='Gone'><Controls>"
                              "<DelegateWidget name='d' layer='Gone' widget='script'/>"
                              "</Controls></Layer></Layers>");
    Layer* layer = Core::guiManager.getLayer("Gone");
    GUI::Widget* delegate = layer->getWidget("d");
    auto* first = new Target("script");
    // The target is added after the layer was loaded, so the delegate can find it only by a lookup
    // made when it is first needed.
    layer->AddWidget(first);
    delegate->Draw();
    EXPECT_THAT(first->received, ElementsAre("Draw"));
    // The delegate has already found this widget, so a pointer it kept without noticing the
    // deletion would dangle at the next Draw. The replacement has the same name, so the same
    // lookup finds it.
    delete first;
    auto* second = new Target("script");
    layer->AddWidget(second);
    delegate->Draw();  // no call into the destroyed widget: the new one is found
    EXPECT_THAT(second->received, ElementsAre("Draw"));
}

TEST_F(DelegateTest, StretchBoxPanelIsHitOnItsOpaquePixelsAndReportsOnlyWithMouseActive)
{
    // The picture must exist before the layer is loaded, as the boxes name it. Borders of 10 on a
    // 90 x 60 panel leave a hollow from 10 to 80 across and 10 to 50 down: (45, 30) falls into it,
    // (5, 30) on the left border.
    WritePicture("frame.png", 30, 30);
    LoadLayerText("panels.xml",
                  "<Layers><Layer name='Frames'><Controls>"
                  "<StretchBoxPanel name='plain'><position x='0' y='0' width='90' height='60'/>"
                  "<box texture='frame.png' left='10' right='10' top='10' bottom='10' no_center=''/></StretchBoxPanel>"
                  "<StretchBoxPanel name='active' mouse_active=''><position x='200' y='0'/>"
                  "<box texture='frame.png'/></StretchBoxPanel>"
                  "</Controls></Layer></Layers>");
    Layer* layer = Core::guiManager.getLayer("Frames");
    GUI::Widget* plain = layer->getWidget("plain");
    GUI::Widget* active = layer->getWidget("active");
    EXPECT_TRUE(plain->freeze);
    EXPECT_FALSE(plain->mouseActive);
    EXPECT_FALSE(plain->MouseDown(IPoint(45, 30))) << "the hollow centre";
    EXPECT_TRUE(plain->MouseDown(IPoint(5, 30)));
    plain->MouseUp(IPoint(5, 30));
    EXPECT_THAT(TakeMessages(), IsEmpty());

    EXPECT_EQ(active->clientRect, IRect(200, 0, 30, 30)) << "the picture's size";
    EXPECT_TRUE(active->MouseDown(IPoint(215, 15)));
    // The release is far outside the 30 x 30 panel, and the click is still reported because the
    // press was taken inside.
    active->MouseUp(IPoint(400, 400));
    EXPECT_THAT(TakeMessages(), ElementsAre("active down", "active click @Frames"));
}

}  // namespace
