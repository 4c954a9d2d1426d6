#pragma once

#include "render/TextureMaker.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Render {
class Animation;
class CubeTexture;
class ModelAnimation;
class ShaderProgram;
class StreamingAnimation;
class Texture;
class VolumeTexture;
}  // namespace Render

// Turns elements of resource description files into resource objects and
// uploads and releases them, one pair of operations per kind. Every creation,
// upload and release of the engine goes through the installed factory, so a
// game may install one of its own. Creation operations return a new object
// owned by the caller (the resource manager's tables), or null when the
// element describes none.
class ResourceFactory : public Render::TextureMaker {
public:
    using Element = rapidxml::xml_node<>;

    ~ResourceFactory() override = default;

    // Around every group upload of the resource manager; empty here.
    virtual void BeginGroup(const std::string& group);
    virtual void EndGroup();

    virtual Render::Animation* CreateAnimation(const Element* element);
    // A texture for the picture at path, nothing decoded yet.
    Render::Texture* CreateTextureFromPath(const std::string& path) override;
    // Null without a "path" attribute; else the texture of that path with
    // the element's description options applied.
    virtual Render::Texture* CreateTexture(const Element* element);
    virtual Render::VolumeTexture* CreateVolumeTexture(const Element* element);
    virtual Render::CubeTexture* CreateCubeTexture(const Element* element);
    virtual Render::StreamingAnimation* CreateStreamingAnimation(const Element* element);
    virtual Render::ModelAnimation* CreateModelAnimation(const Element* element);
    // Null when the program's "vs" or "ps" source does not load.
    virtual Render::ShaderProgram* CreateShader(const Element* element);

    virtual void UploadShader(Render::ShaderProgram* program);
    virtual void UploadModelAnimation(Render::ModelAnimation* animation);
    virtual void UploadStreamingAnimation(Render::StreamingAnimation* animation);
    virtual void UploadCubeTexture(Render::CubeTexture* texture);
    virtual void UploadVolumeTexture(Render::VolumeTexture* texture);
    // UploadTexture (decode and upload at once) comes from the texture maker.

    virtual void ReleaseShader(Render::ShaderProgram* program);
    virtual void ReleaseModelAnimation(Render::ModelAnimation* animation);
    virtual void ReleaseStreamingAnimation(Render::StreamingAnimation* animation);
    virtual void ReleaseCubeTexture(Render::CubeTexture* texture);
    virtual void ReleaseVolumeTexture(Render::VolumeTexture* texture);
    virtual void ReleaseTexture(Render::Texture* texture);
};

// The installed factory; lives to the end of the run.
extern ResourceFactory* resourceFactory;

// Installs the engine's factory unless one is installed already.
void CreateResourceFactory();
// The installed factory, the engine's when none was installed.
ResourceFactory& GetResourceFactory();
