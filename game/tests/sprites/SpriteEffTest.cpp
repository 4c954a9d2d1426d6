/*
 * Checks how a sprite with effects passes pointer events, updates and draws on to the effects
 * attached to it. Small probe effects take the place of real ones and either record the calls they
 * get or return fixed values. A test attaches probes, drives the sprite or its parent, then
 * compares the recorded calls and the sprite's public state. Mesh effects need CreateGrid first,
 * because they are constructed with the sprite's grid, and they are linked after both have been
 * attached.
 */
#include "SpriteTestSupport.h"

#include "render/Distortion.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SpriteTest::XmlDocument;

// A rotation-mouse effect that writes down what the sprite tells it.
class MouseProbe : public SE_RotationMouse {
public:
    void MouseMove(const IPoint& point) override { moves.push_back(point); }
    void OnMouseLeave() override { events.push_back("leave"); }
    void OnMousePress() override { events.push_back("press"); }
    void OnMouseEnter() override { events.push_back("enter"); }
    // Counted apart from events, so that the event lists hold just enter, press and leave in their
    // order.
    void OnMouseOutside() override { ++outside; }
    float GetAngle() override { return angle; }

    std::vector<std::string> events;
    std::vector<IPoint> moves;
    int outside = 0;
    float angle = 0.0f;
};

// A mesh effect that writes its vertex visits into a shared list.
class VertexProbe : public SE_DistortionMouse {
public:
    // The log is held by reference and shared between probes, which is what shows the order of
    // their visits; the list must outlive the last update of each probe.
    VertexProbe(std::shared_ptr<Distortion> grid, std::string tag_, std::vector<std::string>& log_)
        : SE_DistortionMouse(std::move(grid), FPoint()), tag(std::move(tag_)), log(log_)
    {
    }
    void UpdateVertexPosition(float, int column, int row) override
    {
        // Column and row are written without a separator, "A01" being column 0, row 1. That is
        // unambiguous only while both stay below 10; the tests here use 2 x 2 grids. The vertex
        // itself is not moved.
        log.push_back(tag + std::to_string(column) + std::to_string(row));
    }

    std::string tag;
    std::vector<std::string>& log;
};

// Ignores time, so a test sees exactly what the sprite makes of a given value, including one above
// 1.
struct FixedAlpha : SE_AlphaAnim {
    explicit FixedAlpha(float value_) : value(value_) {}
    void Update(float) override {}
    float GetAlpha() override { return value; }
    float value;
};

// Three different values, so that a mix-up of alpha, x scale and y scale would show.
struct FixedAlphaScale : SE_AlphaScale {
    float GetAlpha() override { return 0.2f; }
    FPoint GetScale() override { return FPoint(2.0f, 3.0f); }
};

struct CountingFull : SE_Full {
    void Update(float) override { ++updates; }
    int updates = 0;
};

class CountingNode : public DisplayObject2D {
public:
    CountingNode() : DisplayObject2D("counting", "", FPoint()) {}
    void Update(float) override { ++updates; }
    int updates = 0;
};

class SpriteEffTest : public ::testing::Test {
protected:
    // With the defaults and no pivot the sprite covers (10, 20) to (110, 70); the pointer tests
    // choose their points inside or outside that area.
    std::shared_ptr<Sprite2D_Eff> MakeSprite(int width = 100, int height = 50, FPoint at = FPoint(10.0f, 20.0f))
    {
        return std::make_shared<Sprite2D_Eff>("s", SpriteTest::SolidPicture(width, height, 0xFF00FF00), at);
    }

    SpriteTest::RecordingDeviceScope recording;
};

