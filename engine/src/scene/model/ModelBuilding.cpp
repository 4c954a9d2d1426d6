/*
 * Turns what a reader has parsed into a linked model: it picks the mesh class, attaches textures,
 * hangs node trees on the model and ties bones to nodes. Top-level nodes have to be added before
 * BindBones, which finds the nodes by name in the model.
 */
#include "scene/model/ModelBuilding.h"

#include "core/Log.h"
#include "render/Material.h"
#include "render/RenderDeviceInterface.h"
#include "render/ResourceCatalog.h"
#include "render/Texture.h"
#include "scene/graph/MeshNode.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/SkinnedMesh.h"

namespace SceneGraph::ModelBuilding {

namespace {

void AddMeshNodes(ModelNode& model, const std::shared_ptr<SceneNode>& node)
{
    // The search goes on below a mesh node too, so nested mesh nodes also become direct children
    // of the model.
    if (node->GetType() == SceneNode::kMeshNode)
        model.AddChild(node);
    for (const auto& entry : node->GetChildren())
        AddMeshNodes(model, entry.second);
}

}  // namespace

std::shared_ptr<Mesh> MakeMesh(int vertexCount, int triangleCount, int boneCount)
{
    if (boneCount <= 0)
        return std::make_shared<Mesh>(vertexCount, triangleCount);
    // Asked with the mesh's own bone count, so one model can mix both skinned classes.
    if (Render::device->SupportsGpuSkinning(boneCount))
        return std::make_shared<GPUSkinnedMesh>(vertexCount, triangleCount);
    return std::make_shared<SoftwareSkinnedMesh>(vertexCount, triangleCount);
}

void SetTexture(Material& material, const std::string& textureName)
{
    Render::ResourceCatalog* catalog = Render::GetResourceCatalog();
    Render::Texture* texture = catalog ? catalog->GetTexture(textureName, false) : nullptr;
    // Without a catalog or such a texture the material stays as it was.
    if (!texture)
        return;
    texture->SetAddressMode(0);
    material.SetTexture(texture);
}

void AddTopLevelNode(ModelNode& model, const std::shared_ptr<SceneNode>& node)
{
    model.AddRootNode(node);
    AddMeshNodes(model, node);
}

void BindBones(ModelNode& model, const BonesByNode& bones, const std::string& path)
{
    // The multimap runs in name order, so bones of one missing node follow each other and
    // comparing with the last name is enough: "arm", "arm", "leg" give two log lines.
    std::string lastMissing;
    for (const auto& [name, bone] : bones) {
        std::shared_ptr<SceneNode> node = model.FindNodeByName(name);
        // Null is set as well; the skin matrix of such a bone is then the identity.
        bone->SetNode(node);
        if (!node && name != lastMissing) {
            Core::LogWrite("Model file " + path + ": no node \"" + name + "\" for its bones; they stay still");
            lastMissing = name;
        }
    }
}

void LogRefused(const std::string& path, const std::string& reason)
{
    Core::LogError("Model file " + path + " is not read: " + reason);
}

}  // namespace SceneGraph::ModelBuilding
