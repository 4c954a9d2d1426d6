// Streaming-animation frames as pairs of JPEG pictures, loose or in a zip archive.
#include "render/anim/AnimationDataProvider.h"

#include "core/files/Files.h"
#include "core/files/InputStream.h"
#include "core/files/ZipArchive.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <stdexcept>

namespace Render {

namespace {

using Node = rapidxml::xml_node<char>;

// Stands for every refused picture; libjpeg's own error text is not kept.
const char* const kDecodingFailed = "jpeg decoding failed";

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's error pointer is ours too
    // Set by setjmp in RunDecode before the first libjpeg call that can fail.
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    // libjpeg does not allow this handler to return, and its default one ends the program. The
    // jump goes back to the setjmp in RunDecode, which cleans up.
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// A warning means damaged data (reading past the end of the bytes is one).
void OnJpegMessage(j_common_ptr info, int level)
{
    // libjpeg passes -1 for warnings and 0 or more for trace messages. Warnings end the decode
    // here instead of leaving a partly filled picture; trace messages are dropped.
    if (level < 0)
        OnJpegError(info);
}

// Decodes the JPEG in memory into rows of `components` bytes, bottom row
// first; false for any decoder error or a picture of another size. Nothing
// with a destructor lives in this frame after setjmp.
bool RunDecode(const std::vector<std::uint8_t>& bytes, J_COLOR_SPACE space, int components, int width,
               int height, std::uint8_t* out, std::vector<JSAMPROW>& rows)
{
    // Zeroed, so that the cleanup after a jump finds no memory manager to free if creating the
    // decoder is what failed.
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.emit_message = OnJpegMessage;
    // Returns 0 when first reached and 1 after a jump from OnJpegError.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Must stand between the two calls: reading the header sets a default colour space, and
    // starting the decoder fixes the output format.
    info.out_color_space = space;
    jpeg_start_decompress(&info);
    // The output size is known only after the start. It is checked before any row is written,
    // since out has room for exactly width x height pixels.
    const bool fits = int(info.output_width) == width && int(info.output_height) == height &&
                      info.output_components == components;
    if (fits) {
        // Row pointers run backwards through out to turn the picture over. With height 4, width 2
        // and 4 components, the first row read goes to byte 3 * 2 * 4 = 24 and the last to byte 0.
        for (int i = 0; i < height; ++i)
            rows[std::size_t(i)] = out + std::size_t(height - 1 - i) * std::size_t(width) * std::size_t(components);
        // One call may return fewer rows than asked for, so each call goes on from
        // output_scanline.
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, &rows[info.output_scanline], info.output_height - info.output_scanline);
        jpeg_finish_decompress(&info);
    }
    // Also the way out for a picture of the wrong size. It skips jpeg_finish_decompress, which
    // reports an error when rows are still unread.
    jpeg_destroy_decompress(&info);
    return fits;
}

void DecodeJpegBytes(const std::vector<std::uint8_t>& bytes, J_COLOR_SPACE space, int components, int width,
                     int height, std::uint8_t* out)
{
    // Allocated here and not in RunDecode, because a longjmp out of libjpeg would skip the
    // vector's destructor there.
    std::vector<JSAMPROW> rows(std::size_t(height > 0 ? height : 0));
    if (bytes.empty() || width <= 0 || height <= 0 || !RunDecode(bytes, space, components, width, height, out, rows))
        throw std::runtime_error(kDecodingFailed);
}

int RequiredInt(const Node* node, const char* name, const std::string& file)
{
    // Checked first, so that a missing attribute stops the load with a message naming the file,
    // element and attribute.
    if (!Xml::HasAttribute(node, name))
        throw std::runtime_error(file + ": \"" + std::string(node->name(), node->name_size()) + "\" lacks \"" +
                                 name + "\"");
    return Xml::ReadInt(node, name);
}

std::vector<char> ReadLooseFile(const std::string& file)
{
    Core::InputStream stream(true);
    if (!stream.Open(file))
        throw std::runtime_error("cannot open file " + file);
    std::vector<char> bytes(std::size_t(stream.GetSize() > 0 ? stream.GetSize() : 0));
    // A short read counts as a failure, so callers do not get a partly filled vector.
    if (stream.Read(bytes.data(), bytes.size()) != bytes.size())
        throw std::runtime_error("cannot read file " + file);
    return bytes;
}

}  // namespace

AnimDataProvider::AnimDataProvider(const std::string& basePath)
{
    path = basePath;
    // The loose folder wins over the archive. For the base path "a/fire" the index is
    // "a/fire_anim/index.xml" if that file exists, otherwise index.xml inside "a/fire.anim".
    // ReadMember follows the same choice later.
    looseFiles = Core::FileExists(path + "_anim/index.xml");
    const std::string file = looseFiles ? path + "_anim/index.xml" : path + ".anim";
    std::vector<char> text;
    if (looseFiles) {
        text = ReadLooseFile(file);
    } else {
        ZipArchive archive(file);
        archive.ReadFile("index.xml", text);
    }
    // rapidxml needs zero-terminated text and its nodes point into it, so text must outlive
    // document and stay unchanged while nodes are read.
    text.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, text.data(), file);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError(file + ": " + error.what());
        throw std::runtime_error(file + ": " + error.what());
    }
    const Node* root = document.first_node();
    if (!root || std::string(root->name(), root->name_size()) != "Frames")
        throw std::runtime_error(file + ": the root element is not \"Frames\"");
    // The count only reserves room, and a negative one reserves none; the number of frames comes
    // from the "frame" elements found.
    frames.reserve(std::size_t(std::max(0, RequiredInt(root, "count", file))));
    frameWidth = RequiredInt(root, "frameWidth", file);
    frameHeight = RequiredInt(root, "frameHeight", file);
    if (!Xml::HasAttribute(root, "fpsFactor"))
        throw std::runtime_error(file + ": \"Frames\" lacks \"fpsFactor\"");
    fpsFactor = Xml::ReadFloat(root, "fpsFactor");
    for (const Node* node = root->first_node("frame"); node; node = node->next_sibling("frame")) {
        Frame frame;
        if (!Xml::HasAttribute(node, "name"))
            throw std::runtime_error(file + ": \"frame\" lacks \"name\"");
        frame.name = Xml::ReadString(node, "name");
        frame.innerX = RequiredInt(node, "innerX", file);
        frame.innerY = RequiredInt(node, "innerY", file);
        frame.width = RequiredInt(node, "width", file);
        frame.height = RequiredInt(node, "height", file);
        frames.push_back(frame);
    }
    // Collected only after the last push_back, since growing the vector would leave these pointers
    // dangling.
    std::vector<Detail::FrameBox*> boxes;
    for (Frame& frame : frames)
        boxes.push_back(&frame);
    // Without a placement no frame is kept. Every index is then out of range: IsPixelOpaque
    // returns false and DecodeFrame throws.
    if (!PlaceFrames(boxes, 99999))
        frames.clear();
}

