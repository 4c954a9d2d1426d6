/*
 * Drives FishAtlasPopupWidget directly, without the running game: the fixture writes a store file,
 * fish kinds and the popup's XML, then tests send it messages and mouse calls and step time with
 * Update. The store is read while the widget is built, so Kinds or FirstKinds has to come before
 * Make. A page needs the popup opened by an "Init" message and a row button's "Up" after that;
 * MakeOpen and OpenPage do these two steps. Results are read from the widget's own fields, from
 * the captured log or, in the drawing tests, from the recorded device calls. Expected positions
 * have y growing upwards.
 */
#include "extras/FishAtlasPopupWidget.h"

#include "../state/GameStateFixture.h"
#include "../widgets/PopupTestSupport.h"

#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasRowButton.h"
#include "fixtures/FakeFishModel.h"
#include "fixtures/LuaFixture.h"
#include "fixtures/RecordingDeviceScope.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"
#include "widgets/Popup.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

bool Logged(const LogCapture& log, const std::string& words)
{
    return log.Text().find(words) != std::string::npos;
}

// The Lua fixture is itself a gtest class, so it needs a TestBody to be created as a plain member.
// The using lines make its set-up, tear-down and Run callable from the popup fixture, which has to
// call them by hand because gtest only runs those of the test's own class.
struct AtlasScriptRuntime : EngineLuaTest {
    void TestBody() override {}
    using EngineLuaTest::Run;
    using EngineLuaTest::SetUp;
    using EngineLuaTest::TearDown;
};

// The default page: dialog at (100, 50), page at (20, 30) in it, fish
// background (200 x 100, opaque) at (40, 60); "OriginContent" without a
// margin, "SizeContent" with 15; fun facts 50 apart by default.
const char* const kContent =
    "<content x=\"20\" y=\"30\" fish_x=\"40\" fish_y=\"60\">"
    "<BackToContentBg texture=\"FishAtlasRotateIcon\" x=\"690\" y=\"10\"/>"
    "<BackToContent name=\"BackToContent\" textureBase=\"PopupButton\" x=\"700\" y=\"30\"/>"
    "<ClearRotate name=\"ClearRotate\" textureBase=\"PopupButton\" x=\"100\" y=\"30\"/>"
    "<Right name=\"Right\" textureBase=\"PopupButton\" x=\"800\" y=\"30\"/>"
    "<Left name=\"Left\" textureBase=\"PopupButton\" x=\"600\" y=\"30\"/>"
    "<FishBackgroundGlass x=\"1\" y=\"2\"/><FishPhotoBack x=\"3\" y=\"4\"/><FishPhotoMask x=\"5\" y=\"6\"/>"
    "<FishPhotoGlass x=\"7\" y=\"8\"/><FishPhoto x=\"600\" y=\"300\"/>"
    "<FunFacts x=\"500\" y=\"200\" starfish_x=\"-20\" starfish_y=\"-10\"/>"
    "<HSlider x=\"50\" y=\"20\" buttonShift_x=\"0\" buttonShift_y=\"-2\" start=\"4\" width=\"200\"/>"
    "<VSlider x=\"300\" y=\"60\" buttonShift_x=\"-2\" buttonShift_y=\"0\" start=\"4\" height=\"100\"/>"
    "<RotateIcon x=\"10\" y=\"10\"/>"
    "<Text name=\"FishName\" x=\"40\" y=\"480\"/><Text name=\"Origin\" x=\"500\" y=\"400\"/>"
    "<Text name=\"OriginContent\" x=\"500\" y=\"380\"/><Text name=\"Size\" x=\"500\" y=\"330\"/>"
    "<Text name=\"SizeContent\" x=\"500\" y=\"310\" botMargin=\"15\"/><Text name=\"FunFacts\" x=\"500\" y=\"250\"/>"
    "</content>";

