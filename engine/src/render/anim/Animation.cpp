/*
 * Builds a flip-book animation from a resource element, plays it and draws it. The constructor
 * takes the frames from a sheet, an atlas or a list of pictures, then reads range and playback
 * settings, and last moves to the start frame. Update turns elapsed time into whole steps; a step
 * that does not end the run goes through SetCurrentFrame, which brings the number into range and
 * looks up the sheet rectangle or atlas piece. Draw uses that and the time left over to fade one
 * frame into the next. Direction must be set before SetCurrentFrame, since the next frame depends
 * on it.
 */
#include "render/anim/Animation.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"
#include "core/xml/XmlReaders.h"
#include "render/anim/Atlas.h"
#include "render/anim/FrameStepping.h"
#include "render/anim/TextureSource.h"
#include "render/DrawHelpers.h"
#include "render/image/PixelFormats.h"
#include "render/PartialTexture.h"
#include "render/Texture.h"
#include "render/TextureMaker.h"
#include "core/math/MathFunctions.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace Render {

namespace {

using Node = rapidxml::xml_node<char>;

using math::kPi;

std::string NameOf(const Node* node)
{
    // A rapidxml name need not end in a zero, so its length comes from name_size.
    return std::string(node->name(), node->name_size());
}

// The alpha of the current frame (q) and of the next one (r) at share t of
// the frame's time.
void BlendAlphas(int blendMode, float t, float& q, float& r)
{
    // Modes 1, 2 and 4 set q alone, and r takes the rest of 1: at t = 0.75 mode 2 gives 0.5 and
    // 0.5, as mode 4 does at t = 0.9. Mode 3 keeps the sum of the squares at 1 instead, about 0.71
    // each at t = 0.5. An unknown mode shows the current frame alone.
    switch (blendMode) {
    case 1:
        q = 1.0f - t;
        break;
    case 2:
        q = t > 0.5f ? 2.0f * (1.0f - t) : 1.0f;
        break;
    case 3:
        q = std::cos(t * kPi / 2.0f);
        r = std::sin(t * kPi / 2.0f);
        return;
    case 4:
        q = t > 0.8f ? 5.0f * (1.0f - t) : 1.0f;
        break;
    default:
        q = 1.0f;
        r = 0.0f;
        return;
    }
    r = 1.0f - q;
}

// The number in a sequence picture's name: what follows the prefix, without
// the extension.
int PictureNumber(const std::string& file, const std::string& prefix)
{
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name is kept. With
    // the prefix "run_", "art/run_12.png" ends up as 12.
    std::string name = Core::RemoveExtension(file.substr(file.find_last_of('/') + 1));
    Core::CutPrefix(name, prefix.c_str());
    return Core::ScanInt(name.c_str());
}

}  // namespace

// "texture" wins over "path" when both are given. The source is taken before the children are
// read, because ReadFrames needs the sheet's surface size and the frame count. Without a source
// the object is still made, and drawing it shows nothing.
Animation::Animation(const Node* node, TextureSource* source)
{
    id = Xml::ReadString(node, "id");
    group = Xml::ReadString(node, "group");
    const bool compress = Xml::ReadBool(node, "compress");
    blendMode = Xml::ReadScannedIntOr(node, "alphaBlend", 0);
    bool dither = true;
    const int pixelType = ReadPixelTypeText(Xml::ReadString(node, "pixelType"), dither, "Animation " + id);
    if (!source) {
        Core::LogError("Animation " + id + ": no texture source, so it has no frames");
    } else if (Xml::HasAttribute(node, "texture")) {
        TakeSheet(Xml::ReadString(node, "texture"), *source, compress, pixelType, dither);
    } else if (Xml::HasAttribute(node, "path")) {
        const std::string path = Xml::ReadString(node, "path");
        if (Core::FileExists(path + ".xml"))
            TakeAtlas(path, *source, compress, pixelType, dither);
        else
            TakePictures(path, Xml::ReadString(node, "basename"), *source, compress, pixelType, dither);
    } else {
        Core::LogError("Animation " + id + " has neither \"texture\" nor \"path\": it has no frames");
    }
    for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        if (NameOf(child) == "frames")
            ReadFrames(child);
        else if (NameOf(child) == "playback")
            ReadPlayback(child);
    }
    // currentFrame holds a value outside the range, so that the start frame's
    // place in the source is always worked out.
    currentFrame = -1;
    // ReadPlayback only gathered the mode's bits; direction and start frame are settled here, once
    // the range is final, whatever order the children came in.
    if (playMode & 1) {
        direction = -1;
        SetCurrentFrame(lastFrame);
    } else {
        direction = 1;
        SetCurrentFrame(firstFrame);
    }
}

