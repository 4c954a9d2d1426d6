/*
 * Builds atlases from a picture and an XML description and hands out pieces of the picture for
 * single frames. AtlasFromElement and AtlasFromFiles both lead to MakeAtlas, which first obtains
 * the picture, either owned by the atlas or declared to the source, and then has LoadDescription
 * fill the frame map. The map's ordering also defines the frame index, which GetFrameTexture uses
 * for its slots in pieces. The texture member is a plain pointer in both cases; ownTexture holds
 * the ownership when the picture is the atlas's own.
 */
#include "render/anim/Atlas.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "render/anim/FrameBounds.h"
#include "render/anim/TextureSource.h"
#include "render/image/PixelFormats.h"
#include "render/PartialTexture.h"
#include "render/TextureMaker.h"

#include <rapidxml/rapidxml.hpp>

#include <iterator>
#include <string>

namespace Render {

namespace {

using Node = rapidxml::xml_node<char>;

// LoadDescription stores under this key, and Contains and CreateTexture look up with it. Both
// sides have to use the same key, or stored names would no longer be found.
std::string FrameKey(const std::string& name)
{
    return Core::Utf8ToLower(Core::NormalizePath(name));
}

// A frame lacking one of its required numbers, or with numbers beyond any
// picture (the pieces add and subtract them), is logged and left out.
bool ReadFrame(const Node* node, const Node* root, const std::string& file, Atlas::Frame& frame)
{
    // Only these six are demanded of the frame itself; frameWidth and frameHeight can come from
    // the root.
    static const char* const required[] = {"x", "y", "width", "height", "innerX", "innerY"};
    for (const char* name : required) {
        if (!Xml::HasAttribute(node, name)) {
            Core::LogError(file + ": a frame without \"" + name + "\" is left out");
            return false;
        }
    }
    frame.x = Xml::ReadInt(node, "x");
    frame.y = Xml::ReadInt(node, "y");
    frame.width = Xml::ReadInt(node, "width");
    frame.height = Xml::ReadInt(node, "height");
    frame.innerX = Xml::ReadInt(node, "innerX");
    frame.innerY = Xml::ReadInt(node, "innerY");
    // The frame's own value wins over the root's, so frames sharing one full size need it stated
    // only once.
    frame.frameWidth = Xml::ReadIntOr(node, "frameWidth", Xml::ReadInt(root, "frameWidth"));
    frame.frameHeight = Xml::ReadIntOr(node, "frameHeight", Xml::ReadInt(root, "frameHeight"));
    // All eight numbers are checked together and the limit itself still passes: an x of 65536 is
    // accepted, 65537 drops the frame. After false the caller must not use the filled-in frame.
    if (Detail::WithinFrameExtent({frame.x, frame.y, frame.width, frame.height, frame.innerX, frame.innerY,
                                   frame.frameWidth, frame.frameHeight}))
        return true;
    Core::LogError(file + ": a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                   " at " + std::to_string(frame.x) + ", " + std::to_string(frame.y) +
                   " lies beyond any picture and is left out");
    return false;
}

// The picture through the factory: made, described and uploaded at once.
Texture* MakeOwnPicture(Atlas& atlas, const std::string& picturePath, const std::string& group, bool compress,
                        bool alphaMap, int pixelType, bool dither, TextureSource& source)
{
    TextureMaker& maker = source.GetTextureMaker();
    // The atlas takes ownership at once, so the picture is freed with it; the returned pointer
    // only refers to the same object.
    atlas.ownTexture.reset(maker.CreateTextureFromPath(picturePath));
    Texture* texture = atlas.ownTexture.get();
    if (!texture)
        return nullptr;
    // The settings are put in place before UploadTexture is called, so that the upload finds them.
    texture->hasAlphaMap = alphaMap;
    texture->alphaLimit = 1;
    texture->SetPixelType(pixelType);
    texture->SetDithering(dither);
    texture->SetCompress(compress);
    texture->name = picturePath;
    texture->group = group;
    maker.UploadTexture(texture);
    return texture;
}

// The picture through the resource manager: declared under the group and
// loaded with it; only its size is read now.
Texture* DeclarePicture(const std::string& picturePath, const std::string& group, bool compress, bool alphaMap,
                        int pixelType, bool dither, TextureSource& source)
{
    source.AddTexture(picturePath, picturePath, group, false, alphaMap);
    // The same path that was passed to AddTexture finds the texture again. ownTexture stays empty
    // here, because the atlas does not own a declared picture.
    Texture* texture = source.GetTexture(picturePath, false);
    if (!texture)
        return nullptr;
    texture->SetPixelType(pixelType);
    texture->SetDithering(dither);
    texture->SetCompress(compress);
    texture->ReadInfo(picturePath);
    return texture;
}

std::unique_ptr<Atlas> MakeAtlas(const std::string& descriptionPath, const std::string& picturePath,
                                 const std::string& group, bool upload, bool compress, bool alphaMap,
                                 int pixelType, bool dither, TextureSource& source)
{
    auto atlas = std::make_unique<Atlas>();
    atlas->picturePath = picturePath;
    // An empty group gives nothing to declare the picture under, so the atlas makes its own even
    // when upload is false.
    if (upload || group.empty())
        atlas->texture = MakeOwnPicture(*atlas, picturePath, group, compress, alphaMap, pixelType, dither, source);
    else
        atlas->texture = DeclarePicture(picturePath, group, compress, alphaMap, pixelType, dither, source);
    atlas->loaded = true;
    atlas->LoadDescription(descriptionPath);
    return atlas;
}

}  // namespace

// Walks both names side by side, comparing digit runs by value and other characters as bytes. For
// "walk2" and "walk10" the letters match, then the runs have 1 and 2 digits, so "walk2" comes
// first. Runs are never converted to integers, so a long number cannot overflow. This must remain
// a strict ordering, since the frames map relies on it for lookup as well as for index order.
bool Atlas::NameLess::operator()(const std::string& a, const std::string& b) const
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Leading zeros do not count; then the longer run is the larger.
            std::size_t startA = i, startB = j;
            // The last digit is kept even when it is a zero, so "000" shrinks to "0" and not to an
            // empty run.
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB;
            // Both runs have the same length by now, so comparing them as text orders them by
            // value, "12" before "15".
            const int order = a.compare(startA, endA - startA, b, startB, endB - startB);
            if (order != 0)
                return order < 0;
            if (endA - i != endB - j)
                return endA - i < endB - j;  // "01" after "1", so that names stay distinct
            i = endA;
            j = endB;
            continue;
        }
        // The casts make bytes above 127, as in UTF-8 text, sort after ASCII whether or not plain
        // char is signed.
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with less left comes first. Equal names leave
    // 0 on both sides and give false, as a map's ordering requires.
    return a.size() - i < b.size() - j;
}

