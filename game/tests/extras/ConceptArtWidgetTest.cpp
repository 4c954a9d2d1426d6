// The concept-art gallery: pages of six thumbnails from one set of slots,
// the navigator's buttons, page turns, the slide viewer's steps through all
// sketches and its flights, and what the widget asks the render device for.
#include "extras/ConceptArtWidget.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "extras/ExtrasTypes.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDevice.h"
#include "gui/ButtonFace.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Thirteen fills two pages of six and leaves a single sketch on the third, so the tests cover a
// full page, a last page and a short one.
constexpr int kSketches = 13;

// Colour type 6 at 8 bits is RGBA, hence four bytes a pixel; with each byte 255 the picture is
// opaque white.
void WriteOpaquePng(const std::string& path, int width, int height)
{
    PictureWriters::WritePng(path, width, height, 6, 8, std::vector<uint8_t>(std::size_t(width * height * 4), 255));
}

// Thirteen sketches of 256 x 128, a 100 x 100 cell (also the thumbnails'
// hit area) and 20 x 20 buttons, declared once for the whole run: the
// resource manager keeps what it was told.
void DeclareConceptArtTextures()
{
    // The folder is static so that the files outlast the test that first wrote them: the declared
    // texture paths keep pointing into it.
    static TestSupport::TempDir dir;
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    WriteOpaquePng(dir.File("sketch.png"), 256, 128);
    WriteOpaquePng(dir.File("cell.png"), 100, 100);
    WriteOpaquePng(dir.File("button.png"), 20, 20);
    std::string textures;
    // The thirteen ids share one picture, numbered from 0 as the slides are.
    for (int k = 0; k < kSketches; ++k)
        textures += "<texture id='ConceptArtSketch" + std::to_string(k) + "' path='sketch.png'/>";
    textures += "<texture id='ConceptArtButtonSlideClick' path='cell.png'/>"
                "<texture id='ConceptArtButtonSlideDefault' path='cell.png'/>";
    for (const char* id : {"CaButton", "CaButtonOver", "CaButtonDown", "CaButtonOff", "CaPicture",
                           "ConceptArtContents", "ConceptArtPanel"})
        textures += std::string("<texture id='") + id + "' path='button.png'/>";
    TestSupport::WriteWholeFile(dir.File("Resources.xml"), "<Resources><Textures basePath='" + dir.Path() + "/'>" +
                                                               textures + "</Textures></Resources>");
    Core::resourceManager.LoadResourceFile(dir.File("Resources.xml"));
    Core::resourceManager.SetText("ConceptArtCaption", new TText());
}

// A pair can be compared and printed by gtest member by member.
std::pair<int, int> XY(const IPoint& p) { return {p.x, p.y}; }

const char* const kButtonLooks =
    "textureDefaultId='CaButton' textureHoverId='CaButtonOver' textureClickId='CaButtonDown' ";

// The widget at x widgetX; the first page holds the given number of slots,
// at (110 i, 0) and (110 i, 150) within the gallery at (100, 200).
std::string WidgetElement(int slots, int widgetX)
{
    std::string items;
    // Slots fill rows of three, so slot 4 is at (110, 150). The two scales differ on purpose: a
    // mix-up of x and y would show in the checks of the viewer's flight.
    for (int i = 0; i < slots; ++i)
        items += "<Item x='" + std::to_string(110 * (i % 3)) + "' y='" + std::to_string(150 * (i / 3)) +
                 "' scaleX='0.4' scaleY='0.5'/>";
    // The viewer's ids "Panel" and "Contents" are declared above as "ConceptArtPanel" and
    // "ConceptArtContents"; the other texture ids are spelled in full.
    return "<ConceptArtWidget name='ConceptArt'><rect x='" + std::to_string(widgetX) +
           "' y='0' width='1024' height='768'/>"
           "<Background textureId='CaPicture'/><Up textureId='CaPicture'/>"
           "<ButtonClose " + std::string(kButtonLooks) + "x='900' y='700'/>"
           "<Gallery x='100' y='200' width='600' height='300'><Page>" + items + "</Page></Gallery>"
           "<Navigator><ButtonPrev " + kButtonLooks + "textureInactiveId='CaButtonOff' x='10' y='10'/>"
           "<ButtonNext " + kButtonLooks + "textureInactiveId='CaButtonOff' x='60' y='10'/>"
           "<ButtonPage y='50' " + kButtonLooks + "/></Navigator>"
           "<Viewer><PanelContents textureId='Panel'/><ButtonContents textureDefaultId='Contents' x='300' y='10'/>"
           "<ButtonPrev " + kButtonLooks + "x='350' y='10'/><ButtonNext " + kButtonLooks + "x='400' y='10'/>"
           "</Viewer></ConceptArtWidget>";
}