Animation::~Animation() = default;

// Sets no frame size or count: those come from the "frames" child, and until then SheetUV gives an
// empty rectangle because frameWidth is 0.
void Animation::TakeSheet(const std::string& textureId, TextureSource& source, bool compress, int pixelType,
                          bool dither)
{
    sheet = source.GetTexture(textureId, true);
    if (!sheet)
        return;
    sheet->SetCompress(compress);
    sheet->SetPixelType(pixelType);
    sheet->SetDithering(dither);
}

// The size of piece 0 stands for all pieces, since DrawFrame uses one width and height for every
// frame.
void Animation::TakeAtlas(const std::string& path, TextureSource& source, bool compress, int pixelType, bool dither)
{
    atlas = source.GetTextureHolder(path, path, group, compress, pixelType, dither);
    if (!atlas)
        return;
    frameCount = atlas->GetFrameCount();
    firstFrame = 0;
    lastFrame = frameCount - 1;
    currentPiece = atlas->GetFrameTexture(0);
    if (currentPiece) {
        frameWidth = currentPiece->imageWidth;
        frameHeight = currentPiece->imageHeight;
    }
}

// The pictures folder/<prefix>*.png on disk and in the packs (a file listed
// by both counts once), ordered by their number when there is a prefix.
void Animation::TakePictures(const std::string& folder, const std::string& prefix, TextureSource& source,
                             bool compress, int pixelType, bool dither)
{
    std::vector<std::string> files;
    std::set<std::string> seen;
    // The normalised lower-case path is only the key for spotting duplicates; the list keeps the
    // spelling found first, which is also the name given to the source.
    for (const std::string& file : Core::FindFiles(folder + "/" + prefix + "*.png", Core::FileFilter::ExcludeDirectories()))
        if (seen.insert(Core::Utf8ToLower(Core::NormalizePath(file))).second)
            files.push_back(file);
    if (files.empty()) {
        Core::LogError("Animation " + id + ": no pictures " + folder + "/" + prefix + "*.png");
        return;
    }
    if (!prefix.empty())
        std::stable_sort(files.begin(), files.end(), [&prefix](const std::string& a, const std::string& b) {
            // By number, so that picture 10 follows picture 2; equal numbers keep the order they
            // were found in.
            return PictureNumber(a, prefix) < PictureNumber(b, prefix);
        });
    for (const std::string& file : files) {
        if (!group.empty())
            source.AddTexture(file, file, group, false, false);
        Texture* texture = source.GetTexture(file, false);
        // A picture without a texture leaves no gap: with 2 missing from pictures 1, 2 and 3,
        // picture 3 becomes frame 1.
        if (!texture) {
            Core::LogError("Animation " + id + ": no texture for " + file + ", left out");
            continue;
        }
        texture->SetPixelType(pixelType);
        texture->SetDithering(dither);
        texture->SetCompress(compress);
        // The format settings are in place before this upload. A texture that belongs to a group
        // is not uploaded here.
        if (texture->group.empty() && texture->NeedsUpload())
            source.GetTextureMaker().UploadTexture(texture);
        frameTextures.push_back(texture);
    }
    frameCount = int(frameTextures.size());
    if (frameCount > 0) {
        Texture* first = frameTextures.front();
        if (first->imageWidth == 0 || first->imageHeight == 0)
            first->ReadInfo(first->path);
        frameWidth = first->imageWidth;
        frameHeight = first->imageHeight;
    }
    firstFrame = 0;
    lastFrame = frameCount - 1;
}

