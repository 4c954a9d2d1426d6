#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch> class xml_node;
}

namespace Render {

class PartialTexture;
class Texture;
class TextureSource;

// Many frames packed into one picture, described by a "Frames" file: each
// frame's stored (trimmed) rectangle in the picture and its place in the full
// frame. Frames are found by name, letter case ignored, or by their index in
// name order.
//
// Frame description file: root "Frames" with optional frameWidth,
// frameHeight (defaults for the frames), atlasWidth and atlasHeight (the
// picture size the numbers refer to; 0 when absent); "frame" children with
// x, y, width, height, innerX, innerY, optional frameWidth, frameHeight and
// path. A frame is named by its path without extension, or without a path by
// the number of frames read before it.
class Atlas {
public:
    struct Frame {
        int x = 0, y = 0;            // stored rectangle in the picture, y from the top
        int width = 0, height = 0;
        int innerX = 0, innerY = 0;  // its place in the full frame, from the top-left
        int frameWidth = 0, frameHeight = 0;
    };

    // Names in natural order: runs of digits compare by their value, so that
    // frames named by their position ("2" before "10") keep the file's order.
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    Atlas();
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Adds the frames of the file; a missing or damaged file, or one whose
    // root is not "Frames", is logged and adds nothing.
    void LoadDescription(const std::string& path);
    bool Contains(const std::string& name) const;
    // A new piece for the named frame, owned by the caller; null when there
    // is no such frame.
    PartialTexture* CreateTexture(const std::string& name) const;
    int GetFrameCount() const { return int(frames.size()); }
    // The piece of the index-th frame in name order, made on first use and
    // kept with the atlas; null for an index outside the frames.
    PartialTexture* GetFrameTexture(int index);

    std::vector<std::unique_ptr<PartialTexture>> pieces;
    std::map<std::string, Frame, NameLess> frames;  // by lower-case name
    Texture* texture = nullptr;           // the picture
    std::unique_ptr<Texture> ownTexture;  // the picture when no group declares it
    std::string picturePath;
    std::string id;
    int atlasWidth = 0, atlasHeight = 0;  // 0: not stated
    bool loaded = false;
};

// An atlas from a "sheet" resource element (path, xml, group, upload,
// compress, biteMask, id, pixelType); null without "path" or "xml". Its
// picture is made and uploaded at once when "upload" is true or the group is
// empty; otherwise it is declared to the source under the group and loaded
// with it.
std::unique_ptr<Atlas> AtlasFromElement(const rapidxml::xml_node<char>* node, const std::string& defaultGroup,
                                        TextureSource& source);
// The same from two files: a non-empty group declares the picture under it.
std::unique_ptr<Atlas> AtlasFromFiles(const std::string& descriptionPath, const std::string& picturePath,
                                      const std::string& group, bool compress, bool alphaMap, int pixelType,
                                      bool dither, TextureSource& source);

}  // namespace Render
