// Ogg movies as the video player reads them: headers, then every Theora
// frame and sound block taken as soon as it is decoded (not by the clock,
// so that each input runs the same way every time).
#include "FuzzTargets.h"

#include "MM/OggDecoderImpl.h"
#include "core/files/InputStream.h"

#include <cstddef>

int FuzzOggVideo(const uint8_t* data, std::size_t size)
{
    Core::InputStream input;
    if (!input.OpenView(reinterpret_cast<const char*>(data), size))
        return 0;
    MM::OggDecoderImpl decoder(false, false);
    if (!decoder.Open(&input))
        return 0;
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    decoder.GetVideoFormat(width, height, offsetX, offsetY);
    for (int turn = 0; turn < (1 << 20) && !decoder.IsFinished(); ++turn) {
        decoder.Update();
        if (MM::YuvFrame* frame = decoder.TakeReadyFrame()) {
            // The last byte of each plane's last row, as an upload reads it
            // (a plane may be stored bottom row first: a negative stride).
            auto last = [](const unsigned char* plane, int w, int h, int stride) -> unsigned {
                if (!plane || w <= 0 || h <= 0)
                    return 0;
                return plane[std::ptrdiff_t(h - 1) * stride + (w - 1)];
            };
            volatile unsigned sink = last(frame->y, frame->yWidth, frame->yHeight, frame->yStride) +
                                     last(frame->u, frame->uvWidth, frame->uvHeight, frame->uvStride) +
                                     last(frame->v, frame->uvWidth, frame->uvHeight, frame->uvStride);
            (void)sink;
        }
        const char* block = nullptr;
        int blockSize = 0;
        decoder.GetAudioData(block, blockSize);
    }
    return 0;
}
