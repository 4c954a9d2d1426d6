/*
 * Turns timer readings into a scaled time step and works out the sleep that holds the frame rate,
 * with sleepTime carrying each sleep over into the next frame's sum.
 */
#include "core/time/FramePacer.h"

#include <algorithm>

namespace Core {

float FramePacer::TakeTimeStep(float timerReading, int maxFps, float speedFactor)
{
    frameTime += timerReading;
    // At maxFps 50 a 0.02 s frame that slept 0.012 s worked 0.008 s, so it sleeps 0.012 s again.
    float workingTime = frameTime - sleepTime;
    float wantedFrame = maxFps > 0 ? 1.0f / static_cast<float>(maxFps) : 0.0f;
    sleepTime = maxFps > 0 && workingTime < wantedFrame ? wantedFrame - workingTime : 0.0f;
    if (frameTime > kMaxFrameTime)
        frameTime = kMaxFrameTime;

    secondAccumulator += frameTime;
    if (secondAccumulator >= 1.0f) {
        fps = frameCount;
        frameCount = 0;
        // Keeps the remainder: 1.03 leaves 0.03 for the next second.
        secondAccumulator -= 1.0f;
    }

    float dt = speedFactor * frameTime;
    frameTime = 0.0f;
    return dt < 0.0f ? 0.0f : dt;
}

int FramePacer::FrameCap(int maxFps, int displayRate)
{
    if (maxFps <= 0)
        return 0;
    return std::min(maxFps, displayRate > 0 ? displayRate : kDefaultDisplayRate);
}

void FramePacer::Reset()
{
    secondAccumulator = 0.0f;
    frameCount = 0;
    fps = 0;
}

}  // namespace Core
