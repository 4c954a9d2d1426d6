/*
 * Loads the pictures, effects and frame animations that a movie file lists, keeps them by id and
 * hands them to the movie objects. LoadResources picks a loader by element name, and the getters
 * then look the ids up. Sheet animations pass through the one shared pixel buffer, both when the
 * sheet is decoded and when each frame is uploaded, which dictates the order of steps in
 * LoadSheet. Textures stay owned here, so pointers from GetPicture and GetAnimation end with
 * ReleaseAll.
 */
#include "gui/movie/MovieResources.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/image/ImageData.h"

#include <cstring>

namespace {

// Frees the device copy; nothing once the device has gone at shut-down.
void ReleaseFromDevice(Render::Texture& texture)
{
    if (Render::device)
        texture.Release();
}

std::shared_ptr<Render::Texture> UploadedPicture(const std::string& path)
{
    std::shared_ptr<Render::Texture> texture = Render::Texture::TextureFromPath(path, false, 1);
    texture->Upload(true);
    return texture;
}

// The w x h block at (column, row) of the sheet in the shared pixel buffer,
// rows counted from the top of the picture.
std::shared_ptr<MoviePlayerTextureCutter> CutFrame(const Render::ImageData& sheet, int column, int row, int w, int h)
{
    // The cut gets its own copy of the pixels, because the shared buffer is overwritten as soon as
    // a frame is uploaded.
    auto cut = std::make_shared<MoviePlayerTextureCutter>();
    cut->width = w;
    cut->height = h;
    cut->bytesPerPixel = int(sheet.bytesPerPixel);
    cut->pixelType = sheet.pixelType;
    cut->hasAlpha = sheet.hasAlpha;
    const size_t rowBytes = size_t(w) * sheet.bytesPerPixel;
    const size_t sheetRowBytes = size_t(sheet.width) * sheet.bytesPerPixel;
    cut->pixels.resize(rowBytes * size_t(h));
    const uint8_t* buffer = Render::SharedPixelBuffer();
    // For a sheet 256 high and frames of 64, row 0 starts at buffer row 192 and row 3 at 0. The
    // cut keeps the bottom-first order, which is what the buffer needs again at upload.
    const int firstRow = int(sheet.height) - h * (row + 1);  // the buffer holds the bottom row first
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = buffer + size_t(firstRow + y) * sheetRowBytes + size_t(column) * w * sheet.bytesPerPixel;
        // Copied row by row, since a row of the sheet is usually longer than a row of the frame.
        std::memcpy(cut->pixels.data() + size_t(y) * rowBytes, from, rowBytes);
    }
    return cut;
}

std::unique_ptr<Render::Texture> UploadedCut(const MoviePlayerTextureCutter& cut)
{
    // The description carries just size and format, so the pixels must be in the shared buffer
    // before Upload. Whatever the buffer held is lost.
    std::memcpy(Render::SharedPixelBuffer(), cut.pixels.data(), cut.pixels.size());
    Render::ImageData description;
    description.width = uint32_t(cut.width);
    description.height = uint32_t(cut.height);
    description.bytesPerPixel = uint32_t(cut.bytesPerPixel);
    description.pixelType = cut.pixelType;
    description.hasAlpha = cut.hasAlpha;
    auto texture = std::make_unique<Render::Texture>();
    texture->SetImage(description);
    texture->Upload(true);
    return texture;
}

}  // namespace

MoviePlayerAnimationResource::~MoviePlayerAnimationResource()
{
    // Animations free their device copies here rather than in ReleaseAll, when the last owner lets
    // go. Null slots are possible between the resize in LoadSheet and the upload of each frame.
    for (auto& frame : frames)
        if (frame)
            ReleaseFromDevice(*frame);
}

