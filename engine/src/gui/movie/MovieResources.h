#pragma once

#include "core/Xml.h"
#include "scene/particles/ParticleEffect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The frames of one cut-scene animation, in playing order. Destroying it
// releases every frame from the render device.
class MoviePlayerAnimationResource {
public:
    MoviePlayerAnimationResource() = default;
    ~MoviePlayerAnimationResource();
    MoviePlayerAnimationResource(const MoviePlayerAnimationResource&) = delete;
    MoviePlayerAnimationResource& operator=(const MoviePlayerAnimationResource&) = delete;

    std::vector<std::unique_ptr<Render::Texture>> frames;
};

// One frame cut out of a sheet picture decoded into the shared pixel buffer.
struct MoviePlayerTextureCutter {
    std::vector<std::uint8_t> pixels;  // width x height x bytesPerPixel, bottom row first
    int width = 0, height = 0;
    int bytesPerPixel = 0;
    int pixelType = 0;
    bool hasAlpha = false;
};

namespace MoviePlayer {

// The pictures, particle effects and frame animations of one cut-scene clip,
// shared by all of its scenes. Each scene adds the declarations of its movie
// file; the first declaration of an id in a table wins. Everything is loaded
// and uploaded as it is declared, so playback loads nothing.
class ResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The "texture", "Effect", "Animation" and "FrameAnimation" children of a
    // "Resources" element; other children are skipped. `file` names the movie
    // file in log lines.
    void LoadResources(const Xml::TiXmlElement* element, const std::string& file = std::string());

    // Null (logged) for an id never declared.
    Render::Texture* GetPicture(const std::string& id);
    // A copy; an id never declared gives an empty effect, kept under the id.
    ParticleEffect GetEffect(const std::string& id);
    // Null (logged) for an id never declared.
    MoviePlayerAnimationResource* GetAnimation(const std::string& id);

    // Releases and deletes everything; the tables are empty afterwards.
    void ReleaseAll();

    // The frame files of a "FrameAnimation": path + prefix + number + "." +
    // extension, numbers start + i x step padded with "0" to the digits of
    // start + count.
    static std::vector<std::string> FrameFileNames(const std::string& path, const std::string& prefix,
                                                   const std::string& extension, int count, int start, int step);

private:
    void LoadTexture(const std::string& id, const Xml::TiXmlElement* element);
    void LoadEffect(const std::string& id, const Xml::TiXmlElement* element);
    void LoadSheet(const std::string& id, const Xml::TiXmlElement* element, const std::string& file);
    void LoadFrameFiles(const std::string& id, const Xml::TiXmlElement* element);

    std::map<std::string, std::shared_ptr<Render::Texture>> pictures;
    std::map<std::string, ParticleEffect> effects;
    std::map<std::string, std::shared_ptr<MoviePlayerAnimationResource>> animations;
};

}  // namespace MoviePlayer
