// Streaming-animation frames cut out of one sheet picture.
#include "render/anim/AnimationDataProvider.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "render/anim/FrameBounds.h"
#include "render/image/PixelFormats.h"

#include <rapidxml/rapidxml.hpp>

#include <climits>
#include <stdexcept>

namespace Render {

namespace {

using Node = rapidxml::xml_node<char>;

}  // namespace

// Reads only the description; the picture waits for Load. An unreadable file or a foreign root is
// logged and leaves a provider without frames, whereas malformed XML throws, so that no provider
// comes into being.
SheetDataProvider::SheetDataProvider(const std::string& basePath)
{
    path = basePath;
    const std::string file = path + ".xml";
    std::unique_ptr<char[]> text = Core::ReadFileToMemory(file, nullptr, 1);
    if (!text) {
        Core::LogError("Streaming animation " + file + " cannot be read");
        return;
    }
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, text.get(), file);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError(file + ": " + error.what());
        throw std::runtime_error(file + ": " + error.what());
    }
    const Node* root = document.first_node();
    if (!root || std::string(root->name(), root->name_size()) != "Frames") {
        Core::LogError(file + ": the root element is not \"Frames\"; no frames");
        return;
    }
    // The stated count only sizes the reservation, and a negative one reserves nothing. The frames
    // themselves come from the child elements.
    frames.reserve(std::size_t(std::max(0, Xml::ReadInt(root, "count"))));
    frameWidth = Xml::ReadInt(root, "frameWidth");
    frameHeight = Xml::ReadInt(root, "frameHeight");
    if (Xml::HasAttribute(root, "fpsFactor"))
        fpsFactor = Xml::ReadFloat(root, "fpsFactor");
    for (const Node* node = root->first_node("frame"); node; node = node->next_sibling("frame")) {
        // While either size is still 0, both are taken from the current frame. If the root gives
        // none and the first frame says 200 x 100, later frames are not asked.
        if (frameWidth == 0 || frameHeight == 0) {
            frameWidth = Xml::ReadInt(node, "frameWidth");
            frameHeight = Xml::ReadInt(node, "frameHeight");
        }
        Frame frame;
        frame.x = Xml::ReadInt(node, "x");
        frame.y = Xml::ReadInt(node, "y");
        frame.width = Xml::ReadInt(node, "width");
        frame.height = Xml::ReadInt(node, "height");
        frame.innerX = Xml::ReadInt(node, "innerX");
        frame.innerY = Xml::ReadInt(node, "innerY");
        frames.push_back(frame);
    }
    // The pointers are gathered only after the last push_back, because a growing vector may move
    // its elements and leave them dangling.
    std::vector<Detail::FrameBox*> boxes;
    for (Frame& frame : frames)
        boxes.push_back(&frame);
    // After a failed placement no frame is kept, so every index counts as out of range.
    if (!PlaceFrames(boxes, INT_MAX))
        frames.clear();
}

// Does nothing while the pixels are held, which lets CopyFrameToBuffer and IsPixelOpaque call it
// each time. Failures throw, and StreamingAnimation catches them.
void SheetDataProvider::Load()
{
    if (!sheet.pixels.empty())
        return;
    const std::string file = path + ".png";
    if (!sheet.Load(file))
        throw std::runtime_error("Streaming animation picture " + file + " cannot be decoded");
    sheet.ConvertPixels(PixelType::P8888, false);
    // The row stride and the alpha lookup below both count on 4 bytes per pixel.
    if (sheet.bytesPerPixel != 4) {
        Core::LogError("Streaming animation picture " + file + " is not a colour picture");
        throw std::runtime_error("Streaming animation picture " + file + " is not a colour picture");
    }
    sheet.CopyFromBuffer();
}

// The frame list stays, and the methods that need pixels call Load again themselves.
void SheetDataProvider::Unload()
{
    sheet.FreePixels();
}

// A frame whose rectangle leaves the sheet is logged and shows nothing.
void SheetDataProvider::CopyFrameToBuffer(int index)
{
    Load();
    const Frame* frame = index >= 0 && index < int(frames.size()) ? &frames[std::size_t(index)] : nullptr;
    const int sheetWidth = int(sheet.width), sheetHeight = int(sheet.height);
    if (frame && !InsideSheet(*frame)) {
        Core::LogError(path + ".xml: frame " + std::to_string(index) + " lies outside the sheet");
        frame = nullptr;
    }
    // An unknown index and a rectangle outside the sheet both end here, with an empty box and no
    // source pixels.
    if (!frame) {
        CopyIntoBox(Detail::FrameBox(), nullptr, 0);
        return;
    }
    const std::size_t stride = std::size_t(sheetWidth) * 4;
    // The frame's y counts from the top while the rows are stored from the bottom up. In a sheet
    // 256 high, a frame at y 10 with height 50 starts at row 256 - 10 - 50 = 196. InsideSheet has
    // already ruled out a negative result.
    const std::size_t firstRow = std::size_t(sheetHeight - frame->y - frame->height);
    CopyIntoBox(*frame, sheet.pixels.data() + firstRow * stride + std::size_t(frame->x) * 4, stride);
}

// Any int may come from the description: the frame's rectangle is compared
// with the sheet without adding to its numbers.
bool SheetDataProvider::InsideSheet(const Frame& frame) const
{
    // Touching the edge is allowed: in a sheet 256 wide, x 200 with width 56 fits, and width 57
    // does not.
    return Detail::RectangleInside(frame.x, frame.y, frame.width, frame.height, int(sheet.width), int(sheet.height));
}

bool SheetDataProvider::IsPixelOpaque(int index, int x, int y)
{
    // The index and the frame's box are tested before Load, so a miss does not decode the picture.
    if (index < 0 || index >= int(frames.size()))
        return false;
    const Frame& frame = frames[std::size_t(index)];
    if (!Inside(frame, x, y))
        return false;
    Load();
    if (!InsideSheet(frame))
        return false;
    const int sheetX = frame.x + x - frame.innerX;
    // Here y grows upwards like the stored rows. With the sheet and frame of the example above and
    // an innerY of 5, y 5 gives row 196, the frame's bottom row.
    const int sheetY = int(sheet.height) - frame.y - frame.height + y - frame.innerY;
    return sheet.pixels[(std::size_t(sheetY) * sheet.width + std::size_t(sheetX)) * 4 + 3] != 0;
}

}  // namespace Render
