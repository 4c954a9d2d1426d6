/*
 * Turns an Ogg input into PCM blocks, one step at a time. Open finds the streams by their first
 * pages, reads their headers and starts the codecs. Each Update then reads a little input, sorts
 * its pages into the streams and decodes until a sound block and a video frame wait. Taking the
 * block with GetAudioData makes room for the next one. The page and packet members are scratch
 * space shared by all steps, so each page must be queued before the next is fetched.
 */
#include "MM/OggDecoderImpl.h"

#include "core/files/InputStream.h"

#include <algorithm>
#include <cstdio>

namespace MM {

namespace {

constexpr std::size_t kReadSize = 4096;
// Larger formats are refused as damaged headers: the audio block holds one
// second of every channel, and OpenAL plays at most stereo anyway.
constexpr long kMaxRate = 192000;
constexpr int kMaxChannels = 8;

void ReportVorbisHeaderError()
{
    std::fputs("Error parsing Vorbis stream headers; corrupt stream?\n", stderr);
}

// Scaled by 32767, truncated toward zero, clamped to 16 bits.
std::int16_t ToSample(float value)
{
    // The clamp must come before the cast, since converting an out-of-range float to an integer is
    // undefined. 0.5 gives 16383, 1.5 gives 32767 and -1.0 gives -32767.
    float scaled = std::clamp(value * 32767.0f, -32768.0f, 32767.0f);
    return std::int16_t(scaled);
}

}  // namespace

std::unique_ptr<OggDecoder> CreateOggDecoder(bool frameDrop, bool wholeFileStream)
{
    return std::make_unique<OggDecoderImpl>(frameDrop, wholeFileStream);
}

std::unique_ptr<OggDecoder> CreateSoundDecoder()
{
    return std::make_unique<OggDecoderImpl>(true, false, true);
}

OggDecoderImpl::OggDecoderImpl(bool frameDrop, bool wholeFileStream, bool soundOnly)
    : OggDecoder(frameDrop, wholeFileStream), soundOnly(soundOnly)
{
    // These states are ready from construction on, so Release may clear them even if Open was
    // never called. The stream and synthesis states are not, and are guarded by counters and
    // flags.
    ogg_sync_init(&sync);
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);
    theora_info_init(&theoraInfo);
    theora_comment_init(&theoraComment);
}

OggDecoderImpl::~OggDecoderImpl()
{
    Release();
}

// The synthesis and Theora decoder states refer to the info structures, so they are cleared before
// them. Afterwards the library structures need a new init, which Reset does.
void OggDecoderImpl::Release()
{
    if (synthesisStarted) {
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisState);
        synthesisStarted = false;
    }
    if (vorbisHeaders > 0)
        ogg_stream_clear(&vorbisStream);
    vorbisHeaders = 0;
    if (theoraStarted) {
        theora_clear(&theoraState);
        theoraStarted = false;
    }
    if (theoraHeaders > 0)
        ogg_stream_clear(&theoraStream);
    theoraHeaders = 0;
    theora_info_clear(&theoraInfo);
    theora_comment_clear(&theoraComment);
    frameReady = false;
    clockStart = -1;
    ogg_sync_clear(&sync);
    vorbis_info_clear(&vorbisInfo);
    vorbis_comment_clear(&vorbisComment);
    audioBlock.clear();
    audioFill = 0;
    audioReady = false;
}

void OggDecoderImpl::Reset()
{
    Release();
    ogg_sync_init(&sync);
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);
    theora_info_init(&theoraInfo);
    theora_comment_init(&theoraComment);
}

bool OggDecoderImpl::OpenFile(const std::string& fileName)
{
    path = fileName;
    // The new input replaces the owned one only after it has opened, so a failed open leaves the
    // earlier stream in place.
    auto input = std::make_unique<Core::InputStream>(wholeFileStream);
    if (!input->Open(fileName))
        return false;
    ownedStream = std::move(input);
    return Open(ownedStream.get());
}

bool OggDecoderImpl::Open(Core::InputStream* input)
{
    if (opened)
        Reset();
    opened = true;
    // An owned stream passed in again, as when replaying it, must survive; a different input makes
    // it useless and frees it.
    if (input != ownedStream.get())
        ownedStream.reset();
    stream = input;
    finished = false;
    started = false;
    inputEnded = false;
    lastPageSeen = false;
    FindStreams();
    if (!ReadHeaders())
        return false;
    StartVideo();
    return StartAudio();
}

