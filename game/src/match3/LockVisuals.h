#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <memory>
#include <vector>

namespace Render {
class Texture;
}
namespace rapidxml {
template <class Ch>
class xml_node;
}

// The pictures of a lock's click animation: a chain of rings, each hanging
// from the one before and swinging by its angle curve, over the lock's main
// picture; the static picture once the animation has run.
struct LockPictureSet {
    struct ChainRing {
        std::shared_ptr<ChainRing> parent;  // the ring this one hangs from; none for the first
        Render::Texture* texture = nullptr;
        FPoint rotationPointShift;
        FPoint nextChainFixingPointShift;
        FPoint shift;  // the first ring's fixing point
        KeyFrameSpline<float> angle;  // degrees over the animation's progress 0..1
    };

    Render::Texture* staticTexture = nullptr;
    Render::Texture* mainTexture = nullptr;
    float duration = 1.0f;
    std::vector<std::shared_ptr<ChainRing>> rings;

    // Draws the lock at a cell position clickTime seconds after its click.
    void Draw(const IPoint& position, float clickTime) const;
};

// The sets of the first and the second lock of a cell.
extern LockPictureSet lockPictures[2];

// Empties and rebuilds both sets from "firstLockClickEffect" and
// "secondLockClickEffect" of the description root; a missing element is
// logged and leaves its set empty.
void LoadLockPictures(rapidxml::xml_node<char>* root);
