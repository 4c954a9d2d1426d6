#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "sprites/DistortionAnimations.h"

#include <string>

// Moving underwater light: a tiling caustics picture scrolled across a
// sprite's grid and faded out towards its borders (SEDA_Caustics, which
// also bends the grid as SEDA_Distort does), a shimmer written into the
// grid's vertex colours from two sine waves over world coordinates, so that
// neighbouring sprites show one pattern (SEDA_CausticsOver), and a light ray
// that starts in a band, fades in and out, widens and narrows, drifts and
// points away from a sun point, then starts again elsewhere
// (SEPAS_CausticRay).

class SEDA_Caustics : public SEDA_Distort {
public:
    // The corners of SEDA_Distort, "scrollSpeed" (0), "scrollX" (0),
    // "scrollY" (1), "texScaleX", "texScaleY" (1 repeat each), "color"
    // ("#FFFFFF"), "alpha" (1). A zero scroll direction scrolls nothing.
    SEDA_Caustics(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    // Corners and colours on the first update; texture coordinates on every one.
    void Update(float dt) override;
    void UpdateVertexColor(float dt, int column, int row) override;
    void UpdateVertexUV(float dt, int column, int row) override;

    float scrollSpeed;
    FPoint direction;
    float texScaleX, texScaleY;
    Color color;
    float alpha;
    float scroll = 0.0f;  // the phase in [0, 1]
};

class SEDA_CausticsOver : public SE_DistortionAnim {
public:
    enum Style { kAlpha = 0, kAdd = 1, kAlphaShine = 2, kAddShine = 3, kCaustics = 4 };

    // "add_mode" ("add"; "alpha", "alpha_shine", "add_shine", "caustics";
    // other texts "add"), "speed" (1), "dx" (1), "dy" (1), "intensity" (2),
    // "multiplier" (0.25), "shift_x" (0.01), "shift_y" (0.04).
    SEDA_CausticsOver(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    SEDA_CausticsOver(std::shared_ptr<Distortion> grid, const FPoint& origin, const std::string& style, float speed,
                      float dx, float dy, float intensity, float multiplier, float shiftX, float shiftY);
    void Update(float dt) override;
    void UpdateVertexColor(float dt, int column, int row) override;
    // The brightness at a vertex, (intensity + two sines) x multiplier.
    float Brightness(int column, int row) const;

    static int StyleByName(const std::string& name);

    int style;
    float speed, dx, dy, intensity, multiplier, shiftX, shiftY;
    IRect rect;  // the grid's rectangle when the effect was made
};

class SEPAS_CausticRay : public SE_PosAlphaScale {
public:
    // "minAlpha" "maxAlpha" (0, 1), "minLife" "maxLife" (0, 1 second),
    // "speed" (25 pixels a second), "minW" "maxW" (1, 3), "minH" "maxH"
    // (25, 35), "xStart" "xEnd" (0, 1024), "yStart" "yEnd" (736, 768),
    // "sun_x" "sun_y" (512, 768).
    explicit SEPAS_CausticRay(const rapidxml::xml_node<char>* element);
    // Counts the delay down (in shares of the life), then runs the ray and
    // starts a new one when its life ends.
    void Update(float dt) override;
    float GetAlpha() override { return alpha; }
    FPoint GetScale() override { return FPoint(xScale, heightScale); }
    FPoint GetOffset() override { return position; }
    float GetAngle() override { return angle; }

    // A new ray, with its random values drawn in the order alpha, delay,
    // life, y, x, width, height and the two path bends.
    void StartRay();

    float minAlpha, maxAlpha, minLife, maxLife, speed, minW, maxW, minH, maxH;
    float xStart, xEnd, yStart, yEnd;
    FPoint sun;
    float progress = 0.0f;
    float delay = 0.0f;
    float life = 0.0f;
    FPoint position;
    float widthScale = 0.0f, heightScale = 0.0f;
    float alpha = 0.0f, xScale = 0.0f, angle = 0.0f;
    SplinePath<FPoint> alphaEnvelope, drift, widthEnvelope;
};
