#pragma once

#include "core/math/FPoint.h"
#include "core/tween/Tween.h"
#include "sprites/SpriteEffects.h"

#include <memory>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch> class xml_node;
}

// Sprite effects that move one property from an initial to an end value
// along an easing curve, each over a tween built playing (it writes its
// value at its start time at once). Angles are radians. The objects hold
// the values their tweens write, so they are never copied or moved.

class AlphaAnimation : public SE_AlphaAnim {
public:
    AlphaAnimation(float init, float end, float time, float duration, float delay, const Tween::EaseFunction& ease,
                   int repeatMode);
    void Update(float dt) override { tween.Update(dt); }
    float GetAlpha() override { return alpha; }

private:
    float alpha;
    Tween::Tween<float> tween;
};

class RotationAnimation : public SE_RotationAnim {
public:
    RotationAnimation(float init, float end, float time, float duration, float delay,
                      const Tween::EaseFunction& ease, int repeatMode);
    void Update(float dt) override { tween.Update(dt); }
    float GetAngle() override { return angle; }

private:
    float angle;
    Tween::Tween<float> tween;
};

class ScaleAnimation : public SE_ScaleAnim {
public:
    ScaleAnimation(const FPoint& init, const FPoint& end, float time, float duration, float delay,
                   const Tween::EaseFunction& ease, int repeatMode);
    void Update(float dt) override { tween.Update(dt); }
    FPoint GetScale() override { return scale; }

private:
    FPoint scale;
    Tween::Tween<FPoint> tween;
};

class PositionAnimation : public SE_PositionAnim {
public:
    PositionAnimation(const FPoint& init, const FPoint& end, float time, float duration, float delay,
                      const Tween::EaseFunction& ease, int repeatMode);
    void Update(float dt) override { tween.Update(dt); }
    FPoint GetPosition() override { return position; }

private:
    FPoint position;
    Tween::Tween<FPoint> tween;
};

// A position along a chain of straight segments run one after another. The
// repeat mode belongs to the whole path: forward restarts every segment and
// adds it again; ping-pong swaps every segment's ends and adds them again in
// the reverse order on the way back. Restarting a segment writes its start,
// and the segments' delays are used up on the first pass.
class PathAnimation : public SE_PositionAnim {
public:
    PathAnimation(const FPoint& start, const FPoint& end, float duration, float delay,
                  const Tween::EaseFunction& ease, int repeatMode);
    // A segment from the end of the last one to the point.
    void AddPoint(const FPoint& point, float duration, float delay, const Tween::EaseFunction& ease);
    void Update(float dt) override;
    FPoint GetPosition() override { return position; }
    std::size_t SegmentCount() const { return segments.size(); }

private:
    FPoint position;
    int repeatMode;
    Tween::TweenGroup group{true};
    std::vector<std::shared_ptr<Tween::Tween<FPoint>>> segments;
    bool reversed = false;
};

// The repeat mode of a "loop" text, matched in lower case: "none" 0,
// "forward" 1, "pingpong" 2; any other text is logged and gives 0.
int ParseLoopMode(const std::string& text);

// The loaders of the effect elements ("AlphaAnim" "alpha", "RotationAnim"
// "rotation", "ScaleAnim" "scale", "PositionAnim" "position" and "path").
std::shared_ptr<AlphaAnimation> LoadAlphaAnimation(const rapidxml::xml_node<char>* element);
std::shared_ptr<RotationAnimation> LoadRotationAnimation(const rapidxml::xml_node<char>* element);
std::shared_ptr<ScaleAnimation> LoadScaleAnimation(const rapidxml::xml_node<char>* element);
std::shared_ptr<PositionAnimation> LoadPositionAnimation(const rapidxml::xml_node<char>* element);
std::shared_ptr<PathAnimation> LoadPathAnimation(const rapidxml::xml_node<char>* element);