// Each test gets a fresh store, kinds and widget, but gameInfo and the resource manager are shared
// by the whole process. What a test changes in gameInfo has to be put back in TearDown.
class FishAtlasPopupTest : public WidgetTest::PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        ResetGameState();
        script.SetUp();
        // Both functions do nothing, so a script call to either name finds a function and has no
        // effect. A fatal failure here keeps the test body from running.
        ASSERT_EQ(script.Run("function FishAtlasPopupLayerFunc(m) end\nfunction FishPanelOnScreen(name) end"), "");
        MakeFakeFishModel(models.Path(), EveryFishTrack(), "popup_atlas_fish.xml");
        const std::string resources = models.File("PopupAtlasResources.xml");
        // The id "popup_atlas_fish" is tied to the model file through a resource file written at
        // run time, because the temporary directory's path is not known earlier. Kinds gives this
        // same id to each fish description it adds.
        TestSupport::WriteWholeFile(resources, "<Resources><ModelAnimations group=\"FishAtlasPopupTest\">"
                                               "<animation id=\"popup_atlas_fish\" path=\"" + models.Path() +
                                                   "/popup_atlas_fish.xml\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile(resources);
        // Makes a pixel function that ignores its coordinates, so each picture below is one opaque
        // colour.
        const auto solid = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
        using WidgetTest::DeclareTexture;
        using WidgetTest::Picture;
        // The picture sizes are part of the expected numbers: 512 gives the zoom in the half-open
        // test, 200 x 100 is the area a drag can start on, and the 13 x 11 starfish is found by
        // its width among the recorded quads. Changing a size means changing those tests.
        DeclareTexture("FishAtlasContentBackground", Picture(512, 512, solid(0xFFE0D0A0)));
        DeclareTexture("FishAtlasContentFishBackground", Picture(200, 100, solid(0xFF2060A0)));
        DeclareTexture("FishAtlasHSliderBackground", Picture(200, 20, solid(0xFF604020)));
        DeclareTexture("FishAtlasVSliderBackground", Picture(20, 100, solid(0xFF604020)));
        DeclareTexture("FishAtlasSliderButton", Picture(20, 20, solid(0xFFF0C030)));
        DeclareTexture("FishAtlasContentStarFish", Picture(13, 11, solid(0xFFF07040)));
        DeclareTexture("FishAtlasRotateIcon", Picture(10, 10, solid(0xFF1060A0)));
        // Row() writes this base into textureBase, so the four names declared from it must keep
        // the endings "Up", "Down", "Over" and "Glass".
        rowBase = WidgetTest::FreshId("PopupAtlasRow");
        for (const char* look : {"Up", "Down", "Over", "Glass"})
            DeclareTexture(rowBase + look, Picture(128, 128, solid(0xFF3060A0)));
        TextTest::RegisterMonoFont("AtlasMono");
        for (const char* heading : {"FishAtlasOrigin", "FishAtlasSize", "FishAtlasFunFacts"})
            Core::resourceManager.SetText(heading, new TText("Heading", "font=AtlasMono"));
        // The store's file name is global state; TearDown writes this value back so that later
        // tests don't read a file from a deleted directory.
        savedStore = gameInfo.getGlobalString("StoreFilename", "");
    }
    void TearDown() override
    {
        // The widget goes first, while the script runtime and the game state it was built on still
        // exist.
        widget.reset();
        gameInfo.setGlobalString("StoreFilename", savedStore);
        script.TearDown();
        ResetGameState();
        PopupTest::TearDown();
    }

    // `kinds` fish descriptions; the store lists `ids` in order.
    void Kinds(int kinds, const std::vector<int>& ids)
    {
        // The kinds are appended, so a second call within one test would lengthen the list instead
        // of replacing it.
        for (int i = 0; i < kinds; ++i) {
            FishDescription kind;
            kind.animationId = "popup_atlas_fish";
            kind.size = 1.0f;
            kind.storeSize = 1.0f;
            GameInfoTestAccess::Fishes().push_back(kind);
        }
        // An empty "Tank" bookmark stands before "Fish", so the atlas has to pick the bookmark
        // that holds the fish and not simply the first one.
        std::string store = "<Store><bookmark name=\"Tank\"/><bookmark name=\"Fish\"><contents>";
        for (int id : ids)
            store += "<contentButton id=\"" + std::to_string(id) + "\"/>";
        const std::string file = dir.File("Store.xml");
        TestSupport::WriteWholeFile(file, store + "</contents></bookmark></Store>");
        // The widget finds the store through this global name, so it must be set before Make runs.
        gameInfo.setGlobalString("StoreFilename", file);
    }
    void FirstKinds(int kinds)
    {
        std::vector<int> ids;
        for (int i = 0; i < kinds; ++i)
            ids.push_back(i);
        Kinds(kinds, ids);
    }
    // One row at x 10 and the given height. An empty shift leaves the attribute out, and the
    // buttons then stand 100 apart instead of 140.
    std::string Row(int y, const char* shift = " shift=\"140\"") const
    {
        return "<row x=\"10\" y=\"" + std::to_string(y) + "\" glassShift_x=\"2\" glassShift_y=\"3\" textureBase=\"" +
               rowBase + "\"" + shift + "/>";
    }
    FishAtlasPopupWidget& Make(const std::string& rows, const std::string& extra = "",
                               const std::string& content = kContent)
    {
        // The popup's description goes to the popups file, while the widget's own element carries
        // only a name. Rows are filled in the order in which they are written here.
        WritePopups("<FishAtlasPopup x=\"100\" y=\"50\">" + content + rows + extra + "</FishAtlasPopup>");
        Xml::TiXmlDocument document;
        document.Parse("<FishAtlasPopupWidget name=\"Atlas\"/>");
        // The unique_ptr takes over the widget that Create returns; a second Make in one test
        // builds the new widget before the old one is deleted.
        widget.reset(static_cast<FishAtlasPopupWidget*>(FishAtlasPopupWidget::Create(*document.RootElement())));
        return *widget;
    }
    // Two rows of six hold up to twelve kinds; the usual 8 give six buttons at y 400 and two at y
    // 260. Kind 1 gets three fun facts, which the drawing tests rely on. The one-second Update
    // after the request lets the popup settle before a test acts on it.
    FishAtlasPopupWidget& MakeOpen(int kinds)
    {
        FirstKinds(kinds);
        Make(Row(400) + Row(260), "<Fish id=\"1\" FunFactsNum=\"3\"/>");
        widget->AcceptMessage(Request());
        widget->Update(1.0f);
        return *widget;
    }
    // The caller's layer and widget names belong to nothing set up here, so the popup is opened
    // without a real caller behind it.
    static Message Request()
    {
        Message request(FishAtlasPopupWidget::kLayerName, "Init");
        request.getVariables().setString("name", FishAtlasPopupWidget::kPopupName);
        request.getVariables().setString("callingLayerName", "NoSuchLayer");
        request.getVariables().setString("callingWidgetName", "NoSuchWidget");
        return request;
    }
    // The message a row button sends when released. With FirstKinds the store lists 0, 1, 2 and so
    // on, so here the id is also the button's index in rowButtons.
    static Message RowUp(int id)
    {
        Message up("FishAtlasRowButton", "Up");
        up.getVariables().setInt("id", id);
        return up;
    }
    // The page's buttons carry the popup's name as a prefix: "Right" in the XML becomes
    // "FishAtlasPopupRight", and the message has to use that full name.
    void Press(const std::string& button) { widget->AcceptMessage(Message("FishAtlasPopup" + button, "up")); }
    // Opens the page of the kind and lets it grow to full size.
    void OpenPage(int id)
    {
        widget->AcceptMessage(RowUp(id));
        // The page grows by 2 per second, so 0.5 s brings pageValue from 0 exactly to 1.
        widget->Update(0.5f);
    }
    // Positions are cut to whole numbers so they can be compared exactly.
    std::vector<IPoint> RowPositions() const
    {
        std::vector<IPoint> at;
        for (const auto& button : widget->rowButtons)
            at.push_back(IPoint(int(button->position.x), int(button->position.y)));
        return at;
    }

    // Members are destroyed in reverse order, so the widget, declared last, never outlives the
    // script or the model directory.
    AtlasScriptRuntime script;
    TestSupport::TempDir models;
    std::string rowBase, savedStore;
    std::unique_ptr<FishAtlasPopupWidget> widget;
};

