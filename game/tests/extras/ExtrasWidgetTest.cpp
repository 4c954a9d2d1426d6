/*
 * Builds the extras screen's widget from small XML texts and checks what it makes of them:
 * buttons, water, rising bubbles, plants and fish. Each test composes the XML from the fixture's
 * helpers, passes it through Make, then steps the widget with Update and reads its state back. The
 * widget's name matters, since "MoreGamesWidget" takes its buttons from the links file while the
 * other name used here takes them from its own XML. Texts, messages, game state and the current
 * folder are global, so SetUp and TearDown reset them around every test.
 */
#include "extras/ExtrasWidget.h"

#include "../state/GameStateFixture.h"

#include "extras/ExtrasBubbleButton.h"
#include "extras/ExtrasSceneObjects.h"
#include "fixtures/FakeFishModel.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "render/Distortion.h"
#include "resources/ResourceManager.h"
#include "widgets/Bubble2D.h"
#include "widgets/Tooltip.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Owns the parsed document that Root points into, so it must outlive every use of that element.
// The text needs a root element, as Root dereferences it unchecked.
struct ParsedExtras {
    explicit ParsedExtras(const std::string& text) { document.Parse(text.c_str()); }
    const Xml::TiXmlElement& Root() const { return *document.RootElement(); }
    TiXmlDocument document;
};

// The game's data for the screens in a folder of its own: the water
// picture (64 pixels high), a bubble and an icon, and a links file of
// "games" games (the fourth without a description) after two outside links.
class ExtrasWidgetTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        Core::SeedRand(3);
        // Tooltip texts are kept globally, and the tests check which of them exist.
        Core::resourceManager.ClearTexts();
        // The links file is looked up by a relative path, so the current folder must be the test's
        // own before a widget is built.
        inFolder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        WidgetTest::DeclareTexture("ExtrasWater", WidgetTest::Picture(128, 64, [](int, int) { return 0xFF2050A0u; }));
        WidgetTest::DeclareTexture("ExtrasTestBubble",
                                   WidgetTest::Picture(64, 64, [](int, int) { return 0xFFB0D0F0u; }));
    }
    void TearDown() override
    {
        Message drained;
        while (Core::messageManager.TakeMessage(drained)) {
        }
        Tooltip::ResetGlobal();
        // Leaves the temporary folder while it still exists; it is removed later, with the
        // fixture's members.
        inFolder.reset();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    // Writes Game0 up to Game(games - 1), with one outside link before them and one after. Game 2,
    // for example, gets the link ending in "/2" and a button at x = 200. With nine games, eight
    // are usable, because Game3 has no description.
    void WriteLinks(int games)
    {
        std::string text = "<MoreGames><outer_link id='Site' path='https://example.org/'/>";
        for (int i = 0; i < games; ++i) {
            const std::string description = i == 3 ? "" : "<Description>Game " + std::to_string(i) + "</Description>";
            text += "<Game name='Game" + std::to_string(i) + "' link='https://example.invalid/" +
                    std::to_string(i) + "'><Button x='" + std::to_string(100 * i) +
                    "' y='300'><texture id='NoIcon' x='4' y='5'/></Button>" + description + "</Game>";
        }
        text += "<outer_link id='Prequel' path='https://example.org/prequel'/></MoreGames>";
        std::filesystem::create_directories(dir.File("screenbranding/advertisement"));
        TestSupport::WriteWholeFile(dir.File("screenbranding/advertisement/mtg_links.xml"), text);
    }
    // Makes the plain Button elements that the more-games screen fills with games; other screens
    // pass over them.
    static std::string Slots(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<Button texture='ExtrasTestBubble' x='" + std::to_string(i) + "' y='2'/>";
        return text;
    }
    static std::string ExtrasButton(const std::string& name)
    {
        return "<ExtrasButton name='" + name + "' texture='Extras" + name + "' x='200' y='400'>"
               "<icon x='1' y='2'/><title x='3' y='4'/><bubble x='5' y='6' bubbleTex='ExtrasTestBubble'/></ExtrasButton>";
    }
    // The level is fixed at 500, a number the expected water rectangle in the wave test relies on.
    static std::string Water(const std::string& attributes)
    {
        return "<Water level='500' " + attributes + "/>";
    }
    std::unique_ptr<ExtrasWidget> Make(const std::string& name, const std::string& children)
    {
        // The parsed text is gone once Make returns, so the widget must have taken everything it
        // needs in its constructor.
        ParsedExtras element("<ExtrasWidget name='" + name + "'>" + children + "</ExtrasWidget>");
        return std::make_unique<ExtrasWidget>(name, element.Root());
    }

    // Declared before inFolder, so it is destroyed after it.
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> inFolder;
};