// Holds one widget at a time and drives it like a running game: pointer events through Click, time
// through Run and Settle, and draw calls caught by the recording device. Tests that look at
// messages drain the global queue through PostedCloses, so the queue is emptied around each test.
class ConceptArtWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeclareConceptArtTextures();
        Core::messageManager.ClearAll();
    }
    void TearDown() override { Core::messageManager.ClearAll(); }

    ConceptArtWidget& Make(int slots = 6, int widgetX = 0)
    {
        // Parse adds to what the document already holds, so without Clear a second Make in the
        // same test would still find the first root element.
        document.Clear();
        document.Parse(WidgetElement(slots, widgetX).c_str());
        // This destroys the previous widget, so references taken from an earlier Make are no
        // longer valid after it.
        widget = std::make_unique<ConceptArtWidget>("ConceptArt", *document.RootElement());
        return *widget;
    }
    // A press and a release at the point (the layer's space).
    void Click(const IPoint& p)
    {
        // The move comes first, as with a real pointer, so the widget knows what lies under it
        // when the press arrives.
        widget->MouseMove(p);
        widget->MouseDown(p);
        widget->MouseUp(p);
    }
    void Run(float seconds)
    {
        // Time passes in frames of 0.05 seconds rather than one jump, so turns, fades and flights
        // go through their intermediate states.
        for (float t = 0.0f; t < seconds; t += 0.05f)
            widget->Update(0.05f);
    }
    // 0.7 seconds is long enough for a page turn, a slide change or a viewer flight to finish; the
    // tests count on that before their next input.
    void Settle() { Run(0.7f); }
    // Centre of the thumbnail slot of a slide number's place on its page.
    static IPoint Thumbnail(int slot) { return IPoint(100 + 110 * (slot % 3) + 50, 200 + 150 * (slot / 3) + 50); }
    std::vector<int> ItemsPerPage() const
    {
        std::vector<int> counts;
        for (const auto& [number, page] : widget->GetGallery().pages)
            counts.push_back(int(page->items.size()));
        return counts;
    }
    // Empties the queue while counting, so a following call sees new messages alone. Messages
    // other than this widget's "Close" are dropped uncounted.
    int PostedCloses()
    {
        int count = 0;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            count += message.is("ConceptArt", "Close");
        return count;
    }

    // Members are destroyed in reverse order, so the widget goes before the document it was built
    // from and the device it draws on.
    RecordingDevice device;
    Xml::TiXmlDocument document;
    std::unique_ptr<ConceptArtWidget> widget;
};

TEST_F(ConceptArtWidgetTest, ThirteenSketchesMakePagesOfSixSixAndOneFromTheSameSlots)
{
    ConceptArtWidget& art = Make();
    EXPECT_EQ(art.GetGallery().SketchCount(), kSketches);
    EXPECT_EQ(ItemsPerPage(), (std::vector<int>{6, 6, 1}));
    const auto& pages = art.GetGallery().pages;
    // Items are keyed by slide number across the whole gallery, not by slot: slot 0 of page 1 is
    // item 6. Sketch and button must both stand where the first page's slot puts them.
    for (int slot = 0; slot < 6; ++slot) {
        const IPoint first = pages.at(0)->items.at(slot)->sketch.position;
        EXPECT_EQ(XY(pages.at(1)->items.at(6 + slot)->sketch.position), XY(first)) << slot;
        EXPECT_EQ(XY(pages.at(1)->items.at(6 + slot)->button.position), XY(first)) << slot;
    }
    // Slide 12 is the first on page 2, since 12 = 2 * 6 + 0, so it takes slot 0 with that slot's
    // place and scale.
    EXPECT_EQ(XY(pages.at(2)->items.at(12)->sketch.position), XY(IPoint(0, 0)));
    EXPECT_FLOAT_EQ(pages.at(2)->items.at(12)->scale.y, 0.5f);
    EXPECT_EQ(art.GetGallery().current, 0);
    // Before any turn the previous page is 1 when there are several pages; with a single page it
    // is 0, as the next test shows.
    EXPECT_EQ(art.GetGallery().previous, 1);
}

