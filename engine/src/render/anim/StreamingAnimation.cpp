/*
 * Plays frame animations whose pictures are copied into a texture one at a time, when they are
 * drawn. Animations with the same path share a provider, and those with the same box size share
 * one texture, so BoxCache records which frame that texture shows. Update only moves the frame
 * number through StepFrame and SetFrame; Draw has ShowCurrentFrame refresh the texture first if it
 * holds something else. The flags bits steer the playback: 1 starts backwards, 2 is ping-pong, 4
 * is loop.
 */
#include "render/anim/StreamingAnimation.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/anim/AnimationDataProvider.h"
#include "render/anim/FrameStepping.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "render/Texture.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

namespace Render {

namespace {

using Node = rapidxml::xml_node<char>;

// Used when the playback element is absent, gives no fps, or gives one that is not positive.
constexpr float kDefaultFps = 24.0f;

// Providers by path, kept only while some animation holds them.
std::map<std::string, std::weak_ptr<Detail::AnimationDataProvider>>& ProviderCache()
{
    static std::map<std::string, std::weak_ptr<Detail::AnimationDataProvider>> cache;
    return cache;
}

// The texture of one box size and what it shows now.
struct SharedBox {
    std::shared_ptr<Texture> texture;
    // Only compared with a provider's address, never followed, so it does not keep the provider
    // alive.
    const void* shownProvider = nullptr;
    int shownFrame = -1;
};

// Never destroyed: the textures live until the program ends.
std::map<std::pair<int, int>, SharedBox>& BoxCache()
{
    static auto* cache = new std::map<std::pair<int, int>, SharedBox>();
    return *cache;
}

// A dynamic texture of 4-byte pixels with alpha, uploaded transparent.
void UploadCleared(Texture& texture, int width, int height)
{
    std::memset(SharedPixelBuffer(), 0, std::size_t(width) * std::size_t(height) * 4);
    texture.Upload(false);
}

// Everyone asking for the same size gets the same texture, so its contents may change between two
// draws of one animation.
std::shared_ptr<Texture> BoxTexture(int width, int height)
{
    SharedBox& box = BoxCache()[{width, height}];
    if (!box.texture) {
        box.texture = std::make_shared<Texture>(width, height, uint8_t(0));
        box.texture->image.hasAlpha = true;
        box.texture->name = "streaming box " + std::to_string(width) + " x " + std::to_string(height);
        box.texture->SetDynamic(true);
        // The clearing writes the full width and height, so it is done only if the texture really
        // took the requested width.
        if (box.texture->imageWidth == width)
            UploadCleared(*box.texture, width, height);
    }
    return box.texture;
}

// The cache holds weak pointers, so the last animation to go frees the provider and the next
// request for the path makes a new one. A null result is not remembered either: the next call
// tries again.
std::shared_ptr<Detail::AnimationDataProvider> ProviderFor(const std::string& path)
{
    std::weak_ptr<Detail::AnimationDataProvider>& cached = ProviderCache()[path];
    std::shared_ptr<Detail::AnimationDataProvider> provider = cached.lock();
    if (!provider) {
        provider = Detail::AnimationDataProvider::ForPath(path);
        cached = provider;
    }
    return provider;
}

bool TextIsTrue(const Node* node, const char* name)
{
    bool value = false;
    return Core::ReadBoolFromNode(node, name, value) && value;
}

}  // namespace

// The order matters here. fpsFactor must be settled before any frameTime is computed, the full
// range must be set before "frames" narrows it, and both elements must be read before the starting
// frame and direction are chosen.
StreamingAnimation::StreamingAnimation(const Node* node)
{
    id = Xml::ReadString(node, "id");
    path = Xml::ReadString(node, "path");
    provider = ProviderFor(path);
    if (!provider)
        Core::LogError("Streaming animation " + id + ": no frames at " + path);
    if (provider) {
        fpsFactor = provider->fpsFactor;
        if (fpsFactor <= 0.0f) {
            Core::LogError("Streaming animation " + id + ": fpsFactor " + std::to_string(fpsFactor) + " taken as 1");
            fpsFactor = 1.0f;
        }
        frameWidth = provider->frameWidth;
        frameHeight = provider->frameHeight;
        boxWidth = provider->boxWidth;
        boxHeight = provider->boxHeight;
        frameCount = provider->frameCount;
        offset = IPoint(provider->offsetX, provider->offsetY);
    }
    if (frameCount > 0)
        texture = BoxTexture(boxWidth, boxHeight);
    firstFrame = 0;
    SetLast(frameCount - 1);
    // A factor of 0.5 gives 1 / 24 / 0.5, about 0.083 seconds a frame, or 12 frames a second.
    frameTime = 1.0f / kDefaultFps / fpsFactor;
    flags = 4;
    if (const Node* playback = node->first_node("playback"))
        ReadPlayback(playback);
    if (const Node* frames = node->first_node("frames"))
        ReadFrames(frames);
    // No real frame has the number -1, so the SetFrame below counts as a change and the first draw
    // copies the picture.
    currentFrame = -1;
    if (flags & 1) {
        direction = -1;
        SetFrame(lastFrame);
    } else {
        direction = 1;
        SetFrame(firstFrame);
    }
}

StreamingAnimation::~StreamingAnimation() = default;

// A "forward" that is present and not true plays backwards; "loop" is on
// unless present and not true.
void StreamingAnimation::ReadPlayback(const Node* node)
{
    bool value = true;
    if (Core::ReadBoolFromNode(node, "play", value))
        playing = value;
    if (Core::ReadBoolFromNode(node, "forward", value) && !value)
        flags |= 1;
    if (TextIsTrue(node, "pingpong"))
        flags |= 2;
    if (Xml::HasAttribute(node, "loop") && !TextIsTrue(node, "loop"))
        flags &= ~4;
    // With fps 30 and a provider factor of 2 a frame lasts 1 / 30 / 2, a sixtieth of a second.
    const float fps = Xml::ReadFloatOr(node, "fps", kDefaultFps);
    frameTime = 1.0f / (fps > 0.0f ? fps : kDefaultFps) / fpsFactor;
}

void StreamingAnimation::ReadFrames(const Node* node)
{
    if (Xml::HasAttribute(node, "first"))
        SetFirst(Xml::ReadScannedIntOr(node, "first", 0));
    if (Xml::HasAttribute(node, "last"))
        SetLast(Xml::ReadScannedIntOr(node, "last", 0));
}

// The copy shares the provider and the texture but has its own frame, direction and timing. The
// caller owns the returned object.
StreamingAnimation* StreamingAnimation::Clone() const
{
    return new StreamingAnimation(*this);
}

// Loads ahead of the first draw. A failure is only logged, so it does not reach the caller.
void StreamingAnimation::Upload()
{
    if (!provider)
        return;
    try {
        provider->Load();
    } catch (const std::exception& error) {
        Core::LogError("Streaming animation " + id + " not loaded: " + error.what());
    }
}

// The provider is shared by path, so this also takes the pixels from other animations using it; a
// sheet provider loads them again when next asked for a frame.
void StreamingAnimation::Release()
{
    if (provider)
        provider->Unload();
}

// An out-of-range number falls back to the start: with 10 frames, 9 is kept and 10 becomes 0.
void StreamingAnimation::SetFirst(int n)
{
    firstFrame = n < 0 || n > frameCount - 1 ? 0 : n;
}

// An out-of-range number means the final frame, so with 10 frames both -1 and 12 become 9.
void StreamingAnimation::SetLast(int n)
{
    lastFrame = n < 0 || n > frameCount - 1 ? frameCount - 1 : n;
}

// Wraps n by lastFrame + 1, a test that also avoids a remainder by zero when there are no frames.
// For the range 0 to 9, 12 becomes 2 and -1 becomes 9. With firstFrame at 2, 11 first wraps to 1
// and then moves up to 3. Only a different result marks the frame as changed.
void StreamingAnimation::SetFrame(int n)
{
    if (lastFrame + 1 > 0)
        n %= lastFrame + 1;
    if (n < firstFrame)
        n = firstFrame + n < 0 ? n + lastFrame + 1 : firstFrame + n;
    if (n != currentFrame) {
        currentFrame = n;
        frameChanged = true;
    }
}

void StreamingAnimation::Update(float dt)
{
    if (!playing || frameTime <= 0.0f || frameCount == 0)
        return;
    elapsed += dt;
    if (!(elapsed >= frameTime))
        return;
    // Whole frames at once: a frame rate from data may ask for millions.
    const double frames = std::floor(double(elapsed) / double(frameTime));
    // The remainder carries over to the next call: with a frameTime of 0.04 and 0.1 elapsed, two
    // frames are stepped and 0.02 stays.
    elapsed = float(std::fmod(double(elapsed), double(frameTime)));
    // Each frame can occur with either direction, so a range of 10 frames has at most 20 states;
    // the 2 added is headroom for StepFrames.
    const int states = 2 * std::max(1, lastFrame - firstFrame + 1) + 2;
    StepFrames(frames, states, [this] { return StepFrame(); },
               [this] { return std::make_pair(currentFrame, direction); });
}

// One frame on: turning round with ping-pong, starting over with loop, else
// stopping (false).
bool StreamingAnimation::StepFrame()
{
    int next = currentFrame + direction;
    if (next > lastFrame || next < firstFrame) {
        // Ping-pong is tested before loop, so it keeps running even with loop off. In the range 0
        // to 9, going forward from 9 leads to 8, so the end frame is not repeated.
        if (flags & 2) {
            direction = -direction;
            next = currentFrame + direction;
            if (next > lastFrame || next < firstFrame)
                next = currentFrame;  // a range of one frame
        } else if (flags & 4) {
            next = direction > 0 ? firstFrame : lastFrame;
        } else {
            // currentFrame is left alone, so the animation rests on the last frame it reached.
            playing = false;
            return false;
        }
    }
    SetFrame(next);
    return true;
}

// Makes the shared texture show this animation's current frame, copying only when needed. False
// means that nothing should be drawn.
bool StreamingAnimation::ShowCurrentFrame()
{
    if (!provider || !texture || frameCount == 0 || texture->imageWidth == 0)
        return false;
    // This adds an empty entry if the cache has been cleared. The texture then differs from the
    // entry's, so the frame is copied on each draw and the entry is not updated.
    SharedBox& box = BoxCache()[{boxWidth, boxHeight}];
    if (box.texture != texture) {
        box.shownProvider = nullptr;  // a texture this cache no longer keeps
    }
    if (texture->NeedsUpload()) {
        UploadCleared(*texture, boxWidth, boxHeight);
        // The upload has just blanked the texture, so whatever was recorded as shown no longer
        // holds.
        box.shownProvider = nullptr;
    }
    // frameChanged alone is not enough, because another animation of the same box size may have
    // drawn into the texture since.
    const bool holds = box.texture == texture && box.shownProvider == provider.get() && box.shownFrame == currentFrame;
    if (holds && !frameChanged)
        return true;
    try {
        provider->CopyFrameToBuffer(currentFrame);
    } catch (const std::exception& error) {
        Core::LogError("Streaming animation " + id + ", frame " + std::to_string(currentFrame) + ": " + error.what());
        // Neither frameChanged nor the box record is updated on failure, so the next draw tries
        // again.
        return false;
    }
    texture->CopyPixelBuffer();
    if (box.texture == texture) {
        box.shownProvider = provider.get();
        box.shownFrame = currentFrame;
    }
    frameChanged = false;
    return true;
}

// The offset puts the box at its place within the full frame. The texture is refreshed right
// before drawing, since the next animation of the same size may overwrite it.
void StreamingAnimation::Draw(const IPoint& position)
{
    if (ShowCurrentFrame())
        texture->DrawXY(position.x + offset.x, position.y + offset.y);
}

bool StreamingAnimation::IsPixelOpaque(int x, int y)
{
    if (!provider || frameCount == 0)
        return false;
    try {
        // Takes off the offset that Draw adds, turning the point into box coordinates.
        return provider->IsPixelOpaque(currentFrame, x - offset.x, y - offset.y);
    } catch (const std::exception& error) {
        Core::LogError("Streaming animation " + id + ": " + error.what());
        return false;
    }
}

// Living animations keep their textures through their own shared pointers; only animations created
// later get new ones.
void StreamingAnimation::ForgetSharedTextures()
{
    BoxCache().clear();
}

StreamingAnimation* CreateStreamingAnimation(const Node* node)
{
    return new StreamingAnimation(node);
}

}  // namespace Render