TEST_F(ExtrasWidgetTest, MoreGamesFillsAtMostSixSlotsWithTheUsableGamesAndTheirTooltips)
{
    WriteLinks(9);
    struct Case {
        int slots;
        std::vector<std::string> names;
    };
    // Eight games are usable. Six slots take six, eight slots still take six, and four slots take
    // four. Game3 does not use up a slot: Game4 moves into its place.
    const Case cases[] = {
        {6, {"Game0", "Game1", "Game2", "Game4", "Game5", "Game6"}},
        {8, {"Game0", "Game1", "Game2", "Game4", "Game5", "Game6"}},
        {4, {"Game0", "Game1", "Game2", "Game4"}},
    };
    for (const Case& c : cases) {
        // Without this, the six tooltips of an earlier case would still be there when the case
        // with four slots expects only four.
        Core::resourceManager.ClearTexts();
        LogCapture log;
        std::unique_ptr<ExtrasWidget> widget =
            Make("MoreGamesWidget", Water("amplitude='3' period='2'") + Slots(c.slots) + ExtrasButton("Ignored"));
        std::vector<std::string> names;
        for (const auto& button : widget->GetButtons())
            names.push_back(button->GetName());
        EXPECT_EQ(names, c.names) << c.slots << " slots";
        // Tooltips are numbered by button and not by game: with four slots, numbers 0 to 3 exist
        // although the fourth button is Game4.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(Core::resourceManager.HasText("MTG_GameTooltip" + std::to_string(i)), i < c.names.size()) << i;
        EXPECT_NE(log.Text().find("mtg_links.xml: the \"Game\" \"Game3\" lacks"), std::string::npos);
    }
    std::unique_ptr<ExtrasWidget> one = Make("MoreGamesWidget", Water("") + Slots(1));
    const auto& first = one->GetButtons();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->GetLink(), "https://example.invalid/0");
    EXPECT_EQ(first[0]->GetBubbleOffset().x, 0);
    EXPECT_EQ(Core::resourceManager.GetText("MTG_GameTooltip0")->GetPlainText(), "Game0\nGame 0");
    // Reads the same file a second time for its outside links. "Prequel" stands after all the
    // games, so the game elements must not end that reading early.
    GameInfoTestAccess::LoadLinks();
    EXPECT_EQ(gameInfo.GetMtgLink("Prequel"), "https://example.org/prequel") << "the outside links are still read";
}

TEST_F(ExtrasWidgetTest, OtherNamesTakeTheirOwnButtonsAndLeaveTheLinksFileAlone)
{
    WriteLinks(3);
    LogCapture log;
    // The middle button has no bubble and is left out with a log line, while the one after it is
    // still built. The log counts from zero, hence "number 1".
    std::unique_ptr<ExtrasWidget> widget = Make(
        "ExtrasScreen", Water("") + Slots(3) + ExtrasButton("ConceptArt") + "<ExtrasButton name='NoBubble' texture='X'/>" +
                            ExtrasButton("Credits"));
    ASSERT_EQ(widget->GetButtons().size(), 2u);
    EXPECT_EQ(widget->GetButtons()[0]->GetName(), "ConceptArt");
    EXPECT_EQ(widget->GetButtons()[1]->GetName(), "Credits");
    // A links file is present here, so a missing tooltip shows that this widget did not take games
    // from it.
    EXPECT_FALSE(Core::resourceManager.HasText("MTG_GameTooltip0"));
    EXPECT_NE(log.Text().find("ExtrasWidget \"ExtrasScreen\": \"ExtrasButton\" number 1, its \"bubble\" lacks \"bubbleTex\""),
              std::string::npos);
    std::filesystem::remove(dir.File("screenbranding/advertisement/mtg_links.xml"));
    EXPECT_TRUE(Make("MoreGamesWidget", Water("") + Slots(3))->GetButtons().empty()) << "no links file, no games";
}

