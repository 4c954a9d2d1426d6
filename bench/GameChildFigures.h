#pragma once

// What a benchmark's game child (GameChild.h) measures of itself, how it
// reaches the main menu, and how the benchmark runs it and reads back its
// line of results. The child prints one line per result, starting with a
// tag of the benchmark's choice (the libraries print too), followed by
// numbers separated by spaces.

#include "GameChild.h"
#include "TempFolder.h"
#include "app/LoadScreenWidget.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "render/RenderDeviceImpl.h"
#include "render/gl/GlDevice.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The CPU time of every thread of the process.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// A "kB" field of /proc/self/status ("VmRSS:", "VmHWM:") in MB; 0 without it.
inline double StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::strtod(line.c_str() + std::strlen(field), nullptr) / 1024.0;
    return 0.0;
}

inline double ResidentMegabytes()
{
    return StatusMegabytes("VmRSS:");
}

inline double PeakResidentMegabytes()
{
    return StatusMegabytes("VmHWM:");
}

// The game's GL device; null without one.
inline Render::Gl::Device* GameGlDevice()
{
    auto* device = dynamic_cast<Render::RenderDeviceImpl*>(Render::device);
    return device ? device->GetGlDevice() : nullptr;
}

// The GL draw calls and texture binds made so far; zero without the game's device.
inline std::pair<double, double> GlCalls()
{
    const Render::Gl::Device* gl = GameGlDevice();
    if (!gl)
        return {0.0, 0.0};
    return {double(gl->GetDrawCallCount()), double(gl->GetTextureBindCount())};
}

// The load screen's widget on top of the screen; null when there is none.
inline LoadScreenWidget* ShownLoadScreen()
{
    Layer* top = Core::screen.GetTopLayer();
    if (!top)
        return nullptr;
    for (GUI::Widget* widget : top->GetWidgets())
        if (auto* loadScreen = dynamic_cast<LoadScreenWidget*>(widget))
            return loadScreen;
    return nullptr;
}

// The load screen waiting for its click; null otherwise.
inline LoadScreenWidget* WaitingLoadScreen()
{
    LoadScreenWidget* loadScreen = ShownLoadScreen();
    return loadScreen && loadScreen->state == LoadScreenWidget::kClickToContinue ? loadScreen : nullptr;
}

// The layer of that name is on top and the screen takes input.
inline bool LayerSettled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

inline bool OnMainMenu()
{
    return LayerSettled("MainMenu");
}

// A move, a press and a release of the left button at a window point (from
// its top left), as the window reports them.
inline void PostClick(int x, int y)
{
    const std::intptr_t point = Platform::MakePointParam(x, y);
    Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, point});
    Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, point});
    Platform::PostMessage({Platform::WM_LBUTTONUP, 0, point});
}

// Prints a line of results: the tag, then the figures.
inline void PrintResultLine(const std::string& tag, const std::vector<double>& figures)
{
    std::string line = tag;
    for (double figure : figures)
        line += " " + std::to_string(figure);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// In the benchmark: runs this program with the child's arguments and its
// per-user folders in a temporary folder, and hands each line of results to
// read: the number of its tag among the tags, and its numbers. False when
// the child failed.
template <class Read>
bool RunChildReadingResults(const std::string& arguments, const std::vector<std::string>& tags, Read read)
{
    TempFolder home("quillar-child-");
    const std::string command =
        GameChildShellEnvironment(home.Path()) + "/proc/" + std::to_string(getpid()) + "/exe " + arguments;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    char line[1024];
    while (std::fgets(line, sizeof line, child))
        for (std::size_t tag = 0; tag < tags.size(); ++tag)
            if (std::strncmp(line, tags[tag].c_str(), tags[tag].size()) == 0 && line[tags[tag].size()] == ' ') {
                std::istringstream numbers(line + tags[tag].size());
                std::vector<double> figures;
                for (double figure = 0.0; numbers >> figure;)
                    figures.push_back(figure);
                read(tag, figures);
            }
    return pclose(child) == 0;
}
