#include "MM/VideoStream.h"

#include "MM/AudioDeviceOpenAL.h"
#include "MM/OggDecoder.h"
#include "core/Log.h"
#include "render/RenderDeviceInterface.h"
#include "render/YuvTexture.h"

#include <cstdio>

namespace MM {

namespace {

// Sound is queued ahead of playback up to this many blocks.
constexpr int kMaxQueuedBlocks = 8;

}  // namespace

VideoStream::VideoStream(const std::string& path, bool loop, bool audioOnly, bool frameDrop)
    : path(path), loop(loop), audioOnly(audioOnly), frameDrop(frameDrop), input(false)
{
    Open();
}

VideoStream::~VideoStream()
{
    Close();
    input.Close();
}

void VideoStream::Open()
{
    if (!input.Open(path)) {
        std::fprintf(stderr, "Unable to open '%s' for playback.\n", path.c_str());
        TellFault("cannot be opened for playback");
        return;
    }
    decoder = CreateOggDecoder(frameDrop, false);
    // A file of no Ogg stream at all (random bytes) opens as an empty one.
    if (!decoder->Open(&input) || (!decoder->HasVideo() && !decoder->HasAudio())) {
        std::fprintf(stderr, "Error while opening file '%s'\n", path.c_str());
        TellFault("holds no playable Ogg stream");
        decoder.reset();
        return;
    }
    if (decoder->HasVideo() && !audioOnly) {
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
        decoder->GetVideoFormat(width, height, offsetX, offsetY);
        texture = std::make_unique<Render::YuvTexture>(offsetX, offsetY, width, height);
    }
    if (decoder->HasAudio()) {
        int channels = 0, rate = 0, bits = 0;
        decoder->GetAudioFormat(channels, rate, bits);
        voice = AudioDeviceOpenAL::CreateStreamVoice(channels, rate, bits, nullptr, 0, false);
    }
    paused = true;
}

void VideoStream::TellFault(const std::string& fault)
{
    if (faultTold)
        return;
    faultTold = true;
    Core::LogError("Movie " + path + " " + fault);
}

void VideoStream::Close()
{
    voice.reset();
    if (texture && Render::device) {
        texture->Release();
    } else if (texture) {
        // The device is gone already (program end): nothing to release or leave.
        texture->dynamic = false;
    }
    texture.reset();
    decoder.reset();
    // The new texture of a reopened movie holds no picture yet.
    frameShown = false;
}

void VideoStream::Restart()
{
    Close();
    input.Close();
    Open();
}

void VideoStream::SetPaused(bool pause)
{
    if (voice) {
        if (pause) {
            voice->Pause();
            voice->Service();
        } else {
            voice->Play();
        }
    }
    paused = pause;
}

void VideoStream::FadeOut(float time)
{
    fadeTime = time;
    fadeElapsed = 0;
    fadingOut = true;
}

void VideoStream::Update(float dt)
{
    if (paused || !decoder)
        return;
    decoder->Update();
    if (decoder->IsFinished() && decoder->EndedCutShort())
        TellFault("is cut short: it ends before its last page");
    FeedSound(dt);
    if (texture) {
        if (YuvFrame* frame = decoder->GetVideoFrame()) {
            texture->UploadFrame(*frame);
            frameShown = true;
        }
    }
}

void VideoStream::FeedSound(float dt)
{
    if (!voice) {
        // Without a voice the sound is taken and dropped, so that it does not
        // pile up in the decoder while the pictures play.
        const char* data = nullptr;
        int size = 0;
        decoder->GetAudioData(data, size);
        return;
    }
    if (fadingOut) {
        fadeElapsed += dt;
        if (fadeElapsed >= fadeTime) {
            voice->SetGain(0);
            fadingOut = false;
        } else {
            voice->SetGain(1 - fadeElapsed / fadeTime);
        }
    }
    voice->Service();
    if (voice->BuffersQueued() <= kMaxQueuedBlocks) {
        const char* data = nullptr;
        int size = 0;
        decoder->GetAudioData(data, size);
        if (data && size > 0) {
            voice->QueueData(data, size);
            voice->Play();
        }
    }
}

void VideoStream::Draw(int x, int y, int width, int height)
{
    if (texture && frameShown)
        texture->DrawFrame(x, y, width, height);
}

}  // namespace MM
