/*
 * Animates, draws for debugging, hit-tests and clones a model made of a node hierarchy and a map
 * of children. The roots are the source for RebuildNodeIndex, which derives the name index, the
 * list of nodes to reset and the update order. Update relies on those lists each frame. Clone
 * copies the hierarchy first, rebuilds the index and then uses it to point bones and animation
 * channels at the copy's own nodes by name.
 */
#include "scene/graph/ModelNode.h"

#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "scene/graph/Animation.h"
#include "scene/graph/MeshNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/SkinnedMesh.h"

namespace SceneGraph {

namespace {

// The device state of the debug drawing: lighting and texturing off, the
// world matrix pushed, the shader program unbound; restored in reverse.
class DebugDrawScope {
public:
    // The program and the lighting flag are read in the initialisers, before the body changes the
    // device, so that the destructor can put them back.
    DebugDrawScope(const math::Matrix4& world, const Color& colour)
        : device(*Render::device), program(device.GetShaderProgram()), lighting(device.IsLightingEnabled())
    {
        if (program)
            program->Unbind();
        device.SetMatrixMode(Render::kMatrixWorld);
        device.PushMatrix();
        device.LoadMatrix(world);
        device.SetLighting(false);
        device.SetTexturing(false);
        Render::PushColor(colour);
    }
    ~DebugDrawScope()
    {
        Render::PopColor();
        device.SetTexturing(true);
        device.SetLighting(lighting);
        // PopMatrix acts on the selected stack, so the world mode is chosen again after the
        // drawing in between.
        device.SetMatrixMode(Render::kMatrixWorld);
        device.PopMatrix();
        if (program)
            program->Bind();
    }
    // A copy would pop the colour and the matrix a second time.
    DebugDrawScope(const DebugDrawScope&) = delete;
    DebugDrawScope& operator=(const DebugDrawScope&) = delete;

private:
    Render::RenderDeviceInterface& device;
    Render::ShaderProgram* program;
    bool lighting;
};

void DrawBoneLines(const SceneNode& node)
{
    // Combined transforms already place the joints, so the caller must have the identity loaded as
    // world matrix.
    const math::Vector3 from = node.GetCombinedTransform().GetTranslation();
    for (const auto& entry : node.GetChildren()) {
        const math::Vector3 to = entry.second->GetCombinedTransform().GetTranslation();
        Render::device->DrawLine(&from, &to);
        DrawBoneLines(*entry.second);
    }
}

}  // namespace

ModelNode::ModelNode(const std::string& name, const std::weak_ptr<SceneNode>& parent)
    : SceneNode(name, parent, kModelNode)
{
}

int ModelNode::GetTypeMask() const
{
    return 16;
}

void ModelNode::AddRootNode(const std::shared_ptr<SceneNode>& node)
{
    if (node)
        roots.emplace(node->GetName(), node);
}

void ModelNode::RegisterNode(const std::shared_ptr<SceneNode>& node)
{
    IndexNode(node->GetName(), node);
    // Listed even when its name is taken: a node with a duplicate name is still updated, though it
    // cannot be found by name and its pose is not reset.
    updateList.push_back(node);
}

void ModelNode::IndexNode(const std::string& name, const std::shared_ptr<SceneNode>& node)
{
    // The first node with a name wins. The raw pointer is valid as long as nodeIndex holds the
    // node, so both must be cleared together.
    if (nodeIndex.emplace(name, node).second)
        posedNodes.push_back(node.get());
}

void ModelNode::RegisterDescendants(const SceneNode& node)
{
    for (const auto& entry : node.GetChildren()) {
        RegisterNode(entry.second);
        RegisterDescendants(*entry.second);
    }
}

void ModelNode::RebuildNodeIndex()
{
    nodeIndex.clear();
    posedNodes.clear();
    for (const auto& [name, root] : roots) {
        IndexNode(name, root);
        RegisterDescendants(*root);
    }
    // The first pass also put descendants into updateList, but without their roots. The second
    // pass lists each root ahead of its descendants; names are already indexed by then, so
    // posedNodes does not grow again.
    updateList.clear();
    for (const auto& entry : roots) {
        updateList.push_back(entry.second);
        RegisterDescendants(*entry.second);
    }
}

std::shared_ptr<SceneNode> ModelNode::FindNodeByName(const std::string& name) const
{
    auto found = nodeIndex.find(name);
    return found == nodeIndex.end() ? nullptr : found->second;
}

void ModelNode::AddAnimation(const std::shared_ptr<Animation>& animation)
{
    if (!animation)
        return;
    animations[animation->GetName()] = animation;
    // Replacing an animation of the same name may destroy the old one, whose raw pointer the list
    // would still hold.
    ListAnimations();
}

void ModelNode::ListAnimations()
{
    animationList.clear();
    for (const auto& entry : animations)
        animationList.push_back(entry.second.get());
}

void ModelNode::Update(float dt)
{
    // The order matters: poses are cleared, then the animations add their weighted differences to
    // them, and only then are the combined transforms computed from the result.
    ResetPoseTransform();
    for (SceneNode* node : posedNodes)
        node->ResetPoseTransform();
    for (Animation* animation : animationList)
        animation->Advance(dt);
    // The model goes first, then the nodes in the order of updateList, where RebuildNodeIndex puts
    // parents ahead of their children.
    UpdateCombinedTransform();
    for (auto& node : updateList)
        node->UpdateCombinedTransform();
    // Merging only grows the box; a child that shrinks does not make it smaller.
    for (const auto& entry : GetChildren())
        GetBoundingBox().Merge(entry.second->GetBoundingBox());
}

void ModelNode::Draw()
{
    if (showSkeleton)
        DrawSkeleton();
    if (showBoundingBox)
        DrawBox();
}

void ModelNode::DrawSkeleton() const
{
    // The line ends are translations of combined transforms, so the identity keeps the model's
    // transform from being applied twice.
    DebugDrawScope scope(math::Matrix4().SetIdentity(), Color::FromRGBA(255, 255, 255, 255));
    const math::Vector3 origin = GetCombinedTransform().GetTranslation();
    for (const auto& entry : roots) {
        const math::Vector3 root = entry.second->GetCombinedTransform().GetTranslation();
        Render::device->DrawLine(&origin, &root);
        DrawBoneLines(*entry.second);
    }
}

void ModelNode::DrawBox() const
{
    // The box is in untransformed coordinates, so here the combined transform does the placing.
    DebugDrawScope scope(GetCombinedTransform(), Color::FromRGBA(255, 0, 0, 255));
    const BoundingBox& box = GetBoundingBox();
    // Bits 1, 2 and 4 choose max over min in x, y and z: corner 5 is (max.x, min.y, max.z).
    auto corner = [&box](int bits) {
        return math::Vector3(bits & 1 ? box.max.x : box.min.x, bits & 2 ? box.max.y : box.min.y,
                             bits & 4 ? box.max.z : box.min.z);
    };
    // Corners differing in one axis bit make the twelve edges.
    for (int from = 0; from < 8; ++from)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(from & axis)) {
                const math::Vector3 a = corner(from), b = corner(from | axis);
                Render::device->DrawLine(&a, &b);
            }
}

