#pragma once

#include "core/math/Vector3.h"
#include "render/SceneColor.h"

namespace SceneGraph {

// A light of the 3D scenes as the render device's SetLight reads it.
class Light {
public:
    enum Type { Point = 0, Spot = 1, Directional = 2 };

    explicit Light(int lightType = Directional) : type(lightType) {}
    virtual ~Light() = default;
    virtual int GetType() const { return type; }

    math::Vector3 position;
    math::Vector3 direction{0.0f, 0.0f, 1.0f};
    ColorValue ambient, diffuse, specular;
    bool enabled = true;
    float range = 0.0f;
    float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
    float theta = 0.0f, phi = 0.0f;  // inner and outer cone angles, radians
    float falloff = 0.0f;

private:
    int type;
};

}  // namespace SceneGraph
