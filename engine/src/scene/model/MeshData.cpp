/*
 * Collects the vertices and 16-bit indices of a mesh in the order they are added, growing the
 * bounding box along the way so that no later pass is needed.
 */
#include "scene/model/MeshData.h"

#include <algorithm>

namespace SceneGraph {

MeshData::MeshData(int vertexCapacity, int indexCapacity)
{
    // A negative capacity would become a huge size and make reserve throw, so it counts as 0.
    vertices.reserve(static_cast<std::size_t>(std::max(vertexCapacity, 0)));
    indices.reserve(static_cast<std::size_t>(std::max(indexCapacity, 0)));
}

void MeshData::AddVertex(const MeshVertex& vertex)
{
    vertices.push_back(vertex);
    box.Extend(math::Vector3(vertex.x, vertex.y, vertex.z));
}

void MeshData::AddIndex(int index)
{
    // 65537 is stored as 1, so callers check the range themselves.
    indices.push_back(static_cast<std::uint16_t>(index & 0xFFFF));
}

}  // namespace SceneGraph
