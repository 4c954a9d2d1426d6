#pragma once

#include "decor/BaseBeauty.h"

namespace Render {
class Texture;
}

// A picture piece ("static"): the texture "texId" drawn at the piece's position.
class TextureBeauty : public BaseBeauty {
public:
    explicit TextureBeauty(const rapidxml::xml_node<char>* element);

    void Draw() override;
    // The picture's pixel at point - position is not transparent.
    bool ContainsPoint(const IPoint& point) override;
    std::string GetTypeName() const override { return "static"; }
    void WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const override;

private:
    std::string textureId;
    Render::Texture* texture = nullptr;  // owned by the resource manager; null: nothing drawn
};
