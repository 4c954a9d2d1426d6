/*
 * Counts delayed jobs down in a map keyed by rising ids. Each update first moves the due jobs out
 * and only then runs them, so a script that schedules or cancels jobs does not change the map
 * while it is being walked. The ids of jobs that ran are kept, which is how cancelJob and getState
 * tell them from unknown ones.
 */
#include "core/time/TimeMachine.h"

#include "core/script/LuaRuntime.h"
#include "core/messages/MessageManagerImpl.h"

#include <algorithm>
#include <utility>

namespace Core {

TimeMachine timeMachine;

int TimeMachine::Schedule(Job job, int delayMs)
{
    int id = nextId++;
    job.delay = static_cast<float>(delayMs) * 0.001f;
    jobs.emplace(id, std::move(job));
    return id;
}

int TimeMachine::doString(const std::string& script, int delayMs)
{
    Job job;
    job.script = script;
    job.kind = Kind::Script;
    return Schedule(std::move(job), delayMs);
}

int TimeMachine::doMessage(const Message& message, int delayMs)
{
    Job job;
    job.message = message;
    job.kind = Kind::Message;
    return Schedule(std::move(job), delayMs);
}

bool TimeMachine::HasFinished(int id) const
{
    return std::find(finishedIds.begin(), finishedIds.end(), id) != finishedIds.end();
}

int TimeMachine::cancelJob(int id)
{
    // A cancelled id is not recorded as finished, so asking for it again gives -1.
    if (jobs.erase(id) > 0)
        return 0;
    return HasFinished(id) ? 1 : -1;
}

int TimeMachine::getState(int id) const
{
    if (jobs.count(id) > 0)
        return 0;
    return HasFinished(id) ? 1 : -1;
}

void TimeMachine::Update(float dt)
{
    for (auto job = jobs.begin(); job != jobs.end();) {
        job->second.delay -= dt;
        if (job->second.delay <= 0.0f) {
            dueJobs.push_back(std::move(job->second));
            // Recorded before the job runs: a script that asks for its own id, or for another job
            // due in this update, already gets 1.
            finishedIds.push_back(job->first);
            job = jobs.erase(job);
        } else {
            ++job;
        }
    }
    // Running a job may schedule new ones; they wait in jobs for the next update.
    for (const Job& job : dueJobs) {
        if (job.kind == Kind::Script)
            LuaDoString(job.script);
        else if (job.kind == Kind::Message)
            messageManager.putMessage(job.message);
    }
    dueJobs.clear();
}

}  // namespace Core