AnimDataProvider::~AnimDataProvider() = default;

// Opens the file or archive anew at each call; a frame named "f1" has its colour in "f1c.jpg" and
// its alpha in "f1a.jpg".
std::vector<std::uint8_t> AnimDataProvider::ReadMember(const std::string& name) const
{
    std::vector<char> bytes;
    if (looseFiles) {
        bytes = ReadLooseFile(path + "_anim/" + name);
    } else {
        ZipArchive archive(path + ".anim");
        archive.ReadFile(name, bytes);
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Reads all frames or none: a failure drops what was read so far, and loaded stays false, so a
// later call tries again.
void AnimDataProvider::Load()
{
    if (loaded)
        return;
    try {
        for (Frame& frame : frames) {
            frame.colourJpeg = ReadMember(frame.name + "c.jpg");
            frame.alphaJpeg = ReadMember(frame.name + "a.jpg");
        }
    } catch (const std::exception& error) {
        Core::LogError(error.what());
        Unload();
        throw;
    }
    loaded = true;
}

void AnimDataProvider::Unload()
{
    for (Frame& frame : frames) {
        // Swapping with an empty vector gives the memory back, which clear would not. Names and
        // boxes stay, so Load can run again.
        std::vector<std::uint8_t>().swap(frame.colourJpeg);
        std::vector<std::uint8_t>().swap(frame.alphaJpeg);
    }
    std::vector<std::uint8_t>().swap(decoded);
    decodedIndex = -1;
    loaded = false;
}

// Colour as blue, green, red and a fourth byte that the alpha picture's grey
// replaces.
void AnimDataProvider::DecodeFrame(int index)
{
    if (index < 0 || index >= int(frames.size()))
        throw std::out_of_range(path + ": no frame " + std::to_string(index));
    Load();
    const Frame& frame = frames[std::size_t(index)];
    // Reset before decoded is touched, so that an exception on the way does not leave an index
    // that claims unfinished pixels.
    decodedIndex = -1;
    // Negative sizes count as 0 here to keep the allocation sound; DecodeJpegBytes then throws for
    // them.
    const std::size_t count = std::size_t(frame.width > 0 ? frame.width : 0) * std::size_t(frame.height > 0 ? frame.height : 0);
    decoded.assign(count * 4, 0);
    std::vector<std::uint8_t> alpha(count);
    DecodeJpegBytes(frame.colourJpeg, JCS_EXT_BGRX, 4, frame.width, frame.height, decoded.data());
    DecodeJpegBytes(frame.alphaJpeg, JCS_GRAYSCALE, 1, frame.width, frame.height, alpha.data());
    for (std::size_t i = 0; i < count; ++i)
        decoded[i * 4 + 3] = alpha[i];
    decodedIndex = index;
}

// Keeps one decoded frame, so repeated pixel tests on the same index decode once, while switching
// between two frames decodes each time. Callers check the index first.
void AnimDataProvider::EnsureDecoded(int index)
{
    const Frame& frame = frames[std::size_t(index)];
    if (decodedIndex != index || decoded.size() != std::size_t(frame.width) * std::size_t(frame.height) * 4)
        DecodeFrame(index);
}

void AnimDataProvider::CopyFrameToBuffer(int index)
{
    if (index < 0 || index >= int(frames.size())) {
        // A bad index passes an empty box with no pixels instead of throwing as DecodeFrame does.
        CopyIntoBox(Detail::FrameBox(), nullptr, 0);
        return;
    }
    EnsureDecoded(index);
    const Frame& frame = frames[std::size_t(index)];
    // Fetch the pointer only after EnsureDecoded, which may reallocate decoded.
    CopyIntoBox(frame, decoded.data(), std::size_t(frame.width) * 4);
}

bool AnimDataProvider::IsPixelOpaque(int index, int x, int y)
{
    // The box test comes first, so a point outside the frame costs no decoding.
    if (index < 0 || index >= int(frames.size()) || !Inside(frames[std::size_t(index)], x, y))
        return false;
    EnsureDecoded(index);
    const Frame& frame = frames[std::size_t(index)];
    // Any alpha above 0 counts as opaque. Rows are stored bottom first, so y counts up from the
    // bottom. With innerX 10, innerY 5 and width 20, point (12, 6) reads byte (1 * 20 + 2) * 4 + 3
    // = 91.
    return decoded[(std::size_t(y - frame.innerY) * std::size_t(frame.width) + std::size_t(x - frame.innerX)) * 4 + 3] != 0;
}

}  // namespace Render
