#pragma once

#include "scene/model/ContentProvider.h"
#include "scene/model/ModelBuilding.h"

#include "core/files/BinaryReader.h"
#include "core/math/Matrix4.h"

#include <map>
#include <memory>
#include <string>

namespace SceneGraph {

class Animation;
class Material;
class Mesh;
class SceneNode;

// Reads the binary form of a model file ("<model>.bin", version 1: strings
// as a length and bytes, little-endian ints and floats, matrices as 16
// floats in row order). Every count is checked against the bytes left before
// anything is made of it; a file that runs short or holds a count it cannot
// is refused.
class BinaryContentProvider : public ContentProvider {
public:
    BinaryContentProvider();
    ~BinaryContentProvider() override;
    std::shared_ptr<ModelNode> Load(const std::string& path) override;

private:
    std::shared_ptr<ModelNode> Read();
    std::string ReadString();
    math::Matrix4 ReadMatrix();
    float ReadFloat();
    // A count of records of at least recordBytes each, all of which must fit
    // in the bytes left.
    int ReadCount(long long recordBytes, const char* what);
    void ReadMaterial();
    std::shared_ptr<Mesh> ReadMesh();
    std::shared_ptr<SceneNode> ReadNode(const std::shared_ptr<SceneNode>& parent, int depth);
    std::shared_ptr<Animation> ReadAnimation();

    Core::BinaryReader reader;
    std::string path;
    std::shared_ptr<ModelNode> model;
    ModelBuilding::BonesByNode bones;
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
};

}  // namespace SceneGraph
