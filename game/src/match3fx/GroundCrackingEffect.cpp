/*
 * Fades a set of pictures in over one cell, each within its own time window, until the run is
 * over. LoadTextures fills pointers shared by all the effects, and Draw skips a picture that is
 * null. The constructor picks the windows once, Update moves the time on, and Draw works out each
 * picture's alpha from the two without changing anything.
 */
#include "match3fx/GroundCrackingEffect.h"

#include "core/math/FRect.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <string>

namespace {

constexpr int kCracks = 6;
Render::Texture* nodeTexture = nullptr;
std::array<Render::Texture*, kCracks> crackTextures{};

void DrawOver(Render::Texture* texture, const IRect& cell, float alpha)
{
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    FRect position(float(cell.x), float(cell.x + cell.width), float(cell.y), float(cell.y + cell.height));
    texture->ScaleUVRect(position, uv);
    Render::PushAlpha(alpha);
    Render::DrawRectUVRect(cell, uv);
    Render::PopAlpha();
}

}  // namespace

GroundCrackingEffect::GroundCrackingEffect()
{
    windows[0] = Window(0.0f, 0.1f);
    for (int i = 0; i < kCracks; ++i) {
        // Starts and ends are staggered: the first crack starts within 0 to 0.05 s and ends within
        // 0.15 to 0.2 s, the last starts within 0.05 to 0.1 s and ends within 0.25 to 0.3 s. A
        // window is thus longer than 0.1 s, which keeps Draw's division away from zero, and closes
        // before the run ends.
        const float r1 = Core::Rand() / 32768.0f * 0.05f;
        const float r2 = Core::Rand() / 32768.0f * 0.05f;
        windows[i + 1] = Window(r2 + 0.01f * i, r1 + 0.02f * i + 0.15f);
    }
}

void GroundCrackingEffect::LoadTextures()
{
    nodeTexture = Core::resourceManager.GetTexture("Match3GroundCleftsNode");
    for (int k = 0; k < kCracks; ++k)
        crackTextures[k] = Core::resourceManager.GetTexture("Match3GroundCleft" + std::to_string(k + 1) + "a");
}

bool GroundCrackingEffect::Update(float dt)
{
    // A new effect is already running, since its time starts at 0. After the end the time stays at
    // -1 and later updates do nothing.
    if (time < 0.0f)
        return false;
    time += dt;
    if (time > duration) {
        time = -1.0f;
        return true;
    }
    return false;
}

void GroundCrackingEffect::Draw(const IRect& cell) const
{
    if (time < 0.0f)
        return;
    for (int k = 0; k < int(windows.size()); ++k) {
        // The share of the window that has passed. It grows beyond 1 after the window closes, and
        // the clamps below then hold the picture at full strength.
        const float b = (time - windows[k].first) / (windows[k].second - windows[k].first);
        if (b <= 0.0f)
            continue;
        Render::Texture* texture = k == 0 ? nodeTexture : crackTextures[k - 1];
        if (!texture)
            continue;
        texture->Bind(0, 0);
        if (k == 0) {
            DrawOver(texture, cell, math::Clamp(0.0f, 1.0f, b));
            continue;
        }
        // The first pass is complete at half the window and the second lays the same picture over
        // it again. At b = 0.25 there is one pass at 0.385; at b = 0.75 one at 0.77 and another at
        // 0.385.
        DrawOver(texture, cell, math::Clamp(0.0f, 1.0f, 2.0f * b) * 0.77f);
        if (b > 0.5f)
            DrawOver(texture, cell, math::Clamp(0.0f, 1.0f, 2.0f * b - 1.0f) * 0.77f);
    }
}