TEST_F(ExtrasWidgetTest, TheWaveSpansOneSineAndRestsAtTheStripTop)
{
    std::unique_ptr<ExtrasWidget> widget = Make("ExtrasScreen", Water("amplitude='8' period='2' waves='1'"));
    const Distortion& grid = widget->GetWaterGrid();
    // The top is twice the amplitude plus the level, less the picture's height, plus 10: 16 + 500
    // - 64 + 10 = 462. The height is that of the water picture.
    EXPECT_EQ(grid.GetRect(), IRect(0, 2 * 8 + 500 - 64 + 10, 1024, 64));
    const float time = 0.3f;
    widget->Update(time);
    for (int i = 0; i < ExtrasWidget::kWaterColumns; ++i) {
        // A period of 2 s makes the time factor pi, and one wave spreads over 64 columns. At 0.3 s
        // column 0 stands at 8 * sin(0.942), about 6.47, and column 16, a quarter wave on, at
        // about 4.70.
        const float expected = 8.0f * std::sin(time * 3.1415927f + 6.2831855f * float(i) / 64.0f);
        EXPECT_NEAR(grid.GetVertexPosition(i, 1, 0).y, expected, 1e-3f) << i;
        EXPECT_NEAR(grid.GetVertexPosition(i, 1, 2).y, 64.0f + expected, 1e-3f) << "rests at y + h: " << i;
        // The first row stays put; the wave shows in the second row, whose two checked corners
        // move together, 64 apart.
        EXPECT_EQ(grid.GetVertexPosition(i, 0, 0).y, 0.0f);
    }
    // The clock goes from 0.3 to 14.35 s; taking off seven periods of 2 s leaves 0.35.
    widget->Update(2.0f * 7.0f + 0.05f);
    EXPECT_NEAR(widget->GetWaveTime(), 0.35f, 1e-3f) << "a long frame loses whole periods";
    EXPECT_LT(widget->GetScroll(), 1.0f);
}

TEST_F(ExtrasWidgetTest, AZeroPeriodKeepsTheWaterFlatAndIsLoggedOnce)
{
    LogCapture log;
    // The period is left out here, which must count as not positive rather than be divided by.
    std::unique_ptr<ExtrasWidget> widget = Make("ExtrasScreen", Water("amplitude='8' waves='1'"));
    for (int frame = 0; frame < 5; ++frame)
        widget->Update(0.4f);
    for (int i = 0; i < ExtrasWidget::kWaterColumns; ++i)
        EXPECT_EQ(widget->GetWaterGrid().GetVertexPosition(i, 1, 0).y, 0.0f);
    const std::string text = log.Text();
    const std::string line = "\"period\" is not positive";
    ASSERT_NE(text.find(line), std::string::npos);
    // The second search starts just after the first hit, so it finds the line only if a later
    // frame logged it again.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
}

TEST_F(ExtrasWidgetTest, BubblesComeInPairsPastAQuarterSecondAndBurstAtTheWaterLine)
{
    std::unique_ptr<ExtrasWidget> widget = Make("ExtrasScreen", Water(""));
    // Exactly 0.25 s is not enough; the next 0.01 s passes the limit and releases the first pair.
    widget->Update(0.25f);
    EXPECT_TRUE(widget->GetBubbles().empty()) << "not past 0.25 s yet";
    widget->Update(0.01f);
    ASSERT_EQ(widget->GetBubbles().size(), 2u);
    EXPECT_GE(widget->GetBubbles()[0]->GetPosition().x, 80.0f);
    EXPECT_LT(widget->GetBubbles()[0]->GetPosition().x, 220.0f);
    EXPECT_NEAR(widget->GetBubbles()[1]->GetPosition().y, -50.0f, 1.0f) << "started at -50, risen one update";
    // One second covers four quarter seconds, yet adds a single pair: missed pairs are not made
    // up.
    widget->Update(1.0f);
    EXPECT_EQ(widget->GetBubbles().size(), 4u) << "one pair however long the frame";

    // Bubbles start at -50, already beyond a water line at -100, so the new pair is removed in the
    // update that made it.
    std::unique_ptr<ExtrasWidget> shallow = Make("ExtrasScreen", "<Water level='-100'/>");
    shallow->Update(0.3f);
    EXPECT_TRUE(shallow->GetBubbles().empty()) << "bubbles at the line in their first update are gone";
}

