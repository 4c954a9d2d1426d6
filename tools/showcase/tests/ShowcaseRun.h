#pragma once

// Shared by the showcase's end-to-end checks: the program started headless on
// the game's data folder with a script, and the frames it writes read back.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The exit code of the showcase run with the script, or -1 when it does not
// end within 90 seconds (then it is killed).
int RunShowcase(const TestSupport::TempDir& home, const std::string& script);

// A frame the showcase wrote: 0x00RRGGBB pixels, bottom row first, as the
// logical screen counts (1024 x 768, y up).
class Frame {
public:
    explicit Frame(const std::string& file);
    bool IsValid() const { return width == 1024 && height == 768; }
    // 0xFFFFFFFF for a frame that could not be read.
    std::uint32_t At(int x, int y) const;
    // Pixels of the rectangle that differ between two frames (in a channel
    // by more than the tolerance).
    int Differences(const Frame& other, int x0, int y0, int x1, int y1, int tolerance = 0) const;
    static bool Changed(std::uint32_t a, std::uint32_t b, int tolerance);

    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Every channel of the colour within the tolerance of the expected one.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance);
