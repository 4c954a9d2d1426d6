#pragma once

#include "core/math/IRect.h"

#include <array>
#include <memory>
#include <vector>

class BaseTankItem;
class Fish;
class Path;
class Velocity;

// The shared swimming state of one gregarious fish kind: three paths that
// wander through the tank for ever with a speed each, and the school's split
// (mode 0: one school on the first path; 1: two on the first and second;
// 2: three on all three). Every 40 s with members the school splits (at
// least 4 members) or merges again. Members find the group through their
// create info; each frame the group's Update runs, then every member that
// swims with the school runs UpdateFish. Main thread only.
class GregariousGroup {
public:
    using Items = std::vector<std::shared_ptr<BaseTankItem>>;

    explicit GregariousGroup(int kindIndex);

    // One frame of the school over the tank's items (only fish of the
    // group's kind take part). With no member nothing moves.
    void Update(float dt, const Items& items);
    // Puts the fish on the school's course at the speed (0: a random cruise speed).
    void JoinFish(Fish& fish, float speed);
    // Queues a burst and a slow-down on a member's speed.
    void SpeedBurst(const std::shared_ptr<Velocity>& v, bool randomised);
    // Appends random visible points to p, each at least 500 from the first
    // path's position; gives up, logged, after 1000 draws.
    void AddRandomPoints(const std::shared_ptr<Path>& p, int count);
    // The member's step while it swims with the school.
    void UpdateFish(float dt, Fish& fish, const IRect& area);

    float RandomCruiseSpeed() const;  // in (120, 150]
    float RandomBurstSpeed() const;   // in [300, 400)

    int GetKindIndex() const { return kindIndex; }
    int GetMode() const { return mode; }
    float GetRegroupTimer() const { return regroupTimer; }
    bool GetTurnSignal() const { return turnSignal; }
    const std::array<std::shared_ptr<Path>, 3>& GetPaths() const { return groupPaths; }
    const std::array<std::shared_ptr<Velocity>, 3>& GetSpeeds() const { return groupSpeeds; }
    void SetBurstsEnabled(bool value) { burstsEnabled = value; }

    static constexpr float kRegroupPeriod = 40.0f;      // seconds between a split and a merge
    static constexpr float kMinPointDistance = 500.0f;  // from the first path's position
    static constexpr int kMaxPointDraws = 1000;

private:
    std::vector<Fish*> Members(const Items& items) const;
    void AdvancePaths(float dt);
    void Regroup(const std::vector<Fish*>& members);
    void RestartPathFromFirst(int index);
    void UpdateTurnSignal(float dt);
    const Path* LeadPath(int slot) const;
    void ChangeMemberSpeed(float dt, Fish& fish);
    void DriveTailAndFins(Fish& fish) const;
    void StopNearLead(Fish& fish, const Path& lead, const math::Vector3& target, const IRect& area);
    static void AimAt(Fish& fish, const Path& lead, const math::Vector3& target, const IRect& area);

    int kindIndex;
    float regroupTimer = 0.0f;
    std::array<std::shared_ptr<Path>, 3> groupPaths;
    std::array<std::shared_ptr<Velocity>, 3> groupSpeeds;
    int mode = 0;
    float turnTimer = 0.0f;
    float turnInterval = 2.0f;
    bool turnSignal = false;
    bool burstsEnabled = false;
    float cruiseSpeed = 200.0f;
    float randomCruiseEnd = 120.0f;
    float randomCruiseBase = 150.0f;
    float burstSpeed = 450.0f;
    float randomBurstEnd = 400.0f;
    float randomBurstBase = 300.0f;
};
