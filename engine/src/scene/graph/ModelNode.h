#pragma once

#include "core/math/IPoint.h"
#include "scene/graph/SceneNode.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SceneGraph {

class Animation;
class MeshNode;

// The root of a 3D model: it owns the model's named animations and drives
// the per-frame update. Its roots are the top-level nodes of the model's
// hierarchy; its own children map holds the model's mesh nodes (also found
// in the hierarchy), which decide what is drawn and make up the model's box.
class ModelNode : public SceneNode {
public:
    using NodeMap = std::map<std::string, std::shared_ptr<SceneNode>>;
    using Animations = std::map<std::string, std::shared_ptr<Animation>>;

    ModelNode(const std::string& name, const std::weak_ptr<SceneNode>& parent);

    // A copy with its own nodes, animations and mesh buffers; roots, mesh
    // nodes, bones and animation channels are bound to the copy's nodes.
    std::shared_ptr<SceneNode> Clone() const override;
    int GetTypeMask() const override;
    // Resets every pose to its local transform, advances every animation,
    // recomputes the combined transforms parents first and grows the model's
    // box by its mesh nodes' (it never shrinks).
    void Update(float dt) override;
    // The debug drawing: skeleton lines and the box, when switched on.
    void Draw() override;

    // Not replacing a node of the same name.
    void AddRootNode(const std::shared_ptr<SceneNode>& node);
    void RegisterNode(const std::shared_ptr<SceneNode>& node);
    // The node index and update list from the roots: every node by name (the
    // first of a name), parents before children, children in name order.
    void RebuildNodeIndex();
    std::shared_ptr<SceneNode> FindNodeByName(const std::string& name) const;
    const NodeMap& GetRoots() const { return roots; }
    const std::vector<std::shared_ptr<SceneNode>>& GetUpdateList() const { return updateList; }

    // Replaces an animation of the same name.
    void AddAnimation(const std::shared_ptr<Animation>& animation);
    const Animations& GetAnimations() const { return animations; }

    void SetShowBoundingBox(bool show) { showBoundingBox = show; }
    // True when the ray through the screen point (pixels of the logical
    // screen) under the device's view and projection meets the model's box.
    bool HitTest(const IPoint& point) const;

    bool showSkeleton = false;
    bool showBoundingBox = false;

private:
    // The node under the name unless one has it already.
    void IndexNode(const std::string& name, const std::shared_ptr<SceneNode>& node);
    void ListAnimations();
    void RegisterDescendants(const SceneNode& node);
    // The bones of the node's skinned meshes follow this model's nodes of the
    // names they followed (none when there is no such node).
    void RebindBones(MeshNode& node) const;
    // Every animation becomes its clone, its channels moved to this model's
    // nodes of the same names (channels without such a node are dropped).
    void RebindAnimations();
    void DrawSkeleton() const;
    void DrawBox() const;

    NodeMap roots;
    NodeMap nodeIndex;
    std::vector<std::shared_ptr<SceneNode>> updateList;
    Animations animations;
    // What the frame's update walks, held by the map and the index above:
    // the animations in name order and the indexed nodes, side by side in
    // memory (a walk of the maps' scattered nodes missed the caches once a
    // tank held a few hundred models).
    std::vector<Animation*> animationList;
    std::vector<SceneNode*> posedNodes;
};

}  // namespace SceneGraph
