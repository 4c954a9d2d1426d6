#pragma once

#include "core/math/IPoint.h"

#include <memory>
#include <string>

namespace rapidxml {
template <class Ch> class xml_node;
}

namespace Render {

class Texture;
namespace Detail {
class AnimationDataProvider;
}

// A frame animation whose frames are not all kept in video memory: one
// texture the size of the frames' common box (shared by every animation with
// that box size) receives the shown frame, produced on demand by a provider
// (frames cut from a sheet, or decoded from JPEG pairs). Animations of one
// path share their provider while any of them lives.
//
// Description: "animation" with id and path; "playback" (play, forward,
// pingpong, loop, fps; without "loop", and without "playback", it loops) and
// "frames" (first, last).
class StreamingAnimation {
public:
    // Throws std::runtime_error (logged) when the provider's description
    // cannot be read; without provider files the animation has no frames.
    explicit StreamingAnimation(const rapidxml::xml_node<char>* node);
    StreamingAnimation(const StreamingAnimation& other) = default;
    StreamingAnimation& operator=(const StreamingAnimation&) = delete;
    virtual ~StreamingAnimation();

    // A copy sharing provider and texture.
    virtual StreamingAnimation* Clone() const;
    // Loads the provider's pixel data; a failure is logged and leaves it unloaded.
    virtual void Upload();
    virtual void Release();

    // firstFrame = n, or 0 outside the frames.
    void SetFirst(int n);
    // lastFrame = n, or the last frame outside the frames.
    void SetLast(int n);
    // Brings n into the range and shows it next.
    void SetFrame(int n);

    // Advances by dt seconds: one frame every frameTime, turning round at the
    // range's ends with ping-pong, starting over with loop, else stopping.
    void Update(float dt);
    // Puts the current frame into the shared texture when it does not hold it
    // and draws the box with the whole frame's bottom-left corner at the position.
    void Draw(const IPoint& position);
    // x, y in the whole frame, from its bottom-left corner.
    bool IsPixelOpaque(int x, int y);

    Texture* GetTexture() const { return texture.get(); }
    Detail::AnimationDataProvider* GetProvider() const { return provider.get(); }

    // Forgets the textures shared by box size (they belong to the render
    // device that made them; a new device needs new ones).
    static void ForgetSharedTextures();

    std::string id;
    std::string path;
    int frameWidth = 0, frameHeight = 0, boxWidth = 0, boxHeight = 0, frameCount = 0;
    int currentFrame = 0;
    int firstFrame = 0, lastFrame = 0;
    bool playing = true;
    float frameTime = 1.0f / 24.0f;  // seconds per frame
    float fpsFactor = 1.0f;
    int direction = 1;
    int flags = 0;  // bit 0 reverse, bit 1 ping-pong, bit 2 loop
    bool frameChanged = true;
    IPoint offset;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Detail::AnimationDataProvider> provider;

private:
    void ReadPlayback(const rapidxml::xml_node<char>* node);
    void ReadFrames(const rapidxml::xml_node<char>* node);
    // Puts the current frame into the texture unless it holds it already.
    bool ShowCurrentFrame();
    bool StepFrame();

    float elapsed = 0.0f;
};

// A streaming animation from a resource element.
StreamingAnimation* CreateStreamingAnimation(const rapidxml::xml_node<char>* node);

}  // namespace Render
