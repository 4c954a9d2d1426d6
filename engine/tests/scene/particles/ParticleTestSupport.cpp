/*
 * Gives particle tests a texture source that needs no picture files, and helpers that write test
 * files to disk.
 */
#include "ParticleTestSupport.h"

#include <fstream>

namespace ParticleTest {

// The old source is stored before the body replaces it. Nested fakes must therefore end in reverse
// order, or a dead one is put back.
FakeTextureSource::FakeTextureSource(int w, int h) : width(w), height(h), previous(GetParticleTextureSource())
{
    SetParticleTextureSource(this);
}

FakeTextureSource::~FakeTextureSource()
{
    SetParticleTextureSource(previous);
}

Render::Texture* FakeTextureSource::GetParticleTexture(const std::string& path, const std::string& group, bool)
{
    requests.push_back(path + "|" + group);
    // The key is the path alone: the same path asked for under two groups yields one texture,
    // though both requests are recorded.
    auto& texture = textures[path];
    if (!texture) {
        texture = std::make_unique<Render::Texture>();
        texture->path = texture->name = path;
        texture->imageWidth = texture->surfaceWidth = width;
        texture->imageHeight = texture->surfaceHeight = height;
    }
    return texture.get();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ParticleTest
