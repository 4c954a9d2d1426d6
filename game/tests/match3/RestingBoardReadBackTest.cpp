// The board's pieces at rest on the GL device with the sample pictures: the
// busiest sample level, its ground with edges and grass, boxes, iced chips
// and chips of every sheet, looks the same drawn through the batch that
// gathers pictures by texture as drawn piece by piece.
#include "PlayRulesFixture.h"

#include "fixtures/Match3ScreenRun.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/TwiceDrawnFrame.h"
#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectObserver.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The GL device on an offscreen window, installed as Render::device for the
// scope's lifetime.
class OffscreenDevice {
public:
    OffscreenDevice() : previous(Render::device)
    {
        std::string error;
        window = Platform::NativeWindow::Create("resting board", kWidth, kHeight, error);
        EXPECT_TRUE(window) << error;
        Render::device = &device;
        if (window)
            device.Init(*window, true, kWidth, kHeight, IPoint(kWidth, kHeight));
    }
    ~OffscreenDevice()
    {
        device.Shutdown();
        Render::device = previous;
    }
    OffscreenDevice(const OffscreenDevice&) = delete;
    OffscreenDevice& operator=(const OffscreenDevice&) = delete;

    // The picture of one drawing over black (the scene starts cleared).
    std::vector<std::uint32_t> Drawn(const std::function<void()>& draw)
    {
        device.ResetViewport();
        device.BeginScene();
        device.SetFullViewport();
        device.BeginScreenSpace();
        draw();
        device.EndScreenSpace();
        device.EndScene();
        return RenderTest::ReadBackBuffer(device, kWidth, kHeight);
    }

    Render::RenderDeviceImpl device;

private:
    Render::RenderDeviceInterface* previous;
    std::unique_ptr<Platform::NativeWindow> window;
};

}  // namespace

class RestingBoardReadBackTest : public PlayRulesTest {
protected:
    // Declares the sample board pictures to the resource manager, their
    // folders made absolute.
    void DeclareSamplePictures()
    {
        std::string resources = TestSupport::ReadWholeFile(SampleData() + "/Match3Resources.xml");
        const std::string basePath = "basePath=\"";
        for (std::size_t at = resources.find(basePath); at != std::string::npos; at = resources.find(basePath, at + 1))
            resources.insert(at + basePath.size(), SampleData() + "/");
        Install("Match3Resources.xml", resources);
        Core::resourceManager.LoadResourceFile(install.File("Match3Resources.xml"));
    }

    // The sample level on a field brought to rest with the description given.
    std::unique_ptr<RecordingField> RestingSampleField(const std::string& levelId, const std::string& description)
    {
        Install("Match3Description.xml", description);
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        auto field = std::make_unique<RecordingField>("RifGameFieldWidget", element);
        field->levelId = levelId;
        field->StartLevel(false);
        for (int step = 0; step < 1200 && !(field->fieldShown && field->boardIdle); ++step)
            field->Update(1.0f / 60.0f);
        return field;
    }
};

// Drawn as the sample data has it, and with the right edges of the ground
// shifted half a cell into the chips to their right, which are drawn after
// them piece by piece and so must cover them through the batch as well.
// The sample pictures stay declared for the rest of a process: the body runs
// in a process of its own.
TEST_F(RestingBoardReadBackTest, TheBusiestLevelLooksTheSameDrawnThroughTheBatchAsPieceByPiece)
{
    TestSupport::InFreshProcess(
        install.Path(),
        [&] {
            OffscreenDevice screen;
            ASSERT_NE(screen.device.GetGlDevice(), nullptr);
            for (const char* name : {"ChipSets.xml", "Artefacts.xml", "Match3Levels/st150.xml"})
                Install(name, TestSupport::ReadWholeFile(SampleData() + "/" + name));
            gameInfo.LoadChipSets();
            DeclareSamplePictures();
            const std::string description = TestSupport::ReadWholeFile(SampleData() + "/Match3Description.xml");
            const std::string rightEdge = "<Match3GroundBorderRight x=\"0\" y=\"0\"/>";
            ASSERT_NE(description.find(rightEdge), std::string::npos);
            std::string shifted = description;
            shifted.replace(shifted.find(rightEdge), rightEdge.size(), "<Match3GroundBorderRight x=\"30\" y=\"0\"/>");
            for (const auto& [what, text] : {std::pair<std::string, std::string>("sample", description),
                                             std::pair<std::string, std::string>("shifted", shifted)}) {
                SCOPED_TRACE(what);
                std::unique_ptr<RecordingField> field = RestingSampleField("st150", text);
                ASSERT_TRUE(field->fieldShown && field->boardIdle);
                int grounds = 0, iced = 0;
                for (int x = 0; x < field->fieldWidth; ++x)
                    for (int y = 0; y < field->fieldHeight; ++y)
                        if (const auto& piece = field->pieces[std::size_t(x)][std::size_t(y)]) {
                            grounds += piece->GetGroundType() != 0;
                            iced += piece->GetIce() > 0;
                        }
                ASSERT_GT(grounds, 4) << "the level's ground";
                ASSERT_GT(iced, 2) << "the level's ice";

                const std::vector<std::uint32_t> batched = screen.Drawn([&] { field->DrawIdlePieces(0); });
                const std::vector<std::uint32_t> oneByOne = screen.Drawn([&] {
                    for (int x = 0; x < field->fieldWidth; ++x)
                        for (int y = 0; y < field->fieldHeight; ++y) {
                            const auto& piece = field->pieces[std::size_t(x)][std::size_t(y)];
                            if (field->IsOnField(x, y) && piece && piece->IsIdle())
                                field->DrawPieceAt(x, y, field->position + field->CellPosition(x, y), false);
                        }
                });
                KeepPicture(batched, "resting-board-st150-" + what + ".png");
                const std::set<std::uint32_t> colours(batched.begin(), batched.end());
                EXPECT_GT(colours.size(), 200u) << "the board's pictures were drawn";
                EXPECT_EQ(CountDifferentPixels(batched, oneByOne), 0);
                field.reset();
                Core::effectObserver.Update(0.0f);
            }
        },
        TestSupport::FolderAfterRun::Keep);
}
