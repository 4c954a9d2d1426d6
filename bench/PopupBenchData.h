#pragma once

// What a popup's benchmark needs of the sample data, made once for the whole
// run (the resource manager keeps what it uploaded for the first device it
// served): the offscreen device, the scripts' state, the popup's pictures and
// texts and the fish table.

#include "app/GameBindings.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

struct PopupBenchSample {
    unsigned seed;
    std::initializer_list<const char*> resourceFiles;
    std::initializer_list<const char*> textFiles;
    std::initializer_list<const char*> groups;
    bool fishBehaviours;  // the fish swim by the game's own behaviour scripts
};

class PopupBenchData {
public:
    // Null (and the benchmark skipped) without an offscreen window.
    static PopupBenchData* Get(benchmark::State& state, const PopupBenchSample& sample)
    {
        static PopupBenchData* data = new PopupBenchData(state, sample);
        if (!data->device.IsOpen()) {
            state.SkipWithError("no offscreen window");
            return nullptr;
        }
        return data;
    }

    void BeginFrame() { device.BeginFrame(); }
    void EndFrame() { device.EndFrame(); }

private:
    PopupBenchData(benchmark::State& state, const PopupBenchSample& sample) : device(state)
    {
        if (!device.IsOpen())
            return;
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

    InFolder folder{BenchDataFolder()};
    OffscreenDevice device;
};
