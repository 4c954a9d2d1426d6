// End-to-end checks of the extras screens, reached from the showcase's main
// menu as the tank screen reaches them: the extras panel opens the extras
// screen, whose water moves and whose buttons grow under the pointer; its
// fish-atlas button opens the fish atlas view and its more-games button the
// more-games screen, where a game shows its tooltip and a click hands the
// game's page to the desktop's opener (here a recording stand-in); its
// concept-art button opens the concept-art gallery.
#include "ShowcaseRun.h"

#include "support/ChildProcesses.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// The main menu's extras panel, and the buttons' centres on the screens.
const char* const kOpenExtras = "page MainMenu\nwait 1\nmove 180 320\nframes 2\ndown 180 320\nup 180 320\nwait 1\n";
constexpr int kFishAtlasX = 634, kFishAtlasY = 394;
constexpr int kConceptArtX = 154, kConceptArtY = 394;

bool PaleExtrasPixel(std::uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; }

// Pale pixels of the bubble's rim just outside its resting size, to the
// right of the fish-atlas button (its bobbing moves it up and down only).
int RimBeyondRest(const Frame& frame)
{
    int light = 0;
    for (int y = kFishAtlasY - 4; y <= kFishAtlasY + 4; ++y)
        for (int x = kFishAtlasX + 62; x <= kFishAtlasX + 63; ++x)
            light += PaleExtrasPixel(frame.At(x, y)) ? 1 : 0;
    return light;
}

TEST(ShowcaseExtras, TheMenuOpensTheLivingExtrasScreenWhoseButtonsGrowAndOpenTheFishAtlas)
{
    TestSupport::TempDir home;
    const std::string menu = home.File("menu.png"), first = home.File("first.png"), later = home.File("later.png"),
                      hovered = home.File("hovered.png"), atlas = home.File("atlas.png");
    ASSERT_EQ(RunShowcase(home, "page MainMenu\nwait 1\nshot " + menu + "\nquit\n"), 0);
    ASSERT_EQ(RunShowcase(home, std::string(kOpenExtras) + "shot " + first + "\nwait 0.5\nshot " + later +
                                    "\nmove " + std::to_string(kFishAtlasX) + " " + std::to_string(kFishAtlasY) +
                                    "\nwait 0.5\nshot " + hovered + "\ndown 634 394\nup 634 394\nwait 1\nshot " +
                                    atlas + "\nquit\n"),
              0);
    const Frame menuFrame(menu), a(first), b(later), c(hovered), d(atlas);
    ASSERT_TRUE(menuFrame.IsValid() && a.IsValid() && b.IsValid() && c.IsValid() && d.IsValid());
    EXPECT_GT(a.Differences(menuFrame, 40, 100, 320, 660, 40), 20000) << "the extras screen covers the menu";
    EXPECT_GT(b.Differences(a, 0, 580, 1024, 640, 8), 300) << "the water's surface waves";
    EXPECT_GT(b.Differences(a, 0, 0, 1024, 560, 8), 300) << "bubbles rise, plants sway";
    EXPECT_EQ(RimBeyondRest(b), 0) << "at rest the bubble stays inside";
    EXPECT_GT(RimBeyondRest(c), 4) << "under the pointer the bubble has grown";
    const std::uint32_t fry = d.At(120, 44);
    EXPECT_GT(int(fry >> 16 & 0xFF), 200) << std::hex << fry << ": the fish atlas view's orange size button";
    EXPECT_LT(int(fry & 0xFF), 120) << std::hex << fry;
}

TEST(ShowcaseExtras, AMoreGamesTooltipShowsOnHoverAndAClickOpensTheGamesPage)
{
    TestSupport::TempDir home;
    std::filesystem::create_directory(home.File("bin"));
    TestSupport::WriteExecutable(home.File("bin/xdg-open"),
                                 "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" + home.File("opened.txt") + "'\n");
    TestSupport::ScopedEnvironment environment;
    environment.Set("PATH", home.File("bin") + ":/usr/bin:/bin");
    const std::string before = home.File("before.png"), tip = home.File("tip.png");
    ASSERT_EQ(RunShowcase(home, std::string(kOpenExtras) +
                                    "move 874 464\nframes 2\ndown 874 464\nup 874 464\nwait 1\nmove 600 80\n"
                                    "wait 1\nshot " + before + "\nmove 214 234\nwait 1.5\nshot " + tip +
                                    "\nmove 214 484\nframes 2\ndown 214 484\nup 214 484\nwait 0.5\nquit\n"),
              0);
    const Frame a(before), b(tip);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    // The board stands above the lower left game, between the two rows.
    EXPECT_GT(b.Differences(a, 60, 300, 360, 400, 40), 2000) << "the tooltip's board";
    EXPECT_LT(b.Differences(a, 600, 300, 900, 400, 40), 1000) << "beside it only bubbles and bobbing";
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return std::filesystem::exists(home.File("opened.txt")); }, 5000));
    EXPECT_EQ(TestSupport::ReadWholeFile(home.File("opened.txt")), "[https://example.invalid/coral-cove-keeper]\n");
}

TEST(ShowcaseExtras, TheConceptArtButtonOpensTheGallery)
{
    TestSupport::TempDir home;
    const std::string gallery = home.File("gallery.png");
    const std::string button = std::to_string(kConceptArtX) + " " + std::to_string(kConceptArtY);
    ASSERT_EQ(RunShowcase(home, std::string(kOpenExtras) + "move " + button + "\nframes 2\ndown " + button +
                                    "\nup " + button + "\nwait 0.5\nshot " + gallery + "\nquit\n"),
              0);
    const Frame frame(gallery);
    ASSERT_TRUE(frame.IsValid());
    // The bare paper of the first sketch in the gallery's first slot.
    EXPECT_TRUE(Near(frame.At(248, 496), 0xF4E6C8, 10));
}

}  // namespace
