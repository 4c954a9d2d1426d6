#pragma once

#include "core/math/IPoint.h"
#include "render/Texture.h"

namespace Core {

// The engine's own mouse cursor: a normal, an active (over something that
// can be clicked) and a pressed look. Widgets change the look through the
// process-wide cursor pointer; the application draws it when the game's
// option asks for the engine cursor instead of the system one.
class Cursor {
public:
    virtual ~Cursor();  // releases the pictures' device surfaces, then destroys them

    // Loads "textures/cur_normal.png", "textures/cur_active.png" and
    // "textures/cur_press.png"; the look starts normal.
    virtual void Load();
    virtual void SetNormal();
    virtual void SetActive();
    virtual void SetPressed();
    virtual void Reserved() {}
    // Draws the current picture with its top-left corner at the position
    // (plus cursorOffset); a picture that did not load draws nothing.
    virtual void Draw(const IPoint& position);
    virtual bool IsActive() const { return active; }
    virtual bool IsOverActive() const { return current != Look::Normal; }
    virtual bool IsForbidden() const { return false; }
    virtual void Update(float) {}

    enum class Look { Normal, Active, Pressed };
    Look GetLook() const { return current; }

private:
    Render::Texture pictures[3];  // by Look
    Look current = Look::Normal;
    bool active = false;
    bool pressed = false;
};

// Where the cursor's picture sits relative to the mouse; the game sets (-8, 3).
extern IPoint cursorOffset;

// The cursor widgets change; set by the application's start.
extern Cursor* cursor;

}  // namespace Core
