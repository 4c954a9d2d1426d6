/*
 * A button whose mouse handling rests on what was drawn last. Draw stores the screen rectangle,
 * MouseMove tests the pointer against it and sets the over flag, and MouseDown and MouseUp go by
 * that flag instead of their own point. A click therefore needs a Draw and a MouseMove before it.
 * Update advances the face and the pulse, and the pulse decides whether Draw shows the picture.
 */
#include "widgets/HandButton.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/ButtonFace.h"
#include "gui/Cursor.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"

namespace {

const Color kWhite;  // opaque white
constexpr float kPressedTextScale = 0.97f;

void ClampCoordinates(Render::Texture* texture)
{
    if (texture)
        texture->SetAddressMode(1);
}

IRect ImageOf(Render::Texture* texture)
{
    return texture ? texture->GetImageRect() : IRect();
}

}  // namespace

HandButton::HandButton(const std::string& name_, GUI::Widget* owner_, int x_, int y_)
    : name(name_), owner(owner_), x(x_), y(y_)
{
}

HandButton::~HandButton() = default;

void HandButton::SetPosition(int x_, int y_)
{
    x = x_;
    y = y_;
}

// The base versions of the optional calls do nothing, so a subclass overrides just those it
// supports.
void HandButton::AcceptMessage(const Message&) {}

Message HandButton::QueryState(const Message&)
{
    return Message();
}

void HandButton::SetText(IPoint, const std::string&, const std::string&) {}

void HandButton::SetTextures(Render::Texture*, Render::Texture*, Render::Texture*) {}

IPoint HandButton::GetPosition() const
{
    return IPoint(x, y);
}

void HandButton::SetPulse(bool, float, float, float, float, float, float, float) {}

void HandButton::Post(const std::string& event) const
{
    Core::messageManager.putMessage(Message(name, event));
}

HandButtonSimple::HandButtonSimple(const std::string& name_, GUI::Widget* owner_, int x_, int y_,
                                   Render::Texture* up, Render::Texture* over_, Render::Texture* down, bool flag_)
    : HandButton(name_, owner_, x_, y_), flag(flag_), upTexture(up), overTexture(over_), downTexture(down)
{
    ClampCoordinates(upTexture);
    ClampCoordinates(overTexture);
    ClampCoordinates(downTexture);
    face = std::make_shared<GUI::ButtonFace>(upTexture);
}

HandButtonSimple::HandButtonSimple(const std::string& name_, GUI::Widget* owner_, const IPoint& position,
                                   const std::string& textureBase, bool flag_)
    : HandButtonSimple(name_, owner_, position.x, position.y, GUI::FetchTexture(textureBase + "Up"),
                       GUI::FetchTexture(textureBase + "Over"), GUI::FetchTexture(textureBase + "Down"), flag_)
{
}

HandButtonSimple::~HandButtonSimple() = default;

void HandButtonSimple::SetText(IPoint offset, const std::string& text_, const std::string& font_)
{
    const IRect image = ImageOf(upTexture);
    // The caller's offset counts from the middle of the up picture: (0, 0) on a 100 x 40 picture
    // is stored as (50, 20).
    textOffset = offset + IPoint(image.width / 2, image.height / 2);
    text = text_;
    font = font_;
    hasText = true;
    // The new face starts on the up picture, whatever the old one was showing.
    face = std::make_shared<GUI::ButtonFace>(upTexture, text, font, textOffset, 1.0f, kWhite);
}

void HandButtonSimple::SetTextures(Render::Texture* up, Render::Texture* over_, Render::Texture* down)
{
    // Only the pointers change here; the face keeps its present picture until a mouse event sets
    // another.
    upTexture = up;
    overTexture = over_;
    downTexture = down;
}