// The states are 0 for outside, 1 for over and 2 for pressed. An event is sent when the state
// changes, so the second move inside adds none, and releasing over the sprite reports "enter"
// again as 2 goes back to 1. Moves are passed on even from outside, while pressing and releasing
// add no move, which makes three.
TEST_F(SpriteEffTest, MovePressAndReleaseDriveTheMouseStateWithOneNotificationEach)
{
    auto sprite = MakeSprite();
    auto probe = std::make_shared<MouseProbe>();
    sprite->SetRotationMouse(probe);

    sprite->MouseMove(IPoint(0, 0));
    EXPECT_EQ(sprite->mouseState, 0);
    EXPECT_EQ(probe->outside, 1);
    sprite->MouseMove(IPoint(50, 40));
    EXPECT_EQ(sprite->mouseState, 1);
    sprite->MouseMove(IPoint(51, 40));
    EXPECT_TRUE(sprite->MouseDown(IPoint(51, 40)));
    EXPECT_EQ(sprite->mouseState, 2);
    EXPECT_TRUE(sprite->pressed);
    EXPECT_TRUE(sprite->pressedOver);
    sprite->MouseUp(IPoint(51, 40));
    EXPECT_EQ(sprite->mouseState, 1);
    EXPECT_FALSE(sprite->pressed);

    EXPECT_EQ(probe->events, (std::vector<std::string>{"enter", "press", "enter"}));
    EXPECT_EQ(probe->outside, 1);
    ASSERT_EQ(probe->moves.size(), 3u);
    EXPECT_EQ(probe->moves[1].x, 50);
}

// Pressing without an earlier move goes straight from 0 to 2, with "press" and no "enter". The
// release clears the pressed flag but leaves the state alone; it is the next move that notices the
// pointer is outside and sends "leave".
TEST_F(SpriteEffTest, ReleasingOutsideKeepsThePressedStateUntilTheNextMove)
{
    auto sprite = MakeSprite();
    auto probe = std::make_shared<MouseProbe>();
    sprite->SetRotationMouse(probe);
    EXPECT_TRUE(sprite->MouseDown(IPoint(30, 30)));
    sprite->MouseUp(IPoint(500, 500));
    EXPECT_FALSE(sprite->pressed);
    EXPECT_EQ(sprite->mouseState, 2);
    sprite->MouseMove(IPoint(500, 500));
    EXPECT_EQ(sprite->mouseState, 0);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"press", "leave"}));
    EXPECT_FALSE(sprite->MouseDown(IPoint(500, 500)));
}

TEST_F(SpriteEffTest, ThePointerIsTurnedBackIntoTheSpritesFrame)
{
    auto parent = std::make_shared<DisplayObject2D>("parent", "", FPoint(100.0f, 100.0f));
    parent->SetAngleDegrees(90);
    auto sprite = MakeSprite(100, 50, FPoint(0.0f, 0.0f));
    auto probe = std::make_shared<MouseProbe>();
    sprite->SetRotationMouse(probe);
    parent->AddChild(sprite);
    // Turned by 90 degrees about (100, 100), the picture runs up from there;
    // (90, 130) is 30 above and 10 left, that is (130, 110) unturned.
    parent->MouseMove(IPoint(90, 130));
    // The offset (-10, 30) from the parent turns back to (30, 10). The effect gets it with the
    // parent's position added again, so the point is still in world coordinates with just the
    // rotation undone, and it lies on the unturned 100 x 50 picture.
    ASSERT_EQ(probe->moves.size(), 1u);
    EXPECT_EQ(probe->moves[0].x, 130);
    EXPECT_EQ(probe->moves[0].y, 110);
    EXPECT_EQ(sprite->mouseState, 1);
}

TEST_F(SpriteEffTest, CreateGridDerivesZeroCountsFromTheAspectAndKeepsTheFirstGrid)
{
    struct Case {
        int width, height;
        const char* attributes;
        // One zero count follows from the other and the picture's aspect: 4 rows x 100 / 50 = 8
        // columns, 10 columns x 50 / 100 = 5 rows. Two zeros give 2 x 2 whatever the aspect, and
        // attributes left out give 6 x 6. A 0 x 0 sprite has no aspect to use, so its zero count
        // becomes 2 beside the given 5.
        int columns, rows;
    } cases[] = {{100, 50, "cells_w='0' cells_h='0'", 2, 2},
                 {100, 50, "cells_w='0' cells_h='4'", 8, 4},
                 {100, 50, "cells_w='10' cells_h='0'", 10, 5},
                 {100, 50, "", 6, 6},
                 {0, 0, "cells_w='0' cells_h='0'", 2, 2},
                 {0, 0, "cells_w='0' cells_h='5'", 2, 5}};
    for (const Case& c : cases) {
        auto sprite = c.width ? MakeSprite(c.width, c.height) : std::make_shared<Sprite2D_Eff>("bare", "", FPoint());
        XmlDocument element(std::string("<DistortionAnim ") + c.attributes + "/>");
        sprite->CreateGrid(element.Root());
        ASSERT_TRUE(sprite->hasGrid);
        EXPECT_EQ(sprite->grid->GetColumns(), c.columns) << c.attributes;
        EXPECT_EQ(sprite->grid->GetRows(), c.rows) << c.attributes;
        XmlDocument second("<DistortionAnim cells_w='3' cells_h='3'/>");
        auto first = sprite->grid;
        sprite->CreateGrid(second.Root());
        // The same object must remain, not merely an equal one: effects built earlier hold this
        // grid and would otherwise move a mesh the sprite no longer uses.
        EXPECT_EQ(sprite->grid, first);
    }
}

