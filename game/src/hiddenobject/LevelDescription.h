#pragma once

#include <string>
#include <vector>

// One "LevelMap" entry of "ISpyLevels.xml": a hidden-object level with its
// resource group, file, id, group, sound file, count and dialogs.
struct LevelDescription {
    std::string resourceGroup;
    std::string path;
    std::string id;
    std::string group;
    std::string soundFile;
    int count = 20;
    std::string dialog;
    std::string dialog2;
};

// One "LevelVariant" entry of "ISpyLevels.xml": the level ids a variant
// plays (first on even passes through the player's order, second on odd
// ones) and its gold-rush level. third and variantCount are kept only.
struct LevelVariantEntry {
    std::string first;
    std::string second;
    std::string third;
    int variantCount = 1;  // 1, plus one each for "second" and "third"
    std::string goldrush;
};

// One "Level" of "ISpyLevelPurchaseLists.xml": the item ids a level shows
// to the player whose "AbsoluteLevelNumber" is level.
struct PurchaseList {
    std::string id;
    int level = 0;
    std::vector<std::string> items;
};
