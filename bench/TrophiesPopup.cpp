// The trophies popup on the sample data, open on its achievements page with
// 40 achievements of the player scrolled to the middle.
// "AchievementsPageUpdate": each frame is the popup's update, which renders
// the page (icons, names, descriptions, stars, progress bars, strips) into
// its 743 x 599 target. The goal: under 1 ms of the main thread's CPU time
// ("main_cpu_ms"). Under Mesa's software renderer the share of the drawing
// includes the vertex work a graphics card would do.

#include "common/UserDataFolder.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "popups/TrophiesPopupWidget.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "TempFolder.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <ctime>
#include <memory>

namespace {

constexpr float kTrophiesFrame = 1.0f / 60.0f;
constexpr int kTrophiesAchievements = 40;

double TrophiesCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The player's achievements: numbers 1 to 40, every third not started, the
// others in progress on their first stages or done.
void GiveTrophiesAchievements(PlayerInfo& player)
{
    player.achievements.clear();
    for (int number = 1; number <= kTrophiesAchievements; ++number) {
        Xml::TiXmlElement record("Achievement");
        record.SetAttribute("iconId", "AchievementCup");
        record.SetAttribute("intermediate", 10);
        record.SetAttribute("advanced", 20);
        record.SetAttribute("expert", 30);
        record.SetAttribute("hasStage", number % 2);
        record.SetAttribute("progress", number % 3 == 0 ? 0 : number % 25);
        player.achievements[number] = std::make_shared<Achievement>(number, &record);
    }
}

void AchievementsPageUpdate(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    InFolder inFolder(BenchDataFolder());
    TempFolder user("quillar-bench-trophies-");
    UserDataFolder = user.Path().string() + "/";
    Core::SeedRand(51);
    Core::CreateLuaRuntime();
    for (const char* file : {"Resources.xml", "PopupsResources.xml"})
        Core::resourceManager.LoadResourceFile(file);
    Core::LuaDoString("LoadText('PopupsTexts.xml')");
    Core::resourceManager.UploadGroup("Popups");
    gameInfo.setGlobalString("PopupsFilename", "Popups.xml");
    gameInfo.AddNewPlayer("Bench");
    gameInfo.setActivePlayer("Bench");
    GiveTrophiesAchievements(*gameInfo.GetActivePlayerInfo());

    Xml::TiXmlElement element("TrophiesPopupWidget");
    TrophiesPopupWidget popup("TrophiesPopupWidget", element);
    Message request("TrophiesPopupLayer", "Init");
    request.getVariables().setString("name", "TrophiesPopup");
    request.getVariables().setString("callingLayerName", "TankLayer");
    request.getVariables().setString("callingWidgetName", "TankWidget");
    popup.AcceptMessage(request);
    popup.MouseWheel(-popup.GetTrackLength() / 2 / TrophiesPopupWidget::kWheelStep);
    for (int warmUp = 0; warmUp < 60; ++warmUp)
        popup.Update(kTrophiesFrame);

    double cpu = 0.0;
    for (auto _ : state) {
        const double begin = TrophiesCpuSeconds();
        popup.Update(kTrophiesFrame);
        cpu += TrophiesCpuSeconds() - begin;
        offscreen.BeginFrame();
        popup.Draw();
        offscreen.EndFrame();
    }
    glFinish();
    state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
    state.counters["scroll"] = double(popup.GetScroll());
}

}  // namespace

BENCHMARK(AchievementsPageUpdate)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(2.0));

QUILLAR_BENCHMARK_MAIN();
