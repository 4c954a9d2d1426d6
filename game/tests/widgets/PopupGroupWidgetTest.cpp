/*
 * Opens, closes and answers popups through a group widget and checks the messages that go back to
 * the widget that asked. A request names the popup and the calling layer and widget; the group
 * loads the popup, grows it over time, and on closing hands a "Close" message straight to the
 * caller before posting one to the queue. The caller here records the answers and looks into the
 * global queue as each arrives. That queue and the caller's layer are shared between tests, so the
 * fixture resets the caller's records. The answer "Cancle" is spelled this way throughout, in data
 * and code alike.
 */
#include "widgets/PopupGroupWidget.h"

#include "PopupTestSupport.h"

#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "support/LogCapture.h"
#include "widgets/Popup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using WidgetTest::PopupTest;

// The widget that asks for popups: it keeps the answers it gets and how
// many "Close" messages were already queued when each arrived.
class CallerWidget : public GUI::Widget {
public:
    explicit CallerWidget(const Xml::TiXmlElement& element) : GUI::Widget(Xml::TiReadString(&element, "name"), element)
    {
    }
    // The queue can be inspected only by emptying it, so its messages are put back in the same
    // order for the test to drain later. The count shows whether a "Close" for the same popup had
    // been posted before this direct answer.
    void AcceptMessage(const Message& message) override
    {
        answers.push_back(message);
        std::vector<Message> queued = PopupTest::Drain();
        closesQueuedBefore += PopupTest::Count(queued, "Close", message.getData());
        for (const Message& m : queued)
            Core::messageManager.putMessage(m);
    }
    static GUI::Widget* Create(const Xml::TiXmlElement& element) { return new CallerWidget(element); }

    std::vector<Message> answers;
    int closesQueuedBefore = 0;
};

class PopupGroupWidgetTest : public PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The layer stays loaded in the global manager from one test to the next, so it is created
        // only once. The same caller is therefore found each time, and its records have to be
        // cleared below.
        if (!Core::guiManager.isLayerLoaded("PopupCallerLayer")) {
            Core::RegisterWidgetType("PopupTestCaller", &CallerWidget::Create);
            const std::string file = dir.File("Layers.xml");
            TestSupport::WriteWholeFile(file, "<Layers><Layer name=\"PopupCallerLayer\"><Controls>"
                                              "<PopupTestCaller name=\"Caller\"/></Controls></Layer></Layers>");
            Core::guiManager.LoadLayers(file);
        }
        caller = static_cast<CallerWidget*>(Core::guiManager.getLayer("PopupCallerLayer")->getWidget("Caller"));
        caller->answers.clear();
        caller->closesQueuedBefore = 0;
        // Three popups cover the cases: one with two buttons and a text field, where the escape
        // key is tied to the "Cancle" button; one that insists on a name; and one with just a
        // background, whose name changes the speed.
        WritePopups("<Ask x=\"100\" y=\"100\"><button name=\"Ok\" textureBase=\"PopupButton\" x=\"50\" y=\"50\"/>"
                    "<button name=\"Cancle\" textureBase=\"PopupButton\" key=\"escape\" x=\"150\" y=\"50\"/>"
                    "<EditBox name=\"Note\" textId=\"PopupStyle\" limit=\"10\"/></Ask>"
                    "<NewPlayerNamePopup x=\"0\" y=\"0\"><EditBox name=\"NewName\" textId=\"PopupStyle\" limit=\"10\"/>"
                    "<button name=\"Ok\" textureBase=\"PopupButton\"/></NewPlayerNamePopup>"
                    "<TankIsVerySmall><background textureId=\"PopupBack\"/></TankIsVerySmall>");
    }
    // Create returns a plain widget pointer, which the test takes into ownership here. The XML
    // lives only for this call, so the group cannot rely on it afterwards.
    std::unique_ptr<PopupGroupWidget> MakeGroup(const char* attributes = "")
    {
        Xml::TiXmlDocument document;
        document.Parse((std::string("<PopupGroupWidget name=\"Group\" ") + attributes + "/>").c_str());
        return std::unique_ptr<PopupGroupWidget>(
            static_cast<PopupGroupWidget*>(PopupGroupWidget::Create(*document.RootElement())));
    }
    // The request is addressed to the group's layer, while the variables tell it which popup to
    // open and whom to answer.
    static Message Request(const std::string& name)
    {
        Message request("PopupGroupLayer", "Init");
        request.getVariables().setString("name", name);
        request.getVariables().setString("callingLayerName", "PopupCallerLayer");
        request.getVariables().setString("callingWidgetName", "Caller");
        return request;
    }

    CallerWidget* caller = nullptr;
};

