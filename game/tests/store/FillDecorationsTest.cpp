/*
 * Checks how Bookmark::FillDecorations turns the game's decoration table into store tiles. The
 * fixture sets up two sources that must agree by name: the description table, which gives type,
 * theme and prices, and an XML document with the elements the decorations are built from. Filled
 * then makes a bookmark of one kind with a list, a row shift and a theme icon, fills it and
 * returns it for inspection. The tests look at which tiles appear, where they lie, and which icon,
 * price label and preview they get.
 */
#include "StoreFixture.h"

#include "decor/BeautyMover.h"
#include "support/LogCapture.h"
#include "widgets/Price.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

namespace {


// Two decorations, "Shell" (theme "sea", with an icon) and "Rock" (3 shells,
// theme "legend", without one), a plant "Weed" (2 shells), and a decoration
// "Ghost" that the decorations file lacks.
class FillDecorationsTest : public StoreTest {
protected:
    // The base set-up runs first, and the table and its document are put in place before a test
    // can call Filled, which depends on both.
    void SetUp() override
    {
        StoreTest::SetUp();
        // The document is held in a member, so it lives as long as the fixture while the game info
        // uses its root.
        decorations = std::make_unique<XmlTestDocument>("<Decorations>" + StoreDecorationElement("Shell") +
                                                        StoreDecorationElement("Rock") + StoreDecorationElement("Weed") +
                                                        "</Decorations>");
        GameInfoTestAccess::DecorationsRoot() = decorations->Root();
        // Table order differs from document order, and the types are mixed: a "Beauty" fill has to
        // pass over "Weed" in second place and cope with "Ghost" in third.
        GameInfoTestAccess::Decorations() = {Described("Shell", "beauty", "sea", 0), Described("Weed", "plant", "", 2),
                                             Described("Ghost", "beauty", "", 0), Described("Rock", "beauty", "legend", 3)};
        listElement = std::make_unique<XmlTestDocument>(
            "<list name=\"StoreList\" easeA=\"0.5\" easeB=\"0.5\" easeDuration=\"0.3\" activeStatesNumber=\"5\">"
            "<firstScrollingObjectPos x=\"100\" y=\"300\"/><shift x=\"150\" y=\"0\"/>"
            "<clippingRect x=\"0\" y=\"0\" width=\"750\" height=\"400\"/>"
            "<scrollLeftButton x=\"0\" y=\"0\" textureIdBase=\"StoreTile\"/>"
            "<scrollRightButton x=\"700\" y=\"0\" textureIdBase=\"StoreTile\"/></list>");
    }
    // The coin price is 100 for each entry, so the tests tell the tiles apart by their shell
    // price; 0 means that the coin price is shown.
    static DecorationDescription Described(const std::string& name, const std::string& type,
                                           const std::string& theme, int shellPrice)
    {
        DecorationDescription d;
        d.name = name;
        d.type = type;
        d.theme = theme;
        d.price = 100;
        d.shellPrice = shellPrice;
        return d;
    }
    // A null shell layout stands for a bookmark that has no separate label for shell prices. List,
    // shift, texture base and icons are set before FillDecorations because the tiles are built and
    // placed during that call.
    Bookmark Filled(const std::string& kind, bool withShellLayout)
    {
        Bookmark bookmark(true, kind);
        bookmark.list = std::make_shared<SmoothScrollableList>(0, 0, FPoint(0.0f, 0.0f), listElement->Root());
        bookmark.shiftY = FPoint(0.0f, 120.0f);
        bookmark.contentTextureBase = "StoreTile";
        // Only "sea" gets an icon, which leaves "legend" as the case of a theme that is set but
        // has no picture.
        bookmark.themeIcons["sea"] = Core::resourceManager.GetTexture("DecorMask");
        bookmark.FillDecorations(coinLayout->Root(), withShellLayout ? shellLayout->Root() : nullptr);
        return bookmark;
    }

