#pragma once

#include "core/messages/Message.h"

#include <map>
#include <string>
#include <vector>

namespace Core {

// Runs a script text or puts a message on the queue after a delay counted in
// game time (the main loop's scaled time step). Jobs created while due jobs
// run are first counted down at the next update, so even a delay of 0 runs a
// frame later; jobs due in one update run in the order they were created.
// Main thread only. Scripts reach it as the global "timeMachine".
class TimeMachine {
public:
    // Schedules the script text; returns the job id.
    int doString(const std::string& script, int delayMs);
    // Schedules a copy of the message; returns the job id.
    int doMessage(const Message& message, int delayMs);
    // 0: the waiting job is removed; 1: it has already run; -1: unknown id.
    int cancelJob(int id);
    // 0: waiting; 1: finished; -1: unknown id.
    int getState(int id) const;

    void Update(float dt);

private:
    enum class Kind { None, Script, Message };
    struct Job {
        std::string script;
        Message message;
        Kind kind = Kind::None;
        float delay = 0.0f;  // seconds left
    };

    int Schedule(Job job, int delayMs);
    bool HasFinished(int id) const;

    std::map<int, Job> jobs;
    std::vector<Job> dueJobs;
    std::vector<int> finishedIds;  // every job that has run, never shrinks
    int nextId = 1;
};

extern TimeMachine timeMachine;

}  // namespace Core
