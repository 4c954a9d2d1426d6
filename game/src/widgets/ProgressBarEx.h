#pragma once

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Render {
class Texture;
}

// The game's progress bar: a background picture ("bottom"), a fill
// ("progress") drawn in three slices (a left cap, a middle stretched to the
// progress, a right cap) and an optional picture over both ("top"). The
// progress lies in [0, 1]; a new one is set at once or eased to, with an
// optional looped sound ("soundName") that rises while the bar moves and
// fades out as the change ends. It draws an optional diagonal shine over
// the fill and answers pixel hit tests for clickable bars. Not a widget:
// its owner updates and draws it.
class ProgressBarEx {
public:
    // The bar's "x", "y", "soundName" and its children "bottom", "progress"
    // ("w1", "w2", "w3": the slices' widths in the fill picture) and the
    // optional "top", each with "textureId", "x", "y".
    ProgressBarEx(const rapidxml::xml_node<char>* element, float progress, bool smooth, float easeA, float easeB,
                  float duration);
    ~ProgressBarEx();
    ProgressBarEx(const ProgressBarEx&) = delete;
    ProgressBarEx& operator=(const ProgressBarEx&) = delete;

    // p clamped to [0, 1]; a change of 0.001 or less is ignored. A jump when
    // now, when the bar is not smooth or when changes take no time; else an
    // eased change from what is shown.
    void SetProgress(float p, bool now);
    // The displayed progress clamped to [0, 1].
    float GetProgress() const;
    float GetTargetProgress() const { return targetProgress; }
    float GetFillWidth() const { return w2; }
    // A change runs; always true for a bar without smoothing.
    bool IsChanging() const;
    bool IsIncreasing() const { return targetProgress > startProgress; }
    // Where the middle slice starts: its y is the fill's offset alone.
    FPoint GetFillStart() const;
    FPoint GetPosition() const { return position; }
    // The background picture; null without one.
    Render::Texture* GetBottom() const { return bottom; }
    void SetPosition(float x, float y);

    // The change step and the loop sound (only with playSound); true while a change runs.
    bool Update(float dt, bool playSound);
    // A shine strictly between 0 and 1 sweeps a diagonal shine over the fill.
    void Draw(const FPoint& offset, const Color& colour, const float& shine);
    // An opaque pixel of the background or of the top picture.
    bool HitTest(const IPoint& point, const FPoint& offset) const;
    // The x fraction of the background's width under the point; -1 off the pictures.
    float ValueAtPoint(const IPoint& point, const FPoint& offset) const;

    int GetSoundHandle() const { return soundHandle; }
    float GetSoundVolume() const { return soundVolume; }
    const std::string& GetSoundName() const { return soundName; }

private:
    void StopSound();
    bool OpaqueAt(Render::Texture* picture, const FPoint& corner, const IPoint& point) const;

    std::string soundName;
    int soundHandle = -1;
    float soundVolume = 0.0f;
    float targetProgress;
    float displayedProgress;
    bool smooth;
    float easeA, easeB;
    float duration;  // seconds per change
    float elapsed = 0.0f;
    float startProgress;
    FPoint position;
    Render::Texture* top = nullptr;  // the resource manager's pictures
    FPoint topOffset;
    Render::Texture* fill = nullptr;
    math::Vector3 fillOffset;
    float w1 = 0.0f, w2 = 0.0f, w3 = 0.0f;
    float fillHeight = 0.0f;
    FRect leftRect;
    FRect leftUV, middleUV, rightUV;
    Render::Texture* bottom = nullptr;
    FPoint bottomOffset;
};
