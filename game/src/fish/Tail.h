#pragma once

#include "fish/FishMoveController.h"

#include <memory>
#include <string>

// The tail beat. Works like the fins; its default, NONE, has no track: the
// tail tracks fade out and the tail keeps still. A turtle's tail beats on
// after a whole-body animation. Scripts reach it through the fish's
// "GetTail".
class Tail : public FishMoveController {
public:
    enum State { NONE = 0, NORMAL_MOVE = 1, WAIT_POSE = 2 };

    // animationId: the fish kind's animation id ("turtle", exact, has its own
    // resume rule). Starts a repeating NORMAL_MOVE at speed 1.
    Tail(const std::string& animationId, const std::shared_ptr<Render::ModelAnimation>& model);

    // blend: seconds over which the tail tracks fade out.
    void Add_STATE_NONE(float blend);
    // Always replaces the queue.
    void Set_STATE_NONE(float blend);
    // speed: playback speed; hold: seconds between beats. Set_STATE_ follows
    // FishMoveController::SetRecord.
    void Add_STATE_NORMAL_MOVE(bool repeat, float speed, float hold);
    void Set_STATE_NORMAL_MOVE(bool repeat, float speed, float hold);
    void Add_STATE_WAIT_POSE(bool repeat, float speed, float hold);
    void Set_STATE_WAIT_POSE(bool repeat, float speed, float hold);
    // The beat track's own speed, until a state starts it with its own.
    void SetNormalMoveSpeed(float speed);

    void Update(float dt);
    // NONE over 1 s; a turtle's tail starts a repeating NORMAL_MOVE instead.
    void Resume();

private:
    MoveState NoneRecord(float blend) const;
    // Every tail track at weight 0, stopped, play mode 0.
    void ResetTracks();
    void OnQueueEmptied() override;
    // The tail's end handlers ignore the suspension.
    bool EndsPlayInWhileSuspended() const override { return true; }
};
