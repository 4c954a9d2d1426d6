#pragma once

#include "core/math/Matrix4.h"

#include <memory>
#include <utility>
#include <vector>

namespace SceneGraph {

class SceneNode;

// A bone of a skinned mesh: the scene node it follows (held weakly) and its
// content, the offset matrix (applied before the node's combined transform)
// and the (vertex index, weight) pairs it moves. Clones share the content.
class BoneContent {
public:
    struct Content {
        math::Matrix4 offset;
        std::vector<std::pair<int, float>> weights;
    };

    explicit BoneContent(const math::Matrix4& offset);
    virtual ~BoneContent() = default;
    // The same content and node.
    virtual std::shared_ptr<BoneContent> Clone() const;

    void AddWeight(int vertex, float weight);
    void SetNode(const std::shared_ptr<SceneNode>& node) { this->node = node; }
    // The node while it lives, else null.
    std::shared_ptr<SceneNode> GetNode() const { return node.lock(); }
    const math::Matrix4& GetOffsetMatrix() const { return content->offset; }
    const std::vector<std::pair<int, float>>& GetWeights() const { return content->weights; }

private:
    std::weak_ptr<SceneNode> node;
    std::shared_ptr<Content> content;
};

}  // namespace SceneGraph
