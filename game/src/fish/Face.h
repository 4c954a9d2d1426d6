#pragma once

#include "fish/FishAnimationController.h"

#include <cstddef>
#include <memory>
#include <vector>

// The fish's mimics: a queue of mimic states whose first is the current one.
// Each plays its face track (or two) through four timed phases (play-in,
// hold, fade-out, rest) and then gives way to the next queued state, or to
// NORMAL when none is left. Scripts reach it through the fish's "GetFace".
class Face : public FishAnimationController {
public:
    enum State {
        NORMAL = 0,
        EYES_CLOSED = 1,
        SMILE = 2,
        BIG_SMILE = 3,
        SURPRISE = 4,
        SAD = 5,
        ANGER = 6,
        SCARE = 7,
        BLINK = 8,
        TAKE_FOOD = 9,
        CHEW_FOOD = 10,
    };
    enum Phase { PLAY_IN = 0, HOLD = 1, FADE_OUT = 2, REST = 3 };

    // Claims the face tracks of the model (a missing model gives none) and
    // runs NORMAL with no rest, which gives way to NORMAL (0, 10) at once.
    explicit Face(const std::shared_ptr<Render::ModelAnimation>& model);

    // Add_STATE_ appends a mimic. Set_STATE_ drops what is queued behind the
    // current mimic and, unless its mimic is the current one (which runs on
    // unchanged), shows it now. Times are seconds; a negative fade selects
    // the default fade-out.
    void Add_STATE_NORMAL(float blend, float rest) { Add(NormalRecord(blend, rest)); }
    // Always restarts NORMAL, also when it is current.
    void Set_STATE_NORMAL(float blend, float rest);
    void Add_STATE_EYES_CLOSED(float speed, float hold, float rest, float fade)
    {
        AddMimic(EYES_CLOSED, speed, hold, rest, fade);
    }
    void Set_STATE_EYES_CLOSED(float speed, float hold, float rest, float fade)
    {
        SetMimic(EYES_CLOSED, speed, hold, rest, fade);
    }
    void Add_STATE_SMILE(float speed, float hold, float rest, float fade) { AddMimic(SMILE, speed, hold, rest, fade); }
    void Set_STATE_SMILE(float speed, float hold, float rest, float fade) { SetMimic(SMILE, speed, hold, rest, fade); }
    void Add_STATE_BIG_SMILE(float speed, float hold, float rest, float fade)
    {
        AddMimic(BIG_SMILE, speed, hold, rest, fade);
    }
    void Set_STATE_BIG_SMILE(float speed, float hold, float rest, float fade)
    {
        SetMimic(BIG_SMILE, speed, hold, rest, fade);
    }
    void Add_STATE_SURPRISE(float speed, float hold, float rest, float fade)
    {
        AddMimic(SURPRISE, speed, hold, rest, fade);
    }
    void Set_STATE_SURPRISE(float speed, float hold, float rest, float fade)
    {
        SetMimic(SURPRISE, speed, hold, rest, fade);
    }
    void Add_STATE_SAD(float speed, float hold, float rest, float fade) { AddMimic(SAD, speed, hold, rest, fade); }
    void Set_STATE_SAD(float speed, float hold, float rest, float fade) { SetMimic(SAD, speed, hold, rest, fade); }
    void Add_STATE_ANGER(float speed, float hold, float rest, float fade) { AddMimic(ANGER, speed, hold, rest, fade); }
    void Set_STATE_ANGER(float speed, float hold, float rest, float fade) { SetMimic(ANGER, speed, hold, rest, fade); }
    void Add_STATE_SCARE(float speed, float hold, float rest, float fade) { AddMimic(SCARE, speed, hold, rest, fade); }
    void Set_STATE_SCARE(float speed, float hold, float rest, float fade) { SetMimic(SCARE, speed, hold, rest, fade); }
    void Add_STATE_BLINK(float speed, float rest) { AddMimic(BLINK, speed, 0.0f, rest, 0.0f); }
    void Set_STATE_BLINK(float speed, float rest) { SetMimic(BLINK, speed, 0.0f, rest, 0.0f); }
    void Add_STATE_TAKE_FOOD(float speed, float rest) { AddMimic(TAKE_FOOD, speed, 0.0f, rest, 0.0f); }
    void Set_STATE_TAKE_FOOD(float speed, float rest) { SetMimic(TAKE_FOOD, speed, 0.0f, rest, 0.0f); }
    void Add_STATE_CHEW_FOOD(float speed, float rest) { AddMimic(CHEW_FOOD, speed, 0.0f, rest, 0.0f); }
    void Set_STATE_CHEW_FOOD(float speed, float rest) { SetMimic(CHEW_FOOD, speed, 0.0f, rest, 0.0f); }

    // Once per frame; dt in seconds.
    void Update(float dt);
    // Fades every face track out over fadeTime (seconds) and freezes the
    // queue until Resume, which returns to NORMAL (0, 10).
    void Suspend(float fadeTime);
    void Resume();
    // Drops every queued mimic for NORMAL (0, 10) (a fish begins to eat).
    void Reset();

    // Queries; each answers true while the animations are switched off.
    bool IsNormal() const;
    bool IsSad() const;
    // False while the first record is EYES_CLOSED or BLINK.
    bool AreEyesOpen() const;
    // Fewer than two records and NORMAL current.
    bool IsMimicEnded() const;

    int GetPhase() const { return phase; }
    std::size_t GetQueueSize() const { return states.size(); }
    bool IsSuspended() const { return suspended; }

private:
    struct FaceState {
        int state = NORMAL;
        float speed = 0.0f;    // playback speed of the state's track(s)
        float playIn = 0.0f;   // seconds of each phase
        float hold = 0.0f;
        float fadeOut = 0.0f;
        float rest = 0.0f;
        float elapsed = 0.0f;  // seconds spent in the current phase
    };

    FaceState NormalRecord(float blend, float rest) const;
    FaceState MimicRecord(State state, float speed, float hold, float rest, float fade) const;
    void Add(const FaceState& record);
    void AddMimic(State state, float speed, float hold, float rest, float fade);
    // Drops the queued records behind the current one; a mimic other than
    // the current one then replaces the queue and starts.
    void SetMimic(State state, float speed, float hold, float rest, float fade);
    void ReplaceQueue(const FaceState& record);
    void StartFirstState();

    void UpdateSuspended(float dt);
    void RunStartStep();
    void HoldBlinkAtMiddle(float dt);
    void RunPhase(float dt);
    void PlayIn(FaceState& record, float dt);
    void Hold(FaceState& record, float dt);
    void FadeOut(FaceState& record, float dt);
    void BeginHold();
    void BeginFadeOut();
    void BeginRest();
    void FinishState();

    std::vector<FaceState> states;
    int phase = PLAY_IN;
    bool suspended = false;
};
