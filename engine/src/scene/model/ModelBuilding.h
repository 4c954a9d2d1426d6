#pragma once

// Steps shared by the XML and the binary model readers.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace SceneGraph {

class BoneContent;
class Material;
class Mesh;
class ModelNode;
class SceneNode;

namespace ModelBuilding {

// A file that cannot be read as a model; the reader logs its text.
class DamagedFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bones read so far by the name of the node each follows.
using BonesByNode = std::multimap<std::string, std::shared_ptr<BoneContent>>;

// Node trees nested deeper than this are refused as damaged.
constexpr int kMaxNodeDepth = 256;

// A mesh for the counts: skinned on the graphics card when the device can
// skin that many bones there, else on the processor; plain without bones.
std::shared_ptr<Mesh> MakeMesh(int vertexCount, int triangleCount, int boneCount);
// The texture of the resource catalog by name, made to wrap, not owned.
void SetTexture(Material& material, const std::string& textureName);
// Adds a top-level node to the model's roots, and every mesh node of its
// subtree (children in name order) to the model's own children.
void AddTopLevelNode(ModelNode& model, const std::shared_ptr<SceneNode>& node);
// Binds every bone to the model's node of its name; bones without such a
// node stay unbound and are logged once per name.
void BindBones(ModelNode& model, const BonesByNode& bones, const std::string& path);
void LogRefused(const std::string& path, const std::string& reason);

}  // namespace ModelBuilding

}  // namespace SceneGraph
