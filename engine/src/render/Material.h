#pragma once

#include "render/SceneColor.h"

#include <memory>

namespace Render {
class Target;
class Texture;
}  // namespace Render

namespace SceneGraph {

// The surface of a mesh: the colours the fixed pipeline lights with, and the
// picture (a render target's when set, else a texture) bound when drawing.
class Material {
public:
    virtual ~Material() = default;
    // Same values, same texture and target references.
    virtual std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    void SetAmbient(const ColorValue& c) { ambient = c; }
    void SetDiffuse(const ColorValue& c) { diffuse = c; }
    void SetSpecular(const ColorValue& c) { specular = c; }
    void SetEmissive(const ColorValue& c) { emissive = c; }
    void SetPower(float p) { power = p; }
    // The texture is not owned.
    void SetTexture(Render::Texture* t) { texture = t; }
    void SetTarget(Render::Target* t) { target = t; }

    const ColorValue& GetAmbient() const { return ambient; }
    const ColorValue& GetDiffuse() const { return diffuse; }
    const ColorValue& GetSpecular() const { return specular; }
    const ColorValue& GetEmissive() const { return emissive; }
    float GetPower() const { return power; }
    Render::Texture* GetTexture() const { return texture; }
    Render::Target* GetTarget() const { return target; }

private:
    ColorValue ambient{0.2f, 0.2f, 0.2f, 1.0f};
    ColorValue diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue specular{0.0f, 0.0f, 0.0f, 1.0f};
    ColorValue emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float power = 0.0f;
    Render::Texture* texture = nullptr;
    Render::Target* target = nullptr;
};

}  // namespace SceneGraph
