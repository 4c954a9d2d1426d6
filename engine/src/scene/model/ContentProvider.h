#pragma once

#include <memory>
#include <string>

namespace SceneGraph {

class ModelNode;

// Reads one model file into a new model: its node tree, meshes with their
// materials and bones, and key-framed animations. Files are read from disk,
// not from the packs. A provider object serves one load.
class ContentProvider {
public:
    virtual ~ContentProvider() = default;
    // The model, or empty when the file cannot be read or is damaged (the
    // reason is logged with the file's path).
    virtual std::shared_ptr<ModelNode> Load(const std::string& path) = 0;
};

}  // namespace SceneGraph
