#pragma once

#include "scene/model/ContentProvider.h"

namespace SceneGraph {

// Reads the XML form of a model file (a "model" element with "node",
// "meshes", "materials" and "animations"). Every count must agree with the
// elements it counts, and every face must name a vertex of its mesh; a file
// that breaks this is refused.
class XmlContentProvider : public ContentProvider {
public:
    std::shared_ptr<ModelNode> Load(const std::string& path) override;
};

}  // namespace SceneGraph
