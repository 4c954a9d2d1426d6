#pragma once

#include <rapidxml/rapidxml.hpp>

// A scroll position measured in items: an integer target index and a float
// position that glides there along an eased curve. While held (a drag drives
// the position from outside) gliding stops and ScrollTo is refused.
class SmoothScrollable {
public:
    // easeA and easeB clamped to [0, 1], the duration to 0 and above.
    SmoothScrollable(int index, float easeA, float easeB, float duration);
    // The shares and the duration from "easeA", "easeB", "easeDuration".
    SmoothScrollable(int index, const rapidxml::xml_node<char>* element);
    virtual ~SmoothScrollable() = default;

    // Starts a glide from the position to the index; false (nothing changes) while held.
    virtual bool ScrollTo(int index);
    // The glide step; a duration of 0 ends the glide in the step.
    void Update(float dt);

    float GetPosition() const { return position; }
    // While held the nearest item, otherwise the target.
    int GetCurrentIndex() const;
    bool IsScrolling() const { return progress < 1.0f || held; }
    bool IsHeld() const { return held; }
    int GetTargetIndex() const { return targetIndex; }
    void Hold() { held = true; }
    // Ends a hold with a glide from where the drag left the position.
    void Release(int index);

protected:
    int targetIndex;
    float from;
    float easeA, easeB;
    float duration;     // seconds per glide
    float progress = 1.0f;  // 1: at rest
    bool held = false;
    float position;
};
