/*
 * Forwards the particle systems' texture calls to a resource manager, through an object that holds
 * just a reference to it.
 */
#include "resources/ParticleTextureAdapter.h"

#include "resources/ResourceManager.h"
#include "scene/particles/ParticleServices.h"

namespace Core {

namespace {

class ManagerTextureSource : public ParticleTextureSource {
public:
    explicit ManagerTextureSource(ResourceManager& owner) : manager(owner) {}

    Render::Texture* GetParticleTexture(const std::string& path, const std::string& group, bool filter) override
    {
        return manager.GetParticleTexture(path, group, filter);
    }
    void UploadParticleTexture(const std::string& path) override { manager.UploadParticleTexture(path); }
    void ReleaseParticleTexture(const std::string& path) override { manager.ReleaseParticleTexture(path); }

private:
    ResourceManager& manager;
};

}  // namespace

// The source is built on the first call and stays bound to that call's manager; a later call sets
// the same object again.
void InstallParticleTextureSource(ResourceManager& manager)
{
    // Lives as long as the process-wide manager: for ever.
    static ManagerTextureSource source(manager);
    SetParticleTextureSource(&source);
}

}  // namespace Core
