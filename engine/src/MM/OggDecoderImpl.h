#pragma once

#include "MM/OggDecoder.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace MM {

// Drives libogg, libvorbis and libtheora: input is read 4096 bytes at a time,
// pages go to the logical streams found at the start of the file, Vorbis
// packets are turned into one reusable block of one second of interleaved
// 16-bit samples, and Theora packets into one waiting frame that is handed
// out when the playback clock reaches its time.
class OggDecoderImpl : public OggDecoder {
public:
    // soundOnly: Theora streams are skipped as unknown ones.
    OggDecoderImpl(bool frameDrop, bool wholeFileStream, bool soundOnly = false);
    ~OggDecoderImpl() override;

    bool Open(Core::InputStream* input) override;
    bool OpenFile(const std::string& fileName) override;
    bool HasVideo() const override { return theoraHeaders > 0; }
    bool HasAudio() const override { return vorbisHeaders > 0; }
    void GetVideoFormat(int& width, int& height, int& offsetX, int& offsetY) const override;
    void GetAudioFormat(int& channels, int& rate, int& bits) const override;
    bool IsFinished() const override { return finished; }
    bool EndedCutShort() const override { return InputAtEnd() && !lastPageSeen; }
    bool IsAudioDone() const override;
    bool IsVideoDone() const override;
    bool Update() override;
    void GetAudioData(const char*& data, int& size) override;
    YuvFrame* GetVideoFrame() override;
    YuvFrame* GetVideoFrameNow() override;
    Core::InputStream* GetInputStream() const override { return stream; }
    void ReadMore() override;
    void DecodeVideo() override;

    // The waiting frame at once, whatever the clock (for measuring the
    // decoding alone); null when none waits.
    YuvFrame* TakeReadyFrame();

    // Seconds since the first reading; a gap of more than one second between
    // two readings of any decoder's clock is not counted.
    double GetPlaybackTime();
    void DecodeAudio() override;

private:
    // Bytes given to the sync layer: at most 4096, 0 once the input is used up.
    std::size_t ReadInput();
    void QueuePage();
    void FindStreams();
    bool ReadHeaders();
    bool StartAudio();
    void StartVideo();
    void PrintVideoInfo() const;
    void SteerPostProcessing();
    bool InputAtEnd() const;
    void WriteSamples(float** pcm, int count);
    // Frees the library state and makes it fresh, as after construction.
    void Reset();
    void Release();

    const bool soundOnly;
    Core::InputStream* stream = nullptr;
    std::unique_ptr<Core::InputStream> ownedStream;  // made by OpenFile

    ogg_sync_state sync;
    ogg_page page;
    ogg_packet packet;
    ogg_stream_state vorbisStream;
    int vorbisHeaders = 0;  // 0: no Vorbis stream; else header packets read
    vorbis_info vorbisInfo;
    vorbis_comment vorbisComment;
    vorbis_dsp_state vorbisState;
    vorbis_block vorbisBlock;
    bool synthesisStarted = false;

    ogg_stream_state theoraStream;
    int theoraHeaders = 0;  // 0: no Theora stream; else header packets read
    theora_info theoraInfo;
    theora_comment theoraComment;
    theora_state theoraState;
    bool theoraStarted = false;
    bool frameReady = false;
    ogg_int64_t frameGranule = 0;
    double frameTime = 0;
    int ppLevelMax = 0, ppLevel = 0, ppChange = 0;
    std::int64_t clockStart = -1;  // milliseconds; -1 until the first reading
    yuv_buffer decodedFrame;
    YuvFrame frame;

    bool started = false;
    bool finished = true;
    bool opened = false;
    bool inputEnded = false;  // a read gave nothing: the end, or a read error
    bool lastPageSeen = false;  // a page that ends its stream was read

    std::vector<std::int16_t> audioBlock;  // one second of samples
    int audioFill = 0;                     // bytes
    bool audioReady = false;
};

}  // namespace MM
