#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>

class Distortion;
class ParticleEffect;
namespace rapidxml {
template <class Ch> class xml_node;
}

// The families of effects a Sprite2D_Eff drives its picture with. The sprite
// holds each effect by shared pointer, updates it once a frame and reads its
// values when it draws. The mouse notifications are the sprite's: enter (the
// pointer comes over it), press, leave (the pointer moves off it) and
// outside (every move while the pointer is not over it). Origins are the
// world position of the sprite's picture corner.

// Moves, colours or re-maps the vertices of the sprite's distortion grid.
// Update runs the per-vertex passes the flags ask for, columns in the outer
// loop, rows inside; a linked mouse distortion's position pass runs right
// after this effect's for the same vertex.
class SE_DistortionAnim {
public:
    SE_DistortionAnim(std::shared_ptr<Distortion> grid, const FPoint& origin);
    virtual ~SE_DistortionAnim();
    SE_DistortionAnim(const SE_DistortionAnim&) = delete;
    SE_DistortionAnim& operator=(const SE_DistortionAnim&) = delete;

    virtual void Update(float dt);
    virtual void UpdateVertexPosition(float dt, int column, int row);
    virtual void UpdateVertexColor(float dt, int column, int row);
    virtual void UpdateVertexUV(float dt, int column, int row);
    virtual void DrawVertexDots();
    virtual void SetPosition(const FPoint& newOrigin);

    // The per-vertex passes; clears the one-shot flags afterwards.
    void UpdateVertices(float dt);

    int columns = 0, rows = 0;  // the grid's vertex counts
    std::shared_ptr<Distortion> grid;
    SE_DistortionAnim* linked = nullptr;  // the sprite's mouse distortion; not owned
    bool hasLinked = false;
    bool animatePosition = false, animateColor = false, animateUV = false;
    bool forcePosition = false, forceColor = false;  // run once at the next Update
    bool isLinkTarget = false;  // list effects call this one's position pass
    FPoint origin;
    float time = 0.0f;
};

// A mesh distortion driven by the pointer; it may also steer the sprite's
// children (offset, angle, alpha; neutral by default).
class SE_DistortionMouse : public SE_DistortionAnim {
public:
    using SE_DistortionAnim::SE_DistortionAnim;

    virtual void MouseMove(const IPoint& point);
    virtual void OnMouseLeave();
    virtual void OnMousePress();
    virtual void OnMouseEnter();
    virtual void OnMouseOutside();
    virtual float GetChildAngle();
    virtual FPoint GetChildOffset();
    virtual float GetChildAlpha();
};

class SE_AlphaAnim {
public:
    virtual ~SE_AlphaAnim();
    virtual void Update(float dt) = 0;
    virtual float GetAlpha() = 0;
};

class SE_AlphaMouse : public SE_AlphaAnim {
public:
    virtual void OnMouseEnter();
    virtual void OnMouseOutside();
};

class SE_RotationAnim {
public:
    virtual ~SE_RotationAnim();
    virtual void Update(float dt);
    virtual float GetAngle();  // radians
};

class SE_RotationMouse : public SE_RotationAnim {
public:
    virtual void MouseMove(const IPoint& point);
    virtual void OnMouseLeave();
    virtual void OnMousePress();
    virtual void OnMouseEnter();
    virtual void OnMouseOutside();

    FPoint origin;  // written by the sprite
};

class SE_ScaleAnim {
public:
    virtual ~SE_ScaleAnim();
    virtual void Update(float dt);
    virtual FPoint GetScale();
};

class SE_AlphaScale {
public:
    virtual ~SE_AlphaScale();
    virtual void Update(float dt);
    virtual float GetAlpha();
    virtual FPoint GetScale();
};

class SE_PosAlphaScale {
public:
    virtual ~SE_PosAlphaScale();
    virtual void Update(float dt);
    virtual float GetAlpha();
    virtual FPoint GetScale();
    virtual FPoint GetOffset();
    virtual float GetAngle();
};

class SE_PositionAnim {
public:
    virtual ~SE_PositionAnim();
    virtual void Update(float dt) = 0;
    virtual FPoint GetPosition() = 0;
};

// Drives the whole sprite (alpha, scale, offset, angle) and takes the
// pointer; a sprite with one does not update its children.
class SE_Full {
public:
    virtual ~SE_Full();
    virtual void Update(float dt);
    virtual float GetAlpha();
    virtual FPoint GetScale();
    virtual FPoint GetOffset();
    virtual float GetAngle();
    virtual void MouseMove(const IPoint& point);
    virtual void OnMouseLeave();
    virtual void OnMousePress();
    virtual void OnMouseEnter();
    virtual void OnMouseOutside();

    FPoint origin;  // written by the sprite
};

// A particle emitter: starts the named effect at its offset and, with a
// delay, starts a new one every time more than the delay has passed. An
// unknown effect name is logged by the effect library and starts nothing.
class SE_ParticleAnim : public EffectsContainer {
public:
    // Attributes "name", "x", "y" and "delay".
    explicit SE_ParticleAnim(const rapidxml::xml_node<char>* element);
    SE_ParticleAnim(const std::string& name, const FPoint& offset, float delay);
    ~SE_ParticleAnim() override;

    // Moves the emitter (its running effect and its offset) by the vector
    // and starts the running effect again there.
    void MoveBy(const FPoint& shift);
    // Counts the time and starts a new effect when the delay has passed.
    void Update(float dt);

    ParticleEffect* effect = nullptr;  // the effect started last; valid while IsAlive
    FPoint offset;
    std::string effectName;
    float delay = 0.0f;    // restart period in seconds; 0 runs once
    float elapsed = 0.0f;  // since the last (re)start
    bool repeats = false;

private:
    void Start();
};
