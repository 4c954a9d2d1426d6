#pragma once

#include "core/math/FRect.h"

#include <vector>

namespace Render {
class Texture;
}

namespace GUI {

// A rectangle drawn with one or more texture stages. Each stage has its own
// texture-coordinate rectangle, scaled (and, for a video texture, flipped)
// by its texture when the texture asks for it; the corners carry the first
// stage's coordinates in opaque white.
class TexturedQuad {
public:
    // left, right, bottom, top in screen space.
    void SetRect(const FRect& rect);
    const FRect& GetRect() const { return rect; }
    // The texture (not owned) on the next stage, with coordinates uv before
    // the texture's scaling.
    void AddStage(Render::Texture* texture, const FRect& uv);
    void ClearStages();
    size_t StageCount() const { return stages.size(); }
    // Binds every stage, then draws; nothing without stages.
    void Draw();

private:
    struct Stage {
        Render::Texture* texture;
        FRect uv;
    };

    FRect rect;
    std::vector<Stage> stages;
};

}  // namespace GUI
