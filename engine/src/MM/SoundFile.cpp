/*
 * Decodes a whole sound into one buffer by stepping a sound-only decoder until it is finished and
 * appending each block it hands out.
 */
#include "MM/SoundFile.h"

#include "MM/OggDecoder.h"
#include "core/Log.h"

#include <climits>
#include <new>

namespace MM {

bool LoadSoundFile(Core::InputStream& stream, DecodedSound& sound)
{
    std::unique_ptr<OggDecoder> decoder = CreateSoundDecoder();
    if (!decoder->Open(&stream) || !decoder->HasAudio())
        return false;
    decoder->GetAudioFormat(sound.channels, sound.rate, sound.bits);
    sound.data.clear();
    while (!decoder->IsFinished()) {
        decoder->Update();
        const char* data = nullptr;
        int size = 0;
        decoder->GetAudioData(data, size);
        if (size <= 0)
            continue;
        try {
            // Voices take the size as an int.
            if (sound.data.size() > std::size_t(INT_MAX - size))
                throw std::bad_alloc();
            // Copied at once, because the next Update may overwrite the decoder's block.
            sound.data.insert(sound.data.end(), data, data + size);
        } catch (const std::bad_alloc&) {
            Core::LogError("Can't load sound file. Out of mem?");
            // Swapping with an empty vector gives the memory back, which clear() would not do.
            std::vector<char>().swap(sound.data);
            return false;
        }
    }
    return true;
}

}  // namespace MM
