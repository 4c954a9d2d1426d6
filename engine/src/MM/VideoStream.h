#pragma once

#include "core/files/InputStream.h"

#include <memory>
#include <string>

namespace Render {
class YuvTexture;
}
namespace AudioDeviceOpenAL {
class Voice;
}

namespace MM {

class OggDecoder;

// One Ogg movie (Theora video, Vorbis sound, either optional) played on the
// main thread: the owner calls Update once a frame, which decodes a little,
// feeds the movie's own OpenAL voice and converts a due frame into the video
// texture, and Draw, which shows the last converted frame. The sound manager
// is not involved: the sound has no handle and ignores the channel volumes.
// A stream is made paused; a movie that reaches its end stays on its last
// frame.
class VideoStream {
public:
    // loop is kept for the owner; the stream does not act on it. audioOnly
    // makes no texture and takes no frames. frameDrop skips late frames.
    VideoStream(const std::string& path, bool loop, bool audioOnly, bool frameDrop);
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    void Update(float dt);
    // The last converted frame over the rectangle; nothing before the first.
    void Draw(int x, int y, int width, int height);
    // Lowers the sound linearly to silence over time seconds of updates.
    void FadeOut(float time);
    void SetPaused(bool pause);
    // Plays the file again from its start.
    void Restart();
    void Close();

    Render::YuvTexture* GetTexture() const { return texture.get(); }
    bool IsPaused() const { return paused; }
    bool IsFrameShown() const { return frameShown; }
    bool IsLooped() const { return loop; }
    AudioDeviceOpenAL::Voice* GetVoice() const { return voice.get(); }

private:
    void Open();
    // Logs the file's fault ("Movie <path> <fault>"), the first one only.
    void TellFault(const std::string& fault);
    void FeedSound(float dt);

    std::string path;
    bool loop;
    bool audioOnly;
    bool frameDrop;
    Core::InputStream input;
    std::unique_ptr<AudioDeviceOpenAL::Voice> voice;
    std::unique_ptr<Render::YuvTexture> texture;
    std::unique_ptr<OggDecoder> decoder;
    bool fadingOut = false;
    float fadeElapsed = 0;
    float fadeTime = 0;
    bool frameShown = false;
    bool faultTold = false;  // a damaged file is logged once, however often it is opened again or loops
    bool paused = true;
};

}  // namespace MM
