#include "widgets/TankInterfaceButton.h"

#include "fixtures/WidgetPictures.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/Distortion.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RenderTest::ColourNear;

// The tank screen's widget as the store button asks it: its answers to
// "GetWidgetState" and "StoreOpened" are set by the test.
struct TankAnswers {
    std::string widgetState = "WithPanels";
    int storeOpened = 0;
};
TankAnswers tankAnswers;

class AnsweringTankWidget : public GUI::Widget {
public:
    explicit AnsweringTankWidget(const std::string& name) : GUI::Widget(name) {}
    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new AnsweringTankWidget(element.Attribute("name") ? element.Attribute("name") : "");
    }
    Message QueryState(const Message& message) override
    {
        if (message.is("GetWidgetState"))
            return Message("TankWidget", tankAnswers.widgetState);
        if (message.is("StoreOpened"))
            return Message("TankWidget", tankAnswers.storeOpened);
        return Message();
    }
};

// Loads the layer "TankLayer" with the answering "TankWidget" once per run.
void LoadAnsweringTankLayer()
{
    if (Core::guiManager.isLayerLoaded("TankLayer"))
        return;
    static TestSupport::TempDir folder;
    Core::RegisterWidgetType("AnsweringTankWidget", &AnsweringTankWidget::Create);
    const std::string file = folder.File("TankLayer.xml");
    TestSupport::WriteWholeFile(file, "<Layers><Layer name='TankLayer'><Controls>"
                                      "<AnsweringTankWidget name='TankWidget'/></Controls></Layer></Layers>");
    Core::guiManager.LoadLayers(file);
}

class TankInterfaceButtonTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        Core::inputSystem.OnLeftButtonUp();
        Drain();
        base = WidgetTest::FreshId("Tank");
        const auto solid = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
        WidgetTest::DeclareTexture(base + "Plate", WidgetTest::Picture(64, 64, solid(0xFF204060)));
        WidgetTest::DeclareTexture(base + "Main", WidgetTest::Picture(32, 32, solid(0xFFE0A020)));
        WidgetTest::DeclareTexture(base + "Shadow", WidgetTest::Picture(32, 32, solid(0xFF101010)));
        WidgetTest::DeclareTexture(base + "Light", WidgetTest::Picture(32, 32, solid(0xFF404040)));
    }
    void TearDown() override
    {
        Drain();
        Core::inputSystem.OnLeftButtonUp();
        RenderTest::DeviceTest::TearDown();
    }
    static std::vector<std::string> Drain()
    {
        std::vector<std::string> events;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            events.push_back(message.getPublisher() + " " + message.getData());
        return events;
    }
    static void Run(Button& button, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            button.Update(0.05f);
    }
    // A player of its own for the test, active while it runs; the one
    // active before (or none) afterwards.
    class ScopedPlayer {
    public:
        explicit ScopedPlayer(const std::string& name_) : name(name_), previous(gameInfo.getName())
        {
            gameInfo.AddNewPlayer(name);
            gameInfo.setActivePlayer(name);
        }
        ~ScopedPlayer()
        {
            gameInfo.DeletePlayer(name);
            if (gameInfo.isPlayerExist(previous))
                gameInfo.setActivePlayer(previous);
            else
                gameInfo.ActivatePlayerByName();
        }
        PlayerInfo& Info() { return *gameInfo.GetActivePlayerInfo(); }

    private:
        std::string name, previous;
    };

    std::string base;
};

TEST_F(TankInterfaceButtonTest, TheGlowScalesPlateAndPictureWhileHoveredAndPressed)
{
    TankInterfaceButton button("Design", IPoint(300, 300), base + "Plate", base + "Main", base + "Shadow",
                               "DesignPanel");
    button.Update(0.0f);
    button.MouseMove(IPoint(300, 300));
    Run(button, 0.3f);
    EXPECT_FLOAT_EQ(button.GetGlow(), 0.03f);
    EXPECT_FLOAT_EQ(button.GetPlateScale(), 1.09f);
    EXPECT_FLOAT_EQ(button.GetMainScale(), 1.15f);
    EXPECT_FLOAT_EQ(button.GetShadowAlpha(), 1.0f);
    // The first row of the main grid draws in, the last spreads.
    EXPECT_LT(button.GetMainGrid().GetVertexPosition(0, 4, 0).x, 0.0f);
    EXPECT_GT(button.GetMainGrid().GetVertexPosition(0, 0, 0).x, 0.0f);

    BeginFrame();
    button.Draw();
    EndFrame();
    // The plate grown by 1.09: 64 x 1.09 = 69.8 wide about x 300.
    EXPECT_TRUE(ColourNear(Pixel(266, 300), 0x204060, 4));
    EXPECT_TRUE(ColourNear(Pixel(264, 300), 0x000000, 0));

    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(IPoint(300, 300)));
    Run(button, 0.3f);
    EXPECT_FLOAT_EQ(button.GetPlateScale(), 0.94f);
    EXPECT_FLOAT_EQ(button.GetMainScale(), 0.9f);
    EXPECT_FLOAT_EQ(button.GetShadowAlpha(), 0.0f);
}

