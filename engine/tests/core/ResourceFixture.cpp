/*
 * Stands in for the resource factory and the sound manager, so that a test can load a description
 * file and check what was made, uploaded and released, and in what order. Textures, volume
 * textures and cube textures are real objects whose events carry their name at that moment; the
 * other kinds are bare addresses whose label is looked up in a map. Both recorders append to the
 * fixture's one event list, which TakeEvents empties.
 */
#include "ResourceFixture.h"

#include "core/XmlReaders.h"
#include "render/CubeTexture.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"

std::string SourceDataFolder()
{
    std::string thisFile = __FILE__;
    // Cuts the compiler's path of this source at the folder above engine, keeping the slash:
    // /src/engine/tests/core/ResourceFixture.cpp gives /src/data/. This needs a path with forward
    // slashes.
    return thisFile.substr(0, thisFile.rfind("engine/tests/core/")) + "data/";
}

RecordingFactory::~RecordingFactory() = default;

Render::Texture* RecordingFactory::CreateTextureFromPath(const std::string& path)
{
    auto* texture = new Render::Texture();
    texture->path = path;
    createdPaths.push_back(path);
    return texture;
}

Render::Texture* RecordingFactory::CreateTexture(const Element* element)
{
    return Xml::HasAttribute(element, "path") ? CreateTextureFromPath(Xml::ReadString(element, "path")) : nullptr;
}

void RecordingFactory::UploadTexture(Render::Texture* texture)
{
    events.push_back("upload texture:" + texture->name);
}

void RecordingFactory::ReleaseTexture(Render::Texture* texture)
{
    events.push_back("release texture:" + texture->name);
}

Render::VolumeTexture* RecordingFactory::CreateVolumeTexture(const Element* element)
{
    return new Render::VolumeTexture(Xml::ReadString(element, "path"));
}

Render::CubeTexture* RecordingFactory::CreateCubeTexture(const Element* element)
{
    return new Render::CubeTexture(Xml::ReadString(element, "path"));
}

void RecordingFactory::UploadVolumeTexture(Render::VolumeTexture* texture)
{
    events.push_back("upload volume:" + texture->name);
}

void RecordingFactory::UploadCubeTexture(Render::CubeTexture* texture)
{
    events.push_back("upload cube:" + texture->name);
}

void RecordingFactory::ReleaseVolumeTexture(Render::VolumeTexture* texture)
{
    events.push_back("release volume:" + texture->name);
}

void RecordingFactory::ReleaseCubeTexture(Render::CubeTexture* texture)
{
    events.push_back("release cube:" + texture->name);
}

template <class Resource>
Resource* RecordingFactory::Token(const std::string& kind, const Element* element)
{
    // Each token is its own heap int, so the addresses differ, and growth of the vector moves the
    // pointers but not the ints. The map's keys therefore stay valid as long as the factory lives.
    storage.push_back(std::make_unique<int>(0));
    const void* address = storage.back().get();
    tokens[address] = kind + ":" + Xml::ReadString(element, "id");
    // The address only serves as an identity: no Resource exists behind it, so it must not be
    // dereferenced.
    return static_cast<Resource*>(const_cast<void*>(address));
}

Render::StreamingAnimation* RecordingFactory::CreateStreamingAnimation(const Element* element)
{
    return Token<Render::StreamingAnimation>("streaming", element);
}

Render::ModelAnimation* RecordingFactory::CreateModelAnimation(const Element* element)
{
    return Token<Render::ModelAnimation>("model", element);
}

Render::ShaderProgram* RecordingFactory::CreateShader(const Element* element)
{
    return Token<Render::ShaderProgram>("shader", element);
}

bool RecordingSounds::AddSample(const std::string& id, const std::string& path, int mode, int mix,
                                float volumeFactor, const std::string& group, int volumeMode, float pan,
                                bool pausable)
{
    samples.push_back({id, path, mode, mix, volumeFactor, group, volumeMode, pan, pausable});
    return true;
}

void ResourceFixture::Load(const std::string& text, const std::string& name)
{
    TestSupport::WriteWholeFile(dir.File(name), text);
    manager.LoadResourceFile(dir.File(name));
}

Events ResourceFixture::TakeEvents()
{
    Events taken;
    // Swapping empties the same vector the recorders hold by reference, so they keep writing to
    // it.
    taken.swap(events);
    return taken;
}
