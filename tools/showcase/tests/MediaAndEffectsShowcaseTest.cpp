// End-to-end checks of the showcase pages that show what the tank's data and
// the sprite effect kinds hold before a game screen shows them: frames read
// back from a headless run.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The page's plain colour in the 0xRRGGBB form of Frame::At. Whatever differs from it by more than
// 6 in a channel counts as drawn.
constexpr std::uint32_t kBackground = 0x18344e;

// Pixels of the rectangle that are not the page's plain background.
int Drawn(const Frame& frame, int x0, int y0, int x1, int y1)
{
    // An unreadable frame answers 0xFFFFFFFF for each pixel, which is far from the background, so
    // it would count as fully drawn. Callers therefore assert IsValid before they trust this
    // count.
    int count = 0;
    // The upper edges are exclusive: 100..300 by 400..620 covers 200 x 220 pixels.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Frame::Changed(frame.At(x, y), kBackground, 6) ? 1 : 0;
    return count;
}

// Each item must pass two checks on its own rectangle: it stands out from the background in the
// first frame, and it looks different 0.35 s later. A still picture passes the first and fails the
// second.
TEST(MediaShowcase, TheTanksAnimationsModelAndVersionThreeEffectPlay)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png");
    ASSERT_EQ(RunShowcase(home, "page Media\nwait 0.9\nshot " + first + "\nwait 0.35\nshot " + second + "\nquit\n"), 0);
    Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    struct Region {
        const char* what;
        int x0, y0, x1, y1;
    };
    // Rectangles are in screen coordinates with y up, so the effect at y 40..360 lies below the
    // animations.
    const Region regions[] = {
        {"the atlas animation \"jelly\"", 100, 400, 300, 620},
        {"the streamed animation \"bubbles\"", 400, 400, 620, 640},
        {"the model \"fish3d\"", 620, 400, 900, 600},
        {"the version-3 effect \"Fireworks\"", 392, 40, 632, 360},
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each region that fails, by
    // its name.
    for (const Region& r : regions) {
        EXPECT_GT(Drawn(a, r.x0, r.y0, r.x1, r.y1), 100) << r.what << " is drawn";
        EXPECT_GT(a.Differences(b, r.x0, r.y0, r.x1, r.y1, 4), 20) << r.what << " moves";
    }
}

TEST(SpriteEffectsShowcase, EveryKindWithoutOtherSampleDataMovesOnItsPage)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), hovered = home.File("hovered.png"),
                      stroked = home.File("stroked.png");
    // The pointer goes to (490, 632), the centre of the blink's rectangle 430..550 by 600..664.
    // The strokes come after the second shot, so that frame shows hovering alone, and what needs
    // stroking is looked for in the third.
    ASSERT_EQ(RunShowcase(home, "page SpriteEffects\nwait 0.8\nshot " + first + "\nmove 490 632\nwait 0.3\nshot " +
                                    hovered + "\nstroke 100 150 220 150 12\nstroke 760 150 880 150 12\nshot " +
                                    stroked + "\nquit\n"),
              0);
    Frame a(first), b(hovered), c(stroked);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    ASSERT_TRUE(c.IsValid());
    struct Region {
        const char* what;
        int x0, y0, x1, y1;
        // The frame to compare with the first: the hovered one for what moves by itself or under
        // the pointer, the stroked one for what a stroke has to bend.
        const Frame* later;
    };
    const Region regions[] = {
        {"RotationAnim swing", 30, 560, 200, 740, &b},
        {"RotationAnim rotation", 290, 600, 370, 680, &b},
        {"AlphaMouse blink (hovered)", 430, 600, 550, 664, &b},
        {"ScaleAnim scale", 640, 580, 760, 700, &b},
        {"PositionAnim position", 790, 590, 1020, 710, &b},
        {"DistortionAnim caustics", 330, 320, 586, 416, &b},
        {"DistortionAnim caustics_over", 640, 320, 896, 416, &b},
        {"EffectWave", 40, 40, 110, 200, &b},
        {"EffectLenta (stroked)", 130, 40, 230, 300, &c},
        {"EffectCausticsAdd", 240, 40, 496, 136, &b},
        {"ParticleEmitter", 560, 40, 720, 400, &b},
        {"Swing (stroked)", 740, 120, 900, 210, &c},
    };
    for (const Region& r : regions) {
        EXPECT_GT(Drawn(a, r.x0, r.y0, r.x1, r.y1), 50) << r.what << " is drawn";
        EXPECT_GT(a.Differences(*r.later, r.x0, r.y0, r.x1, r.y1, 4), 20) << r.what << " moves";
    }
    // The corner distortion is still: the board's far corner is pulled in.
    EXPECT_GT(Drawn(a, 40, 300, 280, 460), 3000) << "DistortionAnim distort";
    // The point is 5 pixels inside the top right corner (280, 460) of the rectangle counted above,
    // so an undistorted board filling that rectangle would cover it.
    EXPECT_FALSE(Frame::Changed(a.At(275, 455), kBackground, 6)) << "the top right corner is pulled inside";
}

}  // namespace

