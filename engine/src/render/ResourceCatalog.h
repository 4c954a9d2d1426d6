#pragma once

#include <string>

namespace Render {

class ShaderProgram;
class Texture;

// What render and scene objects need of the resources that the resource layer
// above declares: shader programs and textures by id. The resource layer installs its
// process-wide manager as the catalog; with none installed nothing is
// declared.
class ResourceCatalog {
public:
    virtual ~ResourceCatalog() = default;
    virtual bool HasShader(const std::string& id) = 0;
    // The declared program, or null (reported by the catalog).
    virtual ShaderProgram* GetShader(const std::string& id) = 0;
    // The texture of the id as the resource layer finds it (declared, an
    // alias, or loaded from the file the id names); not owned.
    virtual Texture* GetTexture(const std::string& id, bool filter) = 0;
};

// The catalog in use, or null; not owned.
ResourceCatalog* GetResourceCatalog();
void SetResourceCatalog(ResourceCatalog* catalog);

}  // namespace Render
