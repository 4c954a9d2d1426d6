#include "core/Xml.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/TextTestSupport.h"
#include "hiddenobject/ISpyTutorialArrow.h"
#include "hiddenobject/ISpyTutorialPopup.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string TutorialAngleText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Tutorial items loaded from an element with the prefix "Item" and pictures
// of known sizes: the popup 64 x 32, the up and down arrows 20 x 40, the left
// and right ones 40 x 20.
class TutorialItemsTest : public ::testing::Test {
protected:
    TutorialItemsTest()
    {
        struct Picture {
            const char* id;
            int width, height;
        };
        for (const Picture& p : {Picture{"ItemPopup", 64, 32}, Picture{"ItemArrowUp", 20, 40},
                                 Picture{"ItemArrowDown", 20, 40}, Picture{"ItemArrowLeft", 40, 20},
                                 Picture{"ItemArrowRight", 40, 20}}) {
            Render::Texture* texture = Core::resourceManager.GetTexture(p.id);
            texture->imageWidth = p.width;
            texture->imageHeight = p.height;
        }
        TextTest::RegisterMonoFont("TutorialItemMono");
        Core::resourceManager.SetText("ItemTip", new TText("a tip for you", "font=TutorialItemMono"));
    }

    template <class Item>
    void Load(Item& item, const std::string& elementText, float duration)
    {
        document.Clear();
        document.Parse(elementText.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << elementText;
        item.Load(*document.RootElement(), "Item", duration);
    }

    Render::Texture* Picture(const char* id) { return Core::resourceManager.GetTexture(id); }

    RecordingDeviceScope recording;
    Xml::TiXmlDocument document;
};

// The angle picks the picture and the pulse, and the picture is also turned by it.
TEST_F(TutorialItemsTest, AnArrowsAngleChoosesItsPictureAndTurnsIt)
{
    struct Case {
        float angle;
        const char* picture;
        bool vertical;
    };
    for (const Case& c : {Case{90.0f, "ItemArrowUp", true}, Case{45.0f, "ItemArrowRight", false},
                          Case{125.0f, "ItemArrowUp", true}, Case{126.0f, "ItemArrowLeft", false},
                          Case{315.0f, "ItemArrowDown", true}, Case{316.0f, "ItemArrowRight", false},
                          Case{-10.0f, "ItemArrowRight", false}}) {
        SCOPED_TRACE(c.angle);
        ISpyTutorialArrow arrow;
        Load(arrow, "<Arrow name='arrow' x='100' y='200' angle='" + std::to_string(c.angle) + "'/>", 0.5f);
        EXPECT_EQ(arrow.texture, Picture(c.picture));
        EXPECT_EQ(arrow.verticalPulse, c.vertical);
        // The corner of the element becomes the centre of the picture.
        const IPoint half(arrow.texture->imageWidth / 2, arrow.texture->imageHeight / 2);
        EXPECT_EQ(arrow.center, IPoint(100, 200) + half);
        arrow.SetPosition(IPoint(10, 20));
        EXPECT_EQ(arrow.center, IPoint(10, 20) + half);
        recording.device.calls.clear();
        arrow.Draw();
        EXPECT_THAT(recording.Calls({"Rotate"}),
                    ::testing::ElementsAre(::testing::HasSubstr(", " + TutorialAngleText(c.angle) + ")")));
    }
}

// Once grown in, an arrow pulses along its picture's axis and bounces.
TEST_F(TutorialItemsTest, AShownArrowPulsesAlongItsAxis)
{
    ISpyTutorialArrow arrow;
    Load(arrow, "<Arrow angle='90'/>", 1.0f);
    arrow.Show();
    arrow.Update(1.01f);  // a tween ends once its time passes the duration
    EXPECT_TRUE(arrow.IsShown());
    EXPECT_FLOAT_EQ(arrow.fade.scale.x, 1.0f);
    arrow.Update(0.5f);  // halfway from (1.0, 1.1) to (1.1, 0.9)
    EXPECT_NEAR(arrow.fade.scale.x, 1.05f, 1e-4f);
    EXPECT_NEAR(arrow.fade.scale.y, 1.0f, 1e-4f);
    EXPECT_NEAR(arrow.bounceOffset.x, 0.0f, 1e-4f);  // from -3 to 3 px
    EXPECT_NEAR(arrow.glowAlpha, 0.425f, 1e-4f);
}

TEST_F(TutorialItemsTest, APopupCoversItsTextAndMargins)
{
    struct Case {
        int marginX, marginY;
    };
    for (const Case& c : {Case{0, 0}, Case{12, 7}}) {
        ISpyTutorialPopup popup;
        Load(popup,
             "<Popup name='popup' textId='Tip' x='100' y='50' textX='" + std::to_string(c.marginX) + "' textY='"
                 + std::to_string(c.marginY) + "'/>",
             0.5f);
        const IPoint text = popup.text->GetSize();
        ASSERT_GT(text.x, 0);
        EXPECT_FLOAT_EQ(popup.stretchX * 64.0f, float(text.x + 2 * c.marginX));
        EXPECT_FLOAT_EQ(popup.stretchY * 32.0f, float(text.y + 2 * c.marginY));
        EXPECT_EQ(popup.halfPicture, IPoint(32, 16));
        const IPoint half((text.x + 2 * c.marginX) / 2, (text.y + 2 * c.marginY) / 2);
        EXPECT_EQ(popup.center, IPoint(100, 50) + half);
        EXPECT_EQ(popup.textPosition, popup.center);
    }
}

// Shown, an item fades and grows in over its duration (ease-in); hidden, it
// fades out (ease-out). The popup draws under its alpha.
TEST_F(TutorialItemsTest, AShownItemFadesInOverItsDurationAndOutAgain)
{
    ISpyTutorialPopup popup;
    Load(popup, "<Popup textId='Tip'/>", 2.0f);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.IsGone());
    popup.Show();
    EXPECT_FLOAT_EQ(popup.fade.alpha, 0.0f);
    popup.Update(1.0f);
    EXPECT_FLOAT_EQ(popup.fade.alpha, 0.25f);
    EXPECT_FLOAT_EQ(popup.fade.scale.x, 0.25f);
    recording.device.calls.clear();
    popup.Draw();
    EXPECT_THAT(recording.Calls({"SetCurrentColor"}), ::testing::Contains(::testing::HasSubstr("0x40FFFFFF")));
    EXPECT_FALSE(popup.IsShown());
    popup.Update(1.01f);  // a tween ends once its time passes the duration
    EXPECT_TRUE(popup.IsShown());
    popup.Hide();
    EXPECT_FLOAT_EQ(popup.fade.alpha, 1.0f);
    popup.Update(1.0f);
    EXPECT_FLOAT_EQ(popup.fade.alpha, 0.25f);
    popup.Show();  // refused while the hide animation runs
    popup.Update(1.01f);
    EXPECT_TRUE(popup.IsGone());
    EXPECT_FLOAT_EQ(popup.fade.alpha, 0.0f);
}

TEST_F(TutorialItemsTest, AnItemWithoutDurationNeverFinishesAppearing)
{
    ISpyTutorialArrow arrow;
    Load(arrow, "<Arrow/>", 0.0f);
    arrow.Show();
    arrow.Update(1e6f);
    EXPECT_FALSE(arrow.IsShown());
    EXPECT_LT(arrow.fade.alpha, 1e-6f);
}

}  // namespace