// --- Layout ---

TEST_F(FishAtlasPopupTest, RowsHoldSixKindsShiftApartAndStopAtTheLastKind)
{
    // Five rows could hold 30 buttons; 20 kinds fill three rows, put two in the fourth and leave
    // the fifth empty.
    FirstKinds(20);
    Make(Row(400) + Row(300) + Row(200, "") + Row(100) + Row(0));
    ASSERT_EQ(widget->rowButtons.size(), 20u);
    const std::vector<IPoint> at = RowPositions();
    int perRow[5] = {};
    // Turns a height into a row number: y 400 gives 0, y 200 gives 2 and y 0 gives 4.
    for (const IPoint& p : at)
        ++perRow[(400 - p.y) / 100];
    EXPECT_EQ(std::vector<int>(perRow, perRow + 5), (std::vector<int>{6, 6, 6, 2, 0}));
    EXPECT_EQ(at[1].x - at[0].x, 140);
    EXPECT_EQ(at[13].x - at[12].x, 100);  // the third row has no "shift"
    EXPECT_EQ(widget->rowButtons[19]->fishIndex, 19);
    EXPECT_FLOAT_EQ(widget->rowButtons[0]->glassShift.y, 3.0f);
    EXPECT_EQ(widget->GetPopupName(), "FishAtlasPopup");
}

