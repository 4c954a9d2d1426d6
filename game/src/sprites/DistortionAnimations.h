#pragma once

#include "sprites/SpriteEffects.h"

#include <vector>

// Effects that move the vertices of a sprite's distortion grid: a travelling
// sine wave that can fade to nothing towards chosen sides (SEDA_Wave), a
// vertical flutter that grows across the sprite with matching shading
// (SEDA_Flag), and a still four-corner distortion with curved sides, worked
// out once (SEDA_Distort). Grid row 0 is the sprite's bottom edge, column 0
// its left edge; cols and rows are the grid's vertex counts.

class SEDA_Wave : public SE_DistortionAnim {
public:
    // "amplitude" (4 pixels), "ferquency" (0.06 radians a second),
    // "wavelength" (0.06: the wave number is 2 pi / wavelength a column or
    // row), "axis" ("XY"; "X", "Y", "YXneg" for none, other texts both),
    // "fadeout" (true), "direction" ("NEGATIVE"; "POSITIVE"), "rootside"
    // ("BOTTOM", or one of the other 14 side names; other texts "BOTTOM"),
    // "randomStart" (true: a random start phase).
    SEDA_Wave(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    // The time goes back to 0 (not by a period) once it passes the period.
    void Update(float dt) override;
    void UpdateVertexPosition(float dt, int column, int row) override;
    void DrawVertexDots() override;
    // The product of the named sides' factors: 0 on a named side, towards
    // (cols - 1) / cols or (rows - 1) / rows on the side across from it.
    float RootFactor(int column, int row) const;

    enum Axis { kAxisX = 1, kAxisY = 2 };
    enum Side { kLeft = 1, kBottom = 2, kRight = 4, kTop = 8 };
    float amplitude;
    float omega;
    float period;
    float waveNumber;
    int axes;
    bool fadeout;
    float sign;
    int rootSides;
    float startPhase;
};

class SEDA_Flag : public SE_DistortionAnim {
public:
    // "dock" ("none"; "left", "right"), "leftAmp" (0), "rightAmp" (1 pixel),
    // "freq" (1 turn a second), "phase" (0 turns across the width), "shadow"
    // (0: the grey of the darkest shading, 0..255).
    SEDA_Flag(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    // The vertices at the current time, then the time moves on.
    void Update(float dt) override;
    // A docked edge column stays in place in shadow grey; other vertices
    // flutter and are shaded with the wave.
    void UpdateVertexPosition(float dt, int column, int row) override;
    void DrawVertexDots() override;

    enum Dock { kNone = 0, kLeftDock = 1, kRightDock = 2 };
    int dock;
    float leftAmp, rightAmp;
    float omega;
    float phase;
    int shadow;
};

class SEDA_Distort : public SE_DistortionAnim {
public:
    // Corners in pixels from the grid rectangle's corner: "px0" "py0" (0, 0)
    // bottom left, "px1" "py1" (50, 0) bottom right, "px2" "py2" (50, 50)
    // top right, "px3" "py3" (0, 50) top left.
    SEDA_Distort(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    // Places the vertices once, at the first update; inert afterwards.
    void Update(float dt) override;
    void UpdateVertexPosition(float dt, int column, int row) override;
    void DrawVertexDots() override;

    // How far from the top corner towards the bottom corner a side's point
    // at the even share g lies, for the bottom corner's angle (capped at a
    // right angle): g at a right angle, g^2 at 0, and always within [0, 1].
    static float SideShare(float g, float cornerAngle);

    FPoint corners[4];
    std::vector<FPoint> bottom, top, left, right;  // edge points by column or row

private:
    void BuildEdges();
};
