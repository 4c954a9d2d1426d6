/*
 * Records which look the cursor has; SetPressed leaves active as it was, the other setters clear
 * pressed, and Draw paints nothing.
 */
#include "core/Cursor.h"

namespace Core {

IPoint cursorOffset;
Cursor* cursor = nullptr;

void Cursor::Load()
{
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

void Cursor::Draw(const IPoint&) {}

}  // namespace Core