// Kept as the button always did: the release posts the click whatever the
// send-messages flag says, and answers false.
TEST_F(TankInterfaceButtonTest, AReleaseOverTheButtonPostsTheClickEvenWithMessagesOff)
{
    TankInterfaceButton button("Design", IPoint(300, 300), base + "Plate", base + "Main", base + "Shadow",
                               "DesignPanel");
    button.SetSendMessages(false);
    button.Update(0.0f);
    button.MouseMove(IPoint(300, 300));
    button.Update(0.0f);
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(IPoint(300, 300)));
    Drain();
    EXPECT_FALSE(button.MouseUp(IPoint(300, 300)));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(Drain(), (std::vector<std::string>{"Design press", "Design up"}));
    EXPECT_FALSE(button.HitTest(IPoint(340, 300)));
    EXPECT_TRUE(button.HitTest(IPoint(331, 300)));
}

// Without the tank screen's widget, or while it shows no panels, the
// countdown stops; a player of rank 5 or more never blinks on their own;
// "BlinkStore" blinks at once for 1 s, and a second one restarts the blink.
TEST_F(TankInterfaceButtonTest, TheStoreButtonBlinksOnBlinkStoreOnly)
{
    ScopedPlayer player("StoreBlinkPlayer");
    player.Info().setInt("Rank", 5);
    // An earlier case may have loaded the answering tank widget: it then
    // answers that the tank screen shows no panels, which stops the countdown
    // as its absence does.
    tankAnswers = TankAnswers();
    tankAnswers.widgetState = "WithoutPanels";
    StoreTankInterfaceButton button("Store", IPoint(300, 300), base + "Plate", base + "Main", base + "Shadow",
                                    base + "Light", "StorePanel");
    EXPECT_FALSE(StoreTankInterfaceButton::CountdownRuns());
    Run(button, 40.0f);
    EXPECT_FALSE(button.IsBlinking());
    EXPECT_FLOAT_EQ(button.GetBlinkTimer(), 30.0f);
    player.Info().setInt("Rank", 1);
    EXPECT_FALSE(StoreTankInterfaceButton::CountdownRuns());

    button.AcceptMessage(Message("BlinkStore"));
    EXPECT_TRUE(button.IsBlinking());
    EXPECT_FLOAT_EQ(button.GetGlowTarget(), 0.015f);
    Run(button, 0.5f);
    EXPECT_TRUE(button.IsBlinking());
    EXPECT_NE(button.GetAngle(), 0.0f);
    EXPECT_GT(button.GetLightAlpha(), 0.0f);
    BeginFrame();
    button.Draw();
    EndFrame();
    EXPECT_EQ(Render::device->GetBlendMode(), 0);
    button.AcceptMessage(Message("BlinkStore"));  // restarts from the beginning
    Run(button, 0.6f);
    EXPECT_TRUE(button.IsBlinking());
    Run(button, 0.5f);
    EXPECT_FALSE(button.IsBlinking());
    EXPECT_FLOAT_EQ(button.GetGlowTarget(), 0.0f);
    Run(button, 3.0f);  // angle and light fade out
    EXPECT_FLOAT_EQ(button.GetAngle(), 0.0f);
    EXPECT_FLOAT_EQ(button.GetLightAlpha(), 0.0f);
}

// With the tank screen showing its panels, the store not yet opened and a
// rank below 5, the button blinks every 30 s while it rests; any other
// answer stops the countdown.
TEST_F(TankInterfaceButtonTest, TheStoreButtonCountsDownWhileTheTankScreenAllowsIt)
{
    LoadAnsweringTankLayer();
    ASSERT_TRUE(Core::guiManager.isLayerLoaded("TankLayer"));
    ScopedPlayer player("StoreCountdownPlayer");
    player.Info().setInt("Rank", 2);
    tankAnswers = TankAnswers();
    StoreTankInterfaceButton button("Store", IPoint(300, 300), base + "Plate", base + "Main", base + "Shadow",
                                    base + "Light", "StorePanel");
    EXPECT_TRUE(StoreTankInterfaceButton::CountdownRuns());
    Run(button, 29.0f);
    EXPECT_FALSE(button.IsBlinking());
    Run(button, 1.5f);
    EXPECT_TRUE(button.IsBlinking());

    const struct {
        const char* state;
        int opened, rank;
    } kStops[] = {{"WithoutPanels", 0, 2}, {"WithPanels", 1, 2}, {"WithPanels", 0, 5}};
    for (const auto& stop : kStops) {
        tankAnswers.widgetState = stop.state;
        tankAnswers.storeOpened = stop.opened;
        player.Info().setInt("Rank", stop.rank);
        EXPECT_FALSE(StoreTankInterfaceButton::CountdownRuns()) << stop.state << stop.opened << stop.rank;
    }
    tankAnswers = TankAnswers();
}

}  // namespace
