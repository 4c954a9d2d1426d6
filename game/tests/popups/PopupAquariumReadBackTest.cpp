// The popup aquarium's fish, drawn through its picture on the real device,
// stand upright at the place the tank view projects them to, as the tank's
// own fish drawn straight onto the screen in the same projection do.
#include "PopupAquariumFixture.h"

#include "aquarium/TankProjectionScope.h"
#include "aquarium/ThreeD.h"
#include "fish/FishPath.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "fixtures/XmlTestDocument.h"
#include "platform/NativeWindow.h"
#include "popups/PopupAquarium.h"
#include "render/RenderDeviceImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kReadBackWidth = 1024;
constexpr int kReadBackHeight = 768;

// The orange fish faces right in the middle of the clip; the blue one swims
// far outside the view.
constexpr const char* kReadBackPopup = R"(<OptionsPopup>
  <Aquarium x="0" y="0"/>
  <FishClipping x="0" y="0" width="1024" height="768"/>
  <OrangeFish><Direction x="1" y="0" z="0"/><Position x="512" y="250" z="-300"/></OrangeFish>
  <BlueFish><Direction x="1" y="0" z="0"/><Position x="6000" y="250" z="-300"/></BlueFish>
</OptionsPopup>)";

// The sample goldfish model in a skin whose back is red and whose belly is
// blue, as every fish kind, on the render device of a hidden window.
class PopupAquariumReadBackTest : public PopupAquariumTest {
protected:
    void SetUp() override
    {
        PopupAquariumTest::SetUp();
        std::string error;
        window = Platform::NativeWindow::Create("popup aquarium", kReadBackWidth, kReadBackHeight, error);
        ASSERT_TRUE(window) << error;
        realDevice = std::make_unique<Render::RenderDeviceImpl>();
        Render::device = realDevice.get();
        realDevice->Init(*window, true, kReadBackWidth, kReadBackHeight, IPoint(kReadBackWidth, kReadBackHeight));
        ASSERT_NE(realDevice->GetGlDevice(), nullptr);
        DeclareTwoToneGoldfish();
    }
    void TearDown() override
    {
        aquarium.reset();
        if (realDevice)
            realDevice->Shutdown();
        Render::device = &device.device;
        realDevice.reset();
        window.reset();
        PopupAquariumTest::TearDown();
    }

    // The goldfish's skin runs from the back (v 0) round to the belly (v 1).
    void DeclareTwoToneGoldfish()
    {
        const std::string skin = WidgetTest::FreshId("PopupAquariumSkin");
        WidgetTest::DeclareTexture(skin, WidgetTest::Picture(16, 16, [](int, int yFromBottom) {
                                       return yFromBottom >= 8 ? 0xFFFF0000u : 0xFF0000FFu;
                                   }));
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        std::string model = TestSupport::ReadWholeFile(std::string(source ? source : ".") + "/data/models/goldfish.xml");
        const std::string skinName = "<texture name=\"goldfish_skin\"/>";
        ASSERT_NE(model.find(skinName), std::string::npos);
        model.replace(model.find(skinName), skinName.size(), "<texture name=\"" + skin + "\"/>");
        const std::string id = WidgetTest::FreshId("PopupAquariumGoldfish");
        TestSupport::WriteWholeFile(dir.File(id + ".xml"), model);
        TestSupport::WriteWholeFile(dir.File(id + "Resources.xml"),
                                    "<Resources><ModelAnimations group=\"PopupAquariumReadBackTest\">"
                                    "<animation id=\"" + id + "\" path=\"" + dir.File(id + ".xml") +
                                        "\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile(dir.File(id + "Resources.xml"));
        for (FishDescription& kind : GameInfoTestAccess::Fishes()) {
            kind.animationId = id;
            kind.size = 3.0f;
        }
    }

    void OpenAquarium()
    {
        aquarium = std::make_unique<PopupAquarium>(PopupAquarium::kOptionsLook);
        aquarium->Open(document.Root(), "PopupAquariumReadBackTest", 0);
        ASSERT_NE(aquarium->GetOrangeFish(), nullptr);
        ASSERT_NE(aquarium->GetOrangeFish()->fish, nullptr);
        aquarium->Update(0.0f);
    }

    // A frame (cleared to black) with nothing but the drawing.
    std::vector<std::uint32_t> Frame(const std::function<void()>& draw)
    {
        realDevice->ResetViewport();
        realDevice->BeginScene();
        realDevice->SetFullViewport();
        realDevice->BeginScreenSpace();
        draw();
        realDevice->EndScreenSpace();
        realDevice->EndScene();
        return RenderTest::ReadBackBuffer(*realDevice, kReadBackWidth, kReadBackHeight);
    }

    static std::uint32_t At(const std::vector<std::uint32_t>& picture, int x, int yFromBottom)
    {
        return picture[static_cast<std::size_t>(yFromBottom) * kReadBackWidth + x] & 0xFFFFFF;
    }
    static bool Reddish(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) > (rgb & 0xFF) + 24; }
    static bool Bluish(std::uint32_t rgb) { return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 24; }

    std::unique_ptr<Platform::NativeWindow> window;
    std::unique_ptr<Render::RenderDeviceImpl> realDevice;
    XmlTestDocument document{kReadBackPopup};
    std::unique_ptr<PopupAquarium> aquarium;
};

TEST_F(PopupAquariumReadBackTest, TheFishStandUprightWhereTheTankViewProjectsThem)
{
    OpenAquarium();
    Fish& fish = *aquarium->GetOrangeFish()->fish;
    const FPoint seen = TankView().Get2DScreenPosFrom3DSpacePos(fish.GetPath()->Pos());
    const int x = int(seen.x), y = int(seen.y), mirroredY = kReadBackHeight - 1 - y;
    ASSERT_GT(std::abs(y - mirroredY), 60) << "the fish's place and its mirrored place lie apart";

    // The tank draws its fish straight onto the screen in this projection.
    const std::vector<std::uint32_t> tankWay = Frame([&] {
        const TankProjectionScope projection(&TankView(), true);
        fish.Draw();
    });
    const std::vector<std::uint32_t> popup = Frame([&] { aquarium->Draw(); });

    struct Sample {
        const char* what;
        const std::vector<std::uint32_t>& picture;
    };
    for (const Sample& s : {Sample{"as the tank draws it", tankWay}, Sample{"through the popup's picture", popup}}) {
        const std::uint32_t above = At(s.picture, x, y + 6), below = At(s.picture, x, y - 6);
        EXPECT_TRUE(Reddish(above)) << s.what << ": the back above, 0x" << std::hex << above;
        EXPECT_TRUE(Bluish(below)) << s.what << ": the belly below, 0x" << std::hex << below;
        EXPECT_EQ(At(s.picture, x, mirroredY), 0u) << s.what << ": nothing at the mirrored place";
    }
}

}  // namespace
