/*
 * Builds a small model with one animated node in each test and checks how the model updates,
 * clones, picks and draws itself. An update lets the animations write their poses and then
 * combines transforms from parent to child, so results are read from the combined transforms
 * afterwards. The name index and the update order are derived from the tree and have to be rebuilt
 * once nodes are added. Picking and drawing go through a global render device, which those tests
 * replace for their duration.
 */
#include "render/RecordingRenderDevice.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/ModelNode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using math::Matrix4;
using math::Vector3;
using SceneGraph::Animation;
using SceneGraph::KeyFramedAnimation;
using SceneGraph::KeyFramedAnimationChannel;
using SceneGraph::ModelNode;
using SceneGraph::SceneNode;
using ::testing::ElementsAre;

namespace {

// Links both ways: the constructor gives the node its parent, and AddChild gives the parent its
// child.
std::shared_ptr<SceneNode> Child(const std::shared_ptr<SceneNode>& parent, const std::string& name)
{
    auto node = std::make_shared<SceneNode>(name, parent);
    node->SetLocalTransform(Matrix4().SetIdentity());
    parent->AddChild(node);
    return node;
}

// A model "fish" with the roots "body" (children "tail" with "fin", and
// "head") and "spare" (a second "fin"), and an animation "swim" that moves
// the tail along x by one unit a second over two seconds.
struct Fish {
    Fish()
    {
        model = std::make_shared<ModelNode>("fish", std::weak_ptr<SceneNode>());
        model->SetLocalTransform(Matrix4().SetIdentity());
        body = std::make_shared<SceneNode>("body", model);
        body->SetLocalTransform(Matrix4::Translation(0, 10, 0));
        tail = Child(body, "tail");
        fin = Child(tail, "fin");
        head = Child(body, "head");
        spare = std::make_shared<SceneNode>("spare", model);
        spareFin = Child(spare, "fin");
        model->AddRootNode(spare);
        model->AddRootNode(body);
        // The tail now hangs under the body and is also listed among the model's own children. It
        // is one object, and its parent is still the body.
        model->AddChild(tail);  // as the readers add mesh nodes
        tail->GetBoundingBox().Extend(Vector3(-1, -1, -1));
        tail->GetBoundingBox().Extend(Vector3(1, 1, 1));
        // Has to follow the last node added, since lookups by name and the update list come from
        // this index.
        model->RebuildNodeIndex();

        swim = std::make_shared<KeyFramedAnimation>("swim", 2, 1);
        auto channel = std::make_shared<KeyFramedAnimationChannel>("tail", swim);
        channel->AddPositionKey(0, Vector3(0, 0, 0));
        channel->AddPositionKey(2, Vector3(2, 0, 0));
        // One scaling key holds for the whole animation; the two position keys make x equal to the
        // time in seconds.
        channel->AddScalingKey(0, Vector3(1, 1, 1));
        swim->AddChannel(tail, channel);
        auto lost = std::make_shared<SceneNode>("lost", std::weak_ptr<SceneNode>());
        swim->AddChannel(lost, channel->Clone());  // a channel of a node that is not in the model
        swim->SetPlayMode(Animation::kStopAtEnd);
        model->AddAnimation(swim);
    }

    std::shared_ptr<ModelNode> model;
    std::shared_ptr<SceneNode> body, tail, fin, head, spare, spareFin;
    std::shared_ptr<KeyFramedAnimation> swim;
};

std::vector<std::string> Names(const std::vector<std::shared_ptr<SceneNode>>& nodes)
{
    std::vector<std::string> names;
    for (const auto& node : nodes)
        names.push_back(node->GetName());
    return names;
}

// Reads the combined transform, so the result is that of the model's last Update.
float TailX(const ModelNode& model)
{
    return model.FindNodeByName("tail")->GetCombinedTransform().GetTranslation().x;
}

}  // namespace

// Roots and children are visited by name, not in the order added: body comes before spare and head
// before tail. That is why "fin" finds the one under the tail, although the spare root was added
// first.
TEST(ModelNode, TheIndexHoldsTheFirstNodeOfANameAndTheUpdateListRunsParentsFirst)
{
    Fish fish;
    EXPECT_THAT(Names(fish.model->GetUpdateList()), ElementsAre("body", "head", "tail", "fin", "spare", "fin"));
    EXPECT_EQ(fish.model->FindNodeByName("fin"), fish.fin);
    EXPECT_EQ(fish.model->FindNodeByName("spare"), fish.spare);
    EXPECT_EQ(fish.model->FindNodeByName("nothing"), nullptr);
    EXPECT_EQ(fish.model->GetTypeMask(), 16);
}

