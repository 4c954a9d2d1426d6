// The first sample hidden-object scene (some sixty objects with its weed,
// caustics, light rays, bubbles, shadows and a swinging item) updated and
// drawn each frame on an offscreen 1024 x 768 window, waiting for the
// drawing, alone and with a list of twelve names to find (a third of them
// being struck through) and rising money texts, then also with the level
// timer, the hint button and back-to-back hint flights, and the money
// panel's glide; those moving parts alone, and the blank frame under them;
// the scene as a dark level with its torch and two flocks of 120 fish;
// and the difficulty calculation of that level.
// Each frame case reports per frame "main_cpu_ms" (the CPU time of the thread
// that updates and draws, the wait for the drawing included), "draws" (GL
// draw calls), "binds" (textures bound for them) and "allocations"; a scene
// case whose frame shows no picture is skipped with the reason. The cases
// share the run's one device (see OffscreenDevice.h).

#include "AllocationCounter.h"
#include "BenchMain.h"
#include "FrameCounts.h"
#include "support/DataFolder.h"
#include "OffscreenDevice.h"
#include "TempFolder.h"
#include "common/UserDataFolder.h"
#include "core/files/Files.h"
#include "hiddenobject/FishFlock.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyHintButton.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/ISpyStringStripe.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/LevelDescription.h"
#include "match3fx/MoneyIncreasing.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/FontDescription.h"
#include "resources/ResourceManager.h"
#include "hiddenobject/ObjectComplexity.h"
#include "render/RecordingRenderDevice.h"
#include "render/gl/GlDevice.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"

#include <benchmark/benchmark.h>

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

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

// Times the case's frames, given as a function, and reports their counts
// and heap allocations; a case that shows its picture first draws one
// untimed frame and is skipped when it shows none.
template <class Frame>
void TimeFrames(benchmark::State& state, OffscreenDevice& offscreen, Frame frame, bool showsPicture = true)
{
    if (showsPicture) {
        frame();
        if (!offscreen.ShowsPicture()) {
            state.SkipWithError("the scene's frame shows nothing");
            return;
        }
    }
    FrameCounts counts(offscreen.device);
    const long allocationsBefore = BenchAllocations::count.load();
    for (auto _ : state) {
        counts.Begin();
        frame();
        counts.End();
    }
    counts.Report(state);
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocations"] =
        benchmark::Counter(double(BenchAllocations::count.load() - allocationsBefore) / frames);
}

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
    OffscreenDevice* offscreen = OffscreenDevice::Shared(state);
    if (!offscreen)
        return;
    Core::EffectLibrary::LoadEffects("effects/ISpyBubbles.xml", "Common");
    const LevelDescription level = FirstScene();
    auto field = std::make_shared<ISpyField>();
    field->LoadLevel(level, 0, false);
    TimeFrames(state, *offscreen, [&] {
        offscreen->BeginFrame();
        field->Update(1.0f / 60.0f);
        Core::effectObserver.Update(1.0f / 60.0f);  // as the main loop does
        field->DrawScene();
        offscreen->EndFrame();
    });
    state.SetItemsProcessed(state.iterations() * std::int64_t(field->objects.size()));
    field.reset();
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond);

constexpr int kListedNames = 12;
constexpr const char* kListFont = "a_RoundSans14_cyan";

// The list's font and struck line from the sample data; false when either
// is missing.
bool LoadListLooks()
{
    const std::string previousFolder = Core::GetCurrentDirectoryPath();
    Core::SetCurrentFolder(BenchDataFolder());
    Render::FontDescription font(kListFont);
    font.LoadTxt(std::string("font/") + kListFont, true);
    Render::RegisterFont(font);
    Core::resourceManager.AddTexture("textures/ISpyTextStripe.png", "ISpyTextStripe", "ISpy", false, false);
    const bool loaded = Render::IsFontLoaded(kListFont) && Core::resourceManager.GetTexture("ISpyTextStripe");
    Core::SetCurrentFolder(previousFolder);
    return loaded;
}

// The pictures of the timer, the hint button and the money panel from the
// sample data.
void LoadPanelPictures()
{
    const std::string previousFolder = Core::GetCurrentDirectoryPath();
    Core::SetCurrentFolder(BenchDataFolder());
    for (const char* id : {"ISpyTimerBack", "ISpyTimerRing", "ISpyTimerAqua", "ISpyTimerRing2", "ISpyTimerFill",
                           "ISpyTimerFill2", "ISpyTimerFill3", "ISpyTimerRingDiver", "ISpyBubblesLeft",
                           "ISpyBubblesRight", "ISpyMoneyPanelBackground", "ISpyMoneyPanelTop", "ISpyShellActive",
                           "ISpyShell_Inactive", "ISpyHintUp", "ISpyHintOver", "ISpyHintDown", "ISpyHintInactive"})
        Core::resourceManager.AddTexture(std::string("textures/") + id + ".png", id, "ISpy", false, true);
    Core::SetCurrentFolder(previousFolder);
}

