/*
 * Implements the picture and the button that the concept art gallery, navigator and viewer share.
 * A button loads its textures and builds a face, then mouse calls move it between normal, hover,
 * clicked and inactive while the face shows the matching picture. Hit tests use the picture on
 * show, so Load or LoadPageButton has to run before the button can react. A press followed by a
 * release on the button runs its action.
 */
#include "extras/ConceptArtWidget.h"

#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"

namespace {

constexpr float kConceptArtPageButtonFadeSpeed = 8.0f;

// A missing element gives the fallback, so callers can pass null for an optional child.
std::string ConceptArtTextureId(const Xml::TiXmlElement* element, const char* attribute, const std::string& fallback)
{
    return element ? Xml::TiReadStringOr(element, attribute, fallback) : fallback;
}

}  // namespace

void ConceptArtWidget::Picture::Draw() const
{
    if (texture)
        texture->Draw(position);
}

void ConceptArtWidget::Button::Load(int id_, const Xml::TiXmlElement* element, const std::string& prefix,
                                    const std::string& defaultId, const IPoint& defaultPosition,
                                    float defaultChangeTime)
{
    id = id_;
    const std::string texturePrefix = prefix + ConceptArtTextureId(element, "prefixTextureId", "");
    // Hover and click fall back to the same defaultId as the normal picture, not to
    // textureDefaultId.
    normalTexture = GUI::FetchTexture(texturePrefix + ConceptArtTextureId(element, "textureDefaultId", defaultId));
    hoverTexture = GUI::FetchTexture(texturePrefix + ConceptArtTextureId(element, "textureHoverId", defaultId));
    clickTexture = GUI::FetchTexture(texturePrefix + ConceptArtTextureId(element, "textureClickId", defaultId));
    inactiveTexture = element && Xml::TiHasAttribute(element, "textureInactiveId")
                          ? GUI::FetchTexture(texturePrefix + Xml::TiReadString(element, "textureInactiveId"))
                          : nullptr;
    position.x = element ? Xml::TiReadIntOr(element, "x", defaultPosition.x) : defaultPosition.x;
    position.y = element ? Xml::TiReadIntOr(element, "y", defaultPosition.y) : defaultPosition.y;
    float changeTime = element ? Xml::TiReadFloatOr(element, "durationChange", defaultChangeTime) : defaultChangeTime;
    // The negated test also sends NaN to the default.
    if (!(changeTime > 0.0f))
        changeTime = defaultChangeTime;  // a zero or negative time would make the fade speed infinite
    // Speed is the inverse of the time: 0.125 seconds gives 8.
    MakeFace(1.0f / changeTime);
}

void ConceptArtWidget::Button::LoadPageButton(int id_, const Xml::TiXmlElement* element, const IPoint& position_)
{
    id = id_;
    position = position_;
    normalTexture = GUI::FetchTexture(ConceptArtTextureId(element, "textureDefaultId", ""));
    hoverTexture = GUI::FetchTexture(ConceptArtTextureId(element, "textureHoverId", ""));
    clickTexture = GUI::FetchTexture(ConceptArtTextureId(element, "textureClickId", ""));
    inactiveTexture = nullptr;
    MakeFace(kConceptArtPageButtonFadeSpeed);
}

void ConceptArtWidget::Button::MakeFace(float fadeSpeed)
{
    face = std::make_shared<GUI::ButtonFace>(normalTexture);
    face->SetFadeSpeed(fadeSpeed);
    state = kNormal;
    pressed = false;
}

void ConceptArtWidget::Button::Show(int newState, Render::Texture* picture)
{
    state = newState;
    if (face && picture)
        face->SetImage(picture);
}

void ConceptArtWidget::Button::ShowNormalNow()
{
    state = kNormal;
    if (face && normalTexture)
        face->SetImageNow(normalTexture);
}

// The state changes even without an inactive texture; the face then keeps its current picture, yet
// the button ignores the mouse.
void ConceptArtWidget::Button::ShowInactive()
{
    state = kInactive;
    if (face && inactiveTexture)
        face->SetImage(inactiveTexture);
}

void ConceptArtWidget::Button::ShowClickPicture()
{
    if (face && clickTexture)
        face->SetImage(clickTexture);
}

void ConceptArtWidget::Button::ShowNormalPicture()
{
    if (face && normalTexture)
        face->SetImage(normalTexture);
}

bool ConceptArtWidget::Button::HitTest(const IPoint& p) const
{
    Render::Texture* shown = face ? face->GetImage() : nullptr;
    // The point is made relative to the picture, and its transparent pixels don't count as a hit.
    return shown && shown->IsOpaqueAt(p - position);
}

bool ConceptArtWidget::Button::MouseMove(const IPoint& p)
{
    if (state == kInactive)
        return false;
    const bool hit = HitTest(p);
    // A fixed face ignores hover: it reports the hit but leaves state and picture to its owner.
    if (fixedFace)
        return hit;
    if (state == kNormal && hit)
        ShowHover();
    else if (state == kHover && !hit)
        ShowNormal();
    // A clicked button reports true wherever the pointer is, until another call changes its state.
    return state == kHover || state == kClicked;
}

void ConceptArtWidget::Button::MouseDown(const IPoint& p)
{
    if (state == kInactive)
        return;
    pressed = HitTest(p);
    if (pressed && !fixedFace)
        ShowClickPicture();
}

void ConceptArtWidget::Button::MouseUp(const IPoint& p)
{
    if (state == kInactive)
        return;
    if (pressed && HitTest(p)) {
        // The press is cleared before the action runs, so the action finds the button already
        // released.
        pressed = false;
        if (!fixedFace)
            ShowClicked();
        if (action)
            action(*this);
        return;
    }
    pressed = false;
    // Only the picture goes back to normal here; state is left as it was.
    ShowNormalPicture();
}

void ConceptArtWidget::Button::Update(float dt)
{
    if (face)
        face->Update(dt);
}

void ConceptArtWidget::Button::Draw() const
{
    if (face)
        face->Draw(position);
}