namespace MoviePlayer {

ResourceManager::~ResourceManager()
{
    ReleaseAll();
}

void ResourceManager::LoadResources(const Xml::TiXmlElement* element, const std::string& file)
{
    if (!element) {
        Core::LogError("Movie file \"" + file + "\" has no \"Resources\" element");
        return;
    }
    // The first definition of an id wins and later ones are skipped silently. "Animation" and
    // "FrameAnimation" share one map, so they also exclude each other; unknown element names are
    // ignored.
    for (const Xml::TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->Value();
        const std::string id = Xml::TiReadStringOr(child, "id", "");
        if (kind == "texture" && !pictures.count(id))
            LoadTexture(id, child);
        else if (kind == "Effect" && !effects.count(id))
            LoadEffect(id, child);
        else if (kind == "Animation" && !animations.count(id))
            LoadSheet(id, child, file);
        else if (kind == "FrameAnimation" && !animations.count(id))
            LoadFrameFiles(id, child);
    }
}

void ResourceManager::LoadTexture(const std::string& id, const Xml::TiXmlElement* element)
{
    pictures[id] = UploadedPicture(Xml::TiReadStringOr(element, "path", ""));
}

void ResourceManager::LoadEffect(const std::string& id, const Xml::TiXmlElement* element)
{
    ParticleEffect effect;
    effect.name = "MultResourceManegerEffect";
    effect.LoadXml(element, 1);
    effect.UploadTextures();
    effects[id] = effect;
}

void ResourceManager::LoadSheet(const std::string& id, const Xml::TiXmlElement* element, const std::string& file)
{
    auto animation = std::make_shared<MoviePlayerAnimationResource>();
    // Registered before anything can fail: a bad sheet then leaves an animation without frames,
    // and GetAnimation still finds the id.
    animations[id] = animation;
    const std::string path = Xml::TiReadStringOr(element, "path", "");
    const int w = Xml::TiReadInt(element, "width");
    const int h = Xml::TiReadInt(element, "height");
    const int first = Xml::TiReadInt(element, "first");
    const int last = Xml::TiReadInt(element, "last");
    if (w < 1 || h < 1) {
        Core::LogError("Movie file \"" + file + "\": animation \"" + id + "\" has a frame size of " + std::to_string(w) +
                 " x " + std::to_string(h) + "; it has no frames");
        return;
    }
    Render::ImageData sheet;
    if (!sheet.Load(path) || sheet.bytesPerPixel == 0)
        return;  // logged by the decoder; a block-compressed sheet cannot be cut
    // Whole frames only: a sheet 260 wide with frames of 64 has 4 columns, and the remaining 4
    // pixels are unused.
    const int columns = int(sheet.width) / w;
    const int rows = int(sheet.height) / h;
    std::vector<std::shared_ptr<MoviePlayerTextureCutter>> cuts;
    for (int f = first; f <= last; ++f) {
        // The column test stands before the division, which would otherwise divide by zero for a
        // sheet narrower than one frame. Frames cut before the first bad number are kept.
        if (f < 0 || columns < 1 || f / columns >= rows) {
            Core::LogError("Movie file \"" + file + "\": frame " + std::to_string(f) + " of animation \"" + id +
                     "\" lies outside its sheet \"" + path + "\"");
            break;
        }
        // Frames are numbered along the rows from the top left: with 4 columns, frame 5 is column
        // 1 of row 1.
        cuts.push_back(CutFrame(sheet, f % columns, f / columns, w, h));
    }
    // Uploading starts after the last cut, because UploadedCut writes over the sheet in the shared
    // buffer. Merging the two loops would cut later frames from the wrong pixels.
    animation->frames.resize(cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i)
        animation->frames[i] = UploadedCut(*cuts[i]);
}

std::vector<std::string> ResourceManager::FrameFileNames(const std::string& path, const std::string& prefix,
                                                         const std::string& extension, int count, int start, int step)
{
    std::vector<std::string> names;
    // The width comes from start + count, whatever the step: start 1 and count 12 give 13, so the
    // names run from "01" to "12". Numbers with more digits are not shortened: start 0, count 5,
    // step 5 gives "0", "5", "10", "15", "20".
    const size_t digits = std::to_string(start + count).size();
    for (int i = 0; i < count; ++i) {
        std::string number = std::to_string(start + i * step);
        if (number.size() < digits)
            number.insert(0, digits - number.size(), '0');
        // The dot is added here, but no slash: path must bring its own.
        names.push_back(path + prefix + number + "." + extension);
    }
    return names;
}

void ResourceManager::LoadFrameFiles(const std::string& id, const Xml::TiXmlElement* element)
{
    auto animation = std::make_shared<MoviePlayerAnimationResource>();
    animations[id] = animation;
    const std::vector<std::string> names = FrameFileNames(
        Xml::TiReadStringOr(element, "path", ""), Xml::TiReadStringOr(element, "prefix", ""),
        Xml::TiReadStringOr(element, "extension", ""), Xml::TiReadInt(element, "count"),
        Xml::TiReadInt(element, "start"), Xml::TiReadInt(element, "step"));
    // Each frame has its own file, so loading and uploading can share one pass, unlike in
    // LoadSheet.
    for (const std::string& name : names) {
        auto texture = std::make_unique<Render::Texture>();
        texture->path = texture->name = name;
        texture->Load(std::string());
        texture->Upload(true);
        animation->frames.push_back(std::move(texture));
    }
}

Render::Texture* ResourceManager::GetPicture(const std::string& id)
{
    auto found = pictures.find(id);
    if (found == pictures.end()) {
        Core::LogError("Movie picture resource not found: " + id);
        return nullptr;
    }
    return found->second.get();
}

ParticleEffect ResourceManager::GetEffect(const std::string& id)
{
    // An unknown id is not logged, unlike in the other getters: operator[] stores a default effect
    // under it and returns that. The caller gets a copy, so objects using the same id each step
    // their own effect.
    return effects[id];
}

MoviePlayerAnimationResource* ResourceManager::GetAnimation(const std::string& id)
{
    auto found = animations.find(id);
    if (found == animations.end()) {
        Core::LogError("Movie animation resource not found: " + id);
        return nullptr;
    }
    return found->second.get();
}

// Pictures and effects are released by hand while the maps still hold them. The destructor calls
// this again after an explicit release and then finds the maps empty.
void ResourceManager::ReleaseAll()
{
    for (auto& picture : pictures)
        ReleaseFromDevice(*picture.second);
    for (auto& effect : effects)
        effect.second.ReleaseTextures();
    pictures.clear();
    effects.clear();
    // Dropping the entries runs the animation destructor, which releases the frames.
    animations.clear();
}

}  // namespace MoviePlayer
