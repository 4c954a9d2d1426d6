/*
 * Draws one rectangle with a stack of textures, all bound together for a single quad. SetRect must
 * come before AddStage, because a stage's coordinates are scaled against the rectangle of that
 * moment and are not recomputed later.
 */
#include "gui/TexturedQuad.h"

#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

namespace GUI {

void TexturedQuad::SetRect(const FRect& value)
{
    rect = value;
}

void TexturedQuad::AddStage(Render::Texture* texture, const FRect& uv)
{
    if (!texture)
        return;
    FRect scaled = uv;
    FRect position = rect;
    // Works on copies, so scaling can change neither the caller's coordinates nor the quad's
    // rectangle.
    texture->ScaleUVRect(position, scaled);
    stages.push_back({texture, scaled});
}

void TexturedQuad::ClearStages()
{
    stages.clear();
}

void TexturedQuad::Draw()
{
    if (stages.empty())
        return;
    for (size_t i = 0; i < stages.size(); ++i)
        stages[i].texture->Bind(int(i), 0);
    const math::Vector3 p0(rect.xStart, rect.yEnd, 0.0f), p1(rect.xEnd, rect.yEnd, 0.0f);
    const math::Vector3 p2(rect.xStart, rect.yStart, 0.0f), p3(rect.xEnd, rect.yStart, 0.0f);
    const FRect& uv = stages.front().uv;
    const uint32_t white = 0xffffffff;
    Render::device->DrawQuadAltUV(&p0, &p1, &p2, &p3, white, white, white, white, uv.xStart, uv.xEnd, uv.yEnd,
                                  uv.yStart);
}

}  // namespace GUI
