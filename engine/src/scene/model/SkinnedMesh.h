#pragma once

#include "core/math/Matrix4.h"
#include "scene/model/Mesh.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Render {
class RenderDeviceInterface;
class ShaderProgram;
}

namespace SceneGraph {

class BoneContent;

// A mesh deformed by bones: bone i's skin matrix (palette entry i) is its
// offset matrix times the combined transform of the node it follows (the
// identity for a bone whose node is gone), so a skinned mesh draws with the
// identity as world matrix.
class SkinnedMesh : public Mesh {
public:
    void AddBone(const std::shared_ptr<BoneContent>& bone) { bones.push_back(bone); }
    const std::vector<std::shared_ptr<BoneContent>>& GetBones() const { return bones; }
    // Recomputes the palette; counts the skin matrices that differ from the
    // previous palette by more than 0.00001 in some element, and takes them
    // into the previous palette.
    void UpdatePalette();
    const std::vector<math::Matrix4>& GetPalette() const { return palette; }
    // Skin matrices that changed at the last UpdatePalette.
    int GetChangedCount() const { return changedCount; }

protected:
    using Mesh::Mesh;
    SkinnedMesh(const SkinnedMesh& other);

    // The skin matrix of a bone now.
    static math::Matrix4 SkinMatrix(const BoneContent& bone);
    // (bone, weight) per vertex in bone order, then each bone's pair order;
    // pairs naming a vertex beyond the data are left out.
    std::vector<std::vector<std::pair<int, float>>> BuildInfluences() const;

    std::vector<std::shared_ptr<BoneContent>> bones;
    std::vector<math::Matrix4> palette;
    std::vector<math::Matrix4> previousPalette;
    int changedCount = 0;
};

// Skinned on the graphics card by the "SkinningDefault" program (at most 83
// bones, four influences a vertex): the device vertices (kind 2, 52 bytes)
// carry bone indices and weights and v mirrored to 1 - v, since a vertex
// program does not use the texture matrix.
class GPUSkinnedMesh : public SkinnedMesh {
public:
    static constexpr int kVertexSize = 52;
    static constexpr int kInfluences = 4;

    // Takes the "SkinningDefault" program of the resource catalog.
    GPUSkinnedMesh(int vertexCount, int triangleCount);

    std::shared_ptr<Mesh> Clone() const override;
    void Upload() override;
    // The skin matrices as bone constants (three registers a bone), drawn by
    // the current program when it has "mBonesArray", else by "SkinningDefault".
    // Nothing is drawn when every pixel the skinned mesh can reach lies in
    // the device's covered rectangle.
    void Draw() override;
    // Every skinned vertex under the current skin matrices (the palette) and
    // the view-projection lands inside the device's covered rectangle, a
    // pixel in from its edges; false without one or when that is unknown.
    bool IsCoveredWhole(Render::RenderDeviceInterface& device) const;

private:
    // A vertex's first four influences, as its device vertex carries them.
    struct Influences {
        std::uint8_t bones[kInfluences];
        float weights[kInfluences];
    };

    GPUSkinnedMesh(const GPUSkinnedMesh& other) = default;
    void WriteVertices();
    Render::ShaderProgram* ProgramToDrawWith(Render::ShaderProgram* current) const;

    Render::ShaderProgram* program = nullptr;
    std::vector<float> boneConstants;  // 12 a bone
    // Per vertex, shared by the copies (the mesh data does not change).
    std::shared_ptr<const std::vector<Influences>> vertexInfluences;
};

// Skinned on the processor: the vertex buffer is rewritten from the stored
// vertices only when some skin matrix changed since the last skinning.
class SoftwareSkinnedMesh : public SkinnedMesh {
public:
    SoftwareSkinnedMesh(int vertexCount, int triangleCount);

    std::shared_ptr<Mesh> Clone() const override;
    // Also writes the stored vertices (the identity skinning) and sets the
    // previous palette to match, so that the buffer never draws unwritten.
    void Upload() override;
    void Draw() override;
    // Re-skins when a skin matrix changed.
    void SkinVertices();

private:
    SoftwareSkinnedMesh(const SoftwareSkinnedMesh& other) = default;

    std::vector<std::vector<std::pair<int, float>>> influences;  // per vertex: (bone, weight)
};

}  // namespace SceneGraph
