/*
 * Keeps a tree of named nodes and turns each node's transform relative to its parent into an
 * absolute one. Within a frame the pose starts from the local transform, takes changes and is then
 * multiplied by the parent's combined transform, so parents must be updated before their children.
 * Cloning is deep: children are cloned recursively, then linked to their new parent once a shared
 * pointer owns it.
 */
#include "scene/graph/SceneNode.h"

namespace SceneGraph {

SceneNode::SceneNode(const std::string& nodeName, const std::weak_ptr<SceneNode>& parentNode, int nodeType)
    : type(nodeType),
      name(nodeName),
      parent(parentNode),
      localTransform(math::Matrix4::Identity()),
      poseTransform(math::Matrix4::Identity()),
      combinedTransform(math::Matrix4::Identity())
{
}

SceneNode::SceneNode(const SceneNode& other)
    : std::enable_shared_from_this<SceneNode>(other),
      type(other.type),
      name(other.name),
      parent(other.parent),
      children(other.children),
      localTransform(other.localTransform),
      translation(other.translation),
      rotation(other.rotation),
      scale(other.scale),
      poseTransform(other.poseTransform),
      combinedTransform(other.combinedTransform),
      box(other.box)
{
    // The map copied above still points at the other node's children; cloning each makes the trees
    // separate. Their parent cannot be set yet, since weak_from_this() is empty until a shared
    // pointer owns this node.
    for (auto& entry : children)
        entry.second = entry.second->Clone();
}

SceneNode& SceneNode::operator=(const SceneNode& other)
{
    // Without this check a self-assignment would swap the children for clones, and pointers held
    // elsewhere would name nodes outside the tree.
    if (this == &other)
        return *this;
    type = other.type;
    name = other.name;
    parent = other.parent;
    localTransform = other.localTransform;
    translation = other.translation;
    rotation = other.rotation;
    scale = other.scale;
    poseTransform = other.poseTransform;
    combinedTransform = other.combinedTransform;
    box = other.box;
    children = other.children;
    for (auto& entry : children)
        entry.second = entry.second->Clone();
    return *this;
}

SceneNode::~SceneNode() = default;

std::shared_ptr<SceneNode> SceneNode::Clone() const
{
    auto copy = std::make_shared<SceneNode>(*this);
    copy->AdoptChildren();
    return copy;
}

void SceneNode::AdoptChildren()
{
    for (auto& entry : children)
        entry.second->SetParent(weak_from_this());
}

int SceneNode::GetTypeMask() const
{
    return 0;
}

void SceneNode::Update(float dt)
{
    UpdateCombinedTransform();
    for (auto& entry : children)
        entry.second->Update(dt);
}

void SceneNode::Draw() {}

void SceneNode::DeriveParts()
{
    localTransform.Decompose(scale, rotation, translation);
}

void SceneNode::SetLocalTransform(const math::Matrix4& m)
{
    localTransform = m;
    DeriveParts();
}

void SceneNode::MultiplyTransform(const math::Matrix4& m)
{
    math::Matrix4 product;
    localTransform.Multiply(m, product);
    SetLocalTransform(product);
}

void SceneNode::PreMultiplyTransform(const math::Matrix4& m)
{
    math::Matrix4 product;
    m.Multiply(localTransform, product);
    SetLocalTransform(product);
}

void SceneNode::MultiplyPoseTransform(const math::Matrix4& m)
{
    math::Matrix4 product;
    poseTransform.Multiply(m, product);
    poseTransform = product;
}

void SceneNode::ResetPoseTransforms()
{
    ResetPoseTransform();
    for (auto& entry : children)
        entry.second->ResetPoseTransforms();
}

void SceneNode::UpdateCombinedTransform()
{
    // Reads the parent's matrix as it stands, so a parent not yet updated leaves the child a frame
    // behind. For plain moves along x, a pose of 2 under a parent at 10 gives 12.
    if (std::shared_ptr<SceneNode> living = parent.lock())
        poseTransform.Multiply(living->combinedTransform, combinedTransform);
    else
        combinedTransform = poseTransform;
}

bool SceneNode::AddChild(const std::shared_ptr<SceneNode>& child)
{
    if (!child)
        return false;
    // The child's parent link is left alone; it comes from the constructor or SetParent().
    return children.emplace(child->GetName(), child).second;
}

std::shared_ptr<SceneNode> SceneNode::FindNode(const std::string& nodeName) const
{
    // With children "a" (holding a "z") and "z", a search for "z" gives the direct child, although
    // "a" comes first.
    auto direct = children.find(nodeName);
    if (direct != children.end())
        return direct->second;
    for (const auto& entry : children)
        if (std::shared_ptr<SceneNode> found = entry.second->FindNode(nodeName))
            return found;
    return nullptr;
}

}  // namespace SceneGraph