TEST_F(SpriteEffTest, EffectsSetAlphaAngleAndScaleEveryFrameWhateverWasLoaded)
{
    auto sprite = MakeSprite();
    sprite->alpha = 0.5f;
    sprite->SetAngle(1.0f);
    sprite->scaleX = 4.0f;
    // With no effects attached, Draw writes the neutral values 1, 0 and 1 over whatever was set by
    // hand, so such values last only until the next Draw.
    sprite->Draw();
    EXPECT_EQ(sprite->alpha, 1.0f);
    EXPECT_EQ(sprite->angle, 0.0f);
    EXPECT_EQ(sprite->scaleX, 1.0f);

    sprite->SetAlphaScale(std::make_shared<FixedAlphaScale>());
    sprite->Draw();
    EXPECT_FLOAT_EQ(sprite->alpha, 0.2f);
    EXPECT_FLOAT_EQ(sprite->scaleY, 3.0f);
    // The alpha effect wins for alpha and its 1.7 is cut to 1, while the scale still comes from
    // the alpha-scale effect.
    sprite->SetAlphaAnim(std::make_shared<FixedAlpha>(1.7f));  // before the alpha-scale effect, clamped
    sprite->Draw();
    EXPECT_EQ(sprite->alpha, 1.0f);
    EXPECT_FLOAT_EQ(sprite->scaleY, 3.0f);
}

TEST_F(SpriteEffTest, ARotationEffectTurnsTheParentWhenAskedTo)
{
    auto parent = std::make_shared<DisplayObject2D>("parent", "", FPoint());
    auto sprite = MakeSprite();
    auto probe = std::make_shared<MouseProbe>();
    probe->angle = 0.5f;
    sprite->SetRotationMouse(probe);
    // The effect's angle now goes to the parent, and the sprite keeps its own 0.25, which Draw
    // would otherwise overwrite.
    sprite->rotateParent = true;
    sprite->SetAngle(0.25f);
    parent->AddChild(sprite);
    parent->Draw();
    EXPECT_FLOAT_EQ(parent->angle, 0.5f);
    EXPECT_FLOAT_EQ(sprite->angle, 0.25f);
}

// The first update reaches the child because no full effect is set yet. Once there is one, the
// update goes to the effect and the child's count stays at 1.
TEST_F(SpriteEffTest, AFullEffectHoldsTheChildrenStill)
{
    auto sprite = MakeSprite();
    auto child = std::make_shared<CountingNode>();
    sprite->AddChild(child);
    sprite->Update(0.1f);
    EXPECT_EQ(child->updates, 1);
    auto full = std::make_shared<CountingFull>();
    sprite->SetFullEffect(full);
    sprite->Update(0.1f);
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(full->updates, 1);
}

TEST_F(SpriteEffTest, ALinkedMouseDistortionFollowsEveryVertexOfTheListEffect)
{
    auto sprite = MakeSprite();
    XmlDocument cells("<DistortionAnim cells_w='2' cells_h='2'/>");
    sprite->CreateGrid(cells.Root());
    std::vector<std::string> visits;
    auto listed = std::make_shared<VertexProbe>(sprite->grid, "A", visits);
    listed->animatePosition = true;
    auto mouse = std::make_shared<VertexProbe>(sprite->grid, "M", visits);
    mouse->animatePosition = true;
    sprite->AddDistortionAnim(listed);
    sprite->SetMouseDistortion(mouse);
    sprite->LinkDistortions();
    EXPECT_TRUE(mouse->isLinkTarget);
    // Only the listed effect is updated, yet the mouse effect visits each vertex right after it.
    // The pass goes column by column, with the rows of a column inside.
    listed->Update(0.1f);
    EXPECT_EQ(visits, (std::vector<std::string>{"A00", "M00", "A01", "M01", "A10", "M10", "A11", "M11"}));
}

