#pragma once

#include "render/YuvFrame.h"

#include <memory>
#include <string>

namespace Core {
class InputStream;
}

namespace MM {

using YuvFrame = Render::YuvFrame;

// The program's media decoder: reads an Ogg file from an input stream, finds
// its Vorbis sound (and Theora video) and then, one Update at a time, hands
// out 16-bit PCM in blocks of up to one second and video frames when their
// time has come. A decoder is used by one thread at a time.
class OggDecoder {
public:
    OggDecoder(bool frameDrop, bool wholeFileStream) : frameDrop(frameDrop), wholeFileStream(wholeFileStream) {}
    virtual ~OggDecoder() = default;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Reads the stream headers. False on corrupt headers or an input that ends
    // inside them; true otherwise, also for a file with neither stream. The
    // stream stays the caller's. Opening again on the rewound stream plays the
    // file once more.
    virtual bool Open(Core::InputStream* stream) = 0;
    // Opens the path with a stream of its own (read whole into memory when the
    // decoder was made with wholeFileStream), then Open.
    virtual bool OpenFile(const std::string& path) = 0;

    virtual bool HasVideo() const = 0;
    virtual bool HasAudio() const = 0;
    // Without video: width and height 0, the offsets left as they were.
    virtual void GetVideoFormat(int& width, int& height, int& offsetX, int& offsetY) const = 0;
    // Without audio: all 0. bits is 16.
    virtual void GetAudioFormat(int& channels, int& rate, int& bits) const = 0;

    // Nothing decoded waits to be taken and the input is at its end.
    virtual bool IsFinished() const = 0;
    // The input ended before the last page of its streams: the file is cut short.
    virtual bool EndedCutShort() const = 0;
    virtual bool IsAudioDone() const = 0;
    virtual bool IsVideoDone() const = 0;

    // One decoding step; true once playback may begin.
    virtual bool Update() = 0;
    // The ready audio block (size in bytes) once playback may begin, else null
    // and 0. The memory stays the decoder's and the next step overwrites it.
    virtual void GetAudioData(const char*& data, int& size) = 0;
    // The ready frame once its time has come, else null.
    virtual YuvFrame* GetVideoFrame() = 0;
    virtual YuvFrame* GetVideoFrameNow() = 0;
    virtual Core::InputStream* GetInputStream() const = 0;

    // The parts of Update.
    virtual void ReadMore() = 0;
    virtual void DecodeVideo() = 0;
    virtual void DecodeAudio() = 0;

protected:
    bool frameDrop;        // late video frames are dropped, not shown late
    bool wholeFileStream;  // OpenFile reads the whole file into memory
    double playbackTime = 0;
    std::string path;      // as given to OpenFile
};

// The video player's decoder.
std::unique_ptr<OggDecoder> CreateOggDecoder(bool frameDrop, bool wholeFileStream);
// The sound manager's decoder, as CreateOggDecoder(true, false) but blind to
// any Theora stream beside the sound: its pages are skipped like those of
// an unknown stream, so a decode ends when the sound ends, whatever else the
// file holds (a video frame nobody takes would otherwise keep it unfinished).
std::unique_ptr<OggDecoder> CreateSoundDecoder();

}  // namespace MM
