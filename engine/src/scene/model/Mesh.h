#pragma once

#include <memory>

namespace SceneGraph {

class IndexBufferD3D9;
class Material;
class MeshData;
class VertexBufferD3D9;

// One drawable piece of a model: triangles over vertices of its MeshData,
// copied into a vertex and an index buffer of the render device, drawn with
// its material (when it has one). A plain mesh draws with the world matrix
// the caller loaded (the mesh node's combined transform).
class Mesh {
public:
    // Mesh vertex kinds of the device's CreateMeshVertexBuffer.
    enum VertexKind { kPlainVertices = 0, kSkinnedVertices = 2 };
    static constexpr int kPlainVertexSize = 32;

    // A plain mesh: buffers for vertexCount vertices and triangleCount triangles.
    Mesh(int vertexCount, int triangleCount);
    virtual ~Mesh();
    Mesh& operator=(const Mesh&) = delete;

    // A new mesh of the same class sharing the data, with a copy of the
    // material, buffers of its own and the same bones; uploaded.
    virtual std::shared_ptr<Mesh> Clone() const;
    // Fills the device buffers from the data (nothing without data).
    virtual void Upload();
    virtual void Draw();

    void SetMeshData(const std::shared_ptr<MeshData>& meshData) { data = meshData; }
    const std::shared_ptr<MeshData>& GetMeshData() const { return data; }
    void SetMaterial(const std::shared_ptr<Material>& meshMaterial) { material = meshMaterial; }
    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    int GetVertexSize() const { return vertexSize; }
    int GetVertexCount() const { return vertexCount; }
    int GetTriangleCount() const { return triangleCount; }
    const std::shared_ptr<VertexBufferD3D9>& GetVertexBuffer() const { return vertexBuffer; }
    const std::shared_ptr<IndexBufferD3D9>& GetIndexBuffer() const { return indexBuffer; }

protected:
    Mesh(int kind, int vertexSize, int vertexCount, int triangleCount);
    // For clones: the other's sizes, data and a copy of its material, with
    // new buffers.
    Mesh(const Mesh& other);

    // Copies the data's indices into the index buffer (as many as it holds).
    void UploadIndices();
    // Copies the data's vertices as stored into the vertex buffer.
    void UploadPlainVertices();
    // Material (or, drawing into the pick target, lighting off), texture
    // factor, "mModelViewProj" of the current program, then the triangles.
    void DrawTriangles();

private:
    void CreateBuffers();

    int kind;
    int vertexSize;
    int vertexCount;
    int triangleCount;
    std::shared_ptr<VertexBufferD3D9> vertexBuffer;
    std::shared_ptr<IndexBufferD3D9> indexBuffer;
    std::shared_ptr<Material> material;
    std::shared_ptr<MeshData> data;
};

}  // namespace SceneGraph
