// Fish::Update of 10, 50 and 200 fish of the sample data (two fifths of them
// a school of goldfish, the rest single fish of ten kinds: 20 and 30 of 50)
// living under the sample behaviour scripts (data/LoadBehaviours.lua) at 60
// frames a second, after a minute of warm-up in which every fish has chosen
// behaviours and queued actions many times. "perFish" is the cost of one
// fish's update, which stays the same from 10 fish to 200 when a fish's cost
// does not grow with the others; "scriptShare" the part of it spent inside
// the script functions a fish calls (each outermost call into the scripts is
// timed, what it calls back natively included).

#include "app/GameBindings.h"
#include "aquarium/ThreeD.h"
#include "fish/Fish.h"
#include "fish/GregariousGroup.h"
#include "state/GameInfo.h"

#include "core/math/Random.h"
#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "resources/ResourceManager.h"

#include "BenchMain.h"
#include "support/DataFolder.h"
#include "OffscreenDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSchoolKind = 0;  // goldfish
const int kSingleKinds[] = {1, 2, 4, 5, 6, 7, 9, 10, 11, 13};

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every global function the behaviour file defines is wrapped so that the
// time of each outermost call into the scripts adds to "scriptSeconds".
const char* const kTimedScripts = R"(
scriptSeconds, scriptDepth = 0, 0
local function Timed(f)
    return function(...)
        scriptDepth = scriptDepth + 1
        local start = scriptDepth == 1 and BenchSeconds()
        local a, b = f(...)
        if start then scriptSeconds = scriptSeconds + BenchSeconds() - start end
        scriptDepth = scriptDepth - 1
        return a, b
    end
end
for name, value in pairs(behaviourNames) do
    _G[name] = Timed(_G[name])
end
)";

class Aquarium {
public:
    Aquarium(benchmark::State& state, int count) : device(state)
    {
        if (!device.IsOpen())
            return;
        Core::SeedRand(5);
        Core::CreateLuaRuntime();
        lua_State* L = Core::GetMainLuaState();
        RegisterGameBindings(L);
        Script::Module(L).Function("BenchSeconds", &SteadySeconds);
        Core::LuaDoString("before = {} for k in pairs(_G) do before[k] = true end");
        Core::LuaDoFile("LoadBehaviours.lua");
        Core::LuaDoString("behaviourNames = {} for k, v in pairs(_G) do"
                          " if not before[k] and type(v) == 'function' then behaviourNames[k] = true end end");
        Core::LuaDoString(kTimedScripts);
        Core::resourceManager.LoadResourceFile("Resources.xml");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        gameInfo.LoadFishes();
        group = std::make_shared<GregariousGroup>(kSchoolKind);
        const int schoolSize = count * 2 / 5;
        for (int i = 0; i < schoolSize; ++i)
            Add(kSchoolKind, group);
        for (int i = schoolSize; i < count; ++i)
            Add(kSingleKinds[(i - schoolSize) % std::size(kSingleKinds)], nullptr);
    }
    ~Aquarium()
    {
        if (!device.IsOpen())
            return;
        fishes.clear();
        items.clear();
        group.reset();
        Core::DestroyLuaRuntime();
    }

    bool IsOpen() const { return device.IsOpen(); }
    int Count() const { return int(fishes.size()); }

    void Frame()
    {
        group->Update(kFrame, items);
        for (const auto& fish : fishes)
            fish->Update(kFrame);
    }

    static double ScriptSeconds()
    {
        lua_State* L = Core::GetMainLuaState();
        lua_getglobal(L, "scriptSeconds");
        const double seconds = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return seconds;
    }

private:
    void Add(int kind, const std::shared_ptr<GregariousGroup>& school)
    {
        const FishDescription* description = gameInfo.FindFishDescription(kind);
        if (!description)
            return;
        FishCreateInfo info;
        info.kindIndex = kind;
        info.position = TankView().GetRandomFishPos();
        info.name = description->name;
        info.animationId = description->animationId;
        info.satiety = description->maxSatiety / 2.0f;
        info.group = school;
        info.itemName = "fish" + std::to_string(fishes.size());
        if (std::shared_ptr<Fish> fish = Fish::Create(info)) {
            fish->Set_FLAG_RETURNING_TO_SCREEN(true);
            fishes.push_back(fish);
            items.push_back(fish);
        }
    }

    InFolder folder{BenchDataFolder()};
    OffscreenDevice device;
    std::shared_ptr<GregariousGroup> group;
    std::vector<std::shared_ptr<Fish>> fishes;
    GregariousGroup::Items items;
};

void UpdateOfFishUnderTheSampleScripts(benchmark::State& state)
{
    Aquarium aquarium(state, int(state.range(0)));
    if (!aquarium.IsOpen())
        return;
    for (int frame = 0; frame < 60 * 60; ++frame)
        aquarium.Frame();
    const double scriptBefore = Aquarium::ScriptSeconds();
    const double start = SteadySeconds();
    for (auto _ : state)
        aquarium.Frame();
    const double total = SteadySeconds() - start;
    const double fishUpdates = double(state.iterations()) * aquarium.Count();
    state.counters["perFish"] = benchmark::Counter(fishUpdates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["scriptShare"] = total > 0.0 ? (Aquarium::ScriptSeconds() - scriptBefore) / total : 0.0;
    state.SetItemsProcessed(std::int64_t(fishUpdates));
}

}  // namespace

BENCHMARK(UpdateOfFishUnderTheSampleScripts)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