    std::unique_ptr<XmlTestDocument> decorations;
    std::unique_ptr<XmlTestDocument> listElement;
};

TEST_F(FillDecorationsTest, TheBeautyBookmarkListsItsTypeInTableOrderTwoToAColumn)
{
    // The capture starts before the fill, since the message about "Ghost" is written while the
    // tiles are being built.
    LogCapture log;
    const Bookmark beauty = Filled("Beauty", true);
    ASSERT_EQ(beauty.contents.size(), 2u);
    EXPECT_EQ(beauty.contents[0]->name, "Shell");
    EXPECT_EQ(beauty.contents[1]->name, "Rock");
    EXPECT_EQ(beauty.contents[0]->button->GetName(), "BeautyContentButton0");
    // "Rock" is the fourth table entry but gets number 1: skipped entries use up no number, so the
    // names stay in step with the indices in contents.
    EXPECT_EQ(beauty.contents[1]->button->GetName(), "BeautyContentButton1");
    EXPECT_EQ(beauty.list->GetItemCount(), 1) << "one column";
    // Layout y grows upwards, so the lower tile has the smaller y and the difference is +120.
    EXPECT_EQ(beauty.contents[0]->button->GetPosition().y - beauty.contents[1]->button->GetPosition().y, 120.0f)
        << "the second row lies shiftY lower";
    EXPECT_EQ(beauty.contents[0]->tooltipTextId, "DecorationName_Shell");
    EXPECT_NE(log.Text().find("Ghost"), std::string::npos) << "the description without an element is logged";
    // The fill empties the icon map. A later fill of the same bookmark therefore finds no icons
    // unless they are set again.
    EXPECT_TRUE(beauty.themeIcons.empty());
}

TEST_F(FillDecorationsTest, TilesGetTheirThemeIconsOnlyFromTheFirstFill)
{
    Bookmark beauty = Filled("Beauty", true);
    EXPECT_EQ(beauty.contents[0]->themeIcon, Core::resourceManager.GetTexture("DecorMask"));
    EXPECT_EQ(beauty.contents[1]->themeIcon, nullptr) << "a theme without an icon";
    EXPECT_EQ(beauty.contents[1]->category, "legend");
    // The first fill has used up the icon map, so after this one the "sea" tile at index 0 has no
    // icon although its theme is unchanged.
    beauty.FillDecorations(coinLayout->Root(), nullptr);
    EXPECT_EQ(beauty.contents[0]->themeIcon, nullptr);
}

TEST_F(FillDecorationsTest, AShellPriceTakesTheShellLabelOrTheCoinLabelWhenTheFillHasNone)
{
    const Bookmark beauty = Filled("Beauty", true);
    const Price& rock = *beauty.contents[1]->price;
    EXPECT_EQ(rock.GetShownStartText()->text, " 3");
    // The two layouts differ in the x of the price, 7 for shells and 0 for coins, which shows
    // which one a label was built from.
    EXPECT_EQ(rock.GetStartPricePos().x, 7.0f) << "the shell layout";
    EXPECT_EQ(beauty.contents[0]->price->GetStartPricePos().x, 0.0f);

    // "Weed" costs 2 shells, but without a shell layout the number is written into a label at the
    // coin layout's position.
    const Bookmark plant = Filled("Plant", false);
    ASSERT_EQ(plant.contents.size(), 1u);
    EXPECT_EQ(plant.contents[0]->price->GetShownStartText()->text, " 2");
    EXPECT_EQ(plant.contents[0]->price->GetStartPricePos().x, 0.0f) << "the coin layout";
}

TEST_F(FillDecorationsTest, ThePreviewFitsItsTileAsAFlatPicture)
{
    const Bookmark beauty = Filled("Beauty", true);
    const Bookmark::ContentButton& shell = *beauty.contents[0];
    ASSERT_TRUE(shell.preview);
    EXPECT_GT(shell.previewScale, 0.0f);
    // The half size is a whole-number division of the picture's size, so an odd width rounds down:
    // 65 would give 32.
    EXPECT_EQ(shell.previewHalfSize.x, int(shell.preview->GetWidth()) / 2);
    EXPECT_EQ(shell.previewHalfSize.y, int(shell.preview->GetHeight()) / 2);
}

}  // namespace
