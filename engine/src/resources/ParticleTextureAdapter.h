#pragma once

namespace Core {

class ResourceManager;

// Makes the manager the particle systems' texture source.
void InstallParticleTextureSource(ResourceManager& manager);

}  // namespace Core
