#pragma once

namespace Core {

// The main loop's frame timing. A frame's time is the whole wall-clock time
// since the previous time step, sleep and message handling included; the
// sleep that caps the frame rate is computed from the previous frame's
// working time (its time minus the time slept) and carried out after drawing.
class FramePacer {
public:
    // The time step of a frame: adds the timer's reading, chooses the coming
    // sleep for maxFps (none when maxFps <= 0), caps the frame at 0.1 s,
    // counts it towards fps and returns it scaled by speedFactor (never
    // negative). The caller restarts its timer afterwards.
    float TakeTimeStep(float timerReading, int maxFps, float speedFactor);

    // The frame rate the loop caps at: maxFps, held to the display's refresh
    // rate (Hz; 0 or less when the display does not say, which counts as
    // kDefaultDisplayRate), so that a display without vertical sync (a
    // virtual or offscreen one) is never drawn faster than it shows. maxFps
    // 0 or less stays uncapped.
    static int FrameCap(int maxFps, int displayRate);

    static constexpr int kDefaultDisplayRate = 60;

    // After a frame is drawn.
    void CountFrame() { ++frameCount; }

    // The frame cap: whether to sleep, for how long (milliseconds,
    // truncated), and how to account for it. Before sleeping the caller adds
    // the timer's reading (AddTime) and restarts its timer; after it, it
    // reports the time really slept (SetSlept).
    bool WantsSleep() const { return sleepTime > 0.0f; }
    int SleepMilliseconds() const { return static_cast<int>(sleepTime * 1000.0f); }
    void AddTime(float seconds) { frameTime += seconds; }
    void SetSlept(float seconds) { sleepTime = seconds; }
    void SkipSleep() { sleepTime = 0.0f; }

    void Reset();

    int Fps() const { return fps; }
    float FrameTime() const { return frameTime; }
    float SleepTime() const { return sleepTime; }

    static constexpr float kMaxFrameTime = 0.1f;

private:
    float frameTime = 0.0f;
    float sleepTime = 0.0f;
    float secondAccumulator = 0.0f;
    int frameCount = 0;
    int fps = 0;
};

}  // namespace Core
