#pragma once

#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"
#include "hiddenobject/FishTrack.h"

#include <memory>
#include <vector>

// A flock of small fish crossing a hidden-object scene along one track of
// its level, in a 3D space whose x and y are the pixels of an 800 x 600 area
// mapped onto the screen at depth 0 (negative z is farther away). The fish
// are drawn as bent, tinted ribbons of three quads, one depth layer at a
// time, so that the scene can put far fish behind some of its sprites.
class FishFlock {
public:
    // Layer of a fish that has swum its track: never drawn again.
    static constexpr int kFinishedLayer = 7;

    // The body of one fish: the near and far corners of its four joints,
    // and which side is the picture's top edge.
    struct Ribbon {
        math::Vector3 nearCorner[4];
        math::Vector3 farCorner[4];
        bool nearOnTop = true;
    };

    struct Fishka {
        // Its own copy of the track's keys, shifted within the spreads and
        // closed with a copy of its first key; tangents computed.
        void MakePath(const FishTrack& track);
        // One step along the path; nothing once finished.
        void Advance(float step);
        // The layer its depth gives (a finished fish keeps its own).
        int DepthLayer() const;
        bool IsFinished() const { return segment >= int(path.size()) - 2; }
        // The bent ribbon along its heading (zero for a fish that stands still).
        Ribbon MakeRibbon(const IRect& textureRect) const;
        void Draw(const IRect& textureRect, const FRect& uv) const;

        float t = 0.0f;  // progress within the segment, 0 to 1
        int segment = 0;
        float sizeFactor = 1.0f;
        float wigglePhase = 0.0f;  // kept in [0, 2pi/5]
        float scale = 1.0f;
        int layer = 0;
        float swimTime = 0.0f;  // drives the vertical bobbing
        Color tint;
        math::Vector3 position;
        std::vector<FishTrack::Key> path;
        float wave = 0.075f;
    };

    explicit FishFlock(const IRect& textureRect);

    // Drops the fish and makes the track's flock; a track of fewer than two
    // keys or no fish gives none.
    void Start(const FishTrack& track);
    void Update(float dt);
    // The fish of the depth layer (0 near to 3 far), with the texture the
    // caller has bound, under the flock's own projection.
    void Draw(int layer);

    IRect textureRect;
    std::vector<std::shared_ptr<Fishka>> fishes;
    float timeScale = 1.0f;
    float startDelay = 0.0f;    // seconds before the fish move
    float finishedTime = 0.0f;  // grows once the first fish has finished
    int segmentCount = 0;
};