TEST_F(FishAtlasPopupTest, StoreIdsOutOfRangeShowTheLastKind)
{
    // With 30 kinds the highest valid index is 29, which both bad ids must fall back to; 4 is
    // valid and stays.
    Kinds(30, {999, -1, 4});
    // The capture has to start before Make, because a bad id is reported while the buttons are
    // being built.
    LogCapture log;
    Make(Row(400));
    ASSERT_EQ(widget->rowButtons.size(), 3u);
    EXPECT_EQ(widget->rowButtons[0]->fishIndex, 29);
    EXPECT_EQ(widget->rowButtons[1]->fishIndex, 29);  // negative compares as large
    EXPECT_EQ(widget->rowButtons[2]->fishIndex, 4);
    EXPECT_TRUE(Logged(log, "fish kind 999"));
}

TEST_F(FishAtlasPopupTest, FunFactsGoToListedKindsOnlyAndMarginsDefaultToTen)
{
    Kinds(10, {3, 5});
    // Of the three entries only kind 5 has a button. Kind 7 exists but is not in the store, and 40
    // is beyond the ten kinds; neither may disturb the two buttons.
    Make(Row(400), "<Fish id=\"5\" FunFactsNum=\"2\"/><Fish id=\"7\" FunFactsNum=\"9\"/><Fish id=\"40\" FunFactsNum=\"9\"/>"
                   "<image textureId=\"FishAtlasRotateIcon\" x=\"5\" y=\"6\"/>");
    ASSERT_EQ(widget->rowButtons.size(), 2u);
    EXPECT_EQ(widget->rowButtons[0]->funFactsCount, 0);
    EXPECT_EQ(widget->rowButtons[1]->funFactsCount, 2);
    const FishAtlasPopupWidget::Content& content = widget->content;
    // "OriginContent" has no botMargin and falls back to 10, while "SizeContent" sets 15. The fun
    // facts' own default is 50.
    EXPECT_FLOAT_EQ(content.originTextMargin, 10.0f);
    EXPECT_FLOAT_EQ(content.sizeTextMargin, 15.0f);
    EXPECT_FLOAT_EQ(content.funFactsMargin, 50.0f);
    EXPECT_FLOAT_EQ(content.contentPos.x, 20.0f);
    EXPECT_FLOAT_EQ(content.fishPos.y, 60.0f);
    EXPECT_FLOAT_EQ(content.photoMaskPos.x, 5.0f);
    EXPECT_FLOAT_EQ(content.hSliderWidth, 200.0f);
    EXPECT_FLOAT_EQ(content.vSliderKnobShift.x, -2.0f);
    EXPECT_EQ(content.rightButton->GetName(), "FishAtlasPopupRight");
    ASSERT_EQ(widget->images.size(), 1u);
    EXPECT_FLOAT_EQ(widget->images[0].y, 6.0f);
}

