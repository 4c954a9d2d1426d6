/*
 * Checks how a GUI::ButtonFace queues requested pictures, fades through them in order and blends
 * the two faces of a running fade. Requests go in through the setters, Update moves the fade on,
 * and the tests read back the queue or what the fake pictures recorded when drawn. The fixture
 * ties each fake picture to a letter, so that a queue can be written and compared as a short
 * string.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "gui/ButtonFace.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The pending pictures by letter.
std::string Pending(const GUI::ButtonFace& face, const std::map<const Render::Texture*, char>& letters)
{
    // A null picture becomes '-'. A texture missing from the map makes at() throw, which fails the
    // test instead of hiding an unexpected picture.
    std::string text;
    for (const GUI::ButtonFaceImage& image : face.GetPending())
        text += image.texture ? letters.at(image.texture) : '-';
    return text;
}

class ButtonFaceTest : public ::testing::Test {
protected:
    FakePicture a{10, 10}, b{10, 10}, x{10, 10}, y{10, 10};
    std::map<const Render::Texture*, char> letters{{&a, 'A'}, {&b, 'B'}, {&x, 'X'}, {&y, 'Y'}};

    // Searches the map backwards. A letter that is not in it gives nullptr, which SetImage would
    // take as a request for a null picture.
    Render::Texture* Picture(char letter)
    {
        for (auto& entry : letters)
            if (entry.second == letter)
                return const_cast<Render::Texture*>(entry.first);
        return nullptr;
    }
};

TEST_F(ButtonFaceTest, RequestsCutTheQueueAtTheFirstSamePictureAndAppend)
{
    struct Case {
        const char* requests;  // the face starts showing A
        const char* pending;
    } cases[] = {
        {"A", ""},        // the current picture while idle: nothing
        {"B", "B"},
        {"BA", "BA"},     // fades to B and back to A
        {"XYX", "X"},     // [X, Y] + X: both dropped, X appended
        {"XYY", "XY"},
        {"XYB", "XYB"},
        {"BXA", "BXA"},
    };
    // No Update runs between requests, so no fade finishes and the queue holds the result of the
    // requests alone. In "XYY" the second Y cuts [X, Y] down to [X] and is appended again, giving
    // "XY".
    for (const Case& c : cases) {
        GUI::ButtonFace face(&a);
        for (const char* r = c.requests; *r; ++r)
            face.SetImage(Picture(*r));
        EXPECT_EQ(Pending(face, letters), c.pending) << c.requests;
    }
}

TEST_F(ButtonFaceTest, CaptionRequestsIgnoreAnUnchangedPictureOnlyWhenIdleAndNeverMatchANullPicture)
{
    // The face stays idle through the first request, then the two null requests both queue. The
    // plain request finds the first null at the front, drops both entries and appends one, hence
    // the size of 1.
    GUI::ButtonFace face(&a);
    face.SetImageAndText(&a, "new caption", "font", IPoint(), 1.0f, Color());
    EXPECT_TRUE(face.GetPending().empty()) << "a caption change alone is ignored while idle";
    face.SetImageAndText(nullptr, "one", "font", IPoint(), 1.0f, Color());
    face.SetImageAndText(nullptr, "two", "font", IPoint(), 1.0f, Color());
    EXPECT_EQ(face.GetPending().size(), 2u) << "null pictures are never the same";
    face.SetImage(nullptr);
    EXPECT_EQ(face.GetPending().size(), 1u) << "the plain request compares null too";
}

TEST_F(ButtonFaceTest, AChangeTakesNineUpdatesAtSixtyFramesAndTheQueueFadesInTurn)
{
    GUI::ButtonFace face(&a);
    face.SetImage(&b);
    face.SetImage(&x);
    int updates = 0;
    // A fade lasts 1/7 s, so each update adds 7/60, about 0.117: eight reach 0.93 and the ninth
    // passes 1. The bound of 100 ends the loop if the change never comes.
    while (face.GetCurrent().texture != &b && updates < 100) {
        face.Update(1.0f / 60.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 9);
    EXPECT_FLOAT_EQ(face.GetFade(), 1.0f);
    EXPECT_EQ(Pending(face, letters), "X");
    face.SetImageNow(&y);
    EXPECT_TRUE(face.GetPending().empty());
    EXPECT_EQ(face.GetImage(), &y);
    // One second is far longer than a fade, so a picture still queued after SetImageNow would show
    // up here.
    face.Update(1.0f);
    EXPECT_EQ(face.GetImage(), &y);
}

TEST_F(ButtonFaceTest, TheFaceMoreThanHalfFadedInIsTheOpaqueOneUnderneath)
{
    ScreenDevice device;
    struct Case {
        float elapsed;  // share of a 1/7 s fade
        bool currentIsBase;
        float overlayShare;
    } cases[] = {
        {0.0f, true, 0.0f},
        {0.25f, true, 0.25f},
        {0.5f, true, 0.5f},  // at exactly 0.5 the current face is still the base
        {0.75f, false, 0.25f},
    };
    for (const Case& c : cases) {
        GUI::ButtonFace face(&a);
        face.SetAlpha(0.8f);
        face.SetImage(&b);
        face.Update(c.elapsed / 7.0f);
        // The pictures belong to the fixture and keep their records from case to case. Clearing
        // them makes index 0 below mean this case's draw.
        a.drawnAt.clear(), a.drawnAlpha.clear(), a.drawnOrder.clear();
        b.drawnAt.clear(), b.drawnAlpha.clear(), b.drawnOrder.clear();
        face.Draw(IPoint(3, 4));
        ASSERT_EQ(a.drawnAt.size(), 1u);
        ASSERT_EQ(b.drawnAt.size(), 1u);
        EXPECT_EQ(a.drawnAt[0], IPoint(3, 4));
        FakePicture& base = c.currentIsBase ? a : b;
        FakePicture& overlay = c.currentIsBase ? b : a;
        EXPECT_LT(base.drawnOrder[0], overlay.drawnOrder[0]) << c.elapsed;
        // The base gets the face's whole alpha and the overlay a share of it. At 0.75, b is the
        // base with 204 and a lies over it with 0.8 * 0.25 * 255 = 51.
        EXPECT_EQ(base.drawnAlpha[0], static_cast<int>(0.8f * 255.0f + 0.5f)) << c.elapsed;
        EXPECT_NEAR(overlay.drawnAlpha[0], 0.8f * c.overlayShare * 255.0f, 1.0f) << c.elapsed;
    }
}

}  // namespace
