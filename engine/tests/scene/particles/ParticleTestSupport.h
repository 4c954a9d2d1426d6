#pragma once

#include "render/Texture.h"
#include "scene/particles/ParticleServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ParticleTest {

// Hands out textures of a fixed size by path and records what is asked;
// installed as the particle texture source for its lifetime.
class FakeTextureSource : public ParticleTextureSource {
public:
    FakeTextureSource(int width = 32, int height = 32);
    ~FakeTextureSource() override;

    Render::Texture* GetParticleTexture(const std::string& path, const std::string& group, bool filter) override;
    void UploadParticleTexture(const std::string& path) override { uploads.push_back(path); }
    void ReleaseParticleTexture(const std::string& path) override { releases.push_back(path); }

    int width, height;
    std::map<std::string, std::unique_ptr<Render::Texture>> textures;
    std::vector<std::string> requests;  // "path|group"
    std::vector<std::string> uploads, releases;

private:
    ParticleTextureSource* previous;
};

// Writes text to a file.
void WriteFile(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace ParticleTest
