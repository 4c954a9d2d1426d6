// One frame of the tank screen as the game shows it: the screen's widget
// with its HUD panels in the "Tank" state over an aquarium of the sample
// data's fish (a fifth of them a goldfish school, the others single fish of
// ten kinds) under the sample behaviour scripts, with food falling (30
// pieces, dropped again as they are eaten or fade), at 60 frames a second,
// on the real render device in an offscreen 1024 x 768 window: the update
// (items, behaviours, the picking pass with its read-back of the pixel under
// the mouse, the scene's capture for the water's ripples), the drawing
// inside the device's scene and the present, post effects on as the game
// starts.
// "TankFrame/<fish>" reports per frame "main_cpu_ms" (the CPU time of the
// thread that updates and draws, the present left out), "present_cpu_ms",
// "draws" (GL draw calls) and "binds" (textures bound for them); a case
// whose frame shows no picture is skipped with the reason. The cases share
// the run's one device (see OffscreenDevice.h). Apart:
// "FishUpdates/<fish>" is the fish's own updates alone ("perFish" one
// fish), and "PickReadBack" the wait of reading the pick pixel back after
// the tank's pick drawing. "TankFrameOf30DropsAndRipples": the same tank
// with 30 experience stars dropped (held on the floor, as without the
// experience bar), a drag through the water ringing it every frame, post
// effects on: the update's ripple capture (a second scene draw into a
// target) and the composition through the "Ripple" shader, and the stars'
// flight pass (target: under 4 ms).
// "TankFrameOf15DecorationsOneDragged": the same tank with 15 sample
// decorations on the floor, one of them dragged along the floor every frame
// (target: under 4 ms).

#include "app/GameBindings.h"
#include "aquarium/BaseTankItem.h"
#include "aquarium/ThreeD.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "core/script/LuaRuntime.h"
#include "common/XmlFile.h"
#include "core/Xml.h"
#include "decor/BeautyMover.h"
#include "fish/Fish.h"
#include "fish/FishFood.h"
#include "render/RenderDeviceInterface.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/TankInfo.h"
#include "state/TankScreenState.h"
#include "tank/Tank.h"
#include "tank/XpStar.h"
#include "tankscreen/TankWidget.h"

#include "BenchMain.h"
#include "FrameCounts.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

constexpr float kTankFrame = 1.0f / 60.0f;
constexpr int kTankFish = 50;
constexpr int kTankFood = 30;
constexpr int kTankStars = 30;
constexpr int kTankDecorations = 15;
const int kTankSingleKinds[] = {1, 2, 4, 5, 6, 7, 9, 10, 11, 13};

