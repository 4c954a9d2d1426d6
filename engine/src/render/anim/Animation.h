#pragma once

#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IPoint.h"

#include <string>
#include <vector>

namespace rapidxml {
template <class Ch> class xml_node;
}

namespace Render {

class Atlas;
class PartialTexture;
class Texture;
class TextureSource;

// A flip-book animation: one frame at a time out of a sheet picture (frames
// in a grid, read left to right and top to bottom), a numbered sequence of
// pictures, or the frames of an atlas; a range of frames played at a frame
// rate in one of eight play modes, optionally cross-fading into the next
// frame. Frame textures and atlases belong to the resource manager and are
// shared by every copy.
//
// Play modes: bit 0 starts backwards, bit 1 ping-pong, bit 2 loop: 0 forward
// once, 1 backward once, 2 forward then back once, 3 backward then forward
// once, 4 forward loop, 5 backward loop, 6 and 7 ping-pong loops starting
// forward and backward. Blend modes (cross-fade of the current frame with
// alpha q into the next with alpha r, t the share of the frame's time gone):
// 0 none; 1 linear; 2 the second half; 3 along a quarter circle; 4 the last
// fifth.
class Animation {
public:
    // From a resource element: attributes id, group, compress, alphaBlend,
    // pixelType and the frame source ("texture": a sheet of that texture id;
    // else "path": an atlas of path + ".xml" and path + ".png" when the
    // description exists, otherwise the pictures path/<basename><n>.png), then
    // the children "frames" (width, height, count, first, last) and "playback"
    // (play, loop, forward, fps, pingpong). Textures come from the source.
    Animation(const rapidxml::xml_node<char>* node, TextureSource* source);
    // Shares the frame textures, the sheet and the atlas.
    Animation(const Animation& other) = default;
    virtual ~Animation();

    virtual Animation* Clone() const;
    // Becomes what a copy of other would be (its frames, playback and
    // state), in the memory it has.
    void CopyFrom(const Animation& other);
    // These four ask the current frame's texture; false (or nothing) without one.
    virtual bool IsPixelTransparent(int x, int y);
    virtual bool IsUVScaled();
    virtual void ScaleUVRect(FRect& position, FRect& uv);
    virtual void ScaleUV(FPoint& uv);

    // Starts (or stops) at the range's start; backward modes start at the
    // frame before the last.
    void Play(bool play);
    void SetPlayMode(int mode);
    void SetLooped(bool looped);
    // Nothing for a rate of 0 or less.
    void SetFps(float fps);
    void SetFirstFrame(int frame);
    void SetLastFrame(int frame);
    // The frame brought into the played range; works out its place in the source.
    void SetCurrentFrame(int frame);
    // Advances by dt seconds, several frames for a large step. An animation
    // without a frame rate does not advance.
    void Update(float dt);
    void Draw();
    void SetPosition(const IPoint& point);
    void DrawAt(const IPoint& point);
    void Bind(int stage, int mode);
    void SetAddressMode(int mode);
    // Loads and uploads the sheet, or every frame picture, that is not uploaded.
    void Upload(bool releaseImage);

    // The texture of the current frame (the sheet, a frame picture or a piece), or null.
    Texture* CurrentTexture() const;

    Texture* sheet = nullptr;
    std::vector<Texture*> frameTextures;
    Atlas* atlas = nullptr;
    PartialTexture* currentPiece = nullptr;
    PartialTexture* nextPiece = nullptr;
    IPoint position;
    int frameWidth = 0, frameHeight = 0;
    int frameCount = 0;
    int currentFrame = 0, firstFrame = 0, lastFrame = 0;
    bool playing = true;
    bool wrapped = false;      // the last update wrapped or turned round
    float frameDuration = 0;   // seconds per frame; 0: no frame rate
    float frameTime = -1;      // seconds spent in the current frame; -1 right after Play
    FRect currentUV, nextUV;
    float frameU = 0, frameV = 0;
    int direction = 1;
    int playMode = 0;
    std::string id, group;
    bool mirrored = false;
    int blendMode = 0;

protected:
    Animation& operator=(const Animation&) = default;

private:
    void TakeSheet(const std::string& textureId, TextureSource& source, bool compress, int pixelType, bool dither);
    void TakeAtlas(const std::string& path, TextureSource& source, bool compress, int pixelType, bool dither);
    void TakePictures(const std::string& folder, const std::string& prefix, TextureSource& source, bool compress,
                      int pixelType, bool dither);
    void ReadFrames(const rapidxml::xml_node<char>* node);
    void ReadPlayback(const rapidxml::xml_node<char>* node);
    // The frame brought into firstFrame..lastFrame.
    int InRange(int frame) const;
    bool StepFrame();
    FRect SheetUV(int frame) const;
    void DrawFrame(bool next, float alpha);
};

// A frame animation from a resource element, through the installed texture source.
Animation* CreateAnimation(const rapidxml::xml_node<char>* node);

}  // namespace Render
