#pragma once

#include <vector>

namespace Core {
class InputStream;
}

namespace MM {

// A whole sound file decoded to 16-bit PCM, interleaved when stereo.
struct DecodedSound {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<char> data;
};

// Decodes the whole Ogg Vorbis file from the open stream. False without a log
// line when the stream is no Ogg file or holds no sound; false with "Can't
// load sound file. Out of mem?" when the sound does not fit in memory.
bool LoadSoundFile(Core::InputStream& stream, DecodedSound& sound);

}  // namespace MM
