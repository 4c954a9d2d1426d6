#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/tween/Tween.h"
#include "core/Xml.h"

#include <string>

// One thing a tutorial helper puts on the screen (a text popup, an arrow, a
// particle effect). The tutorial widget loads it from a "Helper" element's
// child, places it, shows it, updates and draws it each frame, asks it to
// hide and drops it once it reports itself gone. Main thread only.
class ISpyTutorialItem {
public:
    virtual ~ISpyTutorialItem() = default;

    // prefix goes in front of the item's text and texture ids; duration
    // (seconds) is the length of its show, hide and pulse animations, where
    // a duration <= 0 never ends.
    virtual void Load(const Xml::TiXmlElement& element, const std::string& prefix, float duration) = 0;
    virtual void Draw() = 0;
    virtual void Update(float dt) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Shown and its appearing animation over.
    virtual bool IsShown() const = 0;
    // Hidden and its disappearing animation over.
    virtual bool IsGone() const = 0;
    // Moves the item's reference corner to the point (screen pixels).
    virtual void SetPosition(const IPoint& point) = 0;
    virtual std::string GetName() const = 0;
};

// The fade and growth that popups and arrows share: alpha 0 to 1 and scale
// (0, 0) to (1, 1) when shown (ease-in), back again when hidden (ease-out),
// both over the item's duration. Not copyable: the tweens point into it.
class ISpyTutorialFade {
public:
    ISpyTutorialFade();
    ISpyTutorialFade(const ISpyTutorialFade&) = delete;
    ISpyTutorialFade& operator=(const ISpyTutorialFade&) = delete;

    void SetDuration(float duration);
    // False when a hide animation still runs: the show is refused.
    bool Show();
    // False when already hidden.
    bool Hide();
    void UpdateAlpha(float dt) { alphaTween.Update(dt); }
    void UpdateScale(float dt) { scaleTween.Update(dt); }
    void Update(float dt);
    bool IsGrown() const { return scaleTween.IsFinished(); }
    bool IsShown() const { return !hidden && alphaTween.IsFinished() && scaleTween.IsFinished(); }
    bool IsGone() const { return hidden && alphaTween.IsFinished() && scaleTween.IsFinished(); }

    bool hidden = true;
    float alpha = 1.0f;
    FPoint scale{1.0f, 1.0f};

private:
    void Turn(const Tween::EaseFunction& ease);

    Tween::Tween<float> alphaTween;
    Tween::Tween<FPoint> scaleTween;
};
