/*
 * Checks scene nodes and bounding boxes on small trees and boxes whose results can be worked out
 * by hand. The node tests build their trees through one helper that hooks a new node under its
 * parent, then look at lookup by name, transforms and cloning. A transform passes through stages:
 * the local one is set, a reset copies it to the pose, and an update combines the pose with the
 * parent's, so a test that reads a later stage must run the earlier ones first. The box tests grow
 * an empty box by points, merge boxes and shoot rays.
 */
#include "scene/graph/BoundingBox.h"
#include "scene/graph/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using math::Matrix4;
using math::Vector3;
using SceneGraph::BoundingBox;
using SceneGraph::SceneNode;

namespace {

// The constructor gives the node its way up to the parent; AddChild enters it in the parent's map.
// The result of AddChild is dropped here, so a node with a name already taken would come back
// pointing at a parent that does not list it.
std::shared_ptr<SceneNode> Node(const std::string& name, const std::shared_ptr<SceneNode>& parent = nullptr)
{
    auto node = std::make_shared<SceneNode>(name, parent);
    if (parent)
        parent->AddChild(node);
    return node;
}

BoundingBox Box(const Vector3& min, const Vector3& max)
{
    BoundingBox box;
    box.Extend(min);
    box.Extend(max);
    return box;
}

}  // namespace

TEST(SceneNode, FindNodeSearchesChildrenDepthFirstInNameOrder)
{
    auto root = Node("root");
    auto c = Node("c", root);
    auto a = Node("a", root);
    auto underC = Node("x", c);
    // "deep" has no variable here and lives on through the child map of "a". "c" was added before
    // "a", so a search in order of insertion would return underC instead.
    auto underA = Node("x", Node("deep", a));
    EXPECT_EQ(root->FindNode("x"), underA) << "\"a\" comes before \"c\", its subtree searched whole first";
    auto direct = Node("x", root);
    EXPECT_EQ(root->FindNode("x"), direct) << "a direct child is found before any deeper one";
    EXPECT_EQ(root->FindNode("root"), nullptr) << "the node itself is not compared";
    EXPECT_EQ(root->FindNode("nothing"), nullptr);
}

TEST(SceneNode, AddChildKeepsTheFirstOfAName)
{
    auto root = Node("root");
    auto first = Node("fin", root);
    // Made without the helper, so that the test itself makes the refused AddChild call and sees
    // its result.
    auto second = std::make_shared<SceneNode>("fin", root);
    EXPECT_FALSE(root->AddChild(second));
    EXPECT_EQ(root->GetChildren().at("fin"), first);
    EXPECT_EQ(root->GetChildren().size(), 1u);
}

TEST(SceneNode, CombinedTransformIsPoseTimesTheParentsAndPoseAloneOnceTheParentIsGone)
{
    auto parent = Node("parent");
    auto child = Node("child", parent);
    parent->SetLocalTransform(Matrix4::Translation(10, 0, 0));
    child->SetLocalTransform(Matrix4::Scaling(2, 2, 2));
    // Called on the parent, the reset reaches the child too. The point (1, 1, 1) is scaled to (2,
    // 2, 2) and then moved to (12, 2, 2); the opposite order would give (22, 2, 2).
    parent->ResetPoseTransforms();
    parent->Update(0.0f);
    EXPECT_TRUE(Vector3(1, 1, 1).Transform(child->GetCombinedTransform()).IsNearlyEqual(Vector3(12, 2, 2), 1e-5f))
        << "the child's scale applies first, then the parent's move";

    parent.reset();
    child->UpdateCombinedTransform();
    EXPECT_TRUE(child->GetCombinedTransform().IsNearlyEqual(Matrix4::Scaling(2, 2, 2), 1e-6f));
    EXPECT_EQ(child->GetParent(), nullptr) << "a child does not keep its parent alive";
}

TEST(SceneNode, LocalTransformOperationsReDeriveItsParts)
{
    auto node = Node("n");
    EXPECT_TRUE(node->GetScale() == Vector3(0, 0, 0)) << "nothing derived before the first set";
    node->SetLocalTransform(Matrix4::Scaling(2, 3, 4));
    node->MultiplyTransform(Matrix4::Translation(1, 2, 3));
    EXPECT_TRUE(node->GetScale() == Vector3(2, 3, 4));
    EXPECT_TRUE(node->GetTranslation() == Vector3(1, 2, 3));
    // The new move of 1 along x runs before the scale of 2, so it adds 2 to the translation of 1
    // already there and gives 3.
    node->PreMultiplyTransform(Matrix4::Translation(1, 0, 0));
    EXPECT_TRUE(node->GetTranslation() == Vector3(3, 2, 3)) << "applied first: the move is scaled too";
    EXPECT_TRUE(node->GetPoseTransform().IsNearlyEqual(Matrix4().SetIdentity(), 0.0f))
        << "the pose waits for the next reset";
    node->ResetPoseTransform();
    EXPECT_TRUE(node->GetPoseTransform().IsNearlyEqual(node->GetLocalTransform(), 0.0f));
}

