#include "editors/EditorDrawing.h"

#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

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