// The constructor and destructor are defined here because the header only forward-declares Texture
// and PartialTexture, and the unique_ptr members need complete types to delete them.
Atlas::Atlas() = default;

Atlas::~Atlas() = default;

void Atlas::LoadDescription(const std::string& path)
{
    // Cleared first, so that a failed read does not keep the size from an earlier description.
    // Frames already in the map stay.
    atlasWidth = atlasHeight = 0;
    std::unique_ptr<char[]> text = Core::ReadFileToMemory(path, nullptr, 1);
    if (!text) {
        Core::LogError("Atlas frames file " + path + " not found");
        pieces.resize(frames.size());
        return;
    }
    // The document is parsed in place and its nodes point into text, so the buffer has to outlive
    // every use of them.
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, text.get(), path);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError(path + ": " + error.what() + "; no frames read");
        pieces.resize(frames.size());
        return;
    }
    const Node* root = document.first_node();
    // The name is built with its length, because rapidxml does not promise a terminating zero in
    // every parsing mode.
    if (!root || std::string(root->name(), root->name_size()) != "Frames") {
        Core::LogError(path + ": the root element is not \"Frames\"; no frames read");
        pieces.resize(frames.size());
        return;
    }
    atlasWidth = Xml::ReadInt(root, "atlasWidth");
    atlasHeight = Xml::ReadInt(root, "atlasHeight");
    for (const Node* node = root->first_node("frame"); node; node = node->next_sibling("frame")) {
        Frame frame;
        if (!ReadFrame(node, root, path, frame))
            continue;
        // An unnamed frame takes the current size of the map as its name. If the second of three
        // unnamed frames in a fresh atlas is left out, the other two become "0" and "1".
        const std::string name = Xml::HasAttribute(node, "path")
                                     ? Core::RemoveExtension(Xml::ReadString(node, "path"))
                                     : std::to_string(frames.size());
        // A name that occurs again replaces the earlier frame and does not raise the count.
        frames[FrameKey(name)] = frame;
    }
    pieces.resize(frames.size());
}

