#pragma once

#include "core/curves/PointCurve.h"
#include "core/math/FPoint.h"

#include <cstdint>
#include <string>
#include <vector>

// The run-time form of a track: a path with its own clock.
struct TrackInstance {
    math::PointCurve path;
    float duration = 1.0f;  // seconds
    float time = 0.0f;      // normalised
    bool looped = false;
    FPoint point;           // the current point; (0, 0) without keys

    void Advance(float dt);
};

// A keyed 2D path of a version-3 system ("emitter", "particle" or "focus").
// No effect file fills one, so the tracks stay empty and their instances sit
// at (0, 0).
struct ParticleTrack {
    struct Key {
        float x = 0.0f, y = 0.0f;
        float spreadX = 0.0f, spreadY = 0.0f;
        std::uint8_t cornerIn = 0, cornerOut = 0;
    };

    // The instance's keys from the track's, each moved by a random offset in
    // (-1..1) times its spread when randomise is set (one offset for all keys
    // when similar); then recalculated and advanced by 0.
    void BuildInstance(TrackInstance& instance, bool randomise) const;

    std::string name;
    float duration = 5.0f;
    bool similar = false;
    bool closed = false;
    bool looped = false;
    std::vector<Key> keys;
};
