/*
 * Glides a float position between item indexes. ScrollTo and Release set the glide's start and
 * target, Update advances it, and a hold stops it until Release.
 */
#include "widgets/SmoothScrollable.h"

#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/xml/XmlReaders.h"

#include <algorithm>

SmoothScrollable::SmoothScrollable(int index, float easeA_, float easeB_, float duration_)
    : targetIndex(index), from(float(index)), easeA(std::clamp(easeA_, 0.0f, 1.0f)),
      easeB(std::clamp(easeB_, 0.0f, 1.0f)), duration(std::max(0.0f, duration_)), position(float(index))
{
}

SmoothScrollable::SmoothScrollable(int index, const rapidxml::xml_node<char>* element)
    : targetIndex(index), from(float(index)), easeA(Xml::ReadFloat(element, "easeA")),
      easeB(Xml::ReadFloat(element, "easeB")), duration(Xml::ReadFloat(element, "easeDuration")),
      position(float(index))
{
}

bool SmoothScrollable::ScrollTo(int index)
{
    if (held)
        return false;
    // Starting from the present position, not the old target, keeps a new target in mid-glide from
    // making the position jump.
    from = position;
    targetIndex = index;
    progress = 0.0f;
    return true;
}

void SmoothScrollable::Update(float dt)
{
    if (held || progress >= 1.0f)
        return;
    progress = duration > 0.0f ? progress + dt / duration : 1.0f;
    const float t = ease(std::clamp(progress, 0.0f, 1.0f), easeA, easeB);
    position = LerpFloat(from, float(targetIndex), t);
}

int SmoothScrollable::GetCurrentIndex() const
{
    // Adding a half before the truncation picks the nearest item: 2.6 becomes 3 and 2.4 becomes 2.
    return held ? static_cast<int>(position + 0.5f) : targetIndex;
}

void SmoothScrollable::Release(int index)
{
    if (!held)
        return;
    from = position;
    held = false;
    targetIndex = index;
    // Progress must go back to 0, or Update would skip the glide if the one before the hold had
    // ended.
    progress = 0.0f;
}
