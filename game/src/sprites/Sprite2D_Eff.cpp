/*
 * Drives one sprite from effect objects held in slots. The constructors and RefreshSelf take the
 * origin and the picture's rectangle first, because effects are built from copies of them and
 * CreateGrid lays the mesh over that rectangle. Update advances the effects; Draw asks the slots
 * for alpha, angle, scale and offset, writes the answers into the sprite and draws the picture
 * plainly or through the grid. Pointer calls run a three-state machine that reports its changes to
 * a mouse effect. The grid must exist before a mesh effect is built, and LinkDistortions must come
 * after the list effects it is to link.
 */
#include "sprites/Sprite2D_Eff.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "sprites/SpriteEffects.h"

#include <algorithm>

namespace {

// n rounded (halves away from zero), at least 2.
int CellCount(float n)
{
    // A very flat picture could round to 0 or 1 cells: 6 * 0.2 = 1.2 rounds to 1 and becomes 2.
    return std::max(2, math::Round(n));
}

// a / b, 0 for an empty picture (whose sides are 0).
float Ratio(int a, int b)
{
    return b == 0 ? 0.0f : float(a) / float(b);
}

}  // namespace

Sprite2D_Eff::Sprite2D_Eff(const std::string& name_, const std::string& textureName_, const FPoint& position_)
    : Sprite2D(name_, textureName_, position_)
{
    kind = kSpriteWithEffects;
    // Fills origin and imageRect now, so effects added right after construction can copy them.
    // Called from a constructor, it runs this class's version, not one of a derived class.
    RefreshSelf();
}

Sprite2D_Eff::Sprite2D_Eff(const std::string& name_, const std::string& textureName_, const FPoint& position_,
                           const rapidxml::xml_node<char>* animationElement)
    : Sprite2D(name_, textureName_, position_, animationElement)
{
    kind = kSpriteWithEffects;
    RefreshSelf();
}

Sprite2D_Eff::~Sprite2D_Eff() = default;

IRect Sprite2D_Eff::GetLocalRect() const
{
    return imageRect;
}

void Sprite2D_Eff::RefreshSelf()
{
    // Also passes the origin on to the effects that keep a copy. A sprite without an image keeps
    // the imageRect it had.
    SetOrigin(GetWorldOrigin());
    if (!noImage)
        TakeImageRect();
}

void Sprite2D_Eff::TakeImageRect()
{
    // A frame of the animation takes precedence over the texture. With neither, imageRect stays as
    // it is.
    if (isAnimation)
        imageRect = IRect(0, 0, animation->frameWidth, animation->frameHeight);
    else if (texture)
        imageRect = texture->GetImageRect();
}

std::shared_ptr<Distortion> Sprite2D_Eff::GetDistortion() const
{
    // Null until CreateGrid has run, so effects that take the grid in their constructor have to be
    // made after it.
    return grid;
}

void Sprite2D_Eff::SetOrigin(const FPoint& worldOrigin)
{
    // Particles are not moved here: AddParticles shifts them once, by the origin of that moment.
    // Of the last two slots rotationMouse goes before fullEffect, as in the pointer calls.
    origin = worldOrigin;
    for (const auto& effect : distortionList)
        effect->SetPosition(origin);
    if (mouseDistortion)
        mouseDistortion->SetPosition(origin);
    if (rotationMouse)
        rotationMouse->origin = origin;
    else if (fullEffect)
        fullEffect->origin = origin;
}

