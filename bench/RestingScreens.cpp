// The game at rest, as a player leaves it: the load screen waiting for its
// click ("click to continue") and the main menu. Each case runs the whole
// game (splashes, load screen, start scripts) in a fresh child process on
// the sample data, with its per-user folders in a temporary folder; once the
// screen is reached and has settled for a second, the child counts the frames
// it draws and the CPU time of its whole process (every thread, the software
// GL driver's included) for three seconds, reports them and ends at once
// (nothing saved). Reported: "fps" (frames drawn a second), "cpu_percent"
// (process CPU time over wall time, 100 a whole core), "draws" and "binds"
// (GL draw calls and texture binds a frame), "peak_mb" (the
// child's peak resident memory, MB), "splashes_s" (from the child's start
// to the first frame that draws the load screen, whatever loop draws it:
// what the player sees before it are the splashes) and "loading_s" (from
// there to its "click to continue"). The case "MinimalSdlGl" measures the
// same of a minimal SDL and OpenGL program that opens the game's window and
// clears, presents and finishes it with vsync, at most 60 times a second
// (the offscreen driver has no vsync), the yardstick of the game's figures in
// the same run; "MinimalSdlGlPicture" the same program drawing one
// full-screen picture (a 1024 x 768 texture, blended) a frame, as a screen
// does that draws its background every frame. The yardsticks' draws and
// binds are the GL calls they make, counted as they make them (none for the
// first, one draw and one bind a frame for the second).
//
// Run headless with SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null.

#include "BenchMain.h"
#include "GameChildFigures.h"
#include "MinimalWindow.h"
#include "app/GameApplication.h"
#include "app/LoadScreenWidget.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTypeRegistry.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kChildOption = "--resting-child=";
const char* const kResultTag = "resting:";  // starts the child's line of results
constexpr double kSettleSeconds = 1.0;
constexpr double kMeasureSeconds = 3.0;
constexpr int kFrameLimit = 20000;  // frames to reach the screen at all

// When the child's game started, and when its load screen was first drawn
// and asked for its click (negative until then).
struct StartTimes {
    double start = -1.0, loadScreen = -1.0, clickToContinue = -1.0;
};

StartTimes startTimes;

// The game's load screen noting when it is first drawn and when it first
// asks for its click: it is drawn by the splash loop, the loading steps and
// the main loop alike, none of which the application sees whole.
class TimedLoadScreen : public LoadScreenWidget {
public:
    using LoadScreenWidget::LoadScreenWidget;

    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new TimedLoadScreen(Xml::TiReadStringOr(&element, "name", ""), element);
    }

    void Draw() override
    {
        LoadScreenWidget::Draw();
        if (startTimes.loadScreen < 0.0)
            startTimes.loadScreen = WallSeconds();
    }

    void Update(float dt) override
    {
        LoadScreenWidget::Update(dt);
        if (startTimes.clickToContinue < 0.0 && state == kClickToContinue)
            startTimes.clickToContinue = WallSeconds();
    }
};

void PrintFigures(double frames, double wall, double cpu, const std::pair<double, double>& calls,
                  const StartTimes& times)
{
    const double splashes = times.loadScreen >= 0.0 ? times.loadScreen - times.start : -1.0;
    const double loading = times.clickToContinue >= 0.0 ? times.clickToContinue - times.loadScreen : -1.0;
    PrintResultLine(kResultTag, {frames / wall, 100.0 * cpu / wall, PeakResidentMegabytes(), splashes, loading,
                                 calls.first / frames, calls.second / frames});
}

// The game's application, watching for its screen; prints its results
// and ends the process once it has measured.
class RestingApplication : public GameApplication {
public:
    RestingApplication(int showCommand, bool fullScreen, const std::string& registryKey, bool menu)
        : GameApplication(showCommand, fullScreen, registryKey), menu(menu)
    {
        startTimes.start = WallSeconds();
    }

    void RegisterTypes() override
    {
        Core::RegisterWidgetType("LoadScreenWidget", &TimedLoadScreen::Create);  // the first registration holds
        GameApplication::RegisterTypes();
    }

    void Update(float dt) override
    {
        GameApplication::Update(dt);
        if (++frames > kFrameLimit && reachedAt < 0.0)
            _exit(2);
        if (reachedAt < 0.0) {
            LoadScreenWidget* loadScreen = WaitingLoadScreen();
            if (menu && loadScreen && !clicked) {
                PostClick(512, 384);  // a click anywhere continues
                clicked = true;
            }
            if (menu ? OnMainMenu() : loadScreen != nullptr)
                reachedAt = WallSeconds();
            return;
        }
        const double now = WallSeconds();
        if (measureStart < 0.0 && now - reachedAt >= kSettleSeconds) {
            measureStart = now;
            cpuStart = ProcessCpuSeconds();
            callsStart = GlCalls();
            drawn = 0;
        } else if (measureStart >= 0.0 && now - measureStart >= kMeasureSeconds) {
            const std::pair<double, double> calls = GlCalls();
            PrintFigures(double(drawn), now - measureStart, ProcessCpuSeconds() - cpuStart,
                         {calls.first - callsStart.first, calls.second - callsStart.second}, startTimes);
            _exit(0);
        }
    }

    void DrawFrame() override
    {
        GameApplication::DrawFrame();
        ++drawn;
    }

private:
    const bool menu;
    int frames = 0;
    long drawn = 0;
    bool clicked = false;
    double reachedAt = -1.0, measureStart = -1.0, cpuStart = 0.0;
    std::pair<double, double> callsStart;
};

[[noreturn]] void RestingChild(bool menu)
{
    RunGameChild({"resting-child"}, [menu](int showCommand, bool fullScreen, const std::string& registryKey) {
        return std::make_unique<RestingApplication>(showCommand, fullScreen, registryKey, menu);
    });
}

