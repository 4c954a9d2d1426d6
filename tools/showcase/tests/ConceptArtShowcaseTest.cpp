// End-to-end check of the concept-art screen, opened from its showcase page
// as a game screen is (through its script) and driven by fed input: the
// gallery's thumbnails, a wheel notch that turns the page, a thumbnail that
// opens the slide viewer, "contents" back to the gallery and the close
// button that takes the screen away.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Screen points: the widget stands at x 67; the first slot's cell covers
// 128..368 by 416..576, the gallery's middle is (512, 378).
const int kSlotX = 248, kSlotY = 496;
const int kMiddleX = 512, kMiddleY = 378;
// The paper of sketches 0 and 6 (the middle of each sketch is bare paper).
constexpr std::uint32_t kPaper0 = 0xF4E6C8, kPaper6 = 0xD4ECE8;

TEST(ShowcaseConceptArt, TheGalleryTurnsOpensTheViewerReturnsAndCloses)
{
    TestSupport::TempDir home;
    const std::string gallery = home.File("gallery.png"), turned = home.File("turned.png"),
                      viewer = home.File("viewer.png"), contents = home.File("contents.png"),
                      closed = home.File("closed.png");
    ASSERT_EQ(RunShowcase(home, "page ConceptArt\nwait 0.3\nshot " + gallery + "\nmove 512 400\nwheel 1\nwait 0.6\n"
                                "shot " + turned + "\nmove 248 496\ndown 248 496\nup 248 496\nwait 0.8\nshot " +
                                    viewer + "\nmove 512 50\ndown 512 50\nup 512 50\nwait 0.8\nshot " + contents +
                                    "\nmove 901 718\ndown 901 718\nup 901 718\nwait 0.3\nshot " + closed +
                                    "\nquit\n"),
              0);
    const Frame a(gallery), b(turned), c(viewer), d(contents), e(closed);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid() && d.IsValid() && e.IsValid());
    EXPECT_TRUE(Near(a.At(kSlotX, kSlotY), kPaper0, 10)) << "sketch 0 in the first slot";
    EXPECT_TRUE(Near(b.At(kSlotX, kSlotY), kPaper6, 10)) << "sketch 6 in the same slot of page 1";
    EXPECT_TRUE(Near(c.At(kMiddleX, kMiddleY), kPaper6, 10)) << "the viewer shows sketch 6 large";
    EXPECT_FALSE(Near(b.At(kMiddleX, kMiddleY), kPaper6, 10)) << "between the thumbnails before";
    EXPECT_LT(b.Differences(d, 0, 100, 1024, 700, 24), 2000) << "contents: the gallery of page 1 again";
    EXPECT_FALSE(Near(e.At(kSlotX, kSlotY), kPaper6, 40)) << "the close button took the screen away";
}

}  // namespace