std::size_t OggDecoderImpl::ReadInput()
{
    // libogg lends the buffer, and ogg_sync_wrote must tell it how much was really filled, even
    // when that is 0.
    char* buffer = ogg_sync_buffer(&sync, long(kReadSize));
    std::size_t bytes = stream ? stream->Read(buffer, kReadSize) : 0;
    ogg_sync_wrote(&sync, long(bytes));
    inputEnded = bytes == 0;
    return bytes;
}

void OggDecoderImpl::QueuePage()
{
    lastPageSeen |= ogg_page_eos(&page) != 0;
    // Each stream takes only the pages of its own serial number.
    if (theoraHeaders > 0)
        ogg_stream_pagein(&theoraStream, &page);
    if (vorbisHeaders > 0)
        ogg_stream_pagein(&vorbisStream, &page);
}

void OggDecoderImpl::FindStreams()
{
    // The beginning-of-stream pages come first; the first other page ends
    // the search and already belongs to a found stream.
    while (ReadInput() > 0) {
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!ogg_page_bos(&page)) {
                QueuePage();
                return;
            }
            // The page goes through a trial stream, because only its first packet tells the codec.
            // On a match the struct is copied with its buffers, which then belong to the member
            // and must not be cleared here. The header count starts at 1 as that packet is already
            // consumed. A second stream of the same codec is dropped.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            bool hasPacket = ogg_stream_packetout(&test, &packet) > 0;
            bool isTheora = hasPacket && !soundOnly && theoraHeaders == 0 &&
                            theora_decode_header(&theoraInfo, &theoraComment, &packet) >= 0;
            bool isVorbis = !isTheora && hasPacket && vorbisHeaders == 0 &&
                            vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) >= 0;
            if (isTheora) {
                theoraStream = test;
                theoraHeaders = 1;
            } else if (isVorbis) {
                vorbisStream = test;
                vorbisHeaders = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
}

// Both codecs begin with three header packets, so a stream is pending at a count of 1 or 2, and a
// count of 0 (no stream) asks for nothing. Queued packets are used first, then buffered pages,
// then new input; sound or video packets queued behind the headers stay for decoding.
bool OggDecoderImpl::ReadHeaders()
{
    auto pending = [](int headers) { return headers > 0 && headers < 3; };
    while (pending(theoraHeaders) || pending(vorbisHeaders)) {
        while (pending(theoraHeaders)) {
            int result = ogg_stream_packetout(&theoraStream, &packet);
            if (result == 0)
                break;
            if (result < 0 || theora_decode_header(&theoraInfo, &theoraComment, &packet) != 0) {
                std::fputs("Error parsing Theora stream headers; corrupt stream?\n", stderr);
                return false;
            }
            ++theoraHeaders;
        }
        while (pending(vorbisHeaders)) {
            int result = ogg_stream_packetout(&vorbisStream, &packet);
            if (result == 0)
                break;
            if (result < 0 || vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) != 0) {
                ReportVorbisHeaderError();
                return false;
            }
            ++vorbisHeaders;
        }
        if (ogg_sync_pageout(&sync, &page) > 0) {
            QueuePage();
        } else if (ReadInput() == 0) {
            std::fputs("End of file while searching for codec headers.\n", stderr);
            return false;
        }
    }
    return true;
}

bool OggDecoderImpl::StartAudio()
{
    if (vorbisHeaders == 0) {
        vorbis_info_clear(&vorbisInfo);
        vorbis_comment_clear(&vorbisComment);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_init(&vorbisComment);
        return true;
    }
    // The limits are tested before the codec starts and bound the block: at most 192000 * 8 =
    // 1536000 samples, or 3072000 bytes, which fits the int that counts them.
    if (vorbisInfo.rate <= 0 || vorbisInfo.rate > kMaxRate || vorbisInfo.channels <= 0 ||
        vorbisInfo.channels > kMaxChannels || vorbis_synthesis_init(&vorbisState, &vorbisInfo) != 0) {
        ReportVorbisHeaderError();
        return false;
    }
    vorbis_block_init(&vorbisState, &vorbisBlock);
    synthesisStarted = true;
    audioBlock.assign(std::size_t(vorbisInfo.rate) * std::size_t(vorbisInfo.channels), 0);
    audioFill = 0;
    audioReady = false;
    return true;
}