TEST_F(FishAtlasPopupTest, MissingPartsAreLoggedAndSkipped)
{
    FirstKinds(4);
    const std::string file = dir.File("Store.xml");
    // Overwrites the file FirstKinds has just written; the global store name already points to it,
    // so the kinds exist but none is listed.
    TestSupport::WriteWholeFile(file, "<Store><bookmark name=\"Tank\"/></Store>");
    LogCapture log;
    // The page here has a single button and no sliders or texts, so the messages and the Draw
    // below run with nearly all parts absent.
    Make(Row(400), "", "<content x=\"1\" y=\"2\"><Left name=\"Left\" textureBase=\"PopupButton\"/></content>");
    EXPECT_TRUE(widget->rowButtons.empty());
    EXPECT_TRUE(Logged(log, "the atlas lists no kinds"));
    EXPECT_TRUE(Logged(log, "HSlider"));
    EXPECT_FALSE(widget->content.backButton);
    ASSERT_TRUE(widget->content.leftButton);
    // Messages to the empty atlas change nothing.
    widget->AcceptMessage(Request());
    Press("Right");
    widget->AcceptMessage(RowUp(0));
    widget->Update(1.0f);
    widget->Draw();
    EXPECT_FALSE(widget->content.sliding);
    EXPECT_FALSE(widget->content.pageShown);
}

// --- Messages ---

TEST_F(FishAtlasPopupTest, OpeningAPageSelectsItsButtonAndResetsTheTurn)
{
    MakeOpen(8);
    FishAtlasPopupWidget::Content& content = widget->content;
    EXPECT_FLOAT_EQ(widget->rowButtons[0]->origin.x, 100.0f);  // the dialog's position
    EXPECT_FLOAT_EQ(content.origin.y, 50.0f);
    // An arbitrary value away from the middle, so the reset on opening the page can be seen.
    content.hSliderValue = 17.0f;
    widget->AcceptMessage(RowUp(3));
    EXPECT_TRUE(content.pageShown);
    EXPECT_FALSE(content.ready);
    EXPECT_TRUE(widget->rowButtons[3]->selected);
    EXPECT_EQ(content.selectedFish, &widget->rowButtons[3]->fish);
    // The page grows out of the middle of the pressed button: dialog 100, row 10, three steps of
    // 140 and half of the 128 wide picture make 594.
    EXPECT_FLOAT_EQ(content.zoomStart.x, 100.0f + 10.0f + 3 * 140.0f + 64.0f);
    // The resting place is 0.575 of the 200 wide track, 115, and it stands for a yaw of 0.
    EXPECT_FLOAT_EQ(content.hSliderValue, 0.575f * 200.0f);
    widget->Update(0.5f);
    EXPECT_FLOAT_EQ(content.pageValue, 1.0f);
    EXPECT_NEAR(content.yaw, 0.0f, 1e-5f);
    EXPECT_NEAR(content.pitch, 0.06f * kPi, 1e-5f);
    // Turned, then reset by the button.
    content.hSliderValue = 0.0f;
    content.vSliderValue = 100.0f;
    widget->Update(0.01f);
    // At the left end the turn is 1.15 pi, which is more than half a circle, so a full turn is
    // taken off and -0.85 pi remains.
    EXPECT_NEAR(content.yaw, 2.0f * kPi - 0.85f * kPi - 2.0f * kPi, 1e-5f);
    // On the 100 high track the pitch runs from 0.06 pi at the resting value 30 to -0.5 pi at the
    // end.
    EXPECT_NEAR(content.pitch, -kPi / 2.0f, 1e-5f);
    Press("ClearRotate");
    EXPECT_FLOAT_EQ(content.hSliderValue, 115.0f);
    EXPECT_FLOAT_EQ(content.vSliderValue, 30.0f);
}