// A sheet's frames run over the whole count unless "first" and "last" narrow them.
void Animation::ReadFrames(const Node* node)
{
    // Atlases and pictures have already set their size and count, and keep them whatever the
    // element says.
    if (sheet) {
        frameWidth = Xml::ReadScannedIntOr(node, "width", frameWidth);
        frameHeight = Xml::ReadScannedIntOr(node, "height", frameHeight);
        if (Xml::HasAttribute(node, "count")) {
            frameCount = Xml::ReadScannedIntOr(node, "count", 0);
            firstFrame = 0;
            lastFrame = frameCount - 1;
        }
        // Shares of the surface, not of the picture: a frame 64 wide on a surface 256 wide gives
        // 0.25.
        frameU = sheet->surfaceWidth > 0 ? float(frameWidth) / float(sheet->surfaceWidth) : 0.0f;
        frameV = sheet->surfaceHeight > 0 ? float(frameHeight) / float(sheet->surfaceHeight) : 0.0f;
    }
    if (Xml::HasAttribute(node, "last"))
        SetLastFrame(Xml::ReadScannedIntOr(node, "last", 0));
    if (Xml::HasAttribute(node, "first"))
        SetFirstFrame(Xml::ReadScannedIntOr(node, "first", 0));
}

// Sets bits in playMode, which starts at 0: loop with forward off gives 4 | 1 = 5, the backward
// loop, and pingpong makes it 7. A missing play or forward leaves the defaults, playing and
// forwards.
void Animation::ReadPlayback(const Node* node)
{
    if (Xml::HasAttribute(node, "play"))
        playing = Xml::ReadBool(node, "play");
    if (Xml::ReadBool(node, "loop"))
        playMode |= 4;
    if (Xml::HasAttribute(node, "forward") && !Xml::ReadBool(node, "forward"))
        playMode |= 1;
    if (Xml::HasAttribute(node, "fps"))
        SetFps(Xml::ReadFloat(node, "fps"));
    if (Xml::ReadBool(node, "pingpong"))
        playMode |= 2;
}

// The caller owns the new object, but not the textures and the atlas it points to.
Animation* Animation::Clone() const
{
    return new Animation(*this);
}

void Animation::CopyFrom(const Animation& other)
{
    *this = other;
}

Texture* Animation::CurrentTexture() const
{
    // The sheet, the pictures, then the piece: DrawFrame tests them in the same order.
    if (sheet)
        return sheet;
    if (!frameTextures.empty())
        return currentFrame >= 0 && currentFrame < int(frameTextures.size()) ? frameTextures[currentFrame] : nullptr;
    return currentPiece;
}

bool Animation::IsPixelTransparent(int x, int y)
{
    Texture* texture = CurrentTexture();
    return texture && texture->IsPixelTransparent(x, y);
}

bool Animation::IsUVScaled()
{
    Texture* texture = CurrentTexture();
    return texture && texture->IsUVScaled();
}

void Animation::ScaleUVRect(FRect& rect, FRect& uv)
{
    if (Texture* texture = CurrentTexture())
        texture->ScaleUVRect(rect, uv);
}

void Animation::ScaleUV(FPoint& uv)
{
    if (Texture* texture = CurrentTexture())
        texture->ScaleUV(uv);
}

void Animation::Play(bool play)
{
    playing = play;
    // Update takes exactly -1 as a fresh start and sets the time to 0 without adding dt, so a long
    // step right after Play skips no frames.
    frameTime = -1.0f;
    if (playMode & 1) {
        direction = -1;
        SetCurrentFrame(lastFrame - 1);
    } else {
        direction = 1;
        SetCurrentFrame(firstFrame);
    }
}

// Changes neither playing nor the time spent in the frame, so an animation that has stopped needs
// Play to run again.
void Animation::SetPlayMode(int mode)
{
    playMode = mode;
    if (mode & 1) {
        direction = -1;
        SetCurrentFrame(lastFrame);
    } else {
        direction = 1;
        SetCurrentFrame(firstFrame);
    }
}

// Leaves direction and frame alone, unlike SetPlayMode, so looping can be switched in mid-run:
// mode 1 becomes 5 and carries on backwards.
void Animation::SetLooped(bool looped)
{
    if (looped)
        playMode |= 4;
    else
        playMode &= ~4;
}

void Animation::SetFps(float fps)
{
    if (fps > 0.0f)
        frameDuration = 1.0f / fps;
}