TEST_F(ConceptArtWidgetTest, AFirstPageWithFewerSlotsIsLoggedAndMakesOnePage)
{
    LogCapture log;
    // The first page's slots are the pattern for the later pages. With four of them the building
    // stops at sketch 4, the first without a slot, and the other sketches get no page.
    ConceptArtWidget& art = Make(4);
    EXPECT_EQ(ItemsPerPage(), (std::vector<int>{4}));
    EXPECT_NE(log.Text().find("has no \"Item\" for sketch 4"), std::string::npos) << log.Text();
    // One page: the next button inactive, the previous one normal.
    EXPECT_EQ(art.GetNavigator().nextButton.state, ConceptArtWidget::Button::kInactive);
    EXPECT_EQ(art.GetNavigator().previousButton.state, ConceptArtWidget::Button::kNormal);
    EXPECT_EQ(art.GetGallery().previous, 0);
}

TEST_F(ConceptArtWidgetTest, TheNavigatorFollowsThePagesAndItsRowIsCentredOnTheScreen)
{
    using B = ConceptArtWidget::Button;
    // (1024 - 71) / 2 = 476.5, which lands on 477. Button positions are relative to the widget, so
    // at widgetX 67 the first stands at 410 and still shows at 477 on the screen.
    for (int widgetX : {0, 67}) {
        ConceptArtWidget& art = Make(6, widgetX);
        const auto& row = art.GetNavigator().pageButtons;
        ASSERT_EQ(row.size(), 3u);
        for (const auto& [page, button] : row)  // 3 buttons 26 apart: 71 wide from 477 on the screen
            EXPECT_EQ(XY(button->position), XY(IPoint(477 - widgetX + 26 * page, 50))) << widgetX;
    }
    // A fresh widget at x 0 is needed, because the loop leaves one at 67 and the click points
    // below assume no offset.
    ConceptArtWidget& art = Make();
    B& previous = art.GetNavigator().previousButton;
    B& next = art.GetNavigator().nextButton;
    struct Step {
        int page;
        int previousState, nextState;
    };
    // The steps build on one another: the first looks at the untouched widget, and the next two
    // each click once to go a page further.
    for (const Step& step : {Step{0, B::kInactive, B::kNormal}, Step{1, B::kNormal, B::kNormal},
                             Step{2, B::kNormal, B::kInactive}}) {
        if (step.page > 0) {
            Click(IPoint(70, 20));  // next
            EXPECT_TRUE(art.GetGallery().IsTurning());
        }
        Settle();  // the faces have faded
        EXPECT_EQ(art.GetGallery().current, step.page);
        EXPECT_EQ(previous.state, step.previousState) << step.page;
        EXPECT_EQ(next.state, step.nextState) << step.page;
        // The current page's button keeps the pressed look. Comparing it with the previous
        // button's texture works because the buttons share the same look ids.
        EXPECT_EQ(art.GetNavigator().PageButton(step.page)->face->GetImage(), previous.clickTexture);
    }
    EXPECT_EQ(art.GetNavigator().PageButton(0)->face->GetImage(), previous.normalTexture);
}

TEST_F(ConceptArtWidgetTest, TurnsBeyondTheEndsToTheCurrentPageOrDuringATurnAreRefused)
{
    ConceptArtWidget& art = Make();
    const IPoint pageButton1 = art.GetNavigator().PageButton(1)->position + IPoint(9, 9);
    const IPoint pageButton0 = art.GetNavigator().PageButton(0)->position + IPoint(9, 9);
    // A negative wheel step goes back a page, which the first page refuses.
    art.MouseWheel(-1);
    Click(pageButton0);
    EXPECT_FALSE(art.GetGallery().IsTurning()) << "the first page, and its own button";
    EXPECT_EQ(art.GetGallery().current, 0);

    art.MouseWheel(1);
    ASSERT_TRUE(art.GetGallery().IsTurning());
    // The current page changes as the turn starts, not when it ends, so the checks during a turn
    // already see page 1.
    EXPECT_EQ(art.GetGallery().current, 1);
    EXPECT_TRUE(art.MouseDown(pageButton0)) << "the press is swallowed";
    art.MouseUp(pageButton0);
    art.MouseWheel(1);
    EXPECT_EQ(art.GetGallery().current, 1) << "no second turn during a turn";
    Settle();
    EXPECT_FALSE(art.GetGallery().IsTurning());
    // The old page left to the left, the new one rests at the gallery.
    EXPECT_FLOAT_EQ(art.GetGallery().pages.at(0)->offset.x, 100.0f - 600.0f);
    // A turn slides a page by the gallery's width: the old one moves from 100 to 100 - 600 = -500.
    EXPECT_FLOAT_EQ(art.GetGallery().pages.at(1)->offset.x, 100.0f);

    // The page buttons stand 26 apart, so this point lies on the button of page 2.
    Click(pageButton1 + IPoint(26, 0));
    Settle();
    art.MouseWheel(1);
    EXPECT_FALSE(art.GetGallery().IsTurning()) << "the last page";
    EXPECT_EQ(art.GetGallery().current, 2);
}

