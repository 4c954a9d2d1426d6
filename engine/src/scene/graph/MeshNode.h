#pragma once

#include "scene/graph/SceneNode.h"

#include <memory>
#include <vector>

namespace SceneGraph {

class Mesh;

// A node that carries meshes, drawn in list order with the node's combined
// transform as world matrix. Its box holds its meshes' boxes.
class MeshNode : public SceneNode {
public:
    MeshNode(const std::string& name, const std::weak_ptr<SceneNode>& parent);

    // The copy's meshes are clones (own buffers, shared data).
    std::shared_ptr<SceneNode> Clone() const override;
    int GetTypeMask() const override;
    // The meshes only; the model's draw walks the children.
    void Draw() override;

    void AddMesh(const std::shared_ptr<Mesh>& mesh);
    const std::vector<std::shared_ptr<Mesh>>& GetMeshes() const { return meshes; }

private:
    std::vector<std::shared_ptr<Mesh>> meshes;
};

}  // namespace SceneGraph