TEST_F(SpriteEffTest, AForcedPassRunsOnTheNextUpdateOnly)
{
    auto sprite = MakeSprite();
    XmlDocument cells("<DistortionAnim cells_w='2' cells_h='2'/>");
    sprite->CreateGrid(cells.Root());
    std::vector<std::string> visits;
    VertexProbe effect(sprite->grid, "F", visits);
    // animatePosition is left unset, so the forced pass is the only reason to visit vertices. Two
    // updates give 4 visits, not 8, because the first one clears the flag.
    effect.forcePosition = true;
    effect.Update(0.1f);
    effect.Update(0.1f);
    EXPECT_EQ(visits.size(), 4u);
    EXPECT_FALSE(effect.forcePosition);
}

TEST_F(SpriteEffTest, ReplacingTheMouseDistortionDropsTheOldLink)
{
    auto sprite = MakeSprite();
    XmlDocument cells("<DistortionAnim cells_w='2' cells_h='2'/>");
    sprite->CreateGrid(cells.Root());
    std::vector<std::string> visits;
    auto listed = std::make_shared<VertexProbe>(sprite->grid, "A", visits);
    listed->animatePosition = true;
    sprite->AddDistortionAnim(listed);
    auto first = std::make_shared<VertexProbe>(sprite->grid, "M", visits);
    first->animatePosition = true;
    sprite->SetMouseDistortion(first);
    sprite->LinkDistortions();
    // From here the test no longer keeps the old mouse effect alive, so replacing it in the sprite
    // must also clear the link the listed effect has to it. The new effect gets no visits, as
    // LinkDistortions is not called again.
    first.reset();
    sprite->SetMouseDistortion(std::make_shared<VertexProbe>(sprite->grid, "N", visits));  // not linked
    EXPECT_FALSE(listed->hasLinked);
    EXPECT_EQ(listed->linked, nullptr);
    listed->Update(0.1f);
    EXPECT_EQ(visits, (std::vector<std::string>{"A00", "A01", "A10", "A11"}));
}

TEST_F(SpriteEffTest, AnEmitterRestartsOnTheFirstUpdatePastItsDelay)
{
    SE_ParticleAnim emitter("NoSuchEffect", FPoint(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(emitter.effect, nullptr);
    // Four steps of 0.5 add up to exactly 2 in binary floating point, so this meets the delay
    // without passing it. The next step reaches 2.25 and restarts the count at 0, dropping the
    // extra 0.25.
    for (int i = 0; i < 4; ++i)
        emitter.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.elapsed, 2.0f);  // exactly the delay: not yet
    emitter.Update(0.25f);
    EXPECT_FLOAT_EQ(emitter.elapsed, 0.0f);
    // There is no effect behind this emitter, so Draw, like the updates above, has to cope with
    // the null pointer.
    emitter.Draw();
}

TEST_F(SpriteEffTest, TheOriginFollowsTheTreeAndReachesTheEffects)
{
    auto parent = std::make_shared<Sprite2D>("parent", FPoint(100.0f, 200.0f));
    auto sprite = MakeSprite(100, 50, FPoint(10.0f, 20.0f));
    sprite->pivot = FPoint(50.0f, 25.0f);
    auto probe = std::make_shared<MouseProbe>();
    sprite->SetRotationMouse(probe);
    // Adding the sprite recomputes its origin, with the pivot set directly above: 100 + 10 - 50 =
    // 60 and 200 + 20 - 25 = 195. The effect attached earlier is given the same origin.
    parent->AddChild(sprite);
    EXPECT_FLOAT_EQ(sprite->origin.x, 60.0f);
    EXPECT_FLOAT_EQ(sprite->origin.y, 195.0f);
    EXPECT_FLOAT_EQ(probe->origin.x, 60.0f);
    EXPECT_EQ(sprite->GetLocalRect().width, 100);
}

}  // namespace