// The GL draw calls and texture binds a yardstick has made, counted where
// it makes them, as the game's device counts its own.
std::pair<double, double> yardstickCalls;

void BindYardstickTexture(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    ++yardstickCalls.second;
}

void DrawYardstickStrip(GLsizei vertices)
{
    glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
    ++yardstickCalls.first;
}

// A full-screen quad of a 1024 x 768 texture, blended over what is there,
// drawn by the least program that samples a texture.
class FullScreenPicture {
public:
    FullScreenPicture()
    {
        const char* vertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nout vec2 uv;\n"
                             "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fragment = "#version 330 core\nin vec2 uv;\nuniform sampler2D picture;\nout vec4 colour;\n"
                               "void main() { colour = texture(picture, uv); }\n";
        program = glCreateProgram();
        for (const auto& [kind, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                           std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        std::vector<std::uint32_t> pixels(std::size_t(kMinimalWindowWidth) * kMinimalWindowHeight);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xC0000000u | std::uint32_t(i * 2654435761u >> 8);
        glGenTextures(1, &texture);
        BindYardstickTexture(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kMinimalWindowWidth, kMinimalWindowHeight, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
    }

    void Draw() const
    {
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        BindYardstickTexture(texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawYardstickStrip(4);
    }

private:
    GLuint program = 0, vertexArray = 0, buffer = 0, texture = 0;
};

[[noreturn]] void MinimalChild(bool picture)
{
    SDL_Window* window = OpenMinimalWindow();
    SDL_GL_SetSwapInterval(1);
    const std::unique_ptr<FullScreenPicture> background = picture ? std::make_unique<FullScreenPicture>() : nullptr;
    const double start = WallSeconds();
    double measureStart = -1.0, cpuStart = 0.0, frames = 0.0;
    std::pair<double, double> callsStart;
    for (double now = start;; now = WallSeconds()) {
        if (measureStart < 0.0 && now - start >= kSettleSeconds) {
            measureStart = now;
            cpuStart = ProcessCpuSeconds();
            callsStart = yardstickCalls;
            frames = 0.0;
        } else if (measureStart >= 0.0 && now - measureStart >= kMeasureSeconds) {
            PrintFigures(frames, now - measureStart, ProcessCpuSeconds() - cpuStart,
                         {yardstickCalls.first - callsStart.first, yardstickCalls.second - callsStart.second},
                         StartTimes());
            _exit(0);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glViewport(0, 0, kMinimalWindowWidth, kMinimalWindowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (background)
            background->Draw();
        SDL_GL_SwapWindow(window);
        // The offscreen driver's swap does not draw the frame: finish it, as
        // the game's present does.
        glFinish();
        ++frames;
        SDL_Delay(std::uint32_t(std::max(0.0, 1000.0 / 60.0 - (WallSeconds() - now) * 1000.0)));
    }
}

struct RestingFigures {
    double fps = 0.0, cpuPercent = 0.0, peakMegabytes = 0.0, splashes = 0.0, loading = 0.0, draws = 0.0, binds = 0.0;
};

// Runs this program in the child mode; false when it measured nothing.
bool RunChild(const char* screen, RestingFigures& figures)
{
    bool read = false;
    const bool ended = RunChildReadingResults(
        std::string(kChildOption) + screen, {kResultTag}, [&](std::size_t, const std::vector<double>& numbers) {
            read = numbers.size() == 7;
            if (read)
                figures = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6]};
        });
    return ended && read;
}

void RestingScreen(benchmark::State& state, const char* screen)
{
    // Summed over the runs; the counters average them.
    RestingFigures figures;
    for (auto _ : state) {
        RestingFigures run;
        if (!RunChild(screen, run)) {
            state.SkipWithError("the child did not reach its screen");
            return;
        }
        figures.fps += run.fps;
        figures.cpuPercent += run.cpuPercent;
        figures.peakMegabytes += run.peakMegabytes;
        figures.splashes += run.splashes;
        figures.loading += run.loading;
        figures.draws += run.draws;
        figures.binds += run.binds;
    }
    state.counters["fps"] = benchmark::Counter(figures.fps, benchmark::Counter::kAvgIterations);
    state.counters["cpu_percent"] = benchmark::Counter(figures.cpuPercent, benchmark::Counter::kAvgIterations);
    state.counters["peak_mb"] = benchmark::Counter(figures.peakMegabytes, benchmark::Counter::kAvgIterations);
    state.counters["draws"] = benchmark::Counter(figures.draws, benchmark::Counter::kAvgIterations);
    state.counters["binds"] = benchmark::Counter(figures.binds, benchmark::Counter::kAvgIterations);
    if (figures.loading > 0.0) {
        state.counters["splashes_s"] = benchmark::Counter(figures.splashes, benchmark::Counter::kAvgIterations);
        state.counters["loading_s"] = benchmark::Counter(figures.loading, benchmark::Counter::kAvgIterations);
    }
}

BENCHMARK_CAPTURE(RestingScreen, LoadScreenClickToContinue, "load")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(RestingScreen, MainMenu, "menu")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(RestingScreen, MinimalSdlGl, "minimal")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(RestingScreen, MinimalSdlGlPicture, "picture")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

// The children first, then the cases (BenchMain.h).
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--resting-child=load") == 0)
            RestingChild(false);
        if (std::strcmp(argv[i], "--resting-child=menu") == 0)
            RestingChild(true);
        if (std::strcmp(argv[i], "--resting-child=minimal") == 0)
            MinimalChild(false);
        if (std::strcmp(argv[i], "--resting-child=picture") == 0)
            MinimalChild(true);
    }
    return RunBenchmarks(argc, argv);
}