TEST_F(PopupGroupWidgetTest, TheStackGrowsAlongItsCurveInHalfASecond)
{
    auto group = MakeGroup();
    EXPECT_FLOAT_EQ(group->GetIncreasingScale(), 2.0f);
    // Time must not build up while no popup is open, or the first one would appear fully grown.
    group->Update(1.0f);  // idle on an empty stack
    EXPECT_FLOAT_EQ(group->GetAppearance(), 0.0f);
    group->AcceptMessage(Request("Ask"));
    EXPECT_TRUE(group->IsActive());
    // The speed is 2 per second, so 0.25 brings the appearance to 0.5, where the default curve
    // gives 0.968125. Another 0.25 completes it, and further time leaves it at 1.
    group->Update(0.125f);
    group->Update(0.125f);
    EXPECT_NEAR(group->GetCurrentScale(), 0.968125f, 1e-5f);
    group->Update(0.125f);
    group->Update(0.125f);
    EXPECT_FLOAT_EQ(group->GetAppearance(), 1.0f);
    EXPECT_FLOAT_EQ(group->GetCurrentScale(), 1.0f);
    group->Update(5.0f);
    EXPECT_FLOAT_EQ(group->GetAppearance(), 1.0f);

    auto fast = MakeGroup("increasingScale=\"4\"");
    fast->AcceptMessage(Request("Ask"));
    // 4 times 0.25 is 1, so the attribute halves the opening time.
    fast->Update(0.25f);
    EXPECT_FLOAT_EQ(fast->GetAppearance(), 1.0f);
}

TEST_F(PopupGroupWidgetTest, AScaleCentreBringsTheSixKeyCurveForLaterOpeningsToo)
{
    auto group = MakeGroup();
    Message request = Request("Ask");
    // A centre in the request switches the group to another curve: at the same appearance of 0.5
    // the scale is 0.811875 instead of 0.968125. The second request carries no centre, yet both
    // the curve and the old centre remain in use.
    request.getVariables().setPoint("scaleCenter", IPoint(100, 200));
    group->AcceptMessage(request);
    group->Update(0.25f);
    EXPECT_NEAR(group->GetCurrentScale(), 0.811875f, 1e-5f);
    EXPECT_FLOAT_EQ(group->GetScaleCenter().x, 100.0f);
    group->AcceptMessage(Message("Escape"));
    // Closing runs the appearance back to 0. The popup is not removed from the stack then, so an
    // inactive group may still hold one.
    group->Update(1.0f);
    EXPECT_NEAR(group->GetCurrentScale(), 0.1f, 1e-6f);  // the shrunk popup stays, at the first key
    EXPECT_EQ(group->GetPopups().size(), 1u);
    group->AcceptMessage(Request("Ask"));
    group->Update(0.25f);
    EXPECT_NEAR(group->GetCurrentScale(), 0.811875f, 1e-5f);
    EXPECT_FLOAT_EQ(group->GetScaleCenter().y, 200.0f);
}

