#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

namespace Render {
class Texture;
}

// One picture of the silhouette level's strip: a black shape of an item to
// find, fitted into 64 px, that glides to the place the strip gives it and,
// once its item is found, colours in and fades out.
class ISpyItemSil {
public:
    enum State : int { Shown = 0, ColouringIn = 1, FadingOut = 2, Gone = 3 };

    // A null texture (logged by the caller) draws nothing.
    explicit ISpyItemSil(Render::Texture* texture);

    void Update(float dt);
    // Draws at the strip's place x, which becomes the glide's target.
    void Draw(float x);

    int state = Shown;
    FPoint current;  // drawn position (left of the pivot)
    float targetX = 0.0f;
    float speed = 0.0f;  // px a half second of glide
    float t = 0.0f;      // pop-in clock
    float popScale = 1.0f;
    float fitScale = 1.0f;
    float alpha = 0.0f;
    FPoint offset;
    int grey = 0;  // 0 black silhouette, 255 the picture's own colours
    float colourT = 0.0f;
    Render::Texture* texture = nullptr;
    IPoint pivot;

private:
    void Glide(float dt);
};