TEST(ModelNode, UpdatePosesEveryNodeAndCombinesParentsFirst)
{
    Fish fish;
    fish.model->SetLocalTransform(Matrix4::Translation(100, 0, 0));
    fish.swim->Play();
    fish.model->Update(0.5f);
    EXPECT_TRUE(fish.tail->GetCombinedTransform().GetTranslation() == Vector3(100.5f, 10, 0));
    EXPECT_TRUE(fish.fin->GetCombinedTransform().GetTranslation() == Vector3(100.5f, 10, 0))
        << "the fin follows this frame's tail";
    fish.model->Update(0.5f);
    // 100 from the model plus 1 from the animation at one second. Adding to the previous frame's
    // pose would give 100 + 0.5 + 1 = 101.5.
    EXPECT_FLOAT_EQ(TailX(*fish.model), 101.0f) << "poses start from the local transforms every frame";
}

// The frame walks the model's animations: one replaced under its name stops
// moving the model, its successor moves it instead.
TEST(ModelNode, AnAnimationReplacedUnderItsNameNoLongerMovesTheModel)
{
    Fish fish;
    fish.swim->Play();
    // Has no channels, so the tail stays at 0 once this animation takes the place of the old one.
    // The old one is still in the playing state, and its time of 0 shows that the model no longer
    // advances it.
    auto still = std::make_shared<KeyFramedAnimation>("swim", 2, 1);
    still->Play();
    fish.model->AddAnimation(still);
    fish.model->Update(0.5f);
    EXPECT_FLOAT_EQ(fish.swim->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(still->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(TailX(*fish.model), 0.0f);
}

TEST(ModelNode, TheModelsBoxOnlyGrows)
{
    Fish fish;
    fish.model->Update(0.0f);
    // The body's offset of 10 in y does not show here: the nodes' boxes are merged as they stand,
    // without their transforms.
    EXPECT_TRUE(fish.model->GetBoundingBox().max == Vector3(1, 1, 1));
    fish.tail->GetBoundingBox().Reset();
    fish.tail->GetBoundingBox().Extend(Vector3(0, 0, 0));
    fish.tail->GetBoundingBox().Extend(Vector3(3, 0.5f, 0.5f));
    fish.model->Update(0.0f);
    // The tail's box now spans 0 to 3 in x and 0 to 0.5 in y and z. Merged into the earlier box
    // from -1 to 1, it moves only the upper x.
    EXPECT_TRUE(fish.model->GetBoundingBox().min == Vector3(-1, -1, -1));
    EXPECT_TRUE(fish.model->GetBoundingBox().max == Vector3(3, 1, 1));
}

TEST(ModelNode, ClonesHaveTheirOwnNodesAndAnimations)
{
    Fish fish;
    auto copy = std::dynamic_pointer_cast<ModelNode>(fish.model->Clone());
    ASSERT_TRUE(copy);
    auto copiedTail = copy->FindNodeByName("tail");
    ASSERT_TRUE(copiedTail);
    EXPECT_NE(copiedTail, fish.tail);
    EXPECT_EQ(copy->GetChildren().at("tail"), copiedTail) << "one object in the hierarchy and the children map";
    EXPECT_EQ(copiedTail->GetParent(), copy->FindNodeByName("body"))
        << "a mesh node keeps its parent in the hierarchy";
    EXPECT_EQ(copy->GetRoots().at("body")->GetParent(), copy);
    EXPECT_NE(copy->GetRoots().at("body"), fish.body);

    auto copiedSwim = copy->GetAnimations().at("swim");
    EXPECT_NE(copiedSwim, fish.swim);
    ASSERT_EQ(copiedSwim->GetChannels().size(), 1u) << "the channel of the node outside the model is dropped";
    // The copied channel has to point at the copied tail, or playing the copy would move the
    // original's node.
    EXPECT_EQ(copiedSwim->GetChannels().begin()->first.lock(), copiedTail);

    fish.swim->Play();
    copiedSwim->Play();
    fish.model->Update(1.0f);
    copy->Update(1.0f);
    copiedSwim->Stop();
    fish.model->Update(0.5f);
    copy->Update(0.5f);
    // Both tails stood at 1 after the first second. The original goes on to 1.5, while the stopped
    // copy poses time 0.
    EXPECT_FLOAT_EQ(TailX(*fish.model), 1.5f) << "stopping the copy's animation leaves the original playing";
    EXPECT_FLOAT_EQ(TailX(*copy), 0.0f);
    EXPECT_EQ(fish.swim->GetState(), Animation::kPlaying);
}

// The body's offset makes the parent matter: a copied tail combined directly with the model would
// end at the origin instead of (0, 10, 5).
TEST(ModelNode, ANestedMeshNodeOfACloneFollowsItsParentAsInTheOriginal)
{
    Fish fish;
    fish.body->SetLocalTransform(Matrix4::Translation(0, 10, 5));
    auto copy = std::dynamic_pointer_cast<ModelNode>(fish.model->Clone());
    fish.model->Update(0.0f);
    copy->Update(0.0f);
    EXPECT_TRUE(copy->GetChildren().at("tail")->GetCombinedTransform().GetTranslation() ==
                fish.tail->GetCombinedTransform().GetTranslation());
    EXPECT_TRUE(fish.tail->GetCombinedTransform().GetTranslation() == Vector3(0, 10, 5));
}

// Copying the roots and the children separately would give two nodes called "spare", and the index
// could find only one of them.
TEST(ModelNode, ARootThatIsAlsoAChildStaysOneObjectInTheClone)
{
    Fish fish;
    fish.model->AddChild(fish.spare);
    fish.model->RebuildNodeIndex();
    auto copy = std::dynamic_pointer_cast<ModelNode>(fish.model->Clone());
    EXPECT_EQ(copy->GetRoots().at("spare"), copy->GetChildren().at("spare"));
    EXPECT_EQ(copy->FindNodeByName("spare"), copy->GetRoots().at("spare"));
}

namespace {

// Answers a chosen view and projection and a 100 x 100 logical screen.
class PickingDevice : public Render::RecordingRenderDevice {
public:
    // The old device is saved before the global pointer is overwritten, and the destructor puts it
    // back, so later tests do not see a pointer to a destroyed object.
    PickingDevice() : previous(Render::device)
    {
        Render::device = this;
        width = height = 100;
    }
    ~PickingDevice() override { Render::device = previous; }

private:
    Render::RenderDeviceInterface* previous;
};

}  // namespace

TEST(ModelNode, HitTestFollowsTheRayThroughTheScreenPointInModelSpace)
{
    // Declared before the fish, so it is destroyed after it and stays the current device for the
    // fish's whole life.
    PickingDevice device;
    Fish fish;
    // The box is replaced before the first Update because the model's box never shrinks. With the
    // fixture's box from -1 to 1 already merged, the point at x = 90 would hit as well.
    fish.tail->GetBoundingBox().Reset();
    fish.tail->GetBoundingBox().Extend(Vector3(-0.5f, -0.5f, 0.5f));
    fish.tail->GetBoundingBox().Extend(Vector3(0.5f, 0.5f, 0.8f));
    fish.model->Update(0.0f);
    EXPECT_TRUE(fish.model->HitTest(IPoint(50, 50)));
    EXPECT_FALSE(fish.model->HitTest(IPoint(90, 50)));
    EXPECT_FALSE(fish.model->HitTest(IPoint(50, 90))) << "y counts up from the bottom: no flip";

    // Across 100 pixels, x = 50 lies at 0 and x = 90 at 0.9 * 2 - 1 = 0.8. In model space the
    // shift makes these -0.8 and 0, so the hit and the miss change places for a box from -0.5 to
    // 0.5.
    fish.model->SetLocalTransform(Matrix4::Translation(0.8f, 0, 0));
    fish.model->Update(0.0f);
    EXPECT_TRUE(fish.model->HitTest(IPoint(90, 50)));
    EXPECT_FALSE(fish.model->HitTest(IPoint(50, 50)));
}

TEST(ModelNode, DebugDrawingDrawsTheTwelveEdgesOfTheBoxAndRestoresTheState)
{
    PickingDevice device;
    Fish fish;
    fish.model->Update(0.0f);
    // Lighting is switched on first so that the check after drawing can tell whether Draw restored
    // it.
    device.SetLighting(true);
    device.ClearCalls();
    fish.model->Draw();
    EXPECT_EQ(device.Count("DrawLine"), 0) << "nothing without the switches";

    fish.model->SetShowBoundingBox(true);
    fish.model->Draw();
    EXPECT_EQ(device.Count("DrawLine"), 12);
    EXPECT_EQ(device.Count("PushMatrix"), device.Count("PopMatrix"));
    EXPECT_EQ(device.calls.back(), "PopMatrix()");
    EXPECT_TRUE(device.IsLightingEnabled());

    device.ClearCalls();
    fish.model->SetShowBoundingBox(false);
    fish.model->showSkeleton = true;
    fish.model->Draw();
    // The four are body to tail, body to head, tail to fin and spare to its fin. The tail's second
    // entry, among the model's own children, adds no line.
    EXPECT_EQ(device.Count("DrawLine"), 2 + 4) << "model to each root, then each node to each child";
}