// Twelve of the scene's items listed with their entries and stripes, as a
// level start makes them; every third one found and its name being struck.
void ListTwelveItems(ISpyField& field)
{
    field.items.clear();
    for (const auto& item : field.allItems) {
        if (item->IsShell() || int(field.items.size()) == kListedNames)
            continue;
        field.items.push_back(item);
        ISpyField::itemStrings.emplace(item->displayName, std::make_shared<ISpyItemString>(item->displayName));
        auto stripe = std::make_shared<ISpyStringStripe>(4.5f, 1.5f, 20.0f, 1);
        stripe->SetText(item->displayName);
        ISpyField::itemStripes.emplace(item->displayName, stripe);
    }
    for (std::size_t i = 0; i < field.items.size(); i += 3)
        field.items[i]->state = ISpyItem::Leaving;
}

void SceneFrameWithList(benchmark::State& state)
{
    SceneFolder folder;
    OffscreenDevice* offscreen = OffscreenDevice::Shared(state);
    if (!offscreen)
        return;
    if (!LoadListLooks()) {
        state.SkipWithError("the list's font or struck line did not load");
        return;
    }
    Core::EffectLibrary::LoadEffects("effects/ISpyBubbles.xml", "Common");
    Core::EffectLibrary::LoadEffects("effects/ISpyFind.xml", "Common");
    const LevelDescription level = FirstScene();
    auto field = std::make_shared<ISpyField>();
    field->LoadLevel(level, 0, false);
    ListTwelveItems(*field);
    int frame = 0;
    TimeFrames(state, *offscreen, [&] {
        // A speed-bonus text rises every second: finds as fast as the bonus
        // chain goes, two texts alive at a time.
        if (frame++ % 60 == 0)
            field->floatingTexts.push_back(
                std::make_shared<MoneyIncreasing>(FPoint(400.0f, 300.0f), "10 + 3 \n speed bonus!", 20.0f, 0.0f));
        offscreen->BeginFrame();
        field->Update(1.0f / 60.0f);
        Core::effectObserver.Update(1.0f / 60.0f);  // as the main loop does
        field->DrawScene();
        field->DrawFloatingTexts();
        field->DrawItemList();
        offscreen->EndFrame();
    });
    state.SetItemsProcessed(state.iterations() * std::int64_t(field->objects.size()));
    field.reset();
}
BENCHMARK(SceneFrameWithList)->Unit(benchmark::kMillisecond);

// The screen's moving parts besides the scene: the level timer counting
// down with its clock, the money panel gliding to a new total every second,
// and the field's hint button refilling with back-to-back hint flights.
class ScreenPanels {
public:
    ScreenPanels() : timer(0, FPoint(64.0f, 0.0f)), money(0)
    {
        LoadPanelPictures();
        timer.Start(300, 0);
        panelDocument.parse<0>(&panelText[0]);
        money.Load(panelDocument.first_node());
    }

    void Update(ISpyField& field)
    {
        if (!field.hintEffect->IsFlying())
            field.hintEffect->Start(898.0f, 103.0f, 300.0f + float(frame % 400), 400.0f);
        if (frame++ % 60 == 0)
            money.AddMoney(25);
        timer.Update(1.0f / 60.0f);
        money.Update(1.0f / 60.0f);
    }

    void Draw(ISpyField& field)
    {
        money.DrawBackground();
        money.DrawForeground();
        timer.Draw();
        field.hintButton->Draw();
    }

private:
    ISpyTimer timer;
    std::string panelText = "<panel name='ISpyMoneyPanel' x='512' y='730'><money textId='ISpyMoneyText' x='600' "
                            "y='740'/><shells count='3' x='215' y='736'/></panel>";
    rapidxml::xml_document<char> panelDocument;
    ISpyMoneyPanel money;
    int frame = 0;
};