TEST_F(ConceptArtWidgetTest, TheCloseButtonPostsCloseOncePerClick)
{
    ConceptArtWidget& art = Make();
    Click(IPoint(905, 705));
    EXPECT_EQ(PostedCloses(), 1);
    // The pointer is still over the button after the release, so it returns to the hover look and
    // not to the normal one.
    EXPECT_EQ(art.GetCloseButton().state, ConceptArtWidget::Button::kHover);
    art.MouseDown(IPoint(905, 705));
    art.MouseUp(IPoint(5, 5));  // released elsewhere
    // A click needs both press and release on the button. The full click that follows shows that
    // the abandoned press leaves nothing behind.
    EXPECT_EQ(PostedCloses(), 0);
    Click(IPoint(905, 705));
    EXPECT_EQ(PostedCloses(), 1);
}

// Each opening shows the first page with the viewer closed and the close
// button in its normal look, wherever the last visit left them.
TEST_F(ConceptArtWidgetTest, EachOpeningStartsOnTheFirstPageWithTheViewerClosed)
{
    ConceptArtWidget& art = Make();
    const ConceptArtWidget::Button& close = art.GetCloseButton();
    // Both passes use the same widget, so the second also starts from the state that the first
    // opening restored.
    for (bool inViewer : {false, true}) {
        SCOPED_TRACE(inViewer ? "left in the viewer" : "left on a page");
        Click(art.GetNavigator().PageButton(2)->position + IPoint(9, 9));
        Settle();
        ASSERT_EQ(art.GetGallery().current, 2);
        if (inViewer) {
            Click(Thumbnail(0));
            Settle();
            ASSERT_EQ(art.GetMode(), ConceptArtWidget::kShowing);
        }
        Click(IPoint(905, 705));
        ASSERT_EQ(PostedCloses(), 1);

        // The checks follow the message with no Update between: opening must set the page,
        // offsets, looks and alpha at once, without a turn or a fade.
        art.AcceptMessage(Message("ConceptArt", "Open"));
        EXPECT_EQ(art.GetMode(), ConceptArtWidget::kGallery);
        EXPECT_EQ(art.GetGallery().current, 0);
        EXPECT_FALSE(art.GetGallery().IsTurning());
        EXPECT_FLOAT_EQ(art.GetGallery().pages.at(0)->offset.x, 100.0f);
        EXPECT_EQ(close.state, ConceptArtWidget::Button::kNormal);
        EXPECT_EQ(close.face->GetImage(), close.normalTexture);
        EXPECT_EQ(art.GetNavigator().PageButton(0)->state, ConceptArtWidget::Button::kClicked);
        EXPECT_EQ(art.GetNavigator().PageButton(2)->state, ConceptArtWidget::Button::kNormal);
        // The navigator has to be fully opaque even when the last visit ended in the viewer.
        EXPECT_FLOAT_EQ(art.GetNavigator().alpha, 1.0f);
        // The first page's thumbnails answer at once.
        Click(Thumbnail(1));
        EXPECT_EQ(art.GetMode(), ConceptArtWidget::kOpening);
        Settle();
        EXPECT_EQ(art.GetViewer().slide, 1);
        // Going back through the contents button puts the widget into gallery mode, which the next
        // pass needs to click a page button.
        Click(IPoint(305, 15));  // contents
        Settle();
        ASSERT_EQ(art.GetMode(), ConceptArtWidget::kGallery);
    }
}

