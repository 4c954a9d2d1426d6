#pragma once

#include "core/math/Color.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class FishFlock;

namespace Render {
class Texture;
}

// One "FishTrack" of a level's "Fishes": the path a flock of small fish
// takes through its 3D space, with the flock's size, speed, start delay,
// tints and waving.
struct FishTrack {
    struct Key {
        math::Vector3 position;
        math::Vector3 tangent;  // (0, 0, 0) as read
    };

    // Fills the track from the element: colours opaque white, 120 fish,
    // time scale 1, no pause and a wave of 0.075 unless given; one key and
    // one spread per "key" child, in order.
    void Read(const rapidxml::xml_node<char>* fishTrack);

    std::vector<Key> keys;
    std::vector<math::Vector3> spreads;  // the largest random shift of each key, per axis
    int numFishes = 120;
    float timeScale = 1.0f;
    float startDelay = 0.0f;  // seconds ("pause")
    Color startColor, endColor;
    float wave = 0.075f;
};

// A "Fish" of the level: its flock (none without a usable track), the
// picture of its fish, its tracks, and how long the flock rests between two
// passes (a time drawn between the bounds).
struct FishFlockRecord {
    std::shared_ptr<FishFlock> flock;
    std::string textureId;
    Render::Texture* texture = nullptr;  // owned by the resource manager
    float invisibleLow = 5.0f;            // seconds ("invisibleRnd1")
    float invisibleHigh = 25.0f;          // seconds ("invisibleRnd2")
    float waitTime = 0.0f;                // seconds of the current rest
    std::vector<FishTrack> tracks;  // each of two keys or more and some fish
};
