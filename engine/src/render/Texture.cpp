#include "render/Texture.h"

#include "render/RenderDeviceInterface.h"

namespace Render {

Texture::~Texture()
{
    if (dynamic)
        device->UnregisterDynamicTexture(this);
}

void Texture::ScaleUVRect(FRect&, FRect& uv)
{
    if (!uvScaled)
        return;
    uv.xStart *= uScale;
    uv.xEnd *= uScale;
    uv.yStart *= vScale;
    uv.yEnd *= vScale;
}

void Texture::Upload(bool releaseImage)
{
    device->Upload(this);
    if (releaseImage)
        image.FreePixels();
}

void Texture::Bind(int stage, int mode)
{
    device->Bind(this, stage, mode);
}

void Texture::Release()
{
    device->ReleaseTexture(this);
}

void Texture::SetDynamic(bool value)
{
    dynamic = value;
    if (dynamic)
        device->RegisterDynamicTexture(this);
    else
        device->UnregisterDynamicTexture(this);
}

}  // namespace Render