TEST_F(PopupGroupWidgetTest, OkReachesTheCallerWithTheTextsBeforeItIsPosted)
{
    auto group = MakeGroup();
    group->AcceptMessage(Request("Ask"));
    group->AcceptMessage(Request("Ask"));  // ignored while open
    // Code 72 is "H"; it goes to the popup's text field and comes back in the answer under the
    // field's name.
    group->AcceptMessage(Message("KeyPress", "72"));
    // A button reports the popup's name joined with its own, and "up" is the event that closes.
    // Extra variables on that message travel on into the answer.
    Message ok("AskOk", "up");
    ok.getVariables().setString("extra", "kept");
    group->AcceptMessage(ok);
    ASSERT_EQ(caller->answers.size(), 1u);
    Message answer = caller->answers[0];
    EXPECT_TRUE(answer.is("Close", "Ask"));
    EXPECT_EQ(answer.getVariables().getString("result"), "Ok");
    EXPECT_EQ(answer.getVariables().getString("Note"), "H");
    EXPECT_EQ(answer.getVariables().getString("extra"), "kept");
    // The caller was told first: no "Close" was queued at that moment, and exactly one is found
    // afterwards.
    EXPECT_EQ(caller->closesQueuedBefore, 0);
    EXPECT_EQ(Count(Drain(), "Close", "Ask"), 1);
    EXPECT_FALSE(group->IsActive());
    EXPECT_FALSE(group->IsOpening());
    group->AcceptMessage(ok);  // no longer open: no second answer
    EXPECT_EQ(caller->answers.size(), 1u);
}

TEST_F(PopupGroupWidgetTest, CancleAndEscapeAnswerCancleOnceWithTheirVariablesButWithoutTexts)
{
    for (const char* closing : {"cancle", "escape"}) {
        SCOPED_TRACE(closing);
        caller->answers.clear();
        auto group = MakeGroup();
        group->AcceptMessage(Request("Ask"));
        group->AcceptMessage(Message("KeyPress", "72"));
        // Drops whatever opening and typing have queued, so the later drain holds only what the
        // escape key causes.
        Drain();
        if (std::string(closing) == "cancle") {
            Message cancle("AskCancle", "up");
            cancle.getVariables().setString("extra", "kept");
            group->AcceptMessage(cancle);
        } else {
            // The escape key: its key message clicks the escape-keyed
            // button, and "Escape" comes too; the answer goes out once.
            group->AcceptMessage(Message("KeyPress", "27"));
            Message escape("Escape");
            escape.getVariables().setString("extra", "kept");
            group->AcceptMessage(escape);
            // No message loop runs in the test, so the queued click of the button is fed back by
            // hand. It arrives after "Escape" has already closed the popup and must not produce a
            // second answer.
            for (const Message& queued : Drain())
                group->AcceptMessage(queued);
        }
        ASSERT_EQ(caller->answers.size(), 1u);
        Message answer = caller->answers[0];
        EXPECT_EQ(answer.getVariables().getString("result"), "Cancle");
        // The typed "H" is left out because only a confirmed popup passes its texts on. The
        // request's own "name" is not copied either.
        EXPECT_FALSE(answer.getVariables().findName("Note"));
        EXPECT_EQ(answer.getVariables().getString("extra"), "kept") << "the closing message's variables";
        EXPECT_FALSE(answer.getVariables().findName("name"));
    }
}

TEST_F(PopupGroupWidgetTest, APopupThatCannotLoadIsAnsweredCancleAloneAndDoesNotOpen)
{
    LogCapture log;
    auto group = MakeGroup();
    Message request = Request("NotAPopup");
    request.getVariables().setString("extra", "asked");
    // The refusal is sent during this call, without waiting for an Update, so a caller never waits
    // for a popup that will not come.
    group->AcceptMessage(request);
    ASSERT_EQ(caller->answers.size(), 1u);
    const VariableSet& answer = caller->answers[0].getVariables();
    EXPECT_EQ(caller->answers[0].getData(), "NotAPopup");
    EXPECT_TRUE(answer.findName("result"));
    EXPECT_FALSE(answer.findName("extra")) << "the request's variables stay with the request";
    EXPECT_FALSE(answer.findName("callingWidgetName"));
    EXPECT_FALSE(group->IsActive());
    EXPECT_FALSE(group->IsOpening()) << "a refused popup is not opening";
    group->Update(1.0f);
    EXPECT_FLOAT_EQ(group->GetAppearance(), 0.0f) << "nothing fades in";
}

