#pragma once

#include <memory>
#include <string>
#include <vector>

class EffectsContainer;
class ParticleEffect;

// One running effect, shared by the container that started it and the
// effect observer that updates and deletes it.
struct EffectProxy {
    std::string name;                       // the name that was asked for
    bool finite = true;                     // no system was infinite at creation
    std::unique_ptr<ParticleEffect> effect; // null once the observer removed it
    EffectsContainer* owner = nullptr;      // null once the container is gone
    bool drawn = true;                      // drawn since the last update pass
    bool drawnBefore = true;                // drawn at the last update pass

    EffectProxy();
    ~EffectProxy();
};

// The particle effects a widget or a game effect shows. The container starts
// effects from the library's prototypes and draws them; the global effect
// observer updates them only while they are drawn, and deletes them once they
// have ended (or, when finite, once their container stopped drawing them).
// A widget holds one container and calls Draw from its own drawing.
class EffectsContainer {
public:
    EffectsContainer() = default;
    // The effects are marked finished and detached; the observer deletes
    // them at its next update.
    virtual ~EffectsContainer();
    EffectsContainer(const EffectsContainer&) = delete;
    EffectsContainer& operator=(const EffectsContainer&) = delete;

    // A started copy of the named prototype, still at the prototype's place
    // (place it with SetPos and Reset). An unknown name is logged and gives
    // null; nothing is added then. The pointer stays valid while IsAlive.
    ParticleEffect* AddEffect(const std::string& name);
    void Draw();
    // Every effect ends at once (removed at the observer's next update).
    void KillAll();
    // Every effect stops emitting and runs out.
    void FinishAll();
    void PauseAll();
    void UnpauseAll();
    // True while the container holds the effect and it is not finished.
    bool IsAlive(const ParticleEffect* effect) const;
    // Running effects held.
    std::size_t Count() const { return proxies.size(); }
    // Room for as many effects at once, so that starting them takes no new
    // memory for the list.
    void Reserve(std::size_t count) { proxies.reserve(count); }
    // The effect last started under the name that is still held; null when none.
    const ParticleEffect* FindLatest(const std::string& name) const;

private:
    friend class EffectObserverAccess;
    // Drops every entry that points to the proxy (the observer removed it).
    void Forget(const EffectProxy* proxy);
    // Moves the proxy the observer removed, with its ended effect, to the
    // spares of its name that every container shares, so that an effect
    // started again and again (a shine, a sparkle) takes no new memory;
    // false when it is not held or its name's spares are full.
    bool KeepSpare(const EffectProxy* proxy);
    // A spare of the name made a copy of the prototype; null when none.
    std::shared_ptr<EffectProxy> TakeSpare(const std::string& name, const ParticleEffect& prototype);

    std::vector<std::shared_ptr<EffectProxy>> proxies;
};