bool ModelNode::HitTest(const IPoint& point) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    math::Matrix4 toScreen, fromScreen;
    // Model coordinates to projected ones; the inverse brings the picked point back into the space
    // of the box, which therefore needs no transform.
    GetCombinedTransform().Multiply(device.GetViewProjectionMatrix(), toScreen);
    toScreen.Inverse(fromScreen);
    // Pixels map to [-1, 1]: x = 600 on a width of 800 gives 2 * 600 / 800 - 1 = 0.5.
    const float x = 2.0f * point.x / device.GetWidth() - 1.0f;
    const float y = 2.0f * point.y / device.GetHeight() - 1.0f;
    // Depths 0 and 1 under the same pixel give two points, and the ray runs from the first towards
    // the second.
    const math::Vector3 nearPoint = math::Vector3(x, y, 0.0f).TransformProjected(fromScreen);
    const math::Vector3 farPoint = math::Vector3(x, y, 1.0f).TransformProjected(fromScreen);
    math::Vector3 direction = farPoint - nearPoint;
    direction.Normalize();
    return GetBoundingBox().IntersectsRay(nearPoint, direction);
}

std::shared_ptr<SceneNode> ModelNode::Clone() const
{
    auto copy = std::make_shared<ModelNode>(GetName(), GetParent());
    copy->SceneNode::operator=(*this);
    copy->roots = roots;
    // Shared with the source only until RebindAnimations replaces them with clones.
    copy->animations = animations;
    copy->showSkeleton = showSkeleton;
    copy->showBoundingBox = showBoundingBox;
    // Roots that are mesh nodes were cloned with the children; the others
    // are cloned now.
    for (auto& entry : copy->roots) {
        std::shared_ptr<SceneNode> found = copy->FindNode(entry.first);
        entry.second = found ? found : entry.second->Clone();
        entry.second->SetParent(copy);
    }
    // Must follow the replacement of the roots and precede the lookups below, which would
    // otherwise find nothing.
    copy->RebuildNodeIndex();
    // A mesh node is one object in the hierarchy and in the children map. A
    // node of the hierarchy keeps the parent it has there (its transform
    // follows that parent's, as in the model read from the file); only a
    // node outside the hierarchy gets the copy.
    for (auto& entry : copy->MutableChildren()) {
        if (std::shared_ptr<SceneNode> indexed = copy->FindNodeByName(entry.first))
            entry.second = indexed;
        else
            entry.second->SetParent(copy);
        // The node's type is what makes the static cast valid.
        if (entry.second->GetType() == kMeshNode)
            copy->RebindBones(static_cast<MeshNode&>(*entry.second));
    }
    copy->RebindAnimations();
    return copy;
}

void ModelNode::RebindBones(MeshNode& node) const
{
    for (const auto& mesh : node.GetMeshes()) {
        auto* skinned = dynamic_cast<SkinnedMesh*>(mesh.get());
        if (!skinned)
            continue;
        for (const auto& bone : skinned->GetBones()) {
            std::shared_ptr<SceneNode> bound = bone->GetNode();
            // Cloned bones may still name nodes of the source model. They move to the node of the
            // same name in this one, or to none, so that the copy's skin does not follow the
            // source's skeleton.
            bone->SetNode(bound ? FindNodeByName(bound->GetName()) : nullptr);
        }
    }
}

void ModelNode::RebindAnimations()
{
    for (auto& entry : animations) {
        std::shared_ptr<Animation> animation = entry.second->Clone();
        // The nodes are the keys of the map and cannot be changed in place, so a new map is filled
        // and swapped in. Channels whose node is gone or has no namesake in this model are
        // dropped.
        Animation::Channels rebound;
        for (const auto& [target, channel] : animation->GetChannels()) {
            std::shared_ptr<SceneNode> node = target.lock();
            std::shared_ptr<SceneNode> own = node ? FindNodeByName(node->GetName()) : nullptr;
            if (own)
                rebound.emplace(own, channel);
        }
        animation->GetChannels().swap(rebound);
        entry.second = animation;
    }
    // The entries now hold other objects, so the raw pointers that Update walks are collected
    // anew.
    ListAnimations();
}

}  // namespace SceneGraph