TEST_F(ConceptArtWidgetTest, TheViewerStepsThroughEverySketchAndWrapsWithAPageTurn)
{
    ConceptArtWidget& art = Make();
    Click(art.GetNavigator().PageButton(2)->position + IPoint(9, 9));
    Settle();
    ASSERT_EQ(art.GetGallery().current, 2);
    Click(Thumbnail(0));
    EXPECT_EQ(art.GetMode(), ConceptArtWidget::kOpening);
    Settle();
    ASSERT_EQ(art.GetMode(), ConceptArtWidget::kShowing);
    // Page 2 has a single thumbnail, in slot 0, and it stands for slide 12.
    EXPECT_EQ(art.GetViewer().slide, 12);

    Click(IPoint(405, 15));  // "next" on the last sketch of the last page
    // Slide and page number both change at the press itself; the page turn then runs behind the
    // viewer so that the gallery is on the sketch's page when the viewer closes.
    EXPECT_EQ(art.GetViewer().slide, 0);
    EXPECT_EQ(art.GetGallery().current, 0);
    EXPECT_TRUE(art.GetGallery().IsTurning());
    art.MouseWheel(1);
    Click(IPoint(405, 15));
    EXPECT_EQ(art.GetViewer().slide, 0) << "steps during a slide change are ignored";
    Settle();
    Click(IPoint(355, 15));  // "previous" on the first sketch
    EXPECT_EQ(art.GetViewer().slide, 12);
    // The page follows from the slide: 12 / 6 = 2, and for slide 11 below 11 / 6 = 1.
    EXPECT_EQ(art.GetGallery().current, 2);
    Settle();
    art.MouseWheel(-1);
    EXPECT_EQ(art.GetViewer().slide, 11);
    EXPECT_EQ(art.GetGallery().current, 1);
}

TEST_F(ConceptArtWidgetTest, WithOnePageTheViewerWrapsWithoutATurn)
{
    ConceptArtWidget& art = Make(4);
    Click(Thumbnail(3));
    Settle();
    ASSERT_EQ(art.GetMode(), ConceptArtWidget::kShowing);
    // With four slots the slides are 0 to 3, so a step forward from 3 wraps to 0 on the same page.
    art.MouseWheel(1);
    EXPECT_EQ(art.GetViewer().slide, 0);
    EXPECT_FALSE(art.GetGallery().IsTurning());
    Settle();
    art.MouseWheel(0);
    // A wheel step of 0 counts as a step back, so slide 0 wraps to the last one.
    EXPECT_EQ(art.GetViewer().slide, 3);
}

TEST_F(ConceptArtWidgetTest, ClosingAfterASteppingFliesThatSketchToItsOwnThumbnail)
{
    ConceptArtWidget& art = Make();
    Click(Thumbnail(5));
    Settle();
    // The reference follows the live viewer, so the checks after the step and after the closing
    // read its new values.
    const ConceptArtWidget::Viewer& viewer = art.GetViewer();
    EXPECT_FLOAT_EQ(viewer.position.x, 100.0f + 300.0f);  // the gallery's middle
    EXPECT_FLOAT_EQ(viewer.position.y, 200.0f + 150.0f);
    EXPECT_FLOAT_EQ(viewer.scale.y, 1.025f);
    art.MouseWheel(1);  // slide 6: the first slot of page 1
    Settle();
    ASSERT_EQ(viewer.slide, 6);
    ASSERT_EQ(art.GetGallery().current, 1);
    // The contents button closes the viewer. The flight must end at the thumbnail of slide 6, the
    // one now shown, and not at that of slide 5, which was opened.
    Click(IPoint(305, 15));  // contents
    EXPECT_EQ(art.GetMode(), ConceptArtWidget::kClosing);
    Settle();
    EXPECT_EQ(art.GetMode(), ConceptArtWidget::kGallery);
    // Slot 0 at (0, 0) of the gallery; half the sketch times the slot's scales.
    EXPECT_FLOAT_EQ(viewer.position.x, 100.0f + 128.0f * 0.4f);
    // The target is the thumbnail's centre, (151.2, 232): 256 / 2 * 0.4 = 51.2 across and 128 / 2
    // * 0.5 = 32 down from the gallery's corner.
    EXPECT_FLOAT_EQ(viewer.position.y, 200.0f + 64.0f * 0.5f);
    EXPECT_FLOAT_EQ(viewer.alpha, 0.0f);
    EXPECT_FLOAT_EQ(art.GetNavigator().alpha, 1.0f);
}