TEST_F(FishAtlasPopupTest, SlidesWrapAroundTheList)
{
    MakeOpen(8);
    FishAtlasPopupWidget::Content& content = widget->content;
    OpenPage(0);
    Press("Left");
    EXPECT_TRUE(content.sliding);
    EXPECT_EQ(content.incomingFish, &widget->rowButtons[7]->fish);
    // The next page starts 896 to the side, a little more than the 892 wide page viewport, so the
    // two pages don't overlap. It comes from the left for "Left" and from the right for "Right".
    EXPECT_FLOAT_EQ(content.incomingOffset.x, -896.0f);
    widget->Update(1.0f);
    EXPECT_FALSE(content.sliding);
    // The shown kind changes only when the slide has ended; until then the neighbour is held in
    // incomingFish. Going left from kind 0 wraps to the last button, 7.
    EXPECT_EQ(content.shownFishId, 7);
    EXPECT_EQ(content.selectedFish, &widget->rowButtons[7]->fish);
    EXPECT_FALSE(widget->rowButtons[0]->selected);
    EXPECT_TRUE(widget->rowButtons[7]->selected);
    Press("Right");
    EXPECT_EQ(content.incomingFish, &widget->rowButtons[0]->fish);
    EXPECT_FLOAT_EQ(content.incomingOffset.x, 896.0f);
    widget->Update(1.0f);
    EXPECT_EQ(content.shownFishId, 0);
}

TEST_F(FishAtlasPopupTest, ASecondPressMidSlideKeepsTheProgress)
{
    MakeOpen(8);
    FishAtlasPopupWidget::Content& content = widget->content;
    OpenPage(2);
    Press("Right");
    widget->Update(0.25f);
    // A slide advances by 1.4 per second: 0.25 s gives 0.35.
    EXPECT_FLOAT_EQ(content.slideValue, 0.35f);
    // The incoming kind's button is selected as soon as the slide starts, not when it ends.
    EXPECT_TRUE(widget->rowButtons[3]->selected);
    Press("Right");
    EXPECT_FLOAT_EQ(content.slideValue, 0.35f);
    // Turned back: the kind that was coming in returns to the list.
    Press("Left");
    EXPECT_FLOAT_EQ(content.slideValue, 0.35f);
    EXPECT_FALSE(widget->rowButtons[3]->selected);
    // The neighbour is counted from the shown kind 2, not from the incoming 3, so turning back
    // leads to 1.
    EXPECT_EQ(content.incomingFish, &widget->rowButtons[1]->fish);
    // 0.35 + 0.5 * 1.4 = 1.05, which passes 1 and ends the slide.
    widget->Update(0.5f);
    EXPECT_EQ(content.shownFishId, 1);
}

TEST_F(FishAtlasPopupTest, RowButtonsAreIgnoredUntilThePageHasShrunkBack)
{
    MakeOpen(8);
    FishAtlasPopupWidget::Content& content = widget->content;
    OpenPage(2);
    Press("BackToContent");
    // The page shrinks as fast as it grew, so it is at half size here. pageShown is already false,
    // but the list doesn't take clicks until ready is set.
    widget->Update(0.25f);
    widget->AcceptMessage(RowUp(5));
    EXPECT_EQ(content.shownFishId, 2);
    EXPECT_FALSE(content.pageShown);
    widget->Update(0.25f);  // pageValue reaches 0: the list is usable again
    EXPECT_TRUE(content.ready);
    EXPECT_FALSE(widget->rowButtons[2]->selected);
    // The selection is kept while the page shrinks and dropped only once it has gone.
    EXPECT_EQ(content.selectedFish, nullptr);
    widget->AcceptMessage(RowUp(5));
    EXPECT_EQ(content.shownFishId, 5);
    // An id no button shows is ignored.
    Press("BackToContent");
    widget->Update(1.0f);
    widget->AcceptMessage(RowUp(40));
    EXPECT_FALSE(content.pageShown);
}

TEST_F(FishAtlasPopupTest, InitOnlyAfterTheAnswerAndThenOnTheList)
{
    MakeOpen(8);
    FishAtlasPopupWidget::Content& content = widget->content;
    OpenPage(2);
    // A request to a popup that is still open must not throw the player back to the list.
    widget->AcceptMessage(Request());  // active: nothing changes
    EXPECT_FLOAT_EQ(content.pageValue, 1.0f);
    EXPECT_TRUE(content.pageShown);
    // "Escape" answers the popup and makes it inactive while the page is still at full size, so
    // the next request has to clear that leftover page.
    widget->AcceptMessage(Message("Escape"));
    EXPECT_FALSE(widget->IsActive());
    widget->AcceptMessage(Request());
    EXPECT_TRUE(widget->IsActive());
    EXPECT_FLOAT_EQ(content.pageValue, 0.0f);
    EXPECT_FALSE(content.pageShown);
    widget->Update(0.01f);
    EXPECT_TRUE(content.ready);
    EXPECT_FALSE(widget->rowButtons[2]->selected);
}

