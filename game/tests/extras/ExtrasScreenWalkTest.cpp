// End-to-end walk through the extras screen in the running game (RunGame on
// a copy of data/, fed clicks and keys): the main menu's extras button opens
// it, and each of its four bubbles opens its screen, which the player leaves
// again: the concept-art gallery (twice: it opens on its first page each
// time), the credits, the fish atlas view and the more-games screen; its
// back bubble leads to the menu. The run's log holds no error.
#include "app/GameMain.h"
#include "extras/ConceptArtWidget.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "render/Texture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The main menu's extras button; the extras screen's bubbles (ExtrasLayer.xml).
const IPoint kExtrasButton(512, 124);
const IPoint kConceptArtBubble(154, 394);
const IPoint kCreditsBubble(394, 464);
const IPoint kFishAtlasBubble(634, 394);
const IPoint kMoreGamesBubble(874, 464);
const IPoint kBackBubble(944, 236);
constexpr int kEscape = 27;

bool Settled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

ConceptArtWidget* Gallery()
{
    if (!Core::guiManager.isLayerLoaded("ConceptArtLayer"))
        return nullptr;
    return dynamic_cast<ConceptArtWidget*>(Core::guiManager.getLayer("ConceptArtLayer")->getWidget("ConceptArtWidget"));
}

// The middle of a gallery button's picture on the screen.
IPoint CentreOf(const ConceptArtWidget& gallery, const ConceptArtWidget::Button& button)
{
    const Render::Texture* picture = button.normalTexture;
    const IPoint half = picture ? IPoint(picture->GetSurfaceRect().width / 2, picture->GetSurfaceRect().height / 2)
                                : IPoint(0, 0);
    return gallery.position + button.position + half;
}

void TypeEscape()
{
    Platform::PostMessage({Platform::WM_CHAR, std::uintptr_t(kEscape), 0});
}

// The walk's steps, each a number of frames after the one before it.
struct Walk {
    DrivenGameApplication* app;
    int at = 0;

    void After(int frames, std::function<bool()> ready, std::function<void()> act)
    {
        app->steps.push_back({[this, frames, ready] { return app->frame > at + frames && ready(); },
                              [this, act] {
                                  act();
                                  at = app->frame;
                              }});
    }
    // Some frames of a screen at rest, then a picture of it.
    void Look(const char* layer)
    {
        After(45, [layer] { return Settled(layer); }, [this] { app->capture = true; });
    }
};

TEST(ExtrasScreenWalk, EachBubbleOpensItsScreenTheGalleryOnItsFirstPageAndTheBackBubbleLeaves)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        std::vector<std::vector<std::uint32_t>> pictures;
        Walk walk{nullptr};
        int pageBeforeClosing = -1, pageAtSecondOpening = -1, closeLookAtSecondOpening = -1;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(4000, show, fullScreen, key);
            DrivenGameApplication* app = made.get();
            app->fixedStep = 1.0f / 30.0f;
            walk.app = app;
            walk.After(0, [] { return Settled("MainMenu"); }, [] { Click(kExtrasButton); });
            walk.Look("ExtrasLayer");
            // The gallery: its next page, then its close button.
            walk.After(0, [app] { return !app->capture; }, [] { Click(kConceptArtBubble); });
            walk.After(30, [] { return Settled("ConceptArtLayer"); },
                        [] { Click(CentreOf(*Gallery(), Gallery()->GetNavigator().nextButton)); });
            walk.After(30, [] { return !Gallery()->GetGallery().IsTurning(); }, [&] {
                pageBeforeClosing = Gallery()->GetGallery().current;
                Click(CentreOf(*Gallery(), Gallery()->GetCloseButton()));
            });
            walk.After(15, [] { return Settled("ExtrasLayer"); }, [] { Click(kConceptArtBubble); });
            walk.After(15, [] { return Settled("ConceptArtLayer"); }, [&, app] {
                pageAtSecondOpening = Gallery()->GetGallery().current;
                closeLookAtSecondOpening = Gallery()->GetCloseButton().state;
                app->capture = true;
            });
            walk.After(0, [app] { return !app->capture; },
                        [] { Click(CentreOf(*Gallery(), Gallery()->GetCloseButton())); });
            // The credits close at a click.
            walk.After(15, [] { return Settled("ExtrasLayer"); }, [] { Click(kCreditsBubble); });
            walk.After(60, [] { return Settled("CreditsLayer"); }, [] { Click(IPoint(512, 384)); });
            // The fish atlas view and the more-games screen are left by Escape.
            walk.After(15, [] { return Settled("ExtrasLayer"); }, [] { Click(kFishAtlasBubble); });
            walk.Look("FishAtlasLayer");
            walk.After(0, [app] { return !app->capture; }, TypeEscape);
            walk.After(15, [] { return Settled("ExtrasLayer"); }, [] { Click(kMoreGamesBubble); });
            walk.After(45, [] { return Settled("MoreGamesLayer"); }, TypeEscape);
            walk.After(15, [] { return Settled("ExtrasLayer"); }, [] { Click(kBackBubble); });
            walk.After(15, [] { return Settled("MainMenu"); }, [&, app] {
                pictures = app->captured;
                app->Stop();
            });
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);

        ASSERT_EQ(pictures.size(), 3u);
        KeepPicture(pictures[0], "extras-screen.png");
        KeepPicture(pictures[1], "extras-concept-art-reopened.png");
        KeepPicture(pictures[2], "extras-fish-atlas-view.png");
        EXPECT_EQ(pageBeforeClosing, 1);
        EXPECT_EQ(pageAtSecondOpening, 0);
        EXPECT_EQ(closeLookAtSecondOpening, ConceptArtWidget::Button::kNormal);
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
        EXPECT_NE(log.find("Loading ExtrasLayer.xml"), std::string::npos);
        for (const char* bad : {"Bind Error", "ERROR", "ASSERTION", "Resource not found"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    });
}

}  // namespace
