/*
 * Holds the shared behaviour of the sprite effects: neutral defaults for derived effects to
 * override, the vertex walk of the mesh effects and the emitter of particles. The neutral answers
 * (alpha 1, scale 1, angle and offset 0) leave a sprite's look unchanged. A mesh effect visits
 * each grid vertex per update and lets a linked mouse distortion move the same vertex after it. An
 * emitter starts its effect on construction, can be shifted afterwards, and starts it again after
 * each delay if one is set.
 */
#include "sprites/SpriteEffects.h"

#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"
#include "scene/particles/ParticleEffect.h"

SE_DistortionAnim::SE_DistortionAnim(std::shared_ptr<Distortion> grid_, const FPoint& origin_)
    : grid(std::move(grid_)), origin(origin_)
{
    // Without a grid both counts keep their initial values.
    if (grid) {
        columns = grid->GetColumns();
        rows = grid->GetRows();
    }
}

SE_DistortionAnim::~SE_DistortionAnim() = default;

void SE_DistortionAnim::Update(float dt)
{
    UpdateVertices(dt);
}

void SE_DistortionAnim::UpdateVertices(float dt)
{
    // The force flags ask for a single pass even when the animation of that part is off.
    const bool positions = animatePosition || forcePosition;
    const bool colours = animateColor || forceColor;
    // Tested once before the loops; the linked effect takes part only if it animates positions
    // itself.
    const bool linkedPositions = hasLinked && linked && linked->animatePosition;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            if (positions) {
                UpdateVertexPosition(dt, column, row);
                // Comes after the own update of the same vertex, so the linked effect works on the
                // position just written. It is skipped when this effect does not move positions.
                if (linkedPositions)
                    linked->UpdateVertexPosition(dt, column, row);
            }
            if (colours)
                UpdateVertexColor(dt, column, row);
            if (animateUV)
                UpdateVertexUV(dt, column, row);
        }
    }
    // Cleared after the whole walk, so a forced pass reaches all vertices and then ends.
    forcePosition = false;
    forceColor = false;
}

// Empty hooks: a derived effect overrides those whose flags it turns on.
void SE_DistortionAnim::UpdateVertexPosition(float, int, int) {}

void SE_DistortionAnim::UpdateVertexColor(float, int, int) {}

void SE_DistortionAnim::UpdateVertexUV(float, int, int) {}

void SE_DistortionAnim::DrawVertexDots() {}

void SE_DistortionAnim::SetPosition(const FPoint& newOrigin)
{
    origin = newOrigin;
}

void SE_DistortionMouse::MouseMove(const IPoint&) {}
void SE_DistortionMouse::OnMouseLeave() {}
void SE_DistortionMouse::OnMousePress() {}
void SE_DistortionMouse::OnMouseEnter() {}
void SE_DistortionMouse::OnMouseOutside() {}

float SE_DistortionMouse::GetChildAngle()
{
    // This and the two answers below are the values that Sprite2D_Eff takes as leaving a child
    // alone.
    return 0.0f;
}

FPoint SE_DistortionMouse::GetChildOffset()
{
    return FPoint(0.0f, 0.0f);
}

float SE_DistortionMouse::GetChildAlpha()
{
    return 1.0f;
}

SE_AlphaAnim::~SE_AlphaAnim() = default;

void SE_AlphaMouse::OnMouseEnter() {}
void SE_AlphaMouse::OnMouseOutside() {}

SE_RotationAnim::~SE_RotationAnim() = default;
void SE_RotationAnim::Update(float) {}

float SE_RotationAnim::GetAngle()
{
    return 0.0f;
}

void SE_RotationMouse::MouseMove(const IPoint&) {}
void SE_RotationMouse::OnMouseLeave() {}
void SE_RotationMouse::OnMousePress() {}
void SE_RotationMouse::OnMouseEnter() {}
void SE_RotationMouse::OnMouseOutside() {}

SE_ScaleAnim::~SE_ScaleAnim() = default;
void SE_ScaleAnim::Update(float) {}

FPoint SE_ScaleAnim::GetScale()
{
    return FPoint(1.0f, 1.0f);
}

SE_AlphaScale::~SE_AlphaScale() = default;
void SE_AlphaScale::Update(float) {}

float SE_AlphaScale::GetAlpha()
{
    return 1.0f;
}

FPoint SE_AlphaScale::GetScale()
{
    return FPoint(1.0f, 1.0f);
}

SE_PosAlphaScale::~SE_PosAlphaScale() = default;
void SE_PosAlphaScale::Update(float) {}

float SE_PosAlphaScale::GetAlpha()
{
    return 1.0f;
}

FPoint SE_PosAlphaScale::GetScale()
{
    return FPoint(1.0f, 1.0f);
}

FPoint SE_PosAlphaScale::GetOffset()
{
    return FPoint(0.0f, 0.0f);
}

float SE_PosAlphaScale::GetAngle()
{
    return 0.0f;
}

SE_PositionAnim::~SE_PositionAnim() = default;

SE_Full::~SE_Full() = default;
void SE_Full::Update(float) {}

float SE_Full::GetAlpha()
{
    return 1.0f;
}

FPoint SE_Full::GetScale()
{
    return FPoint(1.0f, 1.0f);
}

FPoint SE_Full::GetOffset()
{
    return FPoint(0.0f, 0.0f);
}

float SE_Full::GetAngle()
{
    return 0.0f;
}

void SE_Full::MouseMove(const IPoint&) {}
void SE_Full::OnMouseLeave() {}
void SE_Full::OnMousePress() {}
void SE_Full::OnMouseEnter() {}
void SE_Full::OnMouseOutside() {}

SE_ParticleAnim::SE_ParticleAnim(const rapidxml::xml_node<char>* element)
    : SE_ParticleAnim(Xml::ReadStringOr(element, "name", ""),
                      FPoint(Xml::ReadFloatOr(element, "x", 0.0f), Xml::ReadFloatOr(element, "y", 0.0f)),
                      Xml::ReadFloatOr(element, "delay", 0.0f))
{
}

// A delay of 0 turns repetition off; any other value turns it on.
SE_ParticleAnim::SE_ParticleAnim(const std::string& name, const FPoint& offset_, float delay_)
    : offset(offset_), effectName(name), delay(delay_), repeats(delay_ != 0.0f)
{
    Start();
}

SE_ParticleAnim::~SE_ParticleAnim() = default;

void SE_ParticleAnim::Start()
{
    // Each start takes a new effect, and MoveBy then shifts only this latest one. The result may
    // be null and is tested before use.
    effect = AddEffect(effectName);
    if (effect)
        effect->SetPos(offset);
}

void SE_ParticleAnim::MoveBy(const FPoint& shift)
{
    // Stored even if no effect is running, so that the next Start uses the shifted place.
    offset = offset + shift;
    // The effect can end on its own, so it is checked before its position is read. The shift is
    // added to where it is now, and the reset makes it begin again from there.
    if (effect && IsAlive(effect)) {
        effect->SetPos(FPoint(effect->x, effect->y) + shift);
        effect->Reset();
    }
}

void SE_ParticleAnim::Update(float dt)
{
    if (!repeats)
        return;
    elapsed += dt;
    // Strictly greater: with delay 2 and steps of 0.5 the sum reaches 2.0 without a start, and the
    // fifth step, at 2.5, triggers it. The extra 0.5 is dropped. A negative delay starts an effect
    // on every update.
    if (elapsed > delay) {
        elapsed = 0.0f;
        Start();
        if (effect)
            effect->Reset();
    }
}