namespace {

TEST(CupShowcase, TheCupPicturesAndTheTextsOfEachSuffixAreShown)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png");
    ASSERT_EQ(RunShowcase(home, "page Cup\nwait 0.5\nshot " + first + "\nwait 1.0\nshot " + second + "\nquit\n"), 0);
    Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    // The rectangle holds 240 x 160 = 38400 pixels, so more than half of it must be covered.
    EXPECT_GT(Drawn(a, 392, 300, 632, 460), 20000) << "the back picture";
    EXPECT_GT(Drawn(a, 660, 300, 740, 380), 200) << "the small cup";
    EXPECT_GT(Drawn(a, 412, 545, 612, 575), 50) << "the caption";
    EXPECT_GT(Drawn(a, 412, 185, 612, 215), 50) << "the line to click";
    // The shots are a second apart, long enough for the page to go on to another suffix. The
    // unchanged line below shows that only the texts with a suffix are replaced.
    EXPECT_GT(a.Differences(b, 412, 545, 612, 575, 8), 20) << "the caption of the next suffix";
    EXPECT_GT(a.Differences(b, 412, 245, 612, 275, 8), 20) << "the description of the next suffix";
    EXPECT_EQ(a.Differences(b, 412, 185, 612, 215, 8), 0) << "the line without a suffix stays";
}

}  // namespace

namespace {

TEST(FadesShowcase, TheFourScreenControllersFadeSwapAndBlockInTurn)
{
    TestSupport::TempDir home;
    // Seconds of waiting since the page was opened, in rising order. The same strings name the
    // pictures, so the lookups below must spell them exactly alike.
    const char* moments[] = {"0.3", "0.9", "1.9", "2.6", "3.4", "5.0", "6.0"};
    std::string script = "page Fades\n";
    float waited = 0.0f;
    for (const char* moment : moments) {
        // The script's waits add up, so each is the step from the previous moment: 0.3, then 0.9 -
        // 0.3 = 0.6, then 1.0.
        const float at = std::stof(moment);
        script += "wait " + std::to_string(at - waited) + "\nshot " + home.File(std::string(moment) + ".png") + "\n";
        waited = at;
    }
    ASSERT_EQ(RunShowcase(home, script + "quit\n"), 0);
    // Reads the picture from disk at each call, so it can be used only after the run has ended.
    auto at = [&](const char* moment) { return Frame(home.File(std::string(moment) + ".png")); };
    const Frame start = at("0.3"), faded = at("0.9"), dark = at("1.9"), second = at("2.6"), whiteOut = at("3.4"),
                block = at("5.0"), after = at("6.0");
    for (const Frame* frame : {&start, &faded, &dark, &second, &whiteOut, &block, &after})
        ASSERT_TRUE(frame->IsValid());
    EXPECT_TRUE(Near(start.At(300, 300), 0xc8503c, 8)) << std::hex << start.At(300, 300);
    // The fader has taken the first screen most of the way to its dark red
    // (0x5a241b), in fixed scripted steps.
    EXPECT_TRUE(Near(faded.At(300, 300), 0x62271e, 12)) << std::hex << faded.At(300, 300);
    // Half-way through the cross-fade: dark, then the second screen.
    EXPECT_LT(dark.At(300, 300) & 0xff, 0x30u) << std::hex << dark.At(300, 300);
    // The second screen's green. The next check needs a channel more than 30 away from it, which
    // shows that this screen has gone again.
    EXPECT_TRUE(Near(second.At(300, 300), 0x3caa5a, 8)) << std::hex << second.At(300, 300);
    // Under the movie overlay fading out, the first screen again.
    EXPECT_TRUE(Frame::Changed(whiteOut.At(300, 300), 0x3caa5a, 30)) << std::hex << whiteOut.At(300, 300);
    EXPECT_GT((whiteOut.At(30, 30) >> 16) & 0xff, 0x60u) << "the white overlay covers the screen";
    // The block for its second, then gone.
    EXPECT_TRUE(Near(block.At(512, 384), 0xf0d23c, 8)) << std::hex << block.At(512, 384);
    // The wide tolerance makes this negative check stricter: a block still within 30 of its yellow
    // in each channel would count as present.
    EXPECT_FALSE(Near(after.At(512, 384), 0xf0d23c, 30)) << std::hex << after.At(512, 384);
}

}  // namespace
