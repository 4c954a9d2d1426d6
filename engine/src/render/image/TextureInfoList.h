#pragma once

#include <string>

namespace Render {

// What the texture information list remembers of a picture, so that later
// runs learn its size without opening it.
struct TextureInfo {
    std::string fileName;  // the path exactly as a texture asked for it
    int width = 0;
    int height = 0;
    bool alphaChannel = true;
};

// The engine-wide list, ordered by file name (byte-wise). Entries never
// change once added.
const TextureInfo* FindTextureInfo(const std::string& fileName);
// Adds the entry unless its file name is already listed; returns the listed entry.
const TextureInfo& AddTextureInfo(const TextureInfo& info);

// Clears the list, then fills it from "GfxFileInfo.xml" (language folder
// first); a missing or empty file leaves it empty. Elements without
// fileName, width or height, and a file that does not parse, are logged and
// skipped.
void ReadTextureInfoList();
// Writes the list to "GfxFileInfo.xml" in the working folder: a "root"
// element holding one "File" element per entry, in the list's order.
void WriteTextureInfoList();

}  // namespace Render