TEST(SceneNode, CloneCopiesTheSubtreeAndGivesTheChildrenTheCopyAsParent)
{
    auto root = Node("root");
    auto child = Node("child", root);
    auto grandchild = Node("grandchild", child);
    child->SetLocalTransform(Matrix4::Translation(5, 0, 0));
    root->GetBoundingBox().Extend(Vector3(1, 2, 3));

    auto copy = root->Clone();
    auto copiedChild = copy->FindNode("child");
    auto copiedGrandchild = copy->FindNode("grandchild");
    ASSERT_TRUE(copiedChild && copiedGrandchild);
    EXPECT_NE(copiedChild, child);
    EXPECT_NE(copiedGrandchild, grandchild);
    EXPECT_EQ(copiedChild->GetParent(), copy);
    EXPECT_EQ(copiedGrandchild->GetParent(), copiedChild);
    EXPECT_TRUE(copiedChild->GetTranslation() == Vector3(5, 0, 0));
    EXPECT_TRUE(copy->GetBoundingBox().max == Vector3(1, 2, 3));

    // Changing the copy after the comparison proves that the two children do not share one
    // transform.
    copiedChild->SetLocalTransform(Matrix4::Translation(9, 9, 9));
    EXPECT_TRUE(child->GetTranslation() == Vector3(5, 0, 0)) << "the original is untouched";
    EXPECT_EQ(copy->GetTypeMask(), 0);
}

TEST(BoundingBox, StartsEmptyWithInfiniteBoundsAndGrowsByPoints)
{
    BoundingBox box;
    // With min at +infinity and max at -infinity, the first point replaces both bounds without a
    // special case for an empty box.
    EXPECT_TRUE(std::isinf(box.min.x) && box.min.x > 0);
    EXPECT_TRUE(std::isinf(box.max.x) && box.max.x < 0);
    box.Extend(Vector3(1, -2, 3));
    EXPECT_TRUE(box.min == Vector3(1, -2, 3) && box.max == Vector3(1, -2, 3));
    box.Extend(Vector3(-1, 5, 3));
    EXPECT_TRUE(box.min == Vector3(-1, -2, 3) && box.max == Vector3(1, 5, 3));
}

TEST(BoundingBox, MergingAnEmptyBoxMakesTheResultUnbounded)
{
    BoundingBox box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    box.Merge(Box(Vector3(-1, 0, 0), Vector3(0.5f, 2, 1)));
    EXPECT_TRUE(box.min == Vector3(-1, 0, 0) && box.max == Vector3(1, 2, 1));
    // An empty box is not neutral in a merge: its max pulls the min down to -infinity and its min
    // pushes the max up to +infinity. Code that merges boxes has to leave empty ones out if it
    // wants a finite result.
    box.Merge(BoundingBox());
    EXPECT_TRUE(std::isinf(box.min.x) && box.min.x < 0) << "the empty box's max is -infinity";
    EXPECT_TRUE(std::isinf(box.max.x) && box.max.x > 0);
}

TEST(BoundingBox, RaysHitFromOutsideInwardsOrFromStrictlyInside)
{
    const BoundingBox box = Box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    struct Case {
        Vector3 origin, direction;
        bool hit;
        const char* what;
    };
    // The direction need not have unit length: from z = 10 with a step of -3 the ray meets z = 2
    // at t = 8/3. The diagonal ray reaches x = 0 and y = 0 together at t = 5, so it enters exactly
    // on an edge.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 1}, true, "strictly inside"},
        {{-5, 1, 1}, {1, 0, 0}, true, "from the left towards the box"},
        {{-5, 1, 1}, {-1, 0, 0}, false, "from the left away from it"},
        {{0, 1, 1}, {1, 0, 0}, true, "on the min.x face pointing inwards (t = 0)"},
        {{0, 1, 1}, {-1, 0, 0}, false, "on the min.x face pointing outwards"},
        {{1, 1, 10}, {0, 0, -3}, true, "down onto the max.z face, any length"},
        {{-5, 2, 2}, {1, 0, 0}, true, "along an edge: bounds included"},
        {{-5, 3, 1}, {1, 0, 0}, false, "passing above"},
        {{-5, -5, 1}, {1, 1, 0}, true, "diagonally through a corner region"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.IntersectsRay(c.origin, c.direction), c.hit) << c.what;
}
