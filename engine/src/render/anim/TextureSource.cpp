/*
 * Holds one process-wide texture source pointer, null until set, which callers read back unowned.
 */
#include "render/anim/TextureSource.h"

namespace Render {

namespace {

TextureSource* installedSource = nullptr;

}  // namespace

TextureSource* GetTextureSource()
{
    return installedSource;
}

void SetTextureSource(TextureSource* source)
{
    installedSource = source;
}

}  // namespace Render
