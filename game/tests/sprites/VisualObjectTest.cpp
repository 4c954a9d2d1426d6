/*
 * Checks how VisualObject hands out ids and what its default operations answer, using a minimal
 * subclass.
 */
#include "sprites/VisualObject.h"

#include <gtest/gtest.h>

namespace {

// Overrides just Draw and Update, so the other calls below reach the base class.
class Plain : public VisualObject {
public:
    void Draw() override {}
    void Update(float) override {}
};

TEST(VisualObject, EveryObjectAndEveryCopyTakesItsOwnId)
{
    Plain first, second;
    EXPECT_GT(second.GetUniqueId(), first.GetUniqueId());
    Plain copy(first);
    EXPECT_GT(copy.GetUniqueId(), second.GetUniqueId());
    const int kept = second.GetUniqueId();
    // Assignment must not carry the id over, or two living objects would answer to the same one.
    second = first;
    EXPECT_EQ(second.GetUniqueId(), kept);
}

TEST(VisualObject, OperationsASubclassLeavesAloneDoNothingAndAnswerNo)
{
    Plain object;
    const IPoint point(10, 20);
    EXPECT_FALSE(object.MouseDown(point));
    EXPECT_FALSE(object.ContainsPoint(point));
    EXPECT_EQ(object.GetCursorState(point), 0);
    EXPECT_FALSE(object.IsFinished());
    object.MouseUp(point);
    object.MouseMove(point);
    object.MouseOver(point);
    object.MouseWheel(-2);
    object.Activate();
    object.Show();
    object.Hide();
    object.UploadResources();
    object.ReleaseResources();
}

}  // namespace
