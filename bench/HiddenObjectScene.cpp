// The first sample hidden-object scene (some sixty objects with its weed,
// caustics, light rays, bubbles, shadows and a swinging item) updated and
// drawn each frame on an offscreen 1024 x 768 window, waiting for the
// drawing; and the difficulty calculation of that level.

#include "BenchMain.h"
#include "support/DataFolder.h"
#include "OffscreenDevice.h"
#include "TempFolder.h"
#include "common/UserDataFolder.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/LevelDescription.h"
#include "hiddenobject/ObjectComplexity.h"
#include "render/RecordingRenderDevice.h"
#include "scene/particles/EffectLibrary.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The sample scenes copied into a folder of their own, which becomes the
// working folder: the calculation writes its file there, and the level's
// history goes to the folder's "user" folder.
class SceneFolder {
public:
    SceneFolder() : folder("quillar-bench-ispy-"), previous(fs::current_path())
    {
        fs::copy(fs::path(BenchDataFolder()) / "ISpy", folder.Path() / "ISpy", fs::copy_options::recursive);
        fs::copy(fs::path(BenchDataFolder()) / "effects", folder.Path() / "effects", fs::copy_options::recursive);
        fs::copy(fs::path(BenchDataFolder()) / "Textures", folder.Path() / "Textures", fs::copy_options::recursive);
        fs::create_directories(folder.Path() / "user");
        UserDataFolder = (folder.Path() / "user").string() + "/";
        fs::current_path(folder.Path());
    }
    ~SceneFolder() { fs::current_path(previous); }

private:
    TempFolder folder;
    fs::path previous;
};

LevelDescription FirstScene()
{
    LevelDescription level;
    level.id = "scene1";
    level.path = "ISpy/Levels/scene1.xml";
    return level;
}

void SceneFrame(benchmark::State& state)
{
    SceneFolder folder;
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    Core::EffectLibrary::LoadEffects("effects/Bubbles.xml", "Common");
    const LevelDescription level = FirstScene();
    auto field = std::make_shared<ISpyField>();
    field->LoadLevel(level, 0, false);
    for (auto _ : state) {
        offscreen.BeginFrame();
        field->Update(1.0f / 60.0f);
        field->DrawScene();
        offscreen.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(field->objects.size()));
    field.reset();
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond);

void Complexities(benchmark::State& state)
{
    SceneFolder folder;
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &device;
    for (auto _ : state)
        CalcObjectComplexes("ISpy/Levels/scene1.xml");
    Render::device = previous;
}
BENCHMARK(Complexities)->Unit(benchmark::kMillisecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
