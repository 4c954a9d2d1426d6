#pragma once

// What a popup's benchmark needs of the sample data, made once for the whole
// run (see SampleBench): the offscreen device, the scripts' state, the
// popup's pictures and texts and the fish table.

#include "app/GameBindings.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include "SampleBench.h"

#include <initializer_list>
#include <string>

struct PopupBenchSample {
    unsigned seed;
    std::initializer_list<const char*> resourceFiles;
    std::initializer_list<const char*> textFiles;
    std::initializer_list<const char*> groups;
    bool fishBehaviours;  // the fish swim by the game's own behaviour scripts
};

// Loads the sample's scripts, pictures, texts and the fish table.
class PopupBenchSetUp {
public:
    explicit PopupBenchSetUp(const PopupBenchSample& sample)
    {
        Core::SeedRand(sample.seed);
        Core::CreateLuaRuntime();
        RegisterGameBindings(Core::GetMainLuaState());  // LoadText among them
        if (sample.fishBehaviours)
            Core::LuaDoFile("LoadBehaviours.lua");
        for (const char* file : sample.resourceFiles)
            Core::resourceManager.LoadResourceFile(file);
        std::string texts = "function FishPanelOnScreen(name) end\n";
        for (const char* file : sample.textFiles)
            texts += "LoadText('" + std::string(file) + "')\n";
        Core::LuaDoString(texts);
        for (const char* group : sample.groups)
            Core::resourceManager.UploadGroup(group);
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        gameInfo.setGlobalString("PopupsFilename", "Popups.xml");
        gameInfo.LoadFishes();
    }
};

using PopupBenchData = SampleBench<PopupBenchSetUp>;
