#pragma once

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/Vector3.h"

#include <map>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The records of the data tables the game state keeps for the run.

struct BackgroundUpgrade {
    int price = 0;
    std::string name;
    std::string iconTextureId;
    FPoint buyPopupPos{512.0f, 384.0f};
};

// One tank background.
struct BackgroundDescription {
    int price = 0;
    int minRank = 0;
    Color fogColor;
    std::string previewTextureId;
    std::string iconTextureIdBase;
    std::string descriptionTextId;  // "DescriptionBackground_" + name
    std::string nameTextId;         // "NameBackground_" + name
    int allowedPlacementHeight = 0;
    int floorHeight = 0;  // the tank floor's height ("floorHeight"; allowedPlacementHeight when absent)
    std::vector<BackgroundUpgrade> upgrades;  // file order
    int buyingExperience = 0;
};

// One growth stage of a fish kind.
struct FishStage {
    std::string name;  // the stage element's own name
    int money = 0;
    int experience = 0;
    float age = 0.0f;  // the age beyond which the next stage begins
};

// One fish kind; its index in the fish table is its number everywhere.
struct FishDescription {
    int id = 0;
    std::string name;  // the kind's own name ("name"; its animationId when absent)
    float maxSatiety = 10.0f;
    int price = 0;
    int minRank = 0;
    int shellPrice = 0;
    std::vector<FishStage> stages;
    std::string animationId;
    bool gregarious = false;
    float size = 0.0f;
    math::Vector3 centerShift;
    math::Vector3 eyesShift;
    math::Vector3 throatShift;
    math::Vector3 mouthShift;
    math::Vector3 balloonShift;
    math::Vector3 modelOffset;  // child "modelOffset" (x, y, z); zero when absent
    float storeSize = 0.0f;
    float storeShiftY = 0.0f;
    std::map<std::string, std::string> specificAnimations;  // event -> animation
};

// What the game state reads of one decoration (the decoration code reads
// the rest of the same entry).
struct DecorationDescription {
    std::string freeBanner;
    std::string name;
    std::string type;  // "beauty" and others
    std::string theme;
    bool isCollectorsItem = false;
    int price = 0;
    int shellPrice = 0;
    int buyExp = 0;
    int minRank = 0;
};

// One link to another game of the maker.
struct MtgLink {
    std::string textureId;
    std::string path;
    std::string type;
    std::string id;
};

// One match-3 artefact (keyed by its text id).
struct ArtefactDescription {
    std::string nameTextId;
    Render::Texture* texture = nullptr;  // textures are held by the resource manager
    Render::Texture* inGroundTexture = nullptr;
    Render::Texture* glowTexture = nullptr;
    int price = 0;
};

struct RankEntry {
    int experience = 0;
    int money = 0;
};

struct TankPrice {
    int price = 0;
    int maxFishes = 0;
    int minRank = 0;
};