TEST_F(ExtrasWidgetTest, TheJourneyKeyWorksOnlyInDeveloperMode)
{
    // The journey value is kept per player, so one has to be active before it is set.
    GameInfoTestAccess::Activate("Ann", std::make_shared<PlayerInfo>(""));
    std::unique_ptr<ExtrasWidget> widget = Make("ExtrasScreen", Water(""));
    widget->AcceptMessage(Message("KeyPress", "106"));
    // The fallback of -1 comes back, so the key wrote nothing.
    EXPECT_EQ(gameInfo.getLocalInt("Match3:Journey", -1), -1);
    gameInfo.setGlobalBool("devMode", true);
    struct Case {
        int before;
        const char* key;
        int after;
    };
    // Zero turns to 1 and anything else to 0, which is why 2 gives 0 and not 1. Codes 106 and 74
    // both work; 107 changes nothing.
    for (const Case& c : {Case{0, "106", 1}, Case{1, "74", 0}, Case{2, "106", 0}, Case{0, "107", 0}}) {
        gameInfo.setLocalInt("Match3:Journey", c.before);
        widget->AcceptMessage(Message("KeyPress", c.key));
        EXPECT_EQ(gameInfo.getLocalInt("Match3:Journey", -1), c.after) << c.before << " " << c.key;
    }
}

TEST_F(ExtrasWidgetTest, PlantsAreDrawnByDepthKeepingCreationOrderForEqualDepths)
{
    const auto plant = [](const std::string& z) {
        return "<Plant x='10' y='20' textureId='ExtrasTestBubble' maxShift='3' meshW='2' meshH='2' "
               "bottomStaticLine='0' z='" + z + "'/>";
    };
    LogCapture log;
    // The plant without "y" is skipped, so the four objects have depths 5, 1, 5, 1 in creation
    // order. Drawn by rising depth, with ties kept, that is objects 1, 3, 0, 2.
    std::unique_ptr<ExtrasWidget> widget =
        Make("ExtrasScreen", Water("") + plant("5") + plant("1") + plant("5") + "<Plant x='1'/>" + plant("1"));
    const auto& objects = widget->GetSceneObjects();
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_NE(log.Text().find("\"Plant\" number 3 lacks \"y\""), std::string::npos);
    // Repeating the frame shows that equal depths do not swap places when the order is worked out
    // again.
    for (int frame = 0; frame < 3; ++frame) {
        widget->Update(0.1f);
        BeginFrame();
        widget->Draw();
        EndFrame();
        const std::vector<ExtrasWidget::GraphicsObject*> expected = {objects[1].get(), objects[3].get(), objects[0].get(),
                                                                     objects[2].get()};
        EXPECT_EQ(widget->GetDrawOrder(), expected);
    }
}

TEST_F(ExtrasWidgetTest, FasterLoadingLeavesTheFishOut)
{
    MakeFakeFishModel(dir.Path(), EveryFishTrack(), "extras_fish.xml");
    TestSupport::WriteWholeFile(dir.File("Resources.xml"),
                                "<Resources><ModelAnimations group=\"ExtrasWidgetTest\">"
                                "<animation id=\"extras_fish\" path=\"" + dir.Path() +
                                    "/extras_fish.xml\"/></ModelAnimations></Resources>");
    Core::resourceManager.LoadResourceFile(dir.File("Resources.xml"));
    // The fish checked below has kind index 5, so at least six kinds must be listed.
    for (int i = 0; i < 6; ++i) {
        FishDescription kind;
        kind.animationId = "extras_fish";
        kind.size = 1.0f;
        kind.storeSize = 1.0f;
        GameInfoTestAccess::Fishes().push_back(kind);
    }
    const std::string plant =
        "<Plant x='10' y='20' textureId='ExtrasTestBubble' maxShift='3' meshW='2' meshH='2' bottomStaticLine='0'/>";
    std::unique_ptr<ExtrasWidget> widget = Make("ExtrasScreen", Water("") + plant);
    // The plant comes first, followed by two more objects that are missing once loading is sped
    // up.
    ASSERT_EQ(widget->GetSceneObjects().size(), 3u);
    const auto* fish = dynamic_cast<const ExtrasWidget::Fish*>(widget->GetSceneObjects()[1].get());
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->GetPanelFish().kindIndex, 5);
    widget->Update(0.1f);
    // The setting is read while a widget is being built, so it must be set before the second Make.
    gameInfo.SetSpeedUpLoading(true);
    EXPECT_EQ(Make("ExtrasScreen", Water("") + plant)->GetSceneObjects().size(), 1u);
}

}  // namespace
