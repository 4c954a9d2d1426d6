#pragma once

#include <string>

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
