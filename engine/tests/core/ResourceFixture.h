#pragma once

// A resource manager under test: its factory and sound manager record every
// upload and release in one list of events, in the order they happen.
#include "core/ResourceFactory.h"
#include "core/ResourceManager.h"
#include "MM/Manager.h"
#include "render/RecordingRenderDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using Events = std::vector<std::string>;

// The program's data folder in the source tree, with a trailing "/".
std::string SourceDataFolder();

// Makes textures without reading pictures, volume and cube textures, and
// stand-ins for the kinds whose classes the engine does not have yet:
// distinct addresses that the manager only stores and hands back to the
// factory. Events read "upload volume:id".
class RecordingFactory : public ResourceFactory {
public:
    explicit RecordingFactory(Events& sink) : events(sink) {}
    ~RecordingFactory() override;

    void BeginGroup(const std::string& group) override { events.push_back("begin:" + group); }
    void EndGroup() override { events.push_back("end"); }

    Render::Texture* CreateTextureFromPath(const std::string& path) override;
    Render::Texture* CreateTexture(const Element* element) override;
    Render::VolumeTexture* CreateVolumeTexture(const Element* element) override;
    Render::CubeTexture* CreateCubeTexture(const Element* element) override;
    Render::StreamingAnimation* CreateStreamingAnimation(const Element* element) override;
    Render::ModelAnimation* CreateModelAnimation(const Element* element) override;
    Render::ShaderProgram* CreateShader(const Element* element) override;

    void UploadShader(Render::ShaderProgram* program) override { Record("upload", program); }
    void UploadModelAnimation(Render::ModelAnimation* animation) override { Record("upload", animation); }
    void UploadStreamingAnimation(Render::StreamingAnimation* animation) override { Record("upload", animation); }
    void UploadCubeTexture(Render::CubeTexture* texture) override;
    void UploadVolumeTexture(Render::VolumeTexture* texture) override;
    void UploadTexture(Render::Texture* texture) override;
    void ReleaseShader(Render::ShaderProgram* program) override { Record("release", program); }
    void ReleaseModelAnimation(Render::ModelAnimation* animation) override { Record("release", animation); }
    void ReleaseStreamingAnimation(Render::StreamingAnimation* animation) override { Record("release", animation); }
    void ReleaseCubeTexture(Render::CubeTexture* texture) override;
    void ReleaseVolumeTexture(Render::VolumeTexture* texture) override;
    void ReleaseTexture(Render::Texture* texture) override;

    std::vector<std::string> createdPaths;  // of every texture made

private:
    template <class Resource>
    Resource* Token(const std::string& kind, const Element* element);
    void Record(const std::string& what, const void* token) { events.push_back(what + " " + tokens.at(token)); }

    Events& events;
    std::vector<std::unique_ptr<int>> storage;
    std::map<const void*, std::string> tokens;  // address -> "kind:id"
};

class RecordingSounds : public MM::Manager {
public:
    struct Sample {
        std::string id, path;
        int mode, mix;
        float volumeFactor;
        std::string group;
        int volumeMode;
        float pan;
        bool pausable;
    };

    explicit RecordingSounds(Events& sink) : events(sink) {}

    bool AddSample(const std::string& id, const std::string& path, int mode, int mix, float volumeFactor,
                   const std::string& group, int volumeMode, float pan, bool pausable) override;
    void UploadGroup(const std::string& group) override { events.push_back("upload sounds:" + group); }
    void ReleaseGroup(const std::string& group) override { events.push_back("release sounds:" + group); }

    std::vector<Sample> samples;

private:
    Events& events;
};

// A recording render device, installed for its lifetime, that runs shaders
// unless told otherwise.
class ResourceTestDevice : public Render::RecordingRenderDevice {
public:
    ResourceTestDevice() : previous(Render::device) { Render::device = this; }
    ~ResourceTestDevice() override { Render::device = previous; }

    bool SupportsVertexShader(int, int) override { return shaders; }
    bool SupportsPixelShader(int, int) override { return shaders; }

    bool shaders = true;

private:
    Render::RenderDeviceInterface* previous;
};

// Installs a resource factory for its lifetime.
class ScopedResourceFactory {
public:
    explicit ScopedResourceFactory(ResourceFactory& factory) : previous(resourceFactory) { resourceFactory = &factory; }
    ~ScopedResourceFactory() { resourceFactory = previous; }
    ScopedResourceFactory(const ScopedResourceFactory&) = delete;
    ScopedResourceFactory& operator=(const ScopedResourceFactory&) = delete;

private:
    ResourceFactory* previous;
};

class ResourceFixture : public ::testing::Test {
protected:
    // Writes the text as a description file and loads it.
    void Load(const std::string& text, const std::string& name = "Resources.xml");
    // The events since the last call.
    Events TakeEvents();

    ResourceTestDevice device;
    Events events;
    RecordingFactory factory{events};
    ScopedResourceFactory installed{factory};
    RecordingSounds sounds{events};
    Core::ResourceManager manager{sounds};
    TestSupport::TempDir dir;
};