// Stage 1's u of the thumbnails' quads: a 256 x 128 sketch in a 100 x 100
// cell keeps its middle half; the hovered cell (2 pixels larger) is drawn
// again additively at 0.2, or 0.1 while pressed.
TEST_F(ConceptArtWidgetTest, ThumbnailsCutTheSketchToTheCellAndHoverAddsALightCopy)
{
    ConceptArtWidget& art = Make();
    art.Draw();
    ASSERT_EQ(device.twoTextureQuads.size(), 6u);
    const auto& quad = device.twoTextureQuads[0];
    // The sketch is twice as wide as it is high and the cell is square, so at equal height half
    // the width fits, from 0.25 to 0.75.
    EXPECT_FLOAT_EQ(quad[0].u1, 0.25f);
    EXPECT_FLOAT_EQ(quad[3].u1, 0.75f);
    EXPECT_FLOAT_EQ(quad[3].x - quad[0].x, 100.0f);
    bool boundWithMode512 = false;
    // Neither the order nor the number of binds matters here; one bind on stage 1 with mode 512 is
    // enough.
    for (const auto& bound : device.binds)
        boundWithMode512 = boundWithMode512 || (bound.stage == 1 && bound.mode == 512);
    EXPECT_TRUE(boundWithMode512);

    struct Case {
        bool pressed;
        uint32_t alpha;
    };
    // The alphas are 0.2 * 255 = 51 and 0.1 * 255 = 25.5, rounded to 26.
    for (const Case& c : {Case{false, 51u}, Case{true, 26u}}) {
        art.MouseMove(Thumbnail(0));
        if (c.pressed)
            art.MouseDown(Thumbnail(0));
        // The device keeps adding to its lists, so they are cleared to hold this one frame.
        device.twoTextureQuads.clear();
        device.blendModes.clear();
        art.Draw();
        ASSERT_EQ(device.twoTextureQuads.size(), 7u) << c.pressed;
        // The light copy is drawn right after its own thumbnail, so for slot 0 it is quad 1 and
        // the other five thumbnails follow.
        const auto& light = device.twoTextureQuads[1];
        // Two pixels more on both sides make the cell 104 wide.
        EXPECT_FLOAT_EQ(light[3].x - light[0].x, 104.0f);
        EXPECT_EQ(light[0].color >> 24, c.alpha) << c.pressed;
        EXPECT_EQ(device.twoTextureQuads[0][0].color >> 24, 255u);
        ASSERT_FALSE(device.blendModes.empty());
        EXPECT_EQ(device.blendModes.front(), 2);
    }
}

// The darkening and the controls follow the viewer's alpha; sizes that
// would divide by zero draw no sketch.
TEST_F(ConceptArtWidgetTest, TheViewerDarkensByItsAlphaAndSkipsSketchesItCannotMeasure)
{
    ConceptArtWidget& art = Make();
    ConceptArtWidget::Viewer& viewer = art.GetViewer();
    Click(Thumbnail(0));
    Settle();
    device.quads.clear();
    viewer.Draw();
    ASSERT_EQ(device.quads.size(), 2u) << "the darkening and the sketch";
    // At viewer alpha 1 the darkening is black with an alpha of 0xC0, or 192 of 255.
    EXPECT_EQ(device.quads[0].colours[0], 0xC0000000u);
    device.quads.clear();
    viewer.DrawControls();
    // The four quads are the panel, the contents button and the two step buttons.
    EXPECT_EQ(device.quads.size(), 4u);

    viewer.alpha = 0.0f;
    device.quads.clear();
    viewer.DrawControls();
    EXPECT_TRUE(device.quads.empty());

    viewer.alpha = 1.0f;
    // The visible width is the cell's width divided by this scale, so 0 must skip the sketch while
    // the darkening is still drawn.
    viewer.scale.y = 0.0f;
    device.quads.clear();
    viewer.Draw();
    EXPECT_EQ(device.quads.size(), 1u) << "the darkening alone";

    Render::Texture flat;
    ConceptArtWidget::Gallery::Page& page = *art.GetGallery().pages.at(0);
    // The page will point at a local texture, while the widget lives on until the fixture is
    // destroyed. The old pointer is kept here and put back before the local one goes out of scope.
    Render::Texture* cell = page.cellTexture;
    page.cellTexture = &flat;
    flat.surfaceWidth = 100;
    device.twoTextureQuads.clear();
    art.GetGallery().Draw();
    EXPECT_TRUE(device.twoTextureQuads.empty()) << "cells of height 0";
    page.cellTexture = cell;
}

