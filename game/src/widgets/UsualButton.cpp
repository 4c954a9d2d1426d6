/*
 * Ties together the state held by Button, four picture pointers and one face that does the
 * drawing. The pictures are fetched by the long constructor or, after the short one, by Load, and
 * both end in BuildFace, which makes the face; before that, Draw does nothing. SetState lets
 * Button decide and then hands the face the new picture, and Update moves the fade on. Draw and
 * HitTest both go from the centre to the top left corner through the half size.
 */
#include "widgets/UsualButton.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "render/RenderDeviceInterface.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"

namespace {

// Uploaded at once when its group is not on the device yet.
Render::Texture* Picture(const std::string& id)
{
    return GUI::FetchTexture(id);
}

}  // namespace

UsualButton::UsualButton(const std::string& name_, const IPoint& position, float speed_,
                         const std::string& textureBase, bool hasInactive, int keyCode_)
    : Button(name_, position.x, position.y, hasInactive, keyCode_), speed(speed_)
{
    upTexture = Picture(textureBase + "Up");
    overTexture = Picture(textureBase + "Over");
    downTexture = Picture(textureBase + "Down");
    inactiveTexture = hasInactive ? Picture(textureBase + "Inactive") : upTexture;
    BuildFace();
}

UsualButton::UsualButton(const std::string& name_, bool canBeInactive_, int keyCode_)
    : Button(name_, 0, 0, canBeInactive_, keyCode_), speed(1.0f)
{
}

UsualButton::~UsualButton() = default;

void UsualButton::Load(const rapidxml::xml_node<char>* element)
{
    const IPoint position = IPoint::FromXmlNode(element);
    x = position.x;
    y = position.y;
    upTexture = Picture(Xml::ReadString(element, "up"));
    overTexture = Picture(Xml::ReadString(element, "over"));
    downTexture = Picture(Xml::ReadString(element, "down"));
    inactiveTexture = Xml::HasAttribute(element, "inactive") ? Picture(Xml::ReadString(element, "inactive")) : upTexture;
    speed = Xml::ReadFloatOr(element, "speed", 3.0f);
    // Comes last, because the face and the half size are made from the up picture just read.
    BuildFace();
}

void UsualButton::BuildFace()
{
    face = std::make_shared<GUI::ButtonFace>(upTexture);
    // Without an up picture a default rectangle is used instead of reading through null. An image
    // 75 wide gives a half width of 37.
    const IRect image = upTexture ? upTexture->GetImageRect() : IRect();
    halfSize = IPoint(image.width / 2, image.height / 2);
}

Render::Texture* UsualButton::GetStateTexture(int which) const
{
    switch (which) {
    case kNormal:
        return upTexture;
    case kOver:
        return overTexture;
    case kDown:
        return downTexture;
    case kInactive:
        return inactiveTexture;
    default:
        return nullptr;
    }
}

// The picture changes only once Button::SetState has accepted the change, so
// the picture shown always belongs to the state the button is in. A press in
// the frame the pointer arrives (over, then down) passes as in Button, so a
// quick click is never lost.
bool UsualButton::SetState(int newState)
{
    // Read before Button::SetState replaces it, since the choice between fading and switching at
    // once needs the old state.
    const int previous = GetState();
    if (HasChangedThisFrame() && newState != kInactive && !(previous == kOver && newState == kDown))
        return false;
    if (newState == previous)
        return false;
    if (!Button::SetState(newState))
        return false;
    if (!face)
        return true;
    // A state without a picture leaves the old one showing, but the change has been made, so the
    // answer is still true.
    Render::Texture* picture = GetStateTexture(newState);
    if (!picture)
        return true;
    if (previous == kInactive || newState == kInactive)
        face->SetImageNow(picture);
    else
        face->SetImage(picture);
    return true;
}

void UsualButton::Update(float dt)
{
    // Button gets the plain dt; at speed 3 a frame of 0.02 s moves the face on by 0.06 s.
    Button::Update(dt);
    if (face)
        face->Update(dt * speed);
}

void UsualButton::Reset()
{
    if (GetState() == kInactive)
        return;
    Button::Reset();
    if (face)
        face->SetImageNow(upTexture);
}

void UsualButton::SetPosition(const IPoint& position)
{
    x = position.x;
    y = position.y;
}

void UsualButton::Draw()
{
    if (!face)
        return;
    const FPoint centre = GetPosition();
    const FPoint& offset = GetOffset();
    Render::RenderDeviceInterface& device = *Render::device;
    if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f) {
        device.PushMatrix();
        // The picture is first moved so that its middle is at the origin, then scaled, then moved
        // to the centre. In another order the scaling would shift it.
        device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
        device.Scale(scale.x, scale.y, scale.z);
        device.Translate(math::Vector3(float(-halfSize.x), float(-halfSize.y), 0.0f));
        face->Draw(IPoint(0, 0));
        device.PopMatrix();
    } else if (offset.x != 0.0f || offset.y != 0.0f) {
        // The face takes whole pixels, so an offset button is placed through the matrix, which
        // keeps the fraction.
        device.PushMatrix();
        device.Translate(math::Vector3(centre.x - float(halfSize.x), centre.y - float(halfSize.y), 0.0f));
        face->Draw(IPoint(0, 0));
        device.PopMatrix();
    } else {
        face->Draw(IPoint(x - halfSize.x, y - halfSize.y));
    }
}

bool UsualButton::HitTest(const IPoint& point)
{
    Render::Texture* picture = GetStateTexture(GetState());
    if (!picture)
        return false;
    const FPoint& offset = GetOffset();
    // From screen to picture pixels: with x 100, half width 20 and offset 3, a point at 110 is
    // column 27.
    const int localX = point.x + halfSize.x - x - math::Round(offset.x);
    const int localY = point.y + halfSize.y - y - math::Round(offset.y);
    return !picture->IsPixelTransparent(localX, localY);
}
