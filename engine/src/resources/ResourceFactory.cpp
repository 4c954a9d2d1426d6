#include "resources/ResourceFactory.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "render/CubeTexture.h"
#include "render/ShaderProgram.h"
#include "render/image/ImageData.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"
#include "resources/ModelAnimation.h"

#include <memory>

ResourceFactory* resourceFactory = nullptr;

namespace {

// The kinds whose classes the engine does not have yet declare nothing; the
// log says which element was passed over.
void LogNotBuilt(const char* kinds, const ResourceFactory::Element* element)
{
    Core::LogWrite(std::string(kinds) + " not built yet: " + Xml::ReadString(element, "id"));
}

// Volume and cube textures are files the device loads itself; none is made
// without a "path".
template <class Kind>
Kind* CreateFileTexture(const ResourceFactory::Element* element)
{
    if (!Xml::HasAttribute(element, "path"))
        return nullptr;
    auto* texture = new Kind(Xml::ReadString(element, "path"));
    texture->SetFilter(Xml::ReadString(element, "filter") == "NEAREST" ? 0 : 1);
    return texture;
}

}  // namespace

void ResourceFactory::BeginGroup(const std::string&) {}

void ResourceFactory::EndGroup() {}

Render::Animation* ResourceFactory::CreateAnimation(const Element* element)
{
    LogNotBuilt("Frame animations", element);
    return nullptr;
}

Render::Texture* ResourceFactory::CreateTextureFromPath(const std::string& path)
{
    std::string alphaPicture = Core::RemoveExtension(path) + "!a";
    std::string alphaOfPair;
    if (Render::FindImageFile(alphaPicture, alphaOfPair) != Render::ImageFileNone)
        Core::LogWrite("Combined textures not built yet: " + path + " is loaded without " + alphaPicture);
    return Render::TextureMaker::CreateTextureFromPath(path);
}

Render::Texture* ResourceFactory::CreateTexture(const Element* element)
{
    if (!Xml::HasAttribute(element, "path"))
        return nullptr;
    Render::Texture* texture = CreateTextureFromPath(Xml::ReadString(element, "path"));
    texture->ApplyDescription(element);
    return texture;
}

Render::VolumeTexture* ResourceFactory::CreateVolumeTexture(const Element* element)
{
    return CreateFileTexture<Render::VolumeTexture>(element);
}

Render::CubeTexture* ResourceFactory::CreateCubeTexture(const Element* element)
{
    return CreateFileTexture<Render::CubeTexture>(element);
}

Render::StreamingAnimation* ResourceFactory::CreateStreamingAnimation(const Element* element)
{
    LogNotBuilt("Streaming animations", element);
    return nullptr;
}

Render::ModelAnimation* ResourceFactory::CreateModelAnimation(const Element* element)
{
    return new Render::ModelAnimation(element);
}

Render::ShaderProgram* ResourceFactory::CreateShader(const Element* element)
{
    auto program = std::make_unique<Render::ShaderProgramDX9>(element);
    if (!program->Load(Xml::ReadString(element, "vs"), Xml::ReadString(element, "ps")))
        return nullptr;
    return program.release();
}

void ResourceFactory::UploadShader(Render::ShaderProgram* program)
{
    program->Create();
}

// A model animation has nothing of its own to upload or release.
void ResourceFactory::UploadModelAnimation(Render::ModelAnimation*) {}

void ResourceFactory::UploadStreamingAnimation(Render::StreamingAnimation*) {}

void ResourceFactory::UploadCubeTexture(Render::CubeTexture* texture)
{
    texture->Upload();
}

void ResourceFactory::UploadVolumeTexture(Render::VolumeTexture* texture)
{
    texture->Upload();
}


void ResourceFactory::ReleaseShader(Render::ShaderProgram* program)
{
    program->Release();
}

void ResourceFactory::ReleaseModelAnimation(Render::ModelAnimation*) {}

void ResourceFactory::ReleaseStreamingAnimation(Render::StreamingAnimation*) {}

void ResourceFactory::ReleaseCubeTexture(Render::CubeTexture* texture)
{
    texture->Release();
}

void ResourceFactory::ReleaseVolumeTexture(Render::VolumeTexture* texture)
{
    texture->Release();
}

void ResourceFactory::ReleaseTexture(Render::Texture* texture)
{
    texture->Release();
}

void CreateResourceFactory()
{
    if (!resourceFactory)
        resourceFactory = new ResourceFactory();
}

ResourceFactory& GetResourceFactory()
{
    CreateResourceFactory();
    return *resourceFactory;
}
