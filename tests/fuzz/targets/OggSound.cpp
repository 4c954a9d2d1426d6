// Ogg files as the sound manager reads them: decoded whole (cached samples)
// and block by block as a streamed sample is refilled, through the sound
// decoder, which ends with the sound whatever else the file holds.
#include "FuzzTargets.h"

#include "MM/OggDecoder.h"
#include "MM/SoundFile.h"
#include "core/files/InputStream.h"

int FuzzOggSound(const uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    Core::InputStream whole;
    if (whole.OpenView(bytes, size)) {
        MM::DecodedSound sound;
        MM::LoadSoundFile(whole, sound);
    }
    Core::InputStream streamed;
    if (!streamed.OpenView(bytes, size))
        return 0;
    std::unique_ptr<MM::OggDecoder> decoder = MM::CreateSoundDecoder();
    if (!decoder->Open(&streamed) || !decoder->HasAudio())
        return 0;
    // As the manager's refill: one block per turn until the decoder is
    // finished; every turn reads input, so the bound is never reached by a
    // decoder that ends.
    for (int turn = 0; turn < (1 << 20) && !decoder->IsFinished(); ++turn) {
        decoder->Update();
        const char* block = nullptr;
        int blockSize = 0;
        decoder->GetAudioData(block, blockSize);
    }
    return 0;
}
