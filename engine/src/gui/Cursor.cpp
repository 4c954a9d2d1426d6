#include "gui/Cursor.h"

namespace Core {

IPoint cursorOffset;
Cursor* cursor = nullptr;

Cursor::~Cursor()
{
    // A texture leaves its device surface to its owner.
    for (Render::Texture& picture : pictures)
        picture.Release();
}

void Cursor::Load()
{
    const char* const files[3] = {"textures/cur_normal.png", "textures/cur_active.png", "textures/cur_press.png"};
    for (int i = 0; i < 3; ++i) {
        pictures[i].Load(files[i]);
        if (pictures[i].imageWidth > 0)  // a missing picture is logged by the loader and stays empty
            pictures[i].Upload(true);
    }
    SetNormal();
}

void Cursor::SetNormal()
{
    active = false;
    pressed = false;
    current = Look::Normal;
}

void Cursor::SetActive()
{
    active = true;
    pressed = false;
    current = Look::Active;
}

void Cursor::SetPressed()
{
    pressed = true;
    current = Look::Pressed;
}

void Cursor::Draw(const IPoint& position)
{
    Render::Texture& picture = pictures[int(current)];
    if (picture.imageWidth <= 0)
        return;
    picture.Bind(0, 0);
    picture.Draw(position + cursorOffset + IPoint(0, -picture.imageHeight));
}

}  // namespace Core
