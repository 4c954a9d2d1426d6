#include "render/CubeTexture.h"
#include "render/VolumeTexture.h"

#include "render/RenderDeviceInterface.h"

namespace Render {

void CubeTexture::Upload() { device->UploadCubeTexture(this); }
void CubeTexture::Bind(int stage, int mode) { device->BindCubeTexture(this, stage, mode); }
void CubeTexture::Release() { device->ReleaseCubeTexture(this); }

void VolumeTexture::Upload() { device->UploadVolumeTexture(this); }
void VolumeTexture::Bind(int stage, int mode) { device->BindVolumeTexture(this, stage, mode); }
void VolumeTexture::Release() { device->ReleaseVolumeTexture(this); }

}  // namespace Render
