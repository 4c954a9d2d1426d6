#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"

#include <array>
#include <string>
#include <vector>

class VertexBufferIndexed;
namespace Render {
class Texture;
}

// A soft air bubble: its size class's picture drawn as a triangle fan whose
// rim is bent by a closed spline through eight control points. It plays an
// appearance animation when it becomes active (the controls spring from a
// start shape through a decaying wobble to the rest shape), breathes, and is
// dented by pushes the same way; the picture's highlight is turned to face a
// fixed light point. Offsets and rim points are in texture units (the
// picture is 1 x 1).
//
// Size classes: 0 big (32 rim vertices), 1 average (16), 2 small (16),
// 3 little (8). Types: 0 rises from one unit below, 1 from a tilted stretch,
// 2 from a small drop, 3 (around a dropped coin, shell or star) rests from
// the start, is alpha blended and never moves by itself; the others are
// drawn additively. States: 0 new, 1 active, 2 finished (final).
//
// Owners hold the concrete class (Bubble2D, Bubble3D).
class Bubble {
public:
    static constexpr int kControls = 8;

    Bubble(int size, float sizeMultiplier, float appearanceAngle, int textureType, int type);
    // A bubble kept for a later Reset of the same size class and texture
    // variant: its picture is fetched and its storage made, without random
    // draws; it draws nothing until that Reset.
    Bubble(int size, int textureType);
    Bubble(const Bubble&) = delete;
    // Makes the bubble new again as the constructor does (the same random
    // draws), reusing its storage and, when unchanged, its picture.
    void Reset(int size, float sizeMultiplier, float appearanceAngle, int textureType, int type);
    Bubble& operator=(const Bubble&) = delete;

    virtual void Update(float dt);
    // Centred on the current transform's origin.
    virtual void Draw();
    // Radians the highlight is turned by; 0 for the base.
    virtual float GetTilt() { return 0.0f; }
    virtual void StartAppearance();
    // One step of an active bubble; the base updates the shape.
    virtual void Step(float dt);
    virtual void EndAppearance() {}

    // False for 0, for the current state and for any state once finished;
    // entering 1 starts the appearance, leaving it ends it.
    bool SetState(int newState);
    // Opacity multiplier, kept within 0..1.
    void SetAlpha(float value);
    void SetScale(float value) { scale = value; }
    // Dents the rim away from the side the push comes from (push: from the
    // pusher to the centre, in pixels; nothing from pushRadius on).
    void Poke(const FPoint& push);

    int GetState() const { return state; }
    int GetSize() const { return size; }
    int GetType() const { return type; }
    float GetScale() const { return scale; }
    float GetTextureWidth() const { return textureWidth; }
    float GetAge() const { return age; }
    float GetAppear() const { return appear; }
    float GetShapeProgress() const { return shapeProgress; }
    Render::Texture* GetTexture() const { return texture; }
    int GetRimCount() const { return n; }
    // Rim vertex k's offset from its round place; the centre's offset.
    const FPoint& GetRimOffset(int k) const { return rim[std::size_t(k)].offset; }
    const FPoint& GetRimUV(int k) const { return rim[std::size_t(k)].uv; }
    const FPoint& GetCentreOffset() const { return centreOffset; }
    const FPoint& GetDrawUV(int k) const { return drawUV[std::size_t(k)]; }
    const FPoint& GetRestShape(int i) const { return restShape[std::size_t(i)]; }

    // The picture of a size class and texture variant ("BubbleLittle",
    // "BubbleBigBright", ...); empty for an unknown class or variant.
    static std::string TextureName(int size, int textureType);
    // The shared fan of a size class (rim vertices and the centre, last),
    // made for the current device on first need.
    static VertexBufferIndexed& SharedBuffer(int size);

protected:
    ~Bubble() = default;

    // Turns the highlight towards the light point seen from the screen point.
    float TiltTowardsLight(const FPoint& screenCentre) const;

    const FPoint lightPoint{0.0f, 600.0f};
    const float pushRadius = 100.0f;

private:
    struct RimPoint {
        FPoint uv;
        FPoint offset;
    };

    // The keys of one shape curve, held in place (at most eight).
    struct CurveKeys {
        std::array<FPoint, 8> points;
        int count = 0;
        void Add(const FPoint& point) { points[std::size_t(count++)] = point; }
    };
    using ShapeKeys = std::array<CurveKeys, kControls + 1>;

    void LoadTexture();
    // The nine shape curves through the given keys (each open).
    void SetShapeCurves(const ShapeKeys& keys);
    // Keys from a start point settling on rest with a shrinking swing,
    // added after those already there.
    static void AddSettlingKeys(CurveKeys& keys, const FPoint& start, const FPoint& rest);
    FPoint ControlOffset(int i) const { return rim[std::size_t(i * n / kControls)].offset; }
    void UpdateHighlight(float dt);

    int type = 0;
    float appearanceAngle = 0.0f;
    int size = 0;
    int textureType = -1;
    const float rimRadius = 0.484375f;
    const float lightAngle = 3.0f * 3.14159265f / 4.0f;
    const float wobbleRate = 1.25f;  // breathing cycles a second
    float appear = 0.0f;
    int n = 0;
    Render::Texture* texture = nullptr;  // owned by the resource manager
    float textureWidth = 0.0f;           // the bubble's size in both directions, pixels
    float scale = 1.0f;
    FPoint centreUV{0.5f, 0.5f};
    FPoint centreOffset;
    std::vector<RimPoint> rim;
    SplinePath<FPoint> rimCurve;
    std::array<FPoint, kControls> restShape;
    float age = 0.0f;
    std::array<SplinePath<FPoint>, kControls + 1> shapeCurves;
    float shapeProgress = 0.0f;
    float lastShapeProgress = -1.0f;
    std::vector<FPoint> drawUV;
    float alpha = 1.0f;
    int state = 0;
    float lastTilt = 0.0f;
};
