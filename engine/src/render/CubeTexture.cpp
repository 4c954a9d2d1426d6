/*
 * Builds cube and volume textures from resource elements through one shared template, and hands
 * their upload, bind and release calls to the render device together with the texture object
 * itself.
 */
#include "render/CubeTexture.h"
#include "render/VolumeTexture.h"

#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"

#include <rapidxml/rapidxml.hpp>

namespace Render {

namespace {

// Volume and cube textures are files the device loads itself.
template <class Kind>
Kind* CreateFileTexture(const rapidxml::xml_node<char>* node)
{
    // An element without a path yields null and nothing is allocated, so both creators below can
    // return null.
    if (!Xml::HasAttribute(node, "path"))
        return nullptr;
    auto* texture = new Kind(Xml::ReadString(node, "path"));
    // The comparison is exact, so "nearest" in lower case still gives filter 1.
    texture->SetFilter(Xml::ReadString(node, "filter") == "NEAREST" ? 0 : 1);
    return texture;
}

}  // namespace

CubeTexture* CreateCubeTexture(const rapidxml::xml_node<char>* node)
{
    return CreateFileTexture<CubeTexture>(node);
}

VolumeTexture* CreateVolumeTexture(const rapidxml::xml_node<char>* node)
{
    return CreateFileTexture<VolumeTexture>(node);
}

void CubeTexture::Upload() { device->UploadCubeTexture(this); }
void CubeTexture::Bind(int stage, int mode) { device->BindCubeTexture(this, stage, mode); }
void CubeTexture::Release() { device->ReleaseCubeTexture(this); }

void VolumeTexture::Upload() { device->UploadVolumeTexture(this); }
void VolumeTexture::Bind(int stage, int mode) { device->BindVolumeTexture(this, stage, mode); }
void VolumeTexture::Release() { device->ReleaseVolumeTexture(this); }

}  // namespace Render
