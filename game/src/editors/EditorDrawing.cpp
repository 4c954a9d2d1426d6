/*
 * Draws flat coloured rectangles and small object previews for the editors through the shared
 * render device. Each helper pops the colour or matrix it pushed and leaves texturing switched on,
 * so textured drawing can follow directly.
 */
#include "editors/EditorDrawing.h"

#include "hiddenobject/ISpySprite.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "sprites/DisplayObject2D.h"

#include <algorithm>

void FillEditorRect(const IRect& rect, const Color& colour)
{
    Render::device->SetTexturing(false);
    Render::PushColor(colour);
    Render::DrawRect(rect);
    Render::PopColor();
    Render::device->SetTexturing(true);
}

void OutlineEditorRect(const IRect& rect, const Color& colour)
{
    Render::device->SetTexturing(false);
    Render::PushColor(colour);
    Render::DrawRectFrame(rect);
    Render::PopColor();
    Render::device->SetTexturing(true);
}

void DrawEditorPreview(const ISpySprite& object, const IPoint& centre, int side)
{
    Render::Texture* texture = object.display ? object.display->GetTexture() : nullptr;
    if (!texture)
        return;
    const IRect surface = texture->GetSurfaceRect();
    const int longest = std::max(surface.width, surface.height);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(centre.x), float(centre.y), 0.0f));
    FillEditorRect(IRect(-side / 2, -side / 2, side, side), Color::FromRGB(255, 255, 255));
    // Only larger pictures are scaled: 320 by 200 in a square of 160 gets 160 / 320 = 0.5. The
    // square is filled before this step, or it would shrink too.
    if (longest > side)
        Render::device->ScaleUniform(float(side) / float(longest));
    texture->Draw(IPoint(-surface.width / 2, -surface.height / 2));
    Render::device->PopMatrix();
}
