#pragma once

#include <vector>

namespace Platform {

// One mode of the first display.
struct DisplayModeInfo {
    int width = 0;
    int height = 0;
    int refreshRate = 0;   // Hz; 0 when the display does not say
    int bitsPerPixel = 0;  // 16, 24 or 32
};

// Holds the video system up while it lives (the system is counted: the last
// holder to go shuts it down). Ready() is false when there is no display.
class VideoSystem {
public:
    VideoSystem();
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    bool Ready() const { return ready; }

private:
    bool ready = false;
};

// The desktop's mode of the first display; false without one.
bool GetDesktopDisplayMode(DisplayModeInfo& mode);
// Every mode the first display offers, as the system lists them.
std::vector<DisplayModeInfo> GetDisplayModes();

}  // namespace Platform
