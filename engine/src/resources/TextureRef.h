#pragma once

#include <string>
#include <utility>

namespace Render {
class Texture;
}

namespace Core {

// A texture of the resource manager named by its id, looked up at its first
// use and kept, for parts that draw it every frame: the manager keeps its
// textures (uploaded or released) until it ends. Null for an empty id.
class TextureRef {
public:
    TextureRef() = default;
    explicit TextureRef(std::string textureId) : id(std::move(textureId)) {}

    Render::Texture* Get();
    Render::Texture* operator->() { return Get(); }
    const std::string& GetId() const { return id; }
    bool Empty() const { return id.empty(); }

private:
    std::string id;
    Render::Texture* texture = nullptr;
};

}  // namespace Core
