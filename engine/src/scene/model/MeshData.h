#pragma once

#include "scene/graph/BoundingBox.h"

#include <cstdint>
#include <vector>

namespace SceneGraph {

// A vertex as a model file stores it: 32 bytes of floats.
struct MeshVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(MeshVertex) == 32, "the device's mesh vertex kind 0 is these 32 bytes");

// The vertices and triangles of one mesh and the box of its positions,
// shared by the mesh and its clones and never changed after loading.
class MeshData {
public:
    MeshData(int vertexCapacity, int indexCapacity);

    // Also grows the box by the position.
    void AddVertex(const MeshVertex& vertex);
    // Keeps the low 16 bits.
    void AddIndex(int index);

    const std::vector<MeshVertex>& GetVertices() const { return vertices; }
    const std::vector<std::uint16_t>& GetIndices() const { return indices; }
    const BoundingBox& GetBoundingBox() const { return box; }

private:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    BoundingBox box;
};

}  // namespace SceneGraph
