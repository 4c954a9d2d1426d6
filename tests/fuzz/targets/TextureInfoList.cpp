// The texture information list "GfxFileInfo.xml" (the pictures' sizes kept
// between runs): read, asked and written back.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/image/TextureInfoList.h"

#include <cstdio>

int FuzzTextureInfoList(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("GfxFileInfo.xml", data, size);
    Render::ReadTextureInfoList();
    Render::FindTextureInfo("textures/a.png");
    Render::WriteTextureInfoList();
    Render::ReadTextureInfoList();
    // The list is the process's: it is left empty for the other targets.
    std::remove("GfxFileInfo.xml");
    Render::ReadTextureInfoList();
    return 0;
}