class BenchTank {
public:
    BenchTank(benchmark::State& state, int fishCount) : device(OffscreenDevice::Shared(state))
    {
        if (!device)
            return;
        Core::SeedRand(7);
        Core::CreateLuaRuntime();
        RegisterGameBindings(Core::GetMainLuaState());
        Core::LuaDoFile("LoadBehaviours.lua");
        for (const char* file : {"Resources.xml", "Match3PanelsResources.xml", "MainMenuResources.xml",
                                 "TankPanelsResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("MainMenu");
        Core::resourceManager.UploadGroup("Tank");
        gameInfo.setGlobalString("PanelsFilename", "Panels.xml");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        gameInfo.setGlobalString("TankBackgrounds", "TankBackgrounds.xml");
        gameInfo.LoadFishes();
        TankInfo::oneSatietyDecreaseTimeInGame = 5.0f;  // hungry fish keep eating
        // A tank of no player's (detached): its behaviours run, nothing is saved.
        TankInfo record(0, "ForgottenLegend");
        const int schoolSize = fishCount / 5;
        for (int i = 0; i < schoolSize; ++i)
            record.AddItemInfo(FishRecord(0, i));
        for (int i = schoolSize; i < fishCount; ++i)
            record.AddItemInfo(FishRecord(kTankSingleKinds[(i - schoolSize) % std::size(kTankSingleKinds)], i));
        Core::resourceManager.UploadGroup("BackgroundForgottenLegend");
        Xml::TiXmlElement element("TankWidget");
        widget.emplace("TankWidget", element);
        widget->AcceptMessage(Message("SetWidgetState", "Tank"));
        tank = &widget->GetTank();
        tank->InitFromTankInfo(record, true, false);
    }
    ~BenchTank()
    {
        if (!device)
            return;
        tank = nullptr;
        widget.reset();
        Core::DestroyLuaRuntime();
        gameInfo.setGlobalBool("ShowPostEffect", false);
    }

    bool IsOpen() const { return device != nullptr; }

    // The screen's frame: its update, its drawing inside the scene, the present.
    void Frame()
    {
        DrawFrame();
        device->device.Present();
    }

    // The frame without its present, which is timed apart.
    void DrawFrame()
    {
        DropFood();
        widget->Update(kTankFrame);  // before the scene, as in the game: the pick pass has a scene of its own
        device->BeginFrame();
        widget->Draw();
        device->device.EndScreenSpace();
        device->device.EndScene();
    }

    // The present's CPU time, in seconds.
    double TimedPresent()
    {
        const double start = FrameCounts::ThreadCpuSeconds();
        device->device.Present();
        return FrameCounts::ThreadCpuSeconds() - start;
    }

    // Whether a drawn frame, before its present, shows the tank.
    bool ShowsPicture() { return device->ShowsPicture(); }
    Render::RenderDeviceImpl& Device() { return device->device; }

    // Post effects on, as the game starts: the tank takes the ripple shader
    // as a loaded tank does.
    void TakePostEffects()
    {
        gameInfo.setGlobalBool("ShowPostEffect", true);
        tank->TakeRippleShader();
    }

    // The stars, and the drag's start with post effects on.
    void DropStars()
    {
        for (int i = 0; i < kTankStars; ++i)
            tank->AddItem(std::make_shared<XpStar>(*tank, float(40 + (i * 97) % 940), 500.0f, 5, "xpStar", 0, ""));
        TakePostEffects();
        tank->AcceptMessage(Message("AddRipple"));
    }

    // A frame with the drag going on: the mouse moves 25 pixels, so that
    // every frame rings the water.
    void RippledFrame()
    {
        dragX = dragX >= 900 ? 100 : dragX + 25;
        tank->MouseMove(IPoint(dragX, 300));
        tank->Update(kTankFrame);  // ends with the ripple capture
        device->BeginFrame();
        tank->Draw();
        tank->DrawDisappearingXpStars(true);
        device->EndFrame();
    }

    // 15 decorations of the sample file along the floor; the first is
    // picked up as in the design state, to be dragged by every frame.
    bool PlaceDecorations()
    {
        decorationsFile = XmlFile::Open("Decorations.xml");
        const rapidxml::xml_node<char>* root = decorationsFile ? decorationsFile->GetRoot() : nullptr;
        if (!root || !root->first_node())
            return false;
        gameInfo.setGlobalFloat("DecorationSizeCoefficient", 1.0f);
        const rapidxml::xml_node<char>* element = root->first_node();
        for (int i = 0; i < kTankDecorations; ++i) {
            const math::Vector3 at(80.0f + 60.0f * float(i), 0.0f, -400.0f - 80.0f * float(i % 5));
            auto decoration = std::make_shared<BeautyMover>(element, Xml::ReadStringOr(element, "t", "beauty"),
                                                            element->name(), at, -1.0f, false, "ForgottenLegend");
            tank->AddItem(decoration);
            if (!dragged)
                dragged = decoration;
            element = element->next_sibling() ? element->next_sibling() : root->first_node();
        }
        tank->Update(kTankFrame);
        TankScreenState::activeWidgetStates = {"Design"};
        const float up = dragged->GetHeight() * dragged->GetScale() / 2.0f;
        const FPoint middle =
            TankView().Get2DScreenPosFrom3DSpacePos(dragged->GetPosition() + math::Vector3(0.0f, up, 0.0f));
        dragged->MouseDown(middle.ToIPoint());
        TankScreenState::activeWidgetStates.clear();
        return dragged->GetMode() == BeautyMover::kDragging;
    }

    // A frame with the decoration following the mouse 7 pixels further.
    void DraggedFrame()
    {
        dragX = dragX >= 800 ? 200 : dragX + 7;
        tank->MouseMove(IPoint(dragX, 150));
        tank->Update(kTankFrame);
        device->BeginFrame();
        tank->Draw();
        device->EndFrame();
    }

    int DropCount() const { return int(tank->GetXpStars().size()); }
    int DecorationCount() const { return int(tank->GetDecorations().size()); }

    void FishUpdates()
    {
        for (Fish* fish : tank->GetFishes())
            fish->Update(kTankFrame);
    }

    // The tank's pick pass drawn, then the timed read-back alone.
    double PickReadBack()
    {
        const IPoint mouse(512, 384);
        Render::device->BeginPickTarget();
        TankView().PushProjection();
        for (const auto& item : tank->GetItems())
            item->DrawForPicking(mouse);
        TankView().PopProjection();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Render::device->ReadPickPixel(mouse));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int FishCount() const { return int(tank->GetFishes().size()); }

private:
    static TankInfo::ItemInfo FishRecord(int kind, int number)
    {
        TankInfo::ItemInfo item;
        item.type = "fish";
        item.id = kind;
        const FishDescription* description = gameInfo.FindFishDescription(kind);
        item.name = description ? description->name : "fish";
        item.fishName = "Fish" + std::to_string(number);
        item.sex = "male";
        item.satiety = 1.0f;
        return item;
    }

    void DropFood()
    {
        for (int i = int(tank->GetFoodPieces().size()); i < kTankFood; ++i) {
            Message food("AddFood");
            food.getVariables().setFPoint("appearancePoint",
                                          FPoint(100.0f + Core::RandUnit() * 824.0f, 300.0f + Core::RandUnit() * 400.0f));
            food.getVariables().setString("textureId", "FoodPanelFoodPiece");
            food.getVariables().setInt("satietyGiven", 2);
            tank->AcceptMessage(food);
        }
    }

    InFolder folder{BenchDataFolder()};
    OffscreenDevice* device;
    int dragX = 100;
    std::optional<TankWidget> widget;
    Tank* tank = nullptr;
    std::shared_ptr<XmlFile> decorationsFile;
    std::shared_ptr<BeautyMover> dragged;
};

// Plays the bench tank for the frames given, so that the fish swim and the
// food falls; false when the tank could not be opened.
bool PlayTank(BenchTank& tank, int frames)
{
    if (!tank.IsOpen())
        return false;
    for (int frame = 0; frame < frames; ++frame)
        tank.Frame();
    return true;
}

void TankFrame(benchmark::State& state)
{
    BenchTank tank(state, int(state.range(0)));
    if (!PlayTank(tank, 60 * 5))
        return;
    tank.TakePostEffects();
    for (int frame = 0; frame < 60; ++frame)
        tank.Frame();
    tank.DrawFrame();
    if (!tank.ShowsPicture()) {
        state.SkipWithError("the tank's frame shows nothing");
        return;
    }
    tank.TimedPresent();
    FrameCounts counts(tank.Device());
    double presentCpu = 0.0;
    for (auto _ : state) {
        counts.Begin();
        tank.DrawFrame();
        counts.End();
        presentCpu += tank.TimedPresent();
    }
    counts.Report(state);
    state.counters["present_cpu_ms"] = benchmark::Counter(presentCpu * 1000.0 / double(state.iterations()));
    state.counters["fish"] = tank.FishCount();
}

void TankFrameOf30DropsAndRipples(benchmark::State& state)
{
    BenchTank tank(state, kTankFish);
    if (!PlayTank(tank, 60))
        return;
    tank.DropStars();
    for (int frame = 0; frame < 60 * 4; ++frame)
        tank.RippledFrame();
    for (auto _ : state)
        tank.RippledFrame();
    state.counters["drops"] = tank.DropCount();
}

void TankFrameOf15DecorationsOneDragged(benchmark::State& state)
{
    BenchTank tank(state, kTankFish);
    if (!PlayTank(tank, 60))
        return;
    if (!tank.PlaceDecorations()) {
        state.SkipWithError("the sample decorations could not be placed and picked up");
        return;
    }
    for (int frame = 0; frame < 60; ++frame)
        tank.DraggedFrame();
    for (auto _ : state)
        tank.DraggedFrame();
    state.counters["decorations"] = tank.DecorationCount();
}

void FishUpdates(benchmark::State& state)
{
    BenchTank tank(state, int(state.range(0)));
    if (!PlayTank(tank, 60 * 5))
        return;
    for (auto _ : state)
        tank.FishUpdates();
    const double updates = double(state.iterations()) * tank.FishCount();
    state.counters["perFish"] = benchmark::Counter(updates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PickReadBackAfterTheTanksPickPass(benchmark::State& state)
{
    BenchTank tank(state, kTankFish);
    if (!PlayTank(tank, 60))
        return;
    double waited = 0.0;
    for (auto _ : state)
        waited += tank.PickReadBack();
    state.counters["readBackWait"] =
        benchmark::Counter(waited / double(std::max<std::int64_t>(1, state.iterations())) * 1e6);
}

}  // namespace

BENCHMARK(TankFrame)->Arg(10)->Arg(kTankFish)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(TankFrameOf30DropsAndRipples)->Unit(benchmark::kMicrosecond);
BENCHMARK(TankFrameOf15DecorationsOneDragged)->Unit(benchmark::kMicrosecond);
BENCHMARK(FishUpdates)->Arg(10)->Arg(kTankFish)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(PickReadBackAfterTheTanksPickPass)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
