#pragma once

namespace Render {
class Target;
class Texture;
}  // namespace Render

namespace Core {

// Times how fast the device fills large, textured, tinted, blended
// rectangles: random rectangles of a white texture drawn into a 512 x 512
// off-screen target, so nothing shows on screen. The game runs it once to
// judge the machine.
class FillRateTest {
public:
    FillRateTest();
    ~FillRateTest();
    FillRateTest(const FillRateTest&) = delete;
    FillRateTest& operator=(const FillRateTest&) = delete;

    // Draws that many random rectangles; the processor seconds it took.
    float Run(int rectangles);
    // The mean of that many runs (0 for no run).
    float RunAverage(int rectangles, int runs);

private:
    Render::Target* target = nullptr;
    Render::Texture* texture = nullptr;  // owned
};

}  // namespace Core