TEST_F(PopupGroupWidgetTest, TheNewPlayerNamePopupStaysOpenWhileTheNameIsEmpty)
{
    auto group = MakeGroup();
    group->AcceptMessage(Request("NewPlayerNamePopup"));
    // The empty name makes the group ignore the button: the popup stays open and the caller hears
    // nothing. After "A", code 65, the same message closes it.
    group->AcceptMessage(Message("NewPlayerNamePopupOk", "up"));
    EXPECT_TRUE(group->IsActive());
    EXPECT_TRUE(caller->answers.empty());
    group->AcceptMessage(Message("KeyPress", "65"));
    group->AcceptMessage(Message("NewPlayerNamePopupOk", "up"));
    ASSERT_EQ(caller->answers.size(), 1u);
    EXPECT_EQ(caller->answers[0].getVariables().getString("NewName"), "A");
    EXPECT_FALSE(group->IsActive());
}

TEST_F(PopupGroupWidgetTest, TankIsVerySmallFadesFasterAndTheSpeedStays)
{
    auto group = MakeGroup();
    group->AcceptMessage(Request("TankIsVerySmall"));
    // The popup's name alone raises the speed from 2 to 3, so 0.1 gives 0.3.
    EXPECT_FLOAT_EQ(group->GetIncreasingScale(), 3.0f);
    group->Update(0.1f);
    EXPECT_NEAR(group->GetAppearance(), 0.3f, 1e-6f);
    // Drawn with the alpha of its appearance.
    group->Update(0.0666667f);
    BeginFrame();
    group->Draw();
    EndFrame();
    const std::uint32_t half = Pixel(512, 384);
    EXPECT_TRUE(RenderTest::ColourNear(half, 0x102050, 12)) << std::hex << half;
    group->AcceptMessage(Message("Escape"));
    group->Update(1.0f);
    // The next popup does not bring back the default of 2: the raised speed belongs to the group
    // from then on.
    group->AcceptMessage(Request("Ask"));
    EXPECT_FLOAT_EQ(group->GetIncreasingScale(), 3.0f);
}

TEST_F(PopupGroupWidgetTest, MissingCallersAndPopupsAreLoggedAndStillAnswered)
{
    LogCapture log;
    auto group = MakeGroup();
    Message request = Request("Ask");
    // Only the layer name is wrong, so the popup opens but nobody can be told directly. The
    // failure is logged, and the "Close" in the queue is still posted.
    request.getVariables().setString("callingLayerName", "NoSuchLayer");
    group->AcceptMessage(request);
    EXPECT_FALSE(group->MouseDown(IPoint(150, 150)));
    group->AcceptMessage(Message("AskOk", "up"));
    EXPECT_EQ(Count(Drain(), "Close", "Ask"), 1);
    EXPECT_NE(log.Text().find("no widget \"Caller\" on the layer \"NoSuchLayer\""), std::string::npos);

    auto other = MakeGroup();
    other->AcceptMessage(Request("NotAPopup"));
    EXPECT_FALSE(other->IsActive());
    // This single answer comes from the second group, whose caller exists; the first group
    // delivered none.
    ASSERT_EQ(caller->answers.size(), 1u);
    EXPECT_EQ(caller->answers[0].getVariables().getString("result"), "Cancle");

    // An empty group takes input and messages without harm.
    auto idle = MakeGroup();
    EXPECT_FALSE(idle->MouseDown(IPoint(1, 1)));
    idle->MouseMove(IPoint(1, 1));
    idle->MouseUp(IPoint(1, 1));
    idle->AcceptMessage(Message("ClosePopup"));
    idle->AcceptMessage(Message("Escape"));
    EXPECT_EQ(idle->GetCursorState(IPoint(1, 1)), 0);
}

}  // namespace