void HandButtonSimple::SetPulse(bool on, float speed, float pause, float start, float, float, float, float)
{
    if (!on) {
        looping = false;  // a running pulse finishes at 1 and the picture stays
        return;
    }
    pulse = start;
    pulsing = true;
    looping = true;
    pulseSpeed = speed;
    // The pulse climbs from here to 1 and is visible up to 0. With pause 2 and speed 2 it restarts
    // at -3: 1.5 s shown, then 0.5 s hidden.
    pulseRestart = -pause - 1.0f;
}

void HandButtonSimple::Show(Render::Texture* picture)
{
    if (hasText)
        face->SetImageAndText(picture, text, font, textOffset, 1.0f, kWhite);
    else
        face->SetImage(picture);
}

void HandButtonSimple::Draw(const IPoint& offset, float scale)
{
    if (!enabled) {
        // An empty rectangle contains no point, so a disabled button leaves no old hit area
        // behind.
        hitRect = IRect(0, 0, 0, 0);
        return;
    }
    const IRect image = ImageOf(upTexture);
    const int left = x - image.width / 2, bottom = y - image.height / 2;
    if (!IsHiddenByPulse()) {
        face->SetAlpha(alpha);
        face->Draw(IPoint(left, bottom));
    }
    // Stored even while the pulse hides the picture, so the pointer can still find the button. At
    // scale 0.5 and offset 10, a left edge of 100 and a width of 60 become 60 and 30.
    hitRect = IRect(int(scale * float(left)) + offset.x, int(scale * float(bottom)) + offset.y,
                    int(scale * float(image.width)), int(scale * float(image.height)));
}

void HandButtonSimple::MouseMove(const IPoint& point)
{
    if (!enabled)
        return;
    const bool inRect = hitRect.x <= point.x && point.x < hitRect.x + hitRect.width && hitRect.y <= point.y &&
                        point.y < hitRect.y + hitRect.height;
    Render::Texture* shown = face->GetImage();
    // The order matters: the pixel is looked up only for a point within the rectangle and when the
    // face has a picture. Transparent corners do not count as the button.
    const bool inside = inRect && shown && !shown->IsPixelTransparent(point.x - hitRect.x, point.y - hitRect.y);
    if (inside) {
        over = true;
        if (Core::cursor)
            Core::cursor->SetActive();
        if (pulsing) {
            // Without looping, Update holds the pulse at 1, which counts as shown. A pulse still
            // in its visible part jumps there at once; one caught hidden, say at 0.4, first runs
            // on to 1.
            looping = false;
            if (pulse <= 0.0f)
                pulse = 1.0f;  // shown while hovered
        }
        Show(pressed ? downTexture : overTexture);
    } else {
        over = false;
        Show(upTexture);
        looping = true;
    }
}

// Returns true when the button takes the press. The pressed flag set here survives the pointer
// leaving, so dragging off and back before the release still makes a click.
bool HandButtonSimple::MouseDown(const IPoint&)
{
    if (!enabled || !over)
        return false;
    pressed = true;
    Post("down");
    if (hasText)
        face->SetImageAndText(downTexture, text, font, textOffset, kPressedTextScale, kWhite);
    else
        face->SetImage(downTexture);
    if (Core::cursor)
        Core::cursor->SetPressed();
    return true;
}

bool HandButtonSimple::MouseUp(const IPoint&)
{
    if (!enabled)
        return false;
    // A release elsewhere, or one whose press began elsewhere, ends the press without an event;
    // "down" is thus not always followed by "up".
    if (!over || !pressed) {
        pressed = false;
        return false;
    }
    Post("press");
    Post("up");
    Show(overTexture);
    pressed = false;
    return true;
}

void HandButtonSimple::Update(float dt)
{
    face->Update(dt);
    if (!pulsing)
        return;
    pulse += pulseSpeed * dt;
    // The overshoot past 1 is dropped, so each new round starts at exactly pulseRestart.
    if (pulse >= 1.0f)
        pulse = looping ? pulseRestart : 1.0f;
}
