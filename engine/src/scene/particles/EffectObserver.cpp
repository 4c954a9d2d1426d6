/*
 * Runs the shared update pass over the proxies that containers register, then sorts out those
 * whose effects are over. Containers set the drawn flag, and the pass consumes it. A removed
 * effect goes to its container's spares, is deleted, or waits in the deferred list while the
 * application starts.
 */
#include "scene/particles/EffectObserver.h"

#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"

namespace Core {

EffectObserver effectObserver;

namespace {

std::function<bool()>& StartingQuery()
{
    static std::function<bool()> query;
    return query;
}

}  // namespace

void EffectObserver::SetStartingQuery(std::function<bool()> query)
{
    StartingQuery() = std::move(query);
}

bool EffectObserver::IsStarting()
{
    // The first test covers an unset query, since calling an empty std::function throws.
    return StartingQuery() && StartingQuery()();
}

EffectObserver::EffectObserver() : IController("EffectObserver") {}

EffectObserver::~EffectObserver()
{
    deferred.clear();
    // Containers may still share these proxies, so only the effects are dropped; the containers
    // test for null.
    for (const auto& proxy : proxies)
        proxy->effect.reset();
}

void EffectObserver::Add(const std::shared_ptr<EffectProxy>& proxy)
{
    proxies.push_back(proxy);
}

bool EffectObserver::IsRemovable(const EffectProxy& proxy) const
{
    if (!proxy.effect || proxy.effect->finished)
        return true;
    return !proxy.drawn && !proxy.drawnBefore && proxy.finite;
}

void EffectObserver::Update(float dt)
{
    for (const auto& proxy : proxies) {
        // A new proxy starts as drawn. Without a Draw, pass one updates it and clears drawn, and
        // pass two finds both flags false and removes it if finite.
        proxy->drawnBefore = proxy->drawn;
        if (proxy->drawn && proxy->effect) {
            proxy->effect->Update(dt);
            proxy->drawn = false;
        }
    }
    const bool starting = IsStarting();
    for (std::size_t i = 0; i < proxies.size();) {
        // Kept alive here while it leaves both lists.
        std::shared_ptr<EffectProxy> proxy = proxies[i];
        if (!IsRemovable(*proxy)) {
            ++i;
            continue;
        }
        // A kept spare has already left its container's list, so Forget is not needed.
        if (!starting && EffectObserverAccess::KeepSpare(*proxy)) {
            proxies.erase(proxies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        EffectObserverAccess::Forget(*proxy);
        if (starting)
            deferred.push_back(std::move(proxy->effect));
        else
            proxy->effect.reset();
        proxies.erase(proxies.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!deferred.empty() && !starting)
        deferred.clear();
}

void EffectObserver::PauseAll()
{
    for (const auto& proxy : proxies)
        if (proxy->effect)
            proxy->effect->Pause();
}

void EffectObserver::ResumeAll()
{
    for (const auto& proxy : proxies)
        if (proxy->effect)
            proxy->effect->Unpause();
}

}  // namespace Core
