// The tutorial panel drawn by the render device with the sample pictures,
// read back from the screen.
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"
#include "fixtures/TextTestSupport.h"
#include "match3/Match3Tutorial.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <cstdlib>

namespace {

class TutorialPanelPicture : public RenderTest::DeviceTest {
protected:
    Render::Texture* Picture(const std::string& id)
    {
        const std::string picture = "TutorialPicture" + id;
        Core::resourceManager.AddTexture(SourceDataFolder() + "textures/match3/" + id + ".png", picture,
                                         "TutorialPanelPictureTests", true, false);
        return Core::resourceManager.GetTexture(picture);
    }

    static int Red(std::uint32_t rgb) { return int(rgb >> 16 & 0xFF); }
    static int Green(std::uint32_t rgb) { return int(rgb >> 8 & 0xFF); }
    static int Blue(std::uint32_t rgb) { return int(rgb & 0xFF); }
};

TEST_F(TutorialPanelPicture, TheFrameSurroundsTheTextAndTheArrowPointsAtTheTarget)
{
    TextTest::RegisterMonoFont("TutorialPictureMono");
    Core::resourceManager.SetText("TutorialPictureText", new TText(std::string(20, 'x'), "font=TutorialPictureMono"));
    Match3Tutorial tutorial(nullptr, nullptr);
    tutorial.SetPictures(Picture("TutorialPanel"),
                         {Picture("Match3TutorialArrowLeft"), Picture("Match3TutorialArrowUp"),
                          Picture("Match3TutorialArrowRight"), Picture("Match3TutorialArrowDown")});
    tutorial.Show("TutorialPictureText", IPoint(700, 400), 0.0f, true);
    tutorial.Update(1.0f);  // at rest; the arrow at the end of its bob
    const IPoint size = tutorial.text->GetSize();
    const IPoint corner = tutorial.textPosition;
    ASSERT_EQ(corner.x, 700 - size.x - 200);
    const int w = size.x + 64, h = size.y + 72;

    BeginFrame();
    device->SetTexturing(true);
    device->SetCurrentColor(Color());
    tutorial.Draw();
    EndFrame();
    if (const char* folder = std::getenv("QUILLAR_PICTURES"))
        SaveBackBuffer(std::string(folder) + "/tutorial-panel.png");

    // The gold border on the left edge, the blue body in the middle, black
    // beside the frame.
    const std::uint32_t border = Pixel(corner.x + 6, corner.y + h / 2);
    EXPECT_GT(Red(border), 180);
    EXPECT_GT(Green(border), 140);
    EXPECT_LT(Blue(border), 140);
    const std::uint32_t body = Pixel(corner.x + w / 2, corner.y + h / 2);
    EXPECT_GT(Blue(body), Red(body) + 20);
    EXPECT_EQ(Pixel(corner.x - 3, corner.y + h / 2), 0u);
    // The arrow comes from the right and points left at (700, 400): its
    // shaft lies right of the target, nothing left of it.
    const std::uint32_t shaft = Pixel(737, 400);
    EXPECT_GT(Red(shaft), 200);
    EXPECT_GT(Green(shaft), 150);
    EXPECT_LT(Blue(shaft), 120);
    EXPECT_EQ(Pixel(690, 400), 0u);
}

}  // namespace