// A number outside the whole count falls back to 0 here and to frameCount - 1 in SetLastFrame: of
// 12 frames, 20 as the last gives 11. The current frame is not moved by either.
void Animation::SetFirstFrame(int frame)
{
    firstFrame = frame >= 0 && frame <= frameCount - 1 ? frame : 0;
}

void Animation::SetLastFrame(int frame)
{
    lastFrame = frame >= 0 && frame <= frameCount - 1 ? frame : frameCount - 1;
}

int Animation::InRange(int frame) const
{
    // A remainder can be negative in C++, hence the added span. In the range 2..5 the span is 4:
    // frame 6 gives 2, and frame 1 gives 2 + (-1 + 4) % 4 = 5. An empty range, such as 0..-1,
    // gives firstFrame and avoids a division by zero.
    const int span = lastFrame - firstFrame + 1;
    if (span <= 0)
        return firstFrame;
    return firstFrame + ((frame - firstFrame) % span + span) % span;
}

// Rows count down from the top of the picture, which lies at v = vScale
// when the picture was enlarged to a power-of-two surface.
FRect Animation::SheetUV(int frame) const
{
    if (!sheet || frameWidth <= 0 || sheet->surfaceWidth <= 0 || sheet->surfaceHeight <= 0)
        return FRect();
    // At least one column, so that a frame wider than the picture does not divide by zero. With 64
    // x 64 frames on a picture and surface of 256 x 256 there are 4 columns: frame 6 lies in
    // column 2 of row 1, and both u and v run from 0.5 to 0.75.
    const int columns = std::max(1, sheet->imageWidth / frameWidth);
    const int column = frame % columns, row = frame / columns;
    const float top = std::min(1.0f, float(sheet->imageHeight) / float(sheet->surfaceHeight));
    FRect uv;
    // In floats: a frame count from data may put a row far down the sheet.
    uv.xStart = float(column) * float(frameWidth) / float(sheet->surfaceWidth);
    uv.xEnd = uv.xStart + frameU;
    uv.yEnd = top - float(row) * float(frameHeight) / float(sheet->surfaceHeight);
    uv.yStart = uv.yEnd - frameV;
    return uv;
}

void Animation::SetCurrentFrame(int frame)
{
    frame = InRange(frame);
    if (frame == currentFrame)
        return;
    currentFrame = frame;
    int next = frame + direction;
    if (next > lastFrame)
        next = firstFrame;
    else if (next < firstFrame)
        next = lastFrame;
    // The next frame is looked up only with blending on; without it Draw gives that frame alpha 0,
    // so a stale nextUV or nextPiece is not used. Pictures need no lookup, as DrawFrame indexes
    // them directly.
    if (sheet) {
        currentUV = SheetUV(frame);
        if (blendMode != 0)
            nextUV = SheetUV(next);
    } else if (atlas) {
        currentPiece = atlas->GetFrameTexture(frame);
        if (blendMode != 0)
            nextPiece = atlas->GetFrameTexture(next);
    }
}

void Animation::Update(float dt)
{
    if (!playing)
        return;
    wrapped = false;
    frameTime = frameTime == -1.0f ? 0.0f : frameTime + dt;
    // The negated comparison also returns for a time that is not a number.
    if (frameDuration <= 0.0f || !(frameDuration <= frameTime))
        return;  // no frame rate (the frame stays), or no whole frame yet
    // Whole frames at once: a frame rate from data may ask for millions.
    const double frames = std::floor(double(frameTime) / double(frameDuration));
    // With 0.1 s a frame and 0.35 s gathered, 3 frames are due and about 0.05 s is kept for the
    // next update.
    frameTime = float(std::fmod(double(frameTime), double(frameDuration)));
    // Range and mode stay fixed during the run, so a step depends on frame and direction alone,
    // and a long run must repeat such a pair. A range of 4 frames has 8 pairs, and states is 10.
    const int states = 2 * std::max(1, lastFrame - firstFrame + 1) + 2;
    StepFrames(frames, states, [this] { return StepFrame(); },
               [this] { return std::make_pair(currentFrame, direction); });
}