// --- Input ---

TEST_F(FishAtlasPopupTest, DraggingTheFishOrTheSliderTurnsIt)
{
    MakeOpen(8);
    FishAtlasPopupWidget::Content& content = widget->content;
    OpenPage(1);
    // The fish background lies at dialog (100, 50) + (40, 60).
    const IPoint onFish(150, 120);
    // The point lies 10 inside the fish background's corner at (140, 110). The pointer is moved
    // there before the press, as with a real mouse.
    widget->MouseMove(onFish);
    widget->MouseDown(onFish);
    EXPECT_TRUE(content.rotateDrag);
    const float h = content.hSliderValue, v = content.vSliderValue;
    widget->MouseMove(IPoint(160, 115));
    // The drag moves the slider values one for one: 10 to the right adds 10, and 5 downwards takes
    // 5 off the vertical one.
    EXPECT_FLOAT_EQ(content.hSliderValue, h + 10.0f);
    EXPECT_FLOAT_EQ(content.vSliderValue, v - 5.0f);
    widget->MouseUp(IPoint(160, 115));
    EXPECT_FALSE(content.rotateDrag);
    // The horizontal track at page (50, 20): its knob follows the pointer.
    widget->MouseDown(IPoint(100 + 20 + 60, 50 + 30 + 25));
    EXPECT_TRUE(content.hDrag);
    EXPECT_FALSE(content.vDrag);
}

TEST_F(FishAtlasPopupTest, ASliderWithoutTravelTurnsByNothingAndIsLoggedOnce)
{
    FirstKinds(4);
    std::string content = kContent;
    const std::string width = " width=\"200\"";
    // Removes the first width in the text, which is the horizontal slider's. The search text must
    // match kContent exactly, since erase throws std::out_of_range when nothing was found.
    content.erase(content.find(width), width.size());
    Make(Row(400), "", content);
    widget->AcceptMessage(Request());
    LogCapture log;
    // OpenPage already updates once, and the next line adds a second frame with the same zero
    // width. Two frames are needed to show that the message isn't repeated.
    OpenPage(1);
    widget->Update(0.1f);
    // A fraction of 0: the widest turn, 1.15 pi brought back to -0.85 pi.
    EXPECT_NEAR(widget->content.yaw, -0.85f * kPi, 1e-5f);
    const std::string text = log.Text();
    const std::size_t first = text.find("no travel");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("no travel", first + 1), std::string::npos);
}

// --- Drawing ---

class FishAtlasPopupDrawTest : public FishAtlasPopupTest {
protected:
    // The x, y of every Translate call in order.
    static std::vector<FPoint> Translations(const RecordingDeviceScope& recording)
    {
        // Reads the numbers back from the recorded text, so it depends on how the recorder prints
        // the call; a line that doesn't match the format is left out.
        std::vector<FPoint> moves;
        for (const std::string& call : recording.Calls({"Translate("})) {
            float x = 0, y = 0, z = 0;
            if (std::sscanf(call.c_str(), "Translate([%f %f %f])", &x, &y, &z) == 3)
                moves.emplace_back(x, y);
        }
        return moves;
    }
    // Compares within a thousandth, because the offsets come from float sums over time steps.
    static bool Has(const std::vector<FPoint>& moves, float x, float y)
    {
        for (const FPoint& m : moves)
            if (std::fabs(m.x - x) < 1e-3f && std::fabs(m.y - y) < 1e-3f)
                return true;
        return false;
    }
};

TEST_F(FishAtlasPopupDrawTest, HalfOpenThe512WideBackgroundDrawsAtFiveEighths)
{
    MakeOpen(8);
    widget->AcceptMessage(RowUp(1));
    widget->Update(0.25f);
    ASSERT_FLOAT_EQ(widget->content.pageValue, 0.5f);
    RecordingDeviceScope recording;
    widget->Draw();
    // The first zoom is the page background's (its size is 512 x 512).
    const std::vector<std::string> zooms = recording.Calls({"Scale(0"});
    ASSERT_FALSE(zooms.empty());
    EXPECT_EQ(zooms.front(), "Scale(0.625, 0.625, 1)");
    // The page viewport: 892 x 514 at the page's corner (120, 80), y from the top.
    EXPECT_EQ(recording.Calls({"BeginScreenSpaceViewport("}),
              std::vector<std::string>{"BeginScreenSpaceViewport(120, 174, 892, 514)"});
}

