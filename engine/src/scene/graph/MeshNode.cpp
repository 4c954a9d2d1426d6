/*
 * Draws a list of meshes under the node's combined transform and merges their data's boxes into
 * the node's own.
 */
#include "scene/graph/MeshNode.h"

#include "render/RenderDeviceInterface.h"
#include "scene/model/Mesh.h"
#include "scene/model/MeshData.h"

namespace SceneGraph {

MeshNode::MeshNode(const std::string& name, const std::weak_ptr<SceneNode>& parent)
    : SceneNode(name, parent, kMeshNode)
{
}

int MeshNode::GetTypeMask() const
{
    return 4;
}

std::shared_ptr<SceneNode> MeshNode::Clone() const
{
    auto copy = std::make_shared<MeshNode>(*this);
    copy->AdoptChildren();
    // The copied list still points at the source's meshes until each entry is replaced.
    for (auto& mesh : copy->meshes)
        mesh = mesh->Clone();
    return copy;
}

void MeshNode::AddMesh(const std::shared_ptr<Mesh>& mesh)
{
    if (!mesh)
        return;
    meshes.push_back(mesh);
    // A mesh without data is still listed and drawn but adds nothing to the box.
    if (mesh->GetMeshData())
        GetBoundingBox().Merge(mesh->GetMeshData()->GetBoundingBox());
}

void MeshNode::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetMatrixMode(Render::kMatrixWorld);
    device.PushMatrix();
    device.LoadMatrix(GetCombinedTransform());
    for (auto& mesh : meshes)
        mesh->Draw();
    // Selected again so that the pop reaches the world stack whatever mode the meshes' drawing
    // left.
    device.SetMatrixMode(Render::kMatrixWorld);
    device.PopMatrix();
}

}  // namespace SceneGraph