void OggDecoderImpl::GetVideoFormat(int& width, int& height, int& offsetX, int& offsetY) const
{
    if (!HasVideo()) {
        width = 0;
        height = 0;
        return;
    }
    // The picture region is reported, not the coded size, which Theora rounds up to multiples of
    // 16.
    width = int(theoraInfo.frame_width);
    height = int(theoraInfo.frame_height);
    offsetX = int(theoraInfo.offset_x);
    offsetY = int(theoraInfo.offset_y);
}

void OggDecoderImpl::GetAudioFormat(int& channels, int& rate, int& bits) const
{
    bool audio = HasAudio();
    channels = audio ? vorbisInfo.channels : 0;
    rate = audio ? int(vorbisInfo.rate) : 0;
    bits = audio ? 16 : 0;
}

bool OggDecoderImpl::InputAtEnd() const
{
    return !stream || inputEnded || stream->IsEof();
}

bool OggDecoderImpl::IsAudioDone() const
{
    return !(HasAudio() && audioReady) && InputAtEnd();
}

bool OggDecoderImpl::IsVideoDone() const
{
    return !(HasVideo() && frameReady) && InputAtEnd();
}

void OggDecoderImpl::ReadMore()
{
    // With both a frame and a block waiting nothing is read, which keeps queued pages from piling
    // up while the caller is slow.
    if (frameReady && audioReady)
        return;
    ReadInput();
    while (ogg_sync_pageout(&sync, &page) > 0)
        QueuePage();
}

void OggDecoderImpl::WriteSamples(float** pcm, int count)
{
    int channels = vorbisInfo.channels;
    // audioFill counts bytes, the pointer counts samples: 400 bytes filled means writing goes on
    // at sample 200. The caller must have made sure that count fits.
    std::int16_t* out = audioBlock.data() + audioFill / 2;
    for (int i = 0; i < count; ++i)
        for (int channel = 0; channel < channels; ++channel)
            *out++ = ToSample(pcm[channel][i]);
    audioFill += count * channels * 2;
}

void OggDecoderImpl::DecodeAudio()
{
    if (!synthesisStarted)
        return;
    int blockBytes = int(audioBlock.size() * 2);
    while (!audioReady) {
        float** pcm = nullptr;
        int available = vorbis_synthesis_pcmout(&vorbisState, &pcm);
        if (available > 0) {
            // Only whole sample frames that still fit are taken. For 44100 Hz stereo the block has
            // 176400 bytes; with 176000 filled, 400 / 2 / 2 = 100 frames fit, and the rest stays
            // in libvorbis for the next block. The fill thus meets the block size exactly and
            // never passes it.
            int count = std::min(available, (blockBytes - audioFill) / 2 / vorbisInfo.channels);
            WriteSamples(pcm, count);
            vorbis_synthesis_read(&vorbisState, count);
            audioReady = audioFill == blockBytes;
            continue;
        }
        int result = ogg_stream_packetout(&vorbisStream, &packet);
        if (result > 0) {
            if (vorbis_synthesis(&vorbisBlock, &packet) == 0)
                vorbis_synthesis_blockin(&vorbisState, &vorbisBlock);
        } else if (result == 0) {
            // The pages read so far are used up: hand out what there is.
            audioReady = audioFill > 0;
            return;
        }
        // A gap in the stream (result < 0) is skipped.
    }
}

bool OggDecoderImpl::Update()
{
    ReadMore();
    DecodeAudio();
    DecodeVideo();
    // Asked after decoding, so with no block or frame waiting at the end, the queued packets are
    // used up too.
    bool atEnd = InputAtEnd();
    finished = !(HasVideo() && frameReady) && !(HasAudio() && audioReady) && atEnd;
    if (started && HasVideo() && frameReady && (audioReady || !HasAudio()))
        SteerPostProcessing();
    // The end of input also starts playback, or a file too short to fill both would never begin.
    // Once set, started holds until the next Open.
    if (((!HasVideo() || frameReady) && (!HasAudio() || audioReady)) || atEnd)
        started = true;
    return started;
}

void OggDecoderImpl::GetAudioData(const char*& data, int& size)
{
    if (!started || !audioReady) {
        data = nullptr;
        size = 0;
        return;
    }
    data = reinterpret_cast<const char*>(audioBlock.data());
    size = audioFill;
    // Marks the block as taken, so a second call before the next decoding gets null. The samples
    // stay untouched until DecodeAudio writes from the start again.
    audioReady = false;
    audioFill = 0;
}

}  // namespace MM
