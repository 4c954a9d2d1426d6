#pragma once

#include "decor/BaseBeauty.h"
#include "decor/SwayOscillator.h"

#include <memory>
#include <vector>

class TextureMesh;
namespace Render {
class Texture;
}

// A swaying water plant ("mesh"): the texture "texId" drawn through a mesh
// of meshW x meshH quads whose vertices sway, each by its own oscillator.
// A vertex's sway grows with the square root of its height in the picture,
// from nothing at the bottom row to maxShift pixels at the top; its vertical
// half-axis is 0.3 of the horizontal one. The piece is turned by angle
// degrees about its position.
class WaterPlantBeauty : public BaseBeauty {
public:
    explicit WaterPlantBeauty(const rapidxml::xml_node<char>* element);
    ~WaterPlantBeauty() override;

    void Draw() override;
    // The sway advances by timeScale x dt.
    void Update(float dt) override;
    // The editor's "AngleShift" (float "shift", degrees), "TimeScaleMultiplier"
    // (float "multiplier") and "MeshResizing" (int "meshWidth", else int
    // "meshHeight": the count grows by it, staying at least 1; the mesh and
    // its oscillators are rebuilt).
    void AcceptMessage(const Message& message) override;
    // The picture's pixel at point - position, ignoring sway and angle.
    bool ContainsPoint(const IPoint& point) override;
    std::string GetTypeName() const override { return "mesh"; }
    void WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const override;
    // "w=<meshW> h=<meshH> timeScale=<timeScale to a tenth, truncated>".
    std::string GetEditLabel() const override;

    int GetMeshWidth() const { return meshW; }
    int GetMeshHeight() const { return meshH; }
    float GetTimeScale() const { return timeScale; }
    float GetAngle() const { return angle; }
    // Null without a picture.
    TextureMesh* GetMesh() const { return mesh.get(); }

private:
    void BuildMesh();
    void Resize(const Message& message);

    std::string textureId;
    float timeScale = 1.0f;
    Render::Texture* texture = nullptr;  // owned by the resource manager
    std::shared_ptr<TextureMesh> mesh;
    float maxShift = 0.0f;  // pixels
    std::vector<std::vector<SwayOscillator>> oscillators;  // [column][row]
    int meshW = 1;
    int meshH = 1;
    float angle = 0.0f;  // degrees
};
