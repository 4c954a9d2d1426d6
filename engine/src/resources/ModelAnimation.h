#pragma once

#include "core/math/Matrix4.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

namespace SceneGraph {
class ModelNode;
class SceneNode;
}  // namespace SceneGraph

namespace Render {

// The resource through which the game shows a 3D model: the prototype is
// made from its description element and kept by the resource manager, which
// hands out clones, each with its own copy of the model (pose, animation
// states, skinning buffers) sharing the vertex data and key lists.
//
// Game code places the clone's model (its local transform), plays its
// animations by name, calls Update once a frame and Draw with its own
// camera and projection set up.
class ModelAnimation {
public:
    // Reads the description's "path" (the binary "<path>.bin" when it exists)
    // and gives the model the transform of its "scaling", "rotation" (yaw y,
    // pitch x, roll z, radians) and "translation" children, applied in that
    // order. Null reads nothing: no model.
    explicit ModelAnimation(const rapidxml::xml_node<>* description);
    virtual ~ModelAnimation();
    ModelAnimation& operator=(const ModelAnimation&) = delete;

    // A copy with a clone of the model (none when there is none).
    virtual std::shared_ptr<ModelAnimation> Clone() const;

    // Empty when the file could not be read.
    const std::shared_ptr<SceneGraph::ModelNode>& GetModel() const { return model; }
    // Poses, advances the animations by dt and recomputes the transforms.
    void Update(float dt);
    // Draws the model with depth testing on and texture coordinates mirrored
    // to 1 - v through the texture matrix of stage 0; world, view and
    // projection are the caller's.
    void Draw();
    // The node, then its descendants in name order; the model's mesh nodes
    // are drawn once each, as the model's children.
    void DrawNode(SceneGraph::SceneNode& node);

private:
    ModelAnimation(const ModelAnimation& other);
    void DrawDescendants(SceneGraph::SceneNode& node);

    std::shared_ptr<SceneGraph::ModelNode> model;
    // Multiplied onto the model's pose before the model resets it: it has no
    // effect, and nothing changes it from the identity.
    math::Matrix4 placement;
};

}  // namespace Render