// The reveal widens the cell's cut (cell width / scale y) to the whole
// sketch by open progress 1 / 1.4; the still sketch shows the middle strip.
TEST_F(ConceptArtWidgetTest, TheViewerRevealsTheWholeSketchFromTheThumbnailsCut)
{
    ConceptArtWidget& art = Make();
    ConceptArtWidget::Viewer& viewer = art.GetViewer();
    // There is no Settle after the click, so the viewer still has the thumbnail's scale, on which
    // the widths below depend.
    Click(Thumbnail(0));
    struct Case {
        float progress;
        float visible;
    };
    // At the thumbnail's scale y 0.5 the cut is 200 of the 256 pixels.
    for (const Case& c : {Case{0.0f, 200.0f}, Case{0.5f / 1.4f, 200.0f + 56.0f * 0.70710677f}, Case{0.72f, 256.0f}}) {
        // The start is 100 / 0.5 = 200. Halfway through the reveal the remaining 56 pixels have
        // grown by the sine of 45 degrees, to about 239.6; 0.72 is past 1 / 1.4 = 0.714, so the
        // width is capped at 256.
        viewer.openProgress = c.progress;
        EXPECT_NEAR(viewer.VisibleWidth(), c.visible, 0.01f) << c.progress;
    }
    viewer.openProgress = 0.0f;
    viewer.alpha = 1.0f;  // the darkening drawn too
    device.quads.clear();
    viewer.Draw();
    ASSERT_EQ(device.quads.size(), 2u);
    const RecordingDevice::Quad& strip = device.quads[1];
    // The strip is centred: (256 - 200) / 2 = 28 pixels are cut off on both sides, which leaves 28
    // to 228.
    EXPECT_FLOAT_EQ(strip.uv[0], 28.0f / 256.0f);
    EXPECT_FLOAT_EQ(strip.uv[2], 228.0f / 256.0f);
    EXPECT_FLOAT_EQ(strip.corners[1].x - strip.corners[0].x, 200.0f);
}

// Without "Gallery", "Navigator" and "Viewer" the widget has no pages (the
// missing slots logged) and takes input, wheel steps and frames calmly.
TEST_F(ConceptArtWidgetTest, AnElementWithoutItsPartsGivesAnEmptyGallery)
{
    // The capture starts before the widget is built, because the missing slot is logged during
    // construction.
    LogCapture log;
    document.Parse("<ConceptArtWidget name='Bare'><rect width='1024' height='768'/></ConceptArtWidget>");
    widget = std::make_unique<ConceptArtWidget>("Bare", *document.RootElement());
    ConceptArtWidget& art = *widget;
    EXPECT_EQ(art.GetGallery().PageCount(), 0);
    EXPECT_NE(log.Text().find("has no \"Item\" for sketch 0"), std::string::npos);
    // Both directions are tried, since with no pages there is no first or last one to stop at. The
    // wheel step still counts as taken.
    for (int notches : {1, -1}) {
        Click(IPoint(512, 384));
        EXPECT_TRUE(art.MouseWheel(notches));
        Run(0.2f);
        art.Draw();
    }
    EXPECT_EQ(art.GetMode(), ConceptArtWidget::kGallery);
    EXPECT_FALSE(art.GetGallery().IsTurning());
    EXPECT_TRUE(device.twoTextureQuads.empty());
}

TEST_F(ConceptArtWidgetTest, TheTypeIsRegisteredByName)
{
    RegisterExtrasTypes();
    document.Parse(WidgetElement(6, 0).c_str());
    // The factory finds the type by the element's name and returns a base pointer, which the
    // unique_ptr owns; the cast shows that the right class was made.
    std::unique_ptr<GUI::Widget> made(Core::CreateWidgetFromXml(*document.RootElement()));
    EXPECT_NE(dynamic_cast<ConceptArtWidget*>(made.get()), nullptr);
}

}  // namespace
