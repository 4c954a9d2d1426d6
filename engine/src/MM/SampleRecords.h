#pragma once

#include "MM/AudioDeviceOpenAL.h"
#include "MM/OggDecoder.h"
#include "core/files/InputStream.h"

#include <deque>
#include <memory>
#include <string>

namespace MM {

// How a sample's file is held.
enum SampleMode {
    SampleModeNone = 0,         // decoded whole at every start
    SampleModeStream = 1,       // decoded step by step by the update
    SampleModeCache = 2,        // decoded whole into one buffer at group upload
    SampleModeStreamCache = 3,  // compressed file kept in memory, decoded step by step
};

// The channel volume that scales a sample.
enum VolumeMode {
    VolumeModeNone = 0,  // music for the current track, else sound
    VolumeModeSound = 1,
    VolumeModeMusic = 2,
    VolumeModeAmbience = 3,
};

// One sample the resource descriptions declared.
struct SampleDescription {
    std::string id;
    std::string path;
    int mode = SampleModeNone;
    int mix = 2;              // most instances of the id that may play at once
    unsigned buffer = 0;      // "cache": the decoded sound, shared by all instances
    float volumeFactor = 1;
    std::string group;        // its upload and release load and free the cached data
    std::unique_ptr<OggDecoder> preparedDecoder;  // "stream": primed at upload, taken by the next start
    // "stream+cache": the compressed file in memory. Playing instances share
    // it, so a release frees it only once the last of them has ended.
    std::shared_ptr<Core::InputStream> memoryFile;
    int volumeMode = VolumeModeNone;
    float pan = 0;            // -1 left .. 1 right, set on every new instance
    bool pausable = true;     // SetPause reaches its instances
};

// One playing instance of a sample. Members are destroyed bottom up: the
// decoders go before the voice, the voice before the input they read.
struct PlayingSample {
    // "stream+cache": the shared file in memory and this instance's own reader of it.
    std::shared_ptr<Core::InputStream> memoryFile;
    std::unique_ptr<Core::InputStream> input;
    std::unique_ptr<AudioDeviceOpenAL::Voice> voice;
    std::deque<std::unique_ptr<OggDecoder>> decoders;  // streamed modes: the one feeding the voice

    std::string id;
    float volume = 1;        // base volume; where a fade starts
    float targetVolume = 1;  // where a fade ends
    float fadeElapsed = 0;   // seconds
    float fadeDuration = 0;  // seconds; 0 = no fade
    float volumeFactor = 1;
    bool loop = false;
    int volumeMode = VolumeModeNone;
    bool pausable = true;
};

}  // namespace MM
