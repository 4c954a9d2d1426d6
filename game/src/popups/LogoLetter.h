#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <rapidxml/rapidxml.hpp>

namespace Render {
class Texture;
}

// One letter of the promo logo: it waits its pause, flies in inside a big
// bubble along its appearance path while growing and swinging (state 1),
// lands with a wobble (2), rests on the wave (3), and can be squeezed (4).
// Its pictures: the front, and optionally a back (behind everything) and a
// base (drawn into the water strip).
class LogoLetter {
public:
    enum State { kAppearing = 1, kLanding = 2, kResting = 3, kSqueezing = 4 };
    enum DrawMode { kDrawBack = 1, kDrawBase = 2, kDrawFront = 3 };

    // What every letter of the logo is drawn with.
    struct Look {
        float waveTime = 0.0f;
        Render::Texture* bigBubble = nullptr;  // "#BubbleBigAlpha"; null draws no bubble
        bool hiddenObject = false;             // letters are drawn at 0.8 of their size
    };

    LogoLetter();

    // Reads a "literal" element. Without "spline_appear" the letter flies in
    // from startEffect through startEffect2; without "spline_size" its size
    // curve is flat 0. A front texture that cannot be found is logged.
    void Load(const rapidxml::xml_node<char>* element, const FPoint& startEffect, const FPoint& startEffect2);
    // State 1 with its clock at minus its pause, then an update by 0.
    void Restart();
    // The state machine by dt seconds.
    void Update(float dt);
    // State 4 for duration seconds, down to scale at its middle.
    void Squeeze(float duration, float scale);
    // One of its pictures (DrawMode) in place, with its big bubble over it.
    void Draw(int mode, const Look& look) const;

    int GetState() const { return state; }
    int GetNum() const { return num; }
    float GetAppear() const { return appear; }
    float GetClock() const { return t; }
    bool HasBase() const { return base != nullptr; }

private:
    struct Pose {
        FPoint position;
        float angle = 0.0f;  // degrees
        float alpha = 1.0f;
        FPoint size{1.0f, 1.0f};
    };

    Pose CurrentPose(float waveTime, bool hiddenObject) const;
    void UpdateAppearing(float dt);
    void DrawPicture(int mode) const;
    void DrawBigBubble(Render::Texture& bubble, float alpha) const;

    int state = kAppearing;
    Render::Texture* base = nullptr;
    Render::Texture* front = nullptr;
    Render::Texture* back = nullptr;
    IPoint basePos;
    IPoint frontPos;
    IPoint backPos;
    IRect frontRect;
    SplinePath<FPoint> appearPath;
    SplinePath<float> sizeCurve;
    SplinePath<float> swingCurve;
    float squeezeDuration = 0.0f;
    float squeezeScale = 1.0f;
    float squeezeTime = 0.0f;
    float appear = 0.0f;
    float pause = 0.0f;
    float timeScale = 0.0f;
    float t = 0.0f;
    bool startAlpha = false;
    int num = 0;
};