// One frame on in the play mode's way; false when the run stops.
bool Animation::StepFrame()
{
    // At an end, one-way modes stop, loops go on and let InRange wrap the number, and ping-pong
    // modes turn. The step after a turn already goes the new way, so the end frame is not
    // repeated: over 0..3 mode 6 runs 0 1 2 3 2 1 0 1. Modes 2 and 3 turn at one end and stop at
    // the other.
    const int next = currentFrame + direction;
    const bool knownMode = playMode >= 0 && playMode <= 7;
    if (next > lastFrame) {
        if (!knownMode || playMode == 0 || playMode == 1 || playMode == 3) {
            playing = false;
        } else if (playMode == 4) {
            wrapped = true;
        } else if (playMode == 2 || playMode == 6 || playMode == 7) {
            direction = -direction;
            wrapped = true;
        }
    } else if (next < firstFrame) {
        if (!knownMode || playMode == 0 || playMode == 1 || playMode == 2 || playMode == 4) {
            playing = false;
        } else if (playMode == 5) {
            wrapped = true;
        } else {
            direction = -direction;
            wrapped = true;
        }
    }
    if (!playing)
        return false;
    SetCurrentFrame(currentFrame + direction);
    return true;
}

void Animation::DrawFrame(bool next, float alpha)
{
    if (alpha <= 0.0f)
        return;
    // Mirroring draws from the right edge with a negative width: at x = 100 a frame 64 wide starts
    // at 164 and runs back to 100.
    const float width = mirrored ? -float(frameWidth) : float(frameWidth);
    const float x = mirrored ? float(position.x + frameWidth) : float(position.x);
    const float y = float(position.y);
    const IRect rect(int(x), position.y, int(width), frameHeight);
    const bool faded = alpha < 1.0f;
    // A pushed alpha has to be popped below, so nothing may return in between.
    if (faded)
        PushAlpha(alpha);
    if (sheet) {
        sheet->DrawRectFUV(x, y, width, float(frameHeight), next ? nextUV : currentUV);
    } else if (!frameTextures.empty()) {
        const int index = next ? InRange(currentFrame + direction) : currentFrame;
        if (index >= 0 && index < int(frameTextures.size()))
            frameTextures[std::size_t(index)]->DrawRectUV(rect, 0.0f, 1.0f, 0.0f, 1.0f);
    } else if (PartialTexture* piece = next ? nextPiece : currentPiece) {
        piece->DrawRectUV(rect, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    if (faded)
        PopAlpha();
}

void Animation::Draw()
{
    // The time is -1 right after Play; it counts as t = 0, which shows the current frame at full
    // alpha in each blend mode.
    float t = 0.0f;
    if (frameDuration > 0.0f && frameTime > 0.0f)
        t = std::min(1.0f, frameTime / frameDuration);
    float q = 1.0f, r = 0.0f;
    BlendAlphas(blendMode, t, q, r);
    DrawFrame(false, q);
    DrawFrame(true, r);
}

void Animation::SetPosition(const IPoint& point)
{
    if (point.x != position.x || point.y != position.y)
        position = point;
}

void Animation::DrawAt(const IPoint& point)
{
    SetPosition(point);
    Draw();
}

void Animation::Bind(int stage, int mode)
{
    if (Texture* texture = CurrentTexture())
        texture->Bind(stage, mode);
}

void Animation::SetAddressMode(int mode)
{
    if (sheet)
        sheet->SetAddressMode(mode);
    for (Texture* texture : frameTextures)
        texture->SetAddressMode(mode);
    if (!sheet && frameTextures.empty() && currentPiece)
        currentPiece->SetAddressMode(mode);
}

// A texture is decoded right before its upload: the upload copies the shared
// pixel buffer.
void Animation::Upload(bool releaseImage)
{
    // NeedsUpload is asked first, so that a picture already uploaded is not decoded again. An
    // atlas animation has neither sheet nor pictures, so nothing happens for it.
    auto upload = [releaseImage](Texture* texture) {
        if (!texture->NeedsUpload())
            return;
        texture->Load(std::string());
        texture->Upload(releaseImage);
    };
    if (sheet)
        upload(sheet);
    for (Texture* texture : frameTextures)
        upload(texture);
}

// Ownership passes to the caller.
Animation* CreateAnimation(const Node* node)
{
    return new Animation(node, GetTextureSource());
}

}  // namespace Render
