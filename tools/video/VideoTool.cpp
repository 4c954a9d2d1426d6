// Makes the sample movie: generated pictures (a colour-cycling gradient, a
// bouncing disc and colour bars) encoded as Theora, and a soft two-note tone
// encoded as Vorbis, interleaved by time into one Ogg file. Serial numbers
// are fixed, so the same library versions make the same bytes.
//
//   VideoTool OUT.ogg WIDTH HEIGHT FPS SECONDS [QUALITY]
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One finished Ogg page kept back until both streams are encoded. EncodeVideo and EncodeSound each
// append to one shared list, and main sorts that list by time, then by order, before writing the
// bytes out. The time is the one at which the last packet completed on the page ends, in seconds.
struct TimedPage {
    double time;
    int order;
    std::vector<unsigned char> bytes;
};

// Copies header and body, because an ogg_page only points into its stream's own storage, which the
// next call on that stream may overwrite.
void AppendPage(std::vector<unsigned char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Rounds to nearest before limiting, so 87.15 gives 87 and 260.2 gives 255.
unsigned char Clamp(double value)
{
    return (unsigned char)std::clamp(int(std::lround(value)), 0, 255);
}

// BT.601 studio-range YUV of an RGB colour.
void ToYuv(double r, double g, double b, unsigned char& y, unsigned char& u, unsigned char& v)
{
    // Black (0, 0, 0) gives 16, 128, 128, the same values that fill the frame's padding. The red
    // bar (230, 20, 20) gives 87, 97, 220.
    y = Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b);
    u = Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b);
    v = Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b);
}

// The picture at time t in RGB, one byte triple per pixel, top row first.
void DrawPicture(std::vector<unsigned char>& rgb, int width, int height, double t)
{
    // The position depends on t alone, with no state between frames. The centre stays within 15%
    // to 85% of the width and 20% to 80% of the height.
    const double discX = width * (0.5 + 0.35 * std::sin(t * 1.7));
    const double discY = height * (0.5 + 0.3 * std::cos(t * 2.3));
    const double radius = height * 0.15;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            unsigned char* p = &rgb[(std::size_t(row) * width + col) * 3];
            double fx = double(col) / width, fy = double(row) / height;
            double r = 40 + 60 * fx + 40 * std::sin(t + fy * 3);
            double g = 80 + 80 * fy;
            double b = 140 + 80 * std::sin(t * 0.7 + fx * 2);
            // At height 240 the limit is 210, so rows 211 to 239 hold the bars. At width 320 each
            // bar is 80 columns wide.
            if (row > height * 7 / 8) {
                // Colour bars along the bottom edge: red, green, blue, white.
                int bar = col * 4 / width;
                r = bar == 0 || bar == 3 ? 230 : 20;
                g = bar == 1 || bar == 3 ? 230 : 20;
                b = bar == 2 || bar == 3 ? 230 : 20;
            }
            double dx = col - discX, dy = row - discY;
            // Tested after the bars, so the disc covers them where the two overlap at its lowest
            // point.
            if (dx * dx + dy * dy < radius * radius) {
                r = 250;
                g = 210;
                b = 60;
            }
            p[0] = Clamp(r);
            p[1] = Clamp(g);
            p[2] = Clamp(b);
        }
    }
}

// Writes only the picture area, at the top left of the planes, and leaves any padding to the right
// and below untouched.
void FillYcbcr(const std::vector<unsigned char>& rgb, int width, int height, th_ycbcr_buffer planes)
{
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned char* p = &rgb[(std::size_t(row) * width + col) * 3];
            unsigned char y, u, v;
            ToYuv(p[0], p[1], p[2], y, u, v);
            planes[0].data[row * planes[0].stride + col] = y;
            // In 4:2:0 one chroma sample serves a 2x2 block of pixels. It is taken from the
            // block's top left pixel, not averaged. With an odd width such as 5, column 4 still
            // gets its own sample at index 2, which fits because the planes are padded.
            if (row % 2 == 0 && col % 2 == 0) {
                planes[1].data[(row / 2) * planes[1].stride + col / 2] = u;
                planes[2].data[(row / 2) * planes[2].stride + col / 2] = v;
            }
        }
    }
}

