#pragma once

#include "core/math/IRect.h"
#include "sprites/SpriteEffects.h"

#include <memory>
#include <vector>

// A vertical chain of bones up the middle of a sprite, one a grid row: a
// horizontal stroke of the pointer near a bone bends the chain there, the
// bones above follow, the one below bends half as far, every bone eases
// towards its new angle and then drifts slowly back upright (pi / 2). A bone
// is placed in bone units: bone i rests at (0, i).
class BoneSystem {
public:
    struct Bone {
        FPoint rest;
        FPoint position;
        float angle;
        float leftLimit, rightLimit;  // radians either side of upright
        float change = 0.0f;          // delta
        float progress = 0.0f;
        float speed = 0.0f;
        bool settled = true;
        bool idle = true;
        bool fixed = false;
    };

    BoneSystem(const IRect& rect, const FPoint& origin);

    // A bone above the others with its limits in degrees (held to [0, 90]);
    // every bone goes back to its rest place.
    void AddBone(float leftDegrees, float rightDegrees);
    void Update(float dt);
    // Bends the settled bone whose test point lies nearest the pointer
    // (bones 2 up; nothing with two bones or fewer).
    void MouseMove(const IPoint& cursor, const FPoint& force);
    void Bend(int index, const IPoint& cursor, const FPoint& force);
    // The angle within the bone's limits (settled at a limit); the bone and
    // every bone above it turn about the bone below by the change.
    void SetBoneAngle(int index, float angle);
    // The direction from the bone below; upright for bone 0 and outside the chain.
    float GetBoneAngle(int index) const;
    // From the last bone down to this one, each eases towards the angle.
    void SetTarget(int index, float angle);
    // This bone eases half the way to the angle.
    void SetHalfTarget(int index, float angle);

    std::vector<Bone> bones;
    int halfWidth;
    int height;
    FPoint origin;
    bool cursorOver = false;

private:
    void Aim(Bone& bone, float change);
};

class SEDM_Plant : public SE_DistortionMouse {
public:
    // "vector_x" (1), "vector_y" (0): the stroke's weights, made of length 1;
    // "firstAngle" (10 degrees), "nextAngleMul" (2 degrees a bone),
    // "nextAngleLimLeft", "nextAngleLimRight" (15 degrees): bone i may bend
    // firstAngle + min(i x nextAngleMul, cap) either way.
    // The chain spans the grid's rectangle.
    SEDM_Plant(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    // At rest a vertex lies column pixels right of its grid place.
    void UpdateVertexPosition(float dt, int column, int row) override;
    // The bones as red dots joined by faint red lines.
    void DrawVertexDots() override;
    void MouseMove(const IPoint& point) override;
    void OnMouseEnter() override;
    void OnMouseOutside() override;
    void SetPosition(const FPoint& newOrigin) override;

    FPoint weights;
    bool hovered = false;
    IPoint last{-1, -1};
    std::shared_ptr<BoneSystem> system;
};
