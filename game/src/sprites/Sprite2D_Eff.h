#pragma once

#include "sprites/Sprite2D.h"

#include <memory>
#include <vector>

class SE_AlphaAnim;
class SE_AlphaMouse;
class SE_AlphaScale;
class SE_DistortionAnim;
class SE_DistortionMouse;
class SE_Full;
class SE_ParticleAnim;
class SE_PosAlphaScale;
class SE_PositionAnim;
class SE_RotationAnim;
class SE_RotationMouse;
class SE_ScaleAnim;

// A sprite driven by effects: every frame its alpha, angle and scale are
// those its effects give (1, 0 and (1, 1) without one, whatever was loaded),
// its position moves only to a non-zero effect offset, its picture can be
// drawn through its own distortion grid moved by mesh effects, it tracks the
// pointer (0 outside, 1 over, 2 pressed) and tells one mouse effect of it,
// and it can emit particle effects, which sit at world positions.
//
// Of several effects answering the same value the first present in a fixed
// order answers (GetEffectAlpha and the others below); of several mouse
// effects only the first present is told of enter, press, leave and outside.
class Sprite2D_Eff : public Sprite2D {
public:
    Sprite2D_Eff(const std::string& name, const std::string& textureName, const FPoint& position);
    Sprite2D_Eff(const std::string& name, const std::string& textureName, const FPoint& position,
                 const rapidxml::xml_node<char>* animationElement);
    ~Sprite2D_Eff() override;

    void Draw() override;
    void Update(float dt) override;
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    // The own picture only: false without one or when hidden.
    bool ContainsPoint(const IPoint& point) override;
    IRect GetLocalRect() const override;
    // The origin again from the tree, and the picture's rectangle.
    void RefreshSelf() override;
    std::shared_ptr<Distortion> GetDistortion() const override;
    void DrawSprite() override;

    // Tells the mesh and mouse effects where the picture's corner now is.
    void SetOrigin(const FPoint& worldOrigin);
    // Makes the grid once, from the "cells_w" and "cells_h" of the first
    // element asked (6 each by default; 0 derives one count from the
    // picture's aspect, at least 2).
    void CreateGrid(const rapidxml::xml_node<char>* element);

    void AddDistortionAnim(std::shared_ptr<SE_DistortionAnim> effect);
    // Moves the emitter by the origin and starts it there.
    void AddParticles(std::shared_ptr<SE_ParticleAnim> emitter);
    // A new mouse distortion replaces the old one; list effects linked to
    // the old one lose that link.
    void SetMouseDistortion(std::shared_ptr<SE_DistortionMouse> effect);
    void SetAlphaAnim(std::shared_ptr<SE_AlphaAnim> effect);
    void SetPosAlphaScale(std::shared_ptr<SE_PosAlphaScale> effect);
    void SetRotationAnim(std::shared_ptr<SE_RotationAnim> effect);
    void SetRotationMouse(std::shared_ptr<SE_RotationMouse> effect);
    void SetScaleAnim(std::shared_ptr<SE_ScaleAnim> effect);
    void SetAlphaScale(std::shared_ptr<SE_AlphaScale> effect);
    void SetAlphaMouse(std::shared_ptr<SE_AlphaMouse> effect);
    void SetPositionAnim(std::shared_ptr<SE_PositionAnim> effect);
    void SetFullEffect(std::shared_ptr<SE_Full> effect);
    // Links every list distortion present now to the mouse distortion.
    void LinkDistortions();

    float GetEffectAlpha();
    float GetEffectAngle();
    FPoint GetEffectScale();
    FPoint GetEffectOffset();

    void NotifyMouseEnter();
    void NotifyMouseOutside();
    void NotifyMousePress();
    void NotifyMouseLeave();

    enum MouseState { kOutside = 0, kOver = 1, kPressed = 2 };
    int mouseState = kOutside;
    bool pressed = false;
    bool pressedOver = false;
    FPoint origin;
    IRect imageRect;
    std::shared_ptr<Distortion> grid;
    std::vector<std::shared_ptr<SE_DistortionAnim>> distortionList;
    std::shared_ptr<SE_DistortionMouse> mouseDistortion;
    std::vector<std::shared_ptr<SE_ParticleAnim>> particles;
    std::shared_ptr<SE_AlphaAnim> alphaAnim;
    std::shared_ptr<SE_PosAlphaScale> posAlphaScale;
    std::shared_ptr<SE_RotationAnim> rotationAnim;
    std::shared_ptr<SE_RotationMouse> rotationMouse;
    std::shared_ptr<SE_ScaleAnim> scaleAnim;
    std::shared_ptr<SE_AlphaScale> alphaScale;
    std::shared_ptr<SE_AlphaMouse> alphaMouse;
    std::shared_ptr<SE_PositionAnim> positionAnim;
    std::shared_ptr<SE_Full> fullEffect;
    bool hasDistortionList = false, hasAlphaAnim = false, hasPosAlphaScale = false, hasParticles = false;
    bool hasRotationAnim = false, hasRotationMouse = false, hasMouseDistortion = false, hasScaleAnim = false;
    bool hasAlphaScale = false, hasAlphaMouse = false, hasPositionAnim = false, hasFullEffect = false;
    bool hasGrid = false;

private:
    void TakeImageRect();
    void ApplyEffectsToChildren();
    void UpdateParticles(float dt);
    // The pointer turned back into the sprite's own frame.
    IPoint UnturnedPoint(const IPoint& point) const;
    void EnterPressed();
};