// The parsed command line. main lets only positive sizes, rates and lengths through, and both
// encoders divide or allocate on that basis. The out pointer refers to argv's own text.
struct Options {
    const char* out;
    int width, height, fps;
    double seconds;
    int quality;
};

// Encodes the pictures; pages with their end times go to pages.
bool EncodeVideo(const Options& o, std::vector<unsigned char>& headers, std::vector<TimedPage>& pages,
                 std::vector<unsigned char>& laterHeaders)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16x16 blocks, so the frame size is rounded up to a multiple of 16 while
    // pic_width and pic_height keep the visible size. A height of 180 becomes a frame of 192.
    info.frame_width = (o.width + 15) & ~15;
    info.frame_height = (o.height + 15) & ~15;
    info.pic_width = o.width;
    info.pic_height = o.height;
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = o.fps;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = o.quality;
    // A zero bitrate leaves the quality setting in charge of the encoder.
    info.target_bitrate = 0;
    // The low 6 bits of a granule position count the frames since the last keyframe, so that count
    // can reach at most 63.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder)
        return false;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x51564944);  // fixed serial number
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    // All headers must be drained before the first picture is submitted. The call returns 0 once
    // none are left.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {
            // The first header alone on the first page (beginning of stream).
            while (ogg_stream_flush(&stream, &page) > 0)
                AppendPage(headers, page);
            first = false;
        }
    }
    // Flushing here ends the header pages, so picture data starts on a fresh page.
    while (ogg_stream_flush(&stream, &page) > 0)
        AppendPage(laterHeaders, page);

    std::vector<unsigned char> rgb(std::size_t(o.width) * o.height * 3);
    // Luma 16 with chroma 128 is black. These planes are filled once, and FillYcbcr rewrites the
    // picture area for each frame, so the padding stays black. The vectors must not be resized
    // afterwards, since planes holds pointers into them.
    std::vector<unsigned char> y(std::size_t(info.frame_width) * info.frame_height, 16);
    std::vector<unsigned char> u(std::size_t(info.frame_width / 2) * (info.frame_height / 2), 128);
    std::vector<unsigned char> v(u.size(), 128);
    th_ycbcr_buffer planes;
    planes[0] = {int(info.frame_width), int(info.frame_height), int(info.frame_width), y.data()};
    planes[1] = {int(info.frame_width / 2), int(info.frame_height / 2), int(info.frame_width / 2), u.data()};
    planes[2] = {int(info.frame_width / 2), int(info.frame_height / 2), int(info.frame_width / 2), v.data()};
    // Truncates: 2.5 seconds at 25 frames per second makes 62 frames.
    const int frames = int(o.seconds * o.fps);
    int order = 0;
    for (int f = 0; f < frames; ++f) {
        DrawPicture(rgb, o.width, o.height, double(f) / o.fps);
        FillYcbcr(rgb, o.width, o.height, planes);
        if (th_encode_ycbcr_in(encoder, planes) != 0)
            return false;
        // The flag on the last frame makes the encoder mark its final packet as the end of the
        // stream.
        while (th_encode_packetout(encoder, f == frames - 1, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        // Pageout gives a page only once enough data has gathered. The last frame flushes instead,
        // so that a partly filled page is not lost.
        while ((f == frames - 1 ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) > 0) {
            TimedPage timed{th_granule_time(encoder, ogg_page_granulepos(&page)), order++, {}};
            AppendPage(timed.bytes, page);
            pages.push_back(std::move(timed));
        }
    }
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_info_clear(&info);
    th_encode_free(encoder);
    return true;
}

bool EncodeSound(const Options& o, std::vector<unsigned char>& headers, std::vector<TimedPage>& pages,
                 std::vector<unsigned char>& laterHeaders)
{
    const int rate = 22050;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel, at a variable bitrate set by quality 0.1.
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.1f) != 0)
        return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Must differ from the video's number, since players tell the interleaved streams apart by it.
    ogg_stream_init(&stream, 0x51534e44);  // fixed serial number
    ogg_packet id, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp, &comment, &id, &commentPacket, &codebook);
    ogg_page page;
    ogg_stream_packetin(&stream, &id);
    while (ogg_stream_flush(&stream, &page) > 0)
        AppendPage(headers, page);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    while (ogg_stream_flush(&stream, &page) > 0)
        AppendPage(laterHeaders, page);

    const long total = long(o.seconds * rate);
    const long chunk = 1024;
    // Starts far above the video's count from 0, so at equal times main's sort puts the video page
    // first.
    int order = 1 << 20;
    // The condition admits done == total, which gives one last pass with count 0. Two seconds are
    // 44100 samples: 43 chunks of 1024, one of 68, then the empty pass.
    for (long done = 0; done <= total;) {
        long count = std::min(chunk, total - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (long i = 0; i < count; ++i) {
                double t = double(done + i) / rate;
                double note = std::fmod(t, 1.0) < 0.5 ? 440.0 : 554.37;
                // Fades in and out over a quarter of a second: at t = 0.125 the factor is 0.5.
                // This keeps the tone from starting or stopping with a click.
                double envelope = std::min(1.0, std::min(t, o.seconds - t) * 4);
                buffer[0][i] = float(0.25 * envelope * std::sin(2 * M_PI * note * t));
            }
        }
        // A count of 0 tells the encoder that the input has ended, so it releases its remaining
        // blocks and marks the last packet.
        vorbis_analysis_wrote(&dsp, int(count));
        done += count;
        // A chunk may yield no block or several, because the encoder holds samples back until it
        // has enough to analyse.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here: with null, the packets come through the bitrate calls that
            // follow.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
                ogg_stream_packetin(&stream, &packet);
        }
        while (ogg_stream_pageout(&stream, &page) > 0) {
            TimedPage timed{vorbis_granule_time(&dsp, ogg_page_granulepos(&page)), order++, {}};
            AppendPage(timed.bytes, page);
            pages.push_back(std::move(timed));
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) > 0) {
        TimedPage timed{vorbis_granule_time(&dsp, ogg_page_granulepos(&page)), order++, {}};
        AppendPage(timed.bytes, page);
        pages.push_back(std::move(timed));
    }
    // The info goes last, since the dsp state refers to it and the block refers to the dsp state.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s OUT.ogg WIDTH HEIGHT FPS SECONDS [QUALITY]\n", argv[0]);
        return 2;
    }
    Options o{argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]),
              argc > 6 ? std::atoi(argv[6]) : 24};
    // Text that is not a number parses as 0, so it is rejected here too.
    if (o.width <= 0 || o.height <= 0 || o.fps <= 0 || o.seconds <= 0) {
        std::fprintf(stderr, "bad size, rate or length\n");
        return 2;
    }
    // Beginning-of-stream pages first (video, then sound), then the other
    // header pages, then the data pages in time order.
    std::vector<unsigned char> out, laterHeaders;
    std::vector<TimedPage> pages;
    // Video must run first, as both calls append and the header order depends on it. The first
    // header pages go straight into out.
    if (!EncodeVideo(o, out, pages, laterHeaders) || !EncodeSound(o, out, pages, laterHeaders)) {
        std::fprintf(stderr, "encoding failed\n");
        return 1;
    }
    out.insert(out.end(), laterHeaders.begin(), laterHeaders.end());
    std::stable_sort(pages.begin(), pages.end(), [](const TimedPage& a, const TimedPage& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    for (const TimedPage& page : pages)
        out.insert(out.end(), page.bytes.begin(), page.bytes.end());
    FILE* file = std::fopen(o.out, "wb");
    // The result of fclose counts as well, because buffered bytes may fail to reach the disk only
    // then.
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", o.out);
        return 1;
    }
    return 0;
}