// The list frame of above with the screen's other moving parts.
void SceneFrameWithPanels(benchmark::State& state)
{
    SceneFolder folder;
    OffscreenDevice* offscreen = OffscreenDevice::Shared(state);
    if (!offscreen)
        return;
    if (!LoadListLooks()) {
        state.SkipWithError("the list's font or struck line did not load");
        return;
    }
    Core::EffectLibrary::LoadEffects("effects/ISpyBubbles.xml", "Common");
    Core::EffectLibrary::LoadEffects("effects/ISpyFind.xml", "Common");
    const LevelDescription level = FirstScene();
    auto field = std::make_shared<ISpyField>();
    field->LoadLevel(level, 0, false);
    ListTwelveItems(*field);
    field->hintButton->Restart(60.0f);
    ScreenPanels panels;
    TimeFrames(state, *offscreen, [&] {
        offscreen->BeginFrame();
        panels.Update(*field);
        field->Update(1.0f / 60.0f);
        Core::effectObserver.Update(1.0f / 60.0f);  // as the main loop does
        field->DrawScene();
        field->DrawFloatingTexts();
        field->DrawItemList();
        panels.Draw(*field);
        offscreen->EndFrame();
    });
    state.SetItemsProcessed(state.iterations() * std::int64_t(field->objects.size()));
    field.reset();
}
BENCHMARK(SceneFrameWithPanels)->Unit(benchmark::kMillisecond);

// What the moving parts above add to a frame: their updates and draws (the
// hint flight's with the field's update, over an empty level) on the empty
// offscreen frame.
void PanelsFrame(benchmark::State& state)
{
    SceneFolder folder;
    OffscreenDevice* offscreen = OffscreenDevice::Shared(state);
    if (!offscreen)
        return;
    Core::EffectLibrary::LoadEffects("effects/ISpyBubbles.xml", "Common");
    auto field = std::make_shared<ISpyField>();
    field->hintButton->Restart(60.0f);
    ScreenPanels panels;
    const bool showsPicture = false;  // a few panels over the blank frame
    TimeFrames(
        state, *offscreen,
        [&] {
            offscreen->BeginFrame();
            panels.Update(*field);
            field->Update(1.0f / 60.0f);
            Core::effectObserver.Update(1.0f / 60.0f);  // as the main loop does
            field->hintEffect->Draw();
            panels.Draw(*field);
            offscreen->EndFrame();
        },
        showsPicture);
    field.reset();
}
BENCHMARK(PanelsFrame)->Unit(benchmark::kMillisecond);

// The empty offscreen frame the cases above draw on.
void BlankFrame(benchmark::State& state)
{
    OffscreenDevice* offscreen = OffscreenDevice::Shared(state);
    if (!offscreen)
        return;
    for (auto _ : state) {
        offscreen->BeginFrame();
        offscreen->EndFrame();
    }
}
BENCHMARK(BlankFrame)->Unit(benchmark::kMillisecond);

// The first scene as a dark level with its torch, and two flocks of 120
// fish each on the scene's tracks (far fish behind the scenery, near ones
// in front), updated and drawn each frame.
void SceneFrameWithFlocksAndTorch(benchmark::State& state)
{
    SceneFolder folder;
    OffscreenDevice* offscreen = OffscreenDevice::Shared(state);
    if (!offscreen)
        return;
    Core::EffectLibrary::LoadEffects("effects/ISpyBubbles.xml", "Common");
    const std::string previousFolder = Core::GetCurrentDirectoryPath();
    Core::SetCurrentFolder(BenchDataFolder());
    for (const char* id : {"ISpyLightSpot", "ISpyVolumeLight"})
        Core::resourceManager.AddTexture(std::string("textures/") + id + ".png", id, "ISpy", false, true);
    Core::SetCurrentFolder(previousFolder);
    const LevelDescription level = FirstScene();
    auto field = std::make_shared<ISpyField>();
    field->LoadLevel(level, ISpyLevelKind::Dark, false);
    field->lightSpotTexture = Core::resourceManager.GetTexture("ISpyLightSpot");
    field->volumeLightTexture = Core::resourceManager.GetTexture("ISpyVolumeLight");
    field->darkHelperDone = true;
    if (field->fishFlocks.empty() || !field->fishFlocks.front().flock) {
        state.SkipWithError("the scene has no fish flock");
        return;
    }
    field->fishFlocks.resize(2, field->fishFlocks.front());
    for (std::size_t i = 0; i < field->fishFlocks.size(); ++i) {
        FishFlockRecord& record = field->fishFlocks[i];
        FishTrack track = record.tracks[i % record.tracks.size()];
        track.numFishes = 120;
        track.startDelay = 0.0f;
        record.flock = std::make_shared<FishFlock>(record.flock->textureRect);
        record.flock->Start(track);
    }
    TimeFrames(state, *offscreen, [&] {
        offscreen->BeginFrame();
        field->Update(1.0f / 60.0f);
        Core::effectObserver.Update(1.0f / 60.0f);  // as the main loop does
        field->DrawScene();
        offscreen->EndFrame();
    });
    state.SetItemsProcessed(state.iterations() * 240);
    field.reset();
}
BENCHMARK(SceneFrameWithFlocksAndTorch)->Unit(benchmark::kMillisecond);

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
