#pragma once

#include "fish/FishMoveController.h"

#include <memory>
#include <string>

// The fin strokes. With nothing queued the fins hold themselves along the
// body (PARALLEL_TO_THE_BODY); a seahorse, which lacks that state, strokes
// on instead, and a turtle has no fin states at all. Scripts reach it
// through the fish's "GetFins".
class Fins : public FishMoveController {
public:
    enum State { PARALLEL_TO_THE_BODY = 1, NORMAL_MOVE = 2, NORMAL_MOVE2 = 3, WAIT_POSE = 4 };

    // animationId: the fish kind's animation id ("turtle" and "seahorse",
    // exact, have their own rules).
    Fins(const std::string& animationId, const std::shared_ptr<Render::ModelAnimation>& model);

    // Add_STATE_ appends a stroke; Set_STATE_ follows FishMoveController::SetRecord.
    // speed: playback speed; hold: seconds between strokes.
    void Add_STATE_NORMAL_MOVE(bool repeat, float speed, float hold);
    void Set_STATE_NORMAL_MOVE(bool repeat, float speed, float hold);
    // A seahorse gets NORMAL_MOVE's state and track instead.
    void Add_STATE_NORMAL_MOVE2(bool repeat, float speed, float hold);
    void Set_STATE_NORMAL_MOVE2(bool repeat, float speed, float hold);
    void Add_STATE_WAIT_POSE(bool repeat, float speed, float hold);
    void Set_STATE_WAIT_POSE(bool repeat, float speed, float hold);
    // Repeating, no hold; refused for a seahorse.
    void Set_STATE_PARALLEL_TO_THE_BODY(float speed);
    // The stroke track's own speed, until a state starts it with its own.
    void SetNormalMoveSpeed(float speed);

    void Update(float dt);
    // Back to PARALLEL_TO_THE_BODY (a seahorse keeps its blank record until
    // a stroke is set).
    void Resume();

private:
    bool IsTurtle() const { return animationId == "turtle"; }
    bool IsSeahorse() const { return animationId == "seahorse"; }
    int NormalMove2State() const { return IsSeahorse() ? NORMAL_MOVE : NORMAL_MOVE2; }
    void OnQueueEmptied() override;
    void BeforeHold() override;
    bool EndsPlayInWhileSuspended() const override { return false; }
    void AfterSuspend() override { currentState = 0; }
};
