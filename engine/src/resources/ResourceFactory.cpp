/*
 * Builds resource objects from parsed XML elements or picture paths, and forwards uploads and
 * releases to the objects themselves. Creation makes and describes an object that the caller then
 * owns; a null result tells the caller that there is nothing to declare. Uploading is a separate,
 * later call on the finished object. GetResourceFactory installs the default factory at its first
 * use, so a replacement has to be installed before that to see every call.
 */
#include "resources/ResourceFactory.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "render/anim/Animation.h"
#include "render/anim/StreamingAnimation.h"
#include "render/CombinedTexture.h"
#include "render/CubeTexture.h"
#include "render/ShaderProgram.h"
#include "render/image/ImageData.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"
#include "resources/ModelAnimation.h"

#include <memory>

#include <stdexcept>

// Null before any initializer runs, so GetResourceFactory also works when called from another
// source file's static initializer.
ResourceFactory* resourceFactory = nullptr;

void ResourceFactory::BeginGroup(const std::string&) {}

void ResourceFactory::EndGroup() {}

Render::Animation* ResourceFactory::CreateAnimation(const Element* element)
{
    return Render::CreateAnimation(element);
}

// A picture with a separate alpha picture ("<base>!a" by the picture naming
// rule) makes a combined texture.
Render::Texture* ResourceFactory::CreateTextureFromPath(const std::string& path)
{
    // For "button.png" the search is for "button!a". Only whether that picture exists matters
    // here; the name found for it is not used.
    std::string alphaPicture = Core::RemoveExtension(path) + "!a";
    std::string alphaOfPair;
    if (Render::FindImageFile(alphaPicture, alphaOfPair) == Render::ImageFileNone)
        return Render::TextureMaker::CreateTextureFromPath(path);
    auto* texture = new Render::CombinedTexture();
    texture->path = path;
    return texture;
}

Render::Texture* ResourceFactory::CreateTexture(const Element* element)
{
    if (!Xml::HasAttribute(element, "path"))
        return nullptr;
    // This call is virtual, so a factory that overrides only CreateTextureFromPath changes the
    // textures of description elements too.
    Render::Texture* texture = CreateTextureFromPath(Xml::ReadString(element, "path"));
    texture->ApplyDescription(element);
    return texture;
}

Render::VolumeTexture* ResourceFactory::CreateVolumeTexture(const Element* element)
{
    return Render::CreateVolumeTexture(element);
}

Render::CubeTexture* ResourceFactory::CreateCubeTexture(const Element* element)
{
    return Render::CreateCubeTexture(element);
}

// An animation whose description cannot be read declares nothing.
Render::StreamingAnimation* ResourceFactory::CreateStreamingAnimation(const Element* element)
{
    // The exception ends here, so one unreadable description costs one animation and not the
    // reading of the rest.
    try {
        return Render::CreateStreamingAnimation(element);
    } catch (const std::exception& error) {
        Core::LogError("Streaming animation " + Xml::ReadString(element, "id") + " not declared: " + error.what());
        return nullptr;
    }
}

Render::ModelAnimation* ResourceFactory::CreateModelAnimation(const Element* element)
{
    return new Render::ModelAnimation(element);
}

Render::ShaderProgram* ResourceFactory::CreateShader(const Element* element)
{
    // Held by a unique_ptr so that a program whose sources do not load is deleted on the early
    // return; release() hands a loaded one to the caller.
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

void ResourceFactory::UploadStreamingAnimation(Render::StreamingAnimation* animation)
{
    animation->Upload();
}

void ResourceFactory::UploadCubeTexture(Render::CubeTexture* texture)
{
    texture->Upload();
}

void ResourceFactory::UploadVolumeTexture(Render::VolumeTexture* texture)
{
    texture->Upload();
}


// Like the other release operations, this leaves the object itself alive; deleting it is up to its
// owner.
void ResourceFactory::ReleaseShader(Render::ShaderProgram* program)
{
    program->Release();
}

void ResourceFactory::ReleaseModelAnimation(Render::ModelAnimation*) {}

void ResourceFactory::ReleaseStreamingAnimation(Render::StreamingAnimation* animation)
{
    animation->Release();
}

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