bool Atlas::Contains(const std::string& name) const
{
    return frames.count(FrameKey(name)) != 0;
}

// Each call makes a separate piece, even for a repeated name. It carries the name as the caller
// wrote it, while pieces from GetFrameTexture carry the map key.
PartialTexture* Atlas::CreateTexture(const std::string& name) const
{
    auto found = frames.find(FrameKey(name));
    if (found == frames.end())
        return nullptr;
    const Frame& f = found->second;
    auto* piece = new PartialTexture(texture, f.x, f.y, f.width, f.height, f.innerX, f.innerY, f.frameWidth,
                                     f.frameHeight, atlasWidth, atlasHeight);
    piece->path = name;
    piece->name = name;
    return piece;
}

PartialTexture* Atlas::GetFrameTexture(int index)
{
    if (index < 0 || index >= GetFrameCount())
        return nullptr;
    // frames is a public member and may have grown or shrunk, so the slots are matched to it
    // before one is indexed.
    if (pieces.size() != frames.size())
        pieces.resize(frames.size());
    if (!pieces[std::size_t(index)]) {
        // A map has no random access, so this walks index steps from the start; the cost falls
        // only on the first request for a frame.
        auto found = std::next(frames.begin(), index);
        const Frame& f = found->second;
        pieces[std::size_t(index)] = std::make_unique<PartialTexture>(
            texture, f.x, f.y, f.width, f.height, f.innerX, f.innerY, f.frameWidth, f.frameHeight, 0, 0);
        pieces[std::size_t(index)]->name = found->first;
    }
    return pieces[std::size_t(index)].get();
}

// The picture becomes the atlas's own unless "upload" reads as false and a group is known, either
// from the element or from defaultGroup.
std::unique_ptr<Atlas> AtlasFromElement(const Node* node, const std::string& defaultGroup, TextureSource& source)
{
    if (!Xml::HasAttribute(node, "path") || !Xml::HasAttribute(node, "xml")) {
        Core::LogError("A sheet without \"path\" or \"xml\" makes no atlas: " + Xml::ReadString(node, "id"));
        return nullptr;
    }
    const std::string picturePath = Xml::ReadString(node, "path");
    bool dither = true;
    const int pixelType =
        ReadPixelTypeText(Xml::ReadString(node, "pixelType"), dither, "Sheet " + picturePath);
    std::unique_ptr<Atlas> atlas =
        MakeAtlas(Xml::ReadString(node, "xml"), picturePath, Xml::ReadStringOr(node, "group", defaultGroup),
                  Xml::ReadBoolOr(node, "upload", true), Xml::ReadBool(node, "compress"),
                  Xml::ReadBool(node, "biteMask"), pixelType, dither, source);
    atlas->id = Xml::ReadString(node, "id");
    return atlas;
}

std::unique_ptr<Atlas> AtlasFromFiles(const std::string& descriptionPath, const std::string& picturePath,
                                      const std::string& group, bool compress, bool alphaMap, int pixelType,
                                      bool dither, TextureSource& source)
{
    // With upload fixed to false, the group alone decides who owns the picture.
    return MakeAtlas(descriptionPath, picturePath, group, false, compress, alphaMap, pixelType, dither, source);
}

}  // namespace Render