void Sprite2D_Eff::CreateGrid(const rapidxml::xml_node<char>* element)
{
    // Effects already hold the existing grid, so later elements share it and their cell counts are
    // ignored.
    if (hasGrid)
        return;
    int cellsW = Xml::ReadIntOr(element, "cells_w", 6);
    int cellsH = Xml::ReadIntOr(element, "cells_h", 6);
    // With a 200 by 100 picture, cells_w 0 and cells_h 6 give 2 * 6 = 12 columns. If both are 0,
    // the width comes first as 2 * 0, raised to 2, and the height is then derived from it: 0.5 * 2
    // = 1, raised to 2.
    if (cellsW == 0)
        cellsW = CellCount(Ratio(imageRect.width, imageRect.height) * float(cellsH));
    if (cellsH == 0)
        cellsH = CellCount(Ratio(imageRect.height, imageRect.width) * float(cellsW));
    grid = std::make_shared<Distortion>(cellsW, cellsH, true);
    // Without a plain texture the mesh spans the whole 0 to 1 range; otherwise the texture
    // supplies the bounds of its picture.
    if (isAnimation || !texture) {
        grid->SetRectUV(imageRect, 0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        // A local copy, so that imageRect itself reaches the grid unchanged.
        FRect position(imageRect);
        FRect bounds(0.0f, 1.0f, 0.0f, 1.0f);
        texture->ScaleUVRect(position, bounds);
        grid->SetRectUVRect(imageRect, bounds);
    }
    hasGrid = true;
}

void Sprite2D_Eff::AddDistortionAnim(std::shared_ptr<SE_DistortionAnim> effect)
{
    // Keeping null out of the list lets the loops over it call each entry without a check.
    if (!effect)
        return;
    distortionList.push_back(std::move(effect));
    hasDistortionList = true;
}

void Sprite2D_Eff::AddParticles(std::shared_ptr<SE_ParticleAnim> emitter)
{
    if (!emitter)
        return;
    // Turns an offset relative to the sprite into a world position: origin (100, 50) and offset
    // (10, 5) give (110, 55). It has to come before the push_back, since the move leaves emitter
    // null.
    emitter->MoveBy(origin);
    particles.push_back(std::move(emitter));
    hasParticles = true;
}

void Sprite2D_Eff::SetMouseDistortion(std::shared_ptr<SE_DistortionMouse> effect)
{
    // The links are plain pointers that do not keep the effect alive, so they are cleared before
    // the slot lets go of the old one. The new effect is not linked until LinkDistortions is
    // called; passing null just removes the old one.
    if (mouseDistortion) {
        for (const auto& listed : distortionList) {
            if (listed->linked == mouseDistortion.get()) {
                listed->linked = nullptr;
                listed->hasLinked = false;
            }
        }
    }
    mouseDistortion = std::move(effect);
    hasMouseDistortion = mouseDistortion != nullptr;
}

void Sprite2D_Eff::SetAlphaAnim(std::shared_ptr<SE_AlphaAnim> effect)
{
    // As in the other single-slot setters below, a new effect replaces the former one, null
    // empties the slot, and the flag follows the pointer.
    alphaAnim = std::move(effect);
    hasAlphaAnim = alphaAnim != nullptr;
}

void Sprite2D_Eff::SetPosAlphaScale(std::shared_ptr<SE_PosAlphaScale> effect)
{
    posAlphaScale = std::move(effect);
    hasPosAlphaScale = posAlphaScale != nullptr;
}

void Sprite2D_Eff::SetRotationAnim(std::shared_ptr<SE_RotationAnim> effect)
{
    rotationAnim = std::move(effect);
    hasRotationAnim = rotationAnim != nullptr;
}

void Sprite2D_Eff::SetRotationMouse(std::shared_ptr<SE_RotationMouse> effect)
{
    rotationMouse = std::move(effect);
    hasRotationMouse = rotationMouse != nullptr;
}

void Sprite2D_Eff::SetScaleAnim(std::shared_ptr<SE_ScaleAnim> effect)
{
    scaleAnim = std::move(effect);
    hasScaleAnim = scaleAnim != nullptr;
}

void Sprite2D_Eff::SetAlphaScale(std::shared_ptr<SE_AlphaScale> effect)
{
    alphaScale = std::move(effect);
    hasAlphaScale = alphaScale != nullptr;
}

void Sprite2D_Eff::SetAlphaMouse(std::shared_ptr<SE_AlphaMouse> effect)
{
    alphaMouse = std::move(effect);
    hasAlphaMouse = alphaMouse != nullptr;
}

void Sprite2D_Eff::SetPositionAnim(std::shared_ptr<SE_PositionAnim> effect)
{
    positionAnim = std::move(effect);
    hasPositionAnim = positionAnim != nullptr;
}

void Sprite2D_Eff::SetFullEffect(std::shared_ptr<SE_Full> effect)
{
    fullEffect = std::move(effect);
    hasFullEffect = fullEffect != nullptr;
}

void Sprite2D_Eff::LinkDistortions()
{
    if (distortionList.empty() || !mouseDistortion)
        return;
    for (const auto& listed : distortionList) {
        // A non-owning pointer; SetMouseDistortion clears it on replacement. A list effect added
        // later stays unlinked until the next call.
        listed->linked = mouseDistortion.get();
        listed->hasLinked = true;
    }
    mouseDistortion->isLinkTarget = true;
}

float Sprite2D_Eff::GetEffectAlpha()
{
    // Values are not combined: with alphaAnim at 0.5 and alphaScale at 0.2 the answer is 0.5, not
    // 0.1. The slots passed over are still advanced by Update.
    if (alphaAnim)
        return alphaAnim->GetAlpha();
    if (posAlphaScale)
        return posAlphaScale->GetAlpha();
    if (alphaScale)
        return alphaScale->GetAlpha();
    if (alphaMouse)
        return alphaMouse->GetAlpha();
    if (fullEffect)
        return fullEffect->GetAlpha();
    return 1.0f;
}

float Sprite2D_Eff::GetEffectAngle()
{
    // posAlphaScale stands between the two rotation slots: it yields to rotationAnim but hides
    // rotationMouse, even when its own angle is 0.
    if (rotationAnim)
        return rotationAnim->GetAngle();
    if (posAlphaScale)
        return posAlphaScale->GetAngle();
    if (rotationMouse)
        return rotationMouse->GetAngle();
    if (fullEffect)
        return fullEffect->GetAngle();
    return 0.0f;
}

FPoint Sprite2D_Eff::GetEffectScale()
{
    // scaleAnim overrides the scale of a combined effect, whose alpha or angle may still be in
    // use.
    if (scaleAnim)
        return scaleAnim->GetScale();
    if (posAlphaScale)
        return posAlphaScale->GetScale();
    if (alphaScale)
        return alphaScale->GetScale();
    if (fullEffect)
        return fullEffect->GetScale();
    return FPoint(1.0f, 1.0f);
}

FPoint Sprite2D_Eff::GetEffectOffset()
{
    // Here the combined effect goes first, so positionAnim is not asked while posAlphaScale is
    // set, even if that answers (0, 0).
    if (posAlphaScale)
        return posAlphaScale->GetOffset();
    if (positionAnim)
        return positionAnim->GetPosition();
    if (fullEffect)
        return fullEffect->GetOffset();
    return FPoint(0.0f, 0.0f);
}

void Sprite2D_Eff::NotifyMouseEnter()
{
    // One receiver per event, in this order. NotifyMouseOutside uses the same chain, so alphaMouse
    // hears both of these events.
    if (mouseDistortion)
        mouseDistortion->OnMouseEnter();
    else if (rotationMouse)
        rotationMouse->OnMouseEnter();
    else if (alphaMouse)
        alphaMouse->OnMouseEnter();
    else if (fullEffect)
        fullEffect->OnMouseEnter();
}

void Sprite2D_Eff::NotifyMouseOutside()
{
    if (mouseDistortion)
        mouseDistortion->OnMouseOutside();
    else if (rotationMouse)
        rotationMouse->OnMouseOutside();
    else if (alphaMouse)
        alphaMouse->OnMouseOutside();
    else if (fullEffect)
        fullEffect->OnMouseOutside();
}

void Sprite2D_Eff::NotifyMousePress()
{
    // alphaMouse has no part in press and leave. A sprite with alphaMouse and fullEffect sends
    // enter to the first and press to the second.
    if (mouseDistortion)
        mouseDistortion->OnMousePress();
    else if (rotationMouse)
        rotationMouse->OnMousePress();
    else if (fullEffect)
        fullEffect->OnMousePress();
}

void Sprite2D_Eff::NotifyMouseLeave()
{
    if (mouseDistortion)
        mouseDistortion->OnMouseLeave();
    else if (rotationMouse)
        rotationMouse->OnMouseLeave();
    else if (fullEffect)
        fullEffect->OnMouseLeave();
}

void Sprite2D_Eff::Update(float dt)
{
    if (isAnimation)
        animation->Update(dt);
    // The size is read again on each pass, so the loop also reaches an effect appended while it
    // runs.
    for (std::size_t i = 0; i < distortionList.size(); ++i)
        distortionList[i]->Update(dt);
    if (mouseDistortion)
        mouseDistortion->Update(dt);
    if (alphaAnim)
        alphaAnim->Update(dt);
    UpdateParticles(dt);
    if (rotationAnim)
        rotationAnim->Update(dt);
    if (rotationMouse)
        rotationMouse->Update(dt);
    if (scaleAnim)
        scaleAnim->Update(dt);
    if (posAlphaScale)
        posAlphaScale->Update(dt);
    if (alphaScale)
        alphaScale->Update(dt);
    if (alphaMouse)
        alphaMouse->Update(dt);
    if (positionAnim)
        positionAnim->Update(dt);
    // Children are updated from here only when there is no fullEffect.
    if (fullEffect)
        fullEffect->Update(dt);
    else
        UpdateChildren(dt);
}

void Sprite2D_Eff::UpdateParticles(float dt)
{
    for (const auto& emitter : particles)
        emitter->Update(dt);
}

void Sprite2D_Eff::Draw()
{
    // Effects may answer outside the range, so 1.3 is drawn as 1.
    alpha = math::Clamp(0.0f, 1.0f, GetEffectAlpha());
    // With rotateParent the angle goes to the parent and the sprite's own angle is left alone.
    if (parent && rotateParent)
        parent->SetAngle(GetEffectAngle());
    else
        SetAngle(GetEffectAngle());
    // Must come before DrawChildren, so the children are drawn with this frame's values.
    ApplyEffectsToChildren();
    const FPoint scale = GetEffectScale();
    scaleX = scale.x;
    scaleY = scale.y;
    // Runs after the effects' alpha, angle and scale are stored, so whatever it copies over them
    // is what gets drawn.
    CopyFromAffector();
    const FPoint offset = GetEffectOffset();
    // The offset replaces the position and is not added to it. Zero counts as no offset: after (5,
    // 0) an answer of (0, 0) leaves the sprite at (5, 0).
    if (offset.x != 0.0f || offset.y != 0.0f)
        position = offset;
    BeginTransform();
    DrawSprite();
    DrawChildren();
    EndTransform();
    // Drawn after EndTransform because emitters already hold world positions; inside it the
    // sprite's transform would be applied to them as well.
    for (const auto& emitter : particles)
        emitter->Draw();
}

void Sprite2D_Eff::ApplyEffectsToChildren()
{
    for (const auto& child : children) {
        FPoint offset(0.0f, 0.0f);
        float childAngle = 0.0f, childAlpha = 1.0f;
        // Without a mouse distortion the neutral values remain and the tests below leave the child
        // untouched. A neutral answer from the effect does the same, so it does not reset a value
        // set earlier.
        if (mouseDistortion) {
            offset = mouseDistortion->GetChildOffset();
            childAngle = mouseDistortion->GetChildAngle();
            childAlpha = mouseDistortion->GetChildAlpha();
        }
        if (offset.x != 0.0f || offset.y != 0.0f)
            child->position = offset;
        if (childAngle != 0.0f)
            child->SetAngle(childAngle);
        if (childAlpha != 1.0f)
            child->alpha = math::Clamp(0.0f, 1.0f, childAlpha);
    }
}

void Sprite2D_Eff::DrawSprite()
{
    if (noImage || !visible)
        return;
    // The grid is used only while a mesh effect is present; otherwise the ordinary drawing serves,
    // even if a grid was made. The image is bound first because the grid draws only its mesh.
    if ((!distortionList.empty() || mouseDistortion) && hasGrid) {
        BindImage();
        grid->Draw();
        return;
    }
    Sprite2D::DrawSprite();
}

bool Sprite2D_Eff::ContainsPoint(const IPoint& point)
{
    if (noImage || !visible)
        return false;
    return Sprite2D::ContainsPoint(point);
}

void Sprite2D_Eff::EnterPressed()
{
    // Also reached when a held pointer comes back over the picture, so an effect can hear several
    // presses for one click. Callers check mouseState first, which keeps it to one per entry.
    NotifyMousePress();
    pressed = true;
    pressedOver = true;
    mouseState = kPressed;
}

bool Sprite2D_Eff::MouseDown(const IPoint& point)
{
    // A repeated press over the picture is still taken, but not reported again. DisplayObject2D is
    // asked only on a miss.
    if (ContainsPoint(point)) {
        if (mouseState != kPressed)
            EnterPressed();
        return true;
    }
    return DisplayObject2D::MouseDown(point);
}

void Sprite2D_Eff::MouseUp(const IPoint& point)
{
    // Releasing over the picture goes from pressed back to over and reports an enter again.
    // Released outside, the state stays as MouseMove left it, while pressed is cleared so that
    // coming back counts as hovering.
    if (pressed && ContainsPoint(point) && mouseState != kOver) {
        NotifyMouseEnter();
        mouseState = kOver;
    }
    pressed = false;
    pressedOver = false;
}

IPoint Sprite2D_Eff::UnturnedPoint(const IPoint& point) const
{
    if (!parent)
        return point;
    // Undoes the parent's world angle plus the sprite's own, turning about the world origin. With
    // a half turn around (100, 100), the point (100, 110) is 10 below, becomes 10 above, and
    // yields (100, 90). A sprite without a parent takes the point unchanged.
    const float turn = parent->GetWorldAngle() + angle;
    const FPoint world = GetWorldOrigin();
    const FPoint back = (FPoint(point) - world).Rotated(-turn);
    const IPoint corner = world.ToIPoint();
    const IPoint local = back.ToIPoint();
    return IPoint(corner.x + local.x, corner.y + local.y);
}

void Sprite2D_Eff::MouseMove(const IPoint& point)
{
    // From here on the turned-back point is used for the hit test, the effects and the children
    // alike.
    const IPoint q = UnturnedPoint(point);
    const bool over = ContainsPoint(q);
    if (over) {
        // The button is still held from a press on this sprite, so coming back resumes the pressed
        // state instead of hovering.
        if (pressed) {
            if (mouseState != kPressed)
                EnterPressed();
        } else if (mouseState != kOver) {
            NotifyMouseEnter();
            mouseState = kOver;
            pressedOver = false;
        }
    } else if (mouseState != kOutside) {
        // Told once, on the move that goes out; pressed is kept, so a drag can return.
        NotifyMouseLeave();
        mouseState = kOutside;
        pressedOver = false;
    }
    // Settles the flag for every path above: true only while held and over the picture.
    pressedOver = over && pressed;
    // Motion is passed on after the state change, so an effect hears enter or leave before the
    // move that caused it.
    if (mouseDistortion)
        mouseDistortion->MouseMove(q);
    else if (rotationMouse)
        rotationMouse->MouseMove(q);
    else if (fullEffect)
        fullEffect->MouseMove(q);
    // Unlike leave, this is repeated on every move outside the picture.
    if (!over)
        NotifyMouseOutside();
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->MouseMove(q);
}
