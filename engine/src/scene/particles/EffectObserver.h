#pragma once

#include "core/time/IController.h"

#include <functional>
#include <memory>
#include <vector>

class ParticleEffect;
struct EffectProxy;

// Gives the observer the one thing it may do to a container.
class EffectObserverAccess {
public:
    static void Forget(EffectProxy& proxy);
    // The proxy's container keeps it with its ended effect for a later
    // effect of the same name; false when there is none or it keeps enough.
    static bool KeepSpare(EffectProxy& proxy);
};

namespace Core {

// Updates every running effect of every container once a frame (registered
// with the controller manager when the main loop starts) and deletes the
// effects that have ended (or leaves them to their container's spares, for
// the next effects of their names). An effect is updated only when its container drew
// it since the previous update; a finite effect that was not drawn between
// two updates is removed, an infinite one waits, frozen. While the
// application is starting, deletions wait until the first update after it.
class EffectObserver : public IController {
public:
    EffectObserver();
    ~EffectObserver() override;

    void Update(float dt) override;
    bool IsFinished() const override { return false; }
    virtual void PauseAll();
    virtual void ResumeAll();

    // Takes a new proxy (from a container's AddEffect).
    void Add(const std::shared_ptr<EffectProxy>& proxy);
    // Running effects, and ended ones whose deletion waits.
    std::size_t Count() const { return proxies.size(); }
    std::size_t DeferredCount() const { return deferred.size(); }

    // Answers whether the application is still starting; unset: it is not.
    static void SetStartingQuery(std::function<bool()> query);

private:
    static bool IsStarting();
    bool IsRemovable(const EffectProxy& proxy) const;

    std::vector<std::shared_ptr<EffectProxy>> proxies;
    std::vector<std::unique_ptr<ParticleEffect>> deferred;
};

// The process-wide observer.
extern EffectObserver effectObserver;

}  // namespace Core
