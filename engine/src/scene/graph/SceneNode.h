#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "scene/graph/BoundingBox.h"

#include <map>
#include <memory>
#include <string>

namespace SceneGraph {

// A node of a model's tree: a transform relative to its parent, and named
// children it owns (a child refers to its parent only weakly, so a detached
// subtree does not keep its parent alive). Nodes are always held by shared
// pointers.
//
// Transforms are row-vector matrices (an A * B product applies A first). The
// local transform is the node's as loaded or set by game code; the pose
// transform is this frame's, reset to the local one and changed by the
// animations; the combined transform is pose * the parent's combined one,
// the node's absolute transform.
class SceneNode : public std::enable_shared_from_this<SceneNode> {
public:
    enum Type { kPlainNode = 1, kMeshNode = 2, kModelNode = 3 };
    using Children = std::map<std::string, std::shared_ptr<SceneNode>>;

    SceneNode(const std::string& name, const std::weak_ptr<SceneNode>& parent, int type = kPlainNode);
    // Copies everything but the children, which become clones of the other's
    // (still naming the other node's children's parent until Clone fixes it).
    SceneNode(const SceneNode& other);
    SceneNode& operator=(const SceneNode& other);
    virtual ~SceneNode();

    // A new node made by the copy constructor, its children given it as parent.
    virtual std::shared_ptr<SceneNode> Clone() const;
    // 0 for a plain node, 4 for a mesh node, 16 for a model.
    virtual int GetTypeMask() const;
    // Combined transform, then the children's Update in name order.
    virtual void Update(float dt);
    virtual void Draw();

    int GetType() const { return type; }
    const std::string& GetName() const { return name; }

    const math::Matrix4& GetLocalTransform() const { return localTransform; }
    // These set the local transform and re-derive its translation, rotation
    // and scale.
    void SetLocalTransform(const math::Matrix4& m);
    void MultiplyTransform(const math::Matrix4& m);     // local = local * m
    void PreMultiplyTransform(const math::Matrix4& m);  // local = m * local
    const math::Vector3& GetTranslation() const { return translation; }
    const math::Quaternion& GetRotation() const { return rotation; }
    const math::Vector3& GetScale() const { return scale; }

    const math::Matrix4& GetPoseTransform() const { return poseTransform; }
    void ResetPoseTransform() { poseTransform = localTransform; }
    void SetPoseTransform(const math::Matrix4& m) { poseTransform = m; }
    // Element by element (the animations add their weighted change this way).
    void AddToPoseTransform(const math::Matrix4& m) { poseTransform += m; }
    void MultiplyPoseTransform(const math::Matrix4& m);
    // This node's, then every child's in name order, recursively.
    void ResetPoseTransforms();

    // pose * the living parent's combined transform, or pose alone.
    void UpdateCombinedTransform();
    const math::Matrix4& GetCombinedTransform() const { return combinedTransform; }

    BoundingBox& GetBoundingBox() { return box; }
    const BoundingBox& GetBoundingBox() const { return box; }

    std::shared_ptr<SceneNode> GetParent() const { return parent.lock(); }
    void SetParent(const std::weak_ptr<SceneNode>& node) { parent = node; }
    const Children& GetChildren() const { return children; }
    // False, changing nothing, when a child of that name exists.
    bool AddChild(const std::shared_ptr<SceneNode>& child);
    // A direct child of the name, else the first found depth-first among the
    // children in name order; the node itself is not compared.
    std::shared_ptr<SceneNode> FindNode(const std::string& nodeName) const;

protected:
    // Makes the clone's children name it as their parent.
    void AdoptChildren();
    Children& MutableChildren() { return children; }

private:
    void DeriveParts();

    int type;
    std::string name;
    std::weak_ptr<SceneNode> parent;
    Children children;
    math::Matrix4 localTransform;
    math::Vector3 translation;
    math::Quaternion rotation;
    math::Vector3 scale;
    math::Matrix4 poseTransform;
    math::Matrix4 combinedTransform;
    BoundingBox box;
};

}  // namespace SceneGraph
