// The Theora half of the Ogg decoder: starting the video decoder, decoding
// one frame ahead, the playback clock and the post-processing steering.
#include "MM/OggDecoderImpl.h"

#include <chrono>
#include <cstdio>

namespace MM {

namespace {

// The last reading of any video decoder's playback clock, in milliseconds.
std::int64_t lastClockReading = 0;

std::int64_t NowMilliseconds()
{
    using namespace std::chrono;
    // The steady clock never runs backward, so gaps between readings cannot be negative.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* ChromaText(int pixelFormat)
{
    switch (pixelFormat) {
    case OC_PF_420:
        return " 4:2:0 video\n";
    case OC_PF_422:
        return " 4:2:2 video\n";
    case OC_PF_444:
        return " 4:4:4 video\n";
    default:
        return " video\n  (UNKNOWN Chroma sampling!)\n";
    }
}

}  // namespace

void OggDecoderImpl::StartVideo()
{
    if (theoraHeaders == 0) {
        theora_info_clear(&theoraInfo);
        theora_comment_clear(&theoraComment);
        theora_info_init(&theoraInfo);
        theora_comment_init(&theoraComment);
        return;
    }
    theora_decode_init(&theoraState, &theoraInfo);
    theoraStarted = true;
    PrintVideoInfo();
    // Zero stands if the query fails. Post-processing begins at the highest level and is lowered
    // when decoding falls behind.
    ppLevelMax = 0;
    theora_control(&theoraState, TH_DECCTL_GET_PPLEVEL_MAX, &ppLevelMax, sizeof(ppLevelMax));
    ppLevel = ppLevelMax;
    theora_control(&theoraState, TH_DECCTL_SET_PPLEVEL, &ppLevel, sizeof(ppLevel));
    ppChange = 0;
    frameReady = false;
    // The clock starts at its first reading, not here, so time spent before the first decoded
    // frame does not make it late.
    clockStart = -1;
}

void OggDecoderImpl::PrintVideoInfo() const
{
    const theora_info& info = theoraInfo;
    double fps = info.fps_denominator ? double(info.fps_numerator) / double(info.fps_denominator) : 0.0;
    std::printf("Ogg logical stream %lx is Theora %dx%d %.02f fps", (unsigned long)theoraStream.serialno,
                int(info.width), int(info.height), fps);
    std::fputs(ChromaText(int(info.pixelformat)), stdout);
    if (info.width != info.frame_width || info.height != info.frame_height)
        std::printf("  Frame content is %dx%d with offset (%d,%d).\n", int(info.frame_width),
                    int(info.frame_height), int(info.offset_x), int(info.offset_y));
    if (info.colorspace == OC_CS_ITU_REC_470M)
        std::fputs("  encoder specified ITU Rec 470M (NTSC) color.\n", stderr);
    else if (info.colorspace == OC_CS_ITU_REC_470BG)
        std::fputs("  encoder specified ITU Rec 470BG (PAL) color.\n", stderr);
    else if (info.colorspace != OC_CS_UNSPECIFIED)
        std::fprintf(stderr, "warning: encoder specified unknown colorspace (%d).\n", int(info.colorspace));
    std::printf("Encoded by %s\n", theoraComment.vendor ? theoraComment.vendor : "");
    if (theoraComment.comments > 0) {
        std::puts("theora comment header:");
        for (int i = 0; i < theoraComment.comments; ++i)
            if (theoraComment.user_comments[i])
                std::printf("\t%s\n", theoraComment.user_comments[i]);
    }
}

double OggDecoderImpl::GetPlaybackTime()
{
    std::int64_t now = NowMilliseconds();
    if (clockStart == -1) {
        clockStart = now;
    } else {
        // A long gap moves the start along, so time stands still over it. With a start of 0, a
        // last reading of 5000 and now 8000, the start becomes 3000 and the result is 5 seconds,
        // as before.
        std::int64_t gap = now - lastClockReading;
        if (gap > 1000)
            clockStart += gap;
    }
    lastClockReading = now;
    playbackTime = double(now - clockStart) * 0.001;
    return playbackTime;
}

// Decodes until one frame is kept or the queued packets run out. Late frames are decoded too,
// since later ones build on them, but are not kept when frameDrop is set.
void OggDecoderImpl::DecodeVideo()
{
    while (theoraStarted && !frameReady) {
        if (ogg_stream_packetout(&theoraStream, &packet) <= 0)
            return;
        // A level change wished for earlier takes effect here, between two packets.
        if (ppChange != 0) {
            ppLevel += ppChange;
            theora_control(&theoraState, TH_DECCTL_SET_PPLEVEL, &ppLevel, sizeof(ppLevel));
            ppChange = 0;
        }
        // Packets without a position of their own carry -1; the decoder then counts on by itself.
        if (packet.granulepos >= 0)
            theora_control(&theoraState, TH_DECCTL_SET_GRANPOS, &packet.granulepos, sizeof(packet.granulepos));
        if (theora_decode_packetin(&theoraState, &packet) != 0)
            continue;
        frameGranule = theoraState.granulepos;
        frameTime = theora_granule_time(&theoraState, frameGranule);
        // The clock is read first, even without frameDrop, because this starts it at the first
        // frame. A frame due at 2.00 s but decoded at 2.10 s is dropped, and the level falls by
        // one before the next packet.
        if (GetPlaybackTime() <= frameTime || !frameDrop)
            frameReady = true;
        else
            ppChange = ppLevel > 0 ? -1 : 0;
    }
}

void OggDecoderImpl::SteerPostProcessing()
{
    if (theoraInfo.fps_numerator == 0)
        return;
    // At 25 fps a frame lasts 0.04 s: more than 0.01 s to spare raises the level by one, less than
    // 0.002 s lowers it, and anything between leaves the pending change alone.
    double spare = frameTime - GetPlaybackTime();
    double frameLength = double(theoraInfo.fps_denominator) / double(theoraInfo.fps_numerator);
    if (spare > 0.25 * frameLength)
        ppChange = ppLevel < ppLevelMax ? 1 : 0;
    else if (spare < 0.05 * frameLength)
        ppChange = ppLevel > 0 ? -1 : 0;
}

YuvFrame* OggDecoderImpl::GetVideoFrame()
{
    if (!started || !frameReady || GetPlaybackTime() < frameTime)
        return nullptr;
    return TakeReadyFrame();
}

YuvFrame* OggDecoderImpl::TakeReadyFrame()
{
    if (!frameReady)
        return nullptr;
    // Clearing the flag lets DecodeVideo go on to the next frame.
    frameReady = false;
    return GetVideoFrameNow();
}

YuvFrame* OggDecoderImpl::GetVideoFrameNow()
{
    if (!theoraStarted)
        return nullptr;
    // Gives the picture decoded last, whether it still waits or not. The planes point into
    // libtheora's own memory, so they must be used before the next packet is decoded; the returned
    // struct is reused as well.
    theora_decode_YUVout(&theoraState, &decodedFrame);
    frame.yWidth = decodedFrame.y_width;
    frame.yHeight = decodedFrame.y_height;
    frame.yStride = decodedFrame.y_stride;
    frame.uvWidth = decodedFrame.uv_width;
    frame.uvHeight = decodedFrame.uv_height;
    frame.uvStride = decodedFrame.uv_stride;
    frame.y = decodedFrame.y;
    frame.u = decodedFrame.u;
    frame.v = decodedFrame.v;
    return &frame;
}

}  // namespace MM
