/*
 * Starts copies of library prototypes, draws them, and recycles ended ones through a pool that all
 * containers share. AddEffect puts each proxy into both the container's list and the observer's.
 * Draw marks it as drawn, which makes the observer update it in its next pass. When the effect is
 * over, the observer comes back through EffectObserverAccess to move the proxy into the pool or to
 * have it forgotten.
 */
#include "scene/particles/EffectsContainer.h"

#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Ended effects of every container by name, kept for the next ones of that
// name. Each name keeps its own spares, so that many effects of one name
// (every iced cell's shine) never crowd out those of the others.
std::unordered_map<std::string, std::vector<std::shared_ptr<EffectProxy>>>& SpareEffects()
{
    static std::unordered_map<std::string, std::vector<std::shared_ptr<EffectProxy>>> spares;
    return spares;
}

}  // namespace

EffectProxy::EffectProxy() = default;
EffectProxy::~EffectProxy() = default;

EffectsContainer::~EffectsContainer()
{
    for (const auto& proxy : proxies) {
        if (proxy->effect) {
            proxy->effect->finished = true;
            // The observer may hold the proxy longer than the container lives; a null owner keeps
            // it from calling back into a destroyed container.
            proxy->owner = nullptr;
        }
    }
}

ParticleEffect* EffectsContainer::AddEffect(const std::string& name)
{
    const ParticleEffect* prototype = Core::EffectLibrary::FindEffect(name);
    if (!prototype)
        return nullptr;
    std::shared_ptr<EffectProxy> proxy = TakeSpare(name, *prototype);
    if (!proxy) {
        proxy = std::make_shared<EffectProxy>();
        proxy->effect = std::make_unique<ParticleEffect>(*prototype);
    }
    // A spare still carries the flags, owner and finite value of its last run, so all of them are
    // set anew here. Starting as drawn gives the effect one update before its first Draw.
    proxy->drawn = proxy->drawnBefore = true;
    proxy->effect->Reset();
    proxy->effect->name = name;
    proxy->name = name;
    proxy->owner = this;
    proxy->finite = !proxy->effect->IsInfinite();
    Core::effectObserver.Add(proxy);
    proxies.push_back(proxy);
    return proxy->effect.get();
}

void EffectsContainer::Draw()
{
    // Index loop: drawing an effect never changes the list, but stays safe if it did.
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        EffectProxy& proxy = *proxies[i];
        if (proxy.effect)
            proxy.effect->Draw();
        proxy.drawn = true;
    }
}

void EffectsContainer::KillAll()
{
    // Only marks the effects: IsAlive turns false at once, but the entries stay in the list until
    // the observer's next update.
    for (const auto& proxy : proxies)
        if (proxy->effect)
            proxy->effect->finished = true;
}

void EffectsContainer::FinishAll()
{
    for (const auto& proxy : proxies)
        if (proxy->effect)
            proxy->effect->Finish();
}

void EffectsContainer::PauseAll()
{
    for (const auto& proxy : proxies)
        if (proxy->effect)
            proxy->effect->Pause();
}

void EffectsContainer::UnpauseAll()
{
    for (const auto& proxy : proxies)
        if (proxy->effect)
            proxy->effect->Unpause();
}

bool EffectsContainer::IsAlive(const ParticleEffect* effect) const
{
    for (const auto& proxy : proxies)
        if (proxy->effect.get() == effect)
            return effect && !effect->finished;
    return false;
}

const ParticleEffect* EffectsContainer::FindLatest(const std::string& name) const
{
    // Entries are appended in starting order, so the search from the back meets the newest first.
    // It does not look at finished, so a killed effect can be returned until the observer removes
    // it.
    for (auto held = proxies.rbegin(); held != proxies.rend(); ++held)
        if ((*held)->effect && (*held)->name == name)
            return (*held)->effect.get();
    return nullptr;
}

void EffectsContainer::Forget(const EffectProxy* proxy)
{
    proxies.erase(std::remove_if(proxies.begin(), proxies.end(),
                                 [proxy](const auto& held) { return held.get() == proxy; }),
                  proxies.end());
}

bool EffectsContainer::KeepSpare(const EffectProxy* proxy)
{
    constexpr std::size_t kMaxSparesOfAName = 64;
    std::vector<std::shared_ptr<EffectProxy>>& spares = SpareEffects()[proxy->name];
    // With 64 spares of a name already kept, the next is refused and stays in the list; the
    // observer then forgets it and deletes its effect.
    if (spares.size() >= kMaxSparesOfAName)
        return false;
    const auto held = std::find_if(proxies.begin(), proxies.end(),
                                   [proxy](const auto& entry) { return entry.get() == proxy; });
    if (held == proxies.end())
        return false;
    // The move leaves a null entry in the list, which has to be erased at once because the other
    // methods dereference every entry.
    spares.push_back(std::move(*held));
    proxies.erase(held);
    return true;
}

std::shared_ptr<EffectProxy> EffectsContainer::TakeSpare(const std::string& name, const ParticleEffect& prototype)
{
    // Uses find, as the index operator would add an empty entry for each name asked for.
    const auto ofName = SpareEffects().find(name);
    if (ofName == SpareEffects().end() || ofName->second.empty())
        return nullptr;
    std::shared_ptr<EffectProxy> proxy = std::move(ofName->second.back());
    ofName->second.pop_back();
    // When the old effect cannot take over the prototype, a fresh copy replaces it and only the
    // proxy is reused. The effect is never null here, because EffectObserverAccess::KeepSpare
    // refuses proxies without one.
    if (!proxy->effect->TakeOver(prototype))
        proxy->effect = std::make_unique<ParticleEffect>(prototype);
    return proxy;
}

void EffectObserverAccess::Forget(EffectProxy& proxy)
{
    // A proxy whose container is gone has no list to leave.
    if (proxy.owner)
        proxy.owner->Forget(&proxy);
}

bool EffectObserverAccess::KeepSpare(EffectProxy& proxy)
{
    return proxy.owner && proxy.effect && proxy.owner->KeepSpare(&proxy);
}