TEST_F(FishAtlasPopupDrawTest, MidSlideThePagesSitHalfASlideEitherSide)
{
    MakeOpen(8);
    OpenPage(1);
    Press("Right");
    // At 1.4 per second this step takes the slide to exactly one half, so the shown page stands at
    // -448 and the incoming one at 896 - 448 = 448.
    widget->Update(0.5f / 1.4f);
    ASSERT_NEAR(widget->content.slideValue, 0.5f, 1e-5f);
    RecordingDeviceScope recording;
    widget->Draw();
    const std::vector<FPoint> moves = Translations(recording);
    EXPECT_TRUE(Has(moves, -448.0f, 0.0f));
    EXPECT_TRUE(Has(moves, 448.0f, 0.0f));
}

TEST_F(FishAtlasPopupDrawTest, FunFactsStepDownByTheirHeightAndTheMargin)
{
    // MakeOpen gives kind 1 its three facts. The first text has two lines and is 40 high, the
    // others have one line and are 20 high, so the two steps differ.
    MakeOpen(8);
    for (int k = 1; k <= 3; ++k)
        Core::resourceManager.SetText("FishAtlasFish1FunFact" + std::to_string(k),
                                      new TText(k == 1 ? "one\ntwo" : "fact", "font=AtlasMono"));
    OpenPage(1);
    RecordingDeviceScope recording;
    widget->Draw();
    // The starfish (13 x 11) beside each fact, shifted by (-20, -10).
    std::vector<float> starY;
    // The starfish are picked out of all recorded quads by their 13 width and by their left edge
    // at 480, the facts' 500 plus the shift of -20.
    for (const std::string& call : recording.Calls({"DrawQuadAltUV("})) {
        float x0, y0, z0, x1, y1, z1;
        if (std::sscanf(call.c_str(), "DrawQuadAltUV([%f %f %f], [%f %f %f]", &x0, &y0, &z0, &x1, &y1, &z1) == 6 &&
            std::fabs(std::fabs(x1 - x0) - 13.0f) < 1e-3f && x0 == 480.0f)
            starY.push_back(y0);
    }
    ASSERT_EQ(starY.size(), 3u);
    // Each step is the height of the fact above it plus the default margin of 50, and y falls as
    // the facts go down.
    EXPECT_FLOAT_EQ(starY[0] - starY[1], 40.0f + 50.0f);
    EXPECT_FLOAT_EQ(starY[1] - starY[2], 20.0f + 50.0f);
}

TEST_F(FishAtlasPopupDrawTest, ALongOriginPushesTheSizeBlockDownByTheMissingMarginOnly)
{
    MakeOpen(8);
    // Origin at 380, size heading at 330, margin 10: a gap of 50 - height.
    Core::resourceManager.SetText("FishAtlasOriginFish_1", new TText("a\nb\nc", "font=AtlasMono"));
    // A one-line size text is 20 high, short enough to keep its margin above the fun facts even
    // after the block has moved down by 20.
    Core::resourceManager.SetText("FishAtlasSizeFish_1", new TText("s", "font=AtlasMono"));
    OpenPage(1);
    RecordingDeviceScope recording;
    widget->Draw();
    // 60 high leaves a gap of -10: down by 20. Size text 310 - 20 - 20 = 270
    // above the fun facts heading at 250: 20, more than its margin of 15.
    const std::vector<FPoint> moves = Translations(recording);
    EXPECT_TRUE(Has(moves, 0.0f, -20.0f));
    // Counts purely vertical downward moves other than the expected -20; finding one would mean
    // the fun facts had been pushed down by an amount of their own.
    int factsMoves = 0;
    for (const FPoint& m : moves)
        factsMoves += (m.x == 0.0f && m.y < 0.0f && m.y != -20.0f) ? 1 : 0;
    EXPECT_EQ(factsMoves, 0);
}

}  // namespace
