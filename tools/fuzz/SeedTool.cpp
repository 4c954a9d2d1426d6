// Writes starting pictures for the picture fuzz targets from one sample
// picture: PNG files of every colour type, depth and interlacing the decoder
// meets (with the ancillary chunks other programs write), JPEG files of the
// usual encoder settings (alone and as colour and alpha pairs), and DDS files
// of the three block formats.
//
//   SeedTool PICTURE.png OUT_FOLDER
//
// writes OUT_FOLDER/Png/*, OUT_FOLDER/Jpeg/* and OUT_FOLDER/Dds/*. The
// picture is cropped to 24 x 16 pixels so that the seeds stay small.
#include <png.h>

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One cropped RGBA picture is held in memory and encoded again and again, with main's tables of
// forms choosing the settings. PNG rows are packed by hand in PackRow and passed to libpng, JPEG
// data is built in memory so that two streams can be joined in one file, and DDS files are
// assembled byte by byte. Output goes through the File class, which closes its handle on leaving
// scope, and errors reach main as exceptions. The Png, Jpeg and Dds folders must exist beforehand,
// as nothing here creates them.
constexpr int kWidth = 24;
constexpr int kHeight = 16;

// Red, green, blue, alpha; top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Points at four consecutive bytes, red to alpha. There is no range check.
    const uint8_t* At(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// Uses libpng's simplified reader in its two steps: the header first, then the pixels in a format
// chosen in between.
Picture ReadCropped(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path);
    // Makes libpng convert whatever the file holds to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> whole(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, whole.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path);
    Picture picture;
    // A picture smaller than the crop keeps its own size, so later code must use picture.width and
    // picture.height and not the constants.
    picture.width = std::min<int>(kWidth, int(image.width));
    picture.height = std::min<int>(kHeight, int(image.height));
    // The middle of the picture, where sprites have their colours.
    const int left = (int(image.width) - picture.width) / 2, top = (int(image.height) - picture.height) / 2;
    for (int y = 0; y < picture.height; ++y) {
        // First wanted pixel of the source row. For a 64-pixel-wide source, left is (64 - 24) / 2
        // = 20, so the copy starts 80 bytes into the row.
        const uint8_t* row = &whole[(std::size_t(top + y) * image.width + left) * 4];
        picture.rgba.insert(picture.rgba.end(), row, row + picture.width * 4);
    }
    return picture;
}

// Owns one open output file. If opening fails, the constructor throws and the destructor does not
// run, so fclose never gets a null handle. Copying is deleted because two owners would close the
// same handle twice.
class File {
public:
    explicit File(const std::string& path) : file(std::fopen(path.c_str(), "wb"))
    {
        if (!file)
            throw std::runtime_error("cannot write " + path);
    }
    ~File() { std::fclose(file); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* get() const { return file; }

private:
    std::FILE* file;
};

struct PngForm {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    bool withChunks;  // gAMA, tEXt, zTXt, iTXt, pHYs, tIME and a private chunk
};

// One sample of the picture in the form's colour type and depth, as bytes of
// a PNG row.
void PackRow(const Picture& picture, int y, const PngForm& form, std::vector<uint8_t>& row)
{
    // The buffer is refilled from scratch, and bitPosition starts at 0 for each row because PNG
    // rows begin on a byte boundary.
    row.clear();
    const int channels = form.colourType == PNG_COLOR_TYPE_RGBA         ? 4
                         : form.colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : form.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    int bitPosition = 0;
    for (int x = 0; x < picture.width; ++x) {
        const uint8_t* p = picture.At(x, y);
        // The weights add up to 10, so white gives 2550 / 10 = 255 and the result always fits a
        // byte.
        const uint8_t grey = uint8_t((p[0] * 3 + p[1] * 6 + p[2]) / 10);
        uint8_t values[4] = {p[0], p[1], p[2], p[3]};
        if (form.colourType == PNG_COLOR_TYPE_GRAY || form.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            values[0] = grey;
            values[1] = p[3];
        } else if (form.colourType == PNG_COLOR_TYPE_PALETTE) {
            // The upper two bits of red and of green form the index: red 200 (3) and green 100 (1)
            // give 3 * 4 + 1 = 13. WritePng builds its palette to the same layout, so change both
            // together.
            values[0] = uint8_t((p[0] >> 6) << 2 | (p[1] >> 6));  // a 16-entry palette index
        }
        for (int c = 0; c < channels; ++c) {
            if (form.depth == 16) {
                // PNG stores 16-bit samples high byte first. The low byte is derived by XOR, so it
                // always differs from the high one.
                row.push_back(values[c]);
                row.push_back(uint8_t(values[c] ^ 0x5A));
            } else if (form.depth == 8) {
                row.push_back(values[c]);
            } else {
                const int bits = form.depth;
                // An index keeps its low bits, so that it stays within the shorter palette: 13
                // becomes 1 at depth 2. A grey value keeps its high bits, so that it stays a
                // coarse version of the same brightness: 200 becomes 1 at depth 1.
                const int sample = form.colourType == PNG_COLOR_TYPE_PALETTE ? values[c] & ((1 << bits) - 1)
                                                                             : values[c] >> (8 - bits);
                if (bitPosition == 0)
                    row.push_back(0);
                // Pixels fill a byte from its high bits down. At depth 2 the second pixel is
                // shifted left by 8 - 2 - 2 = 4. After the last pair, bitPosition wraps to 0 and
                // the next sample opens a new byte.
                row.back() |= uint8_t(sample << (8 - bits - bitPosition));
                bitPosition = (bitPosition + bits) % 8;
            }
        }
    }
}

void WritePng(const Picture& picture, const PngForm& form, const std::string& path)
{
    File file(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Errors in the libpng calls below come back here by longjmp, so this has to precede them.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("cannot encode " + path);
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), form.depth, form.colourType,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (form.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            // Reverses the index made in PackRow: the factor 85 spreads 0 to 3 over 0 to 255.
            // Entry 13 has red 255, green 85 and blue 208. The alpha falls from 255 for entry 0 to
            // 135 for entry 15.
            palette[i] = png_color{png_byte((i >> 2) * 85), png_byte((i & 3) * 85), png_byte(i * 16)};
            alpha[i] = png_byte(255 - i * 8);
        }
        // The palette may not have more entries than the depth can address: 4 at depth 2, 16 at
        // depth 4. At depth 8 it stays at 16, which is enough since PackRow's indices end at 15.
        const int entries = 1 << std::min(form.depth, 4);
        png_set_PLTE(png, info, palette, entries);
        png_set_tRNS(png, info, alpha, entries, nullptr);
    }
    if (form.withChunks) {
        png_set_gAMA(png, info, 1.0 / 2.2);
        png_text texts[3] = {};
        texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[0].key = const_cast<char*>("Comment");
        texts[0].text = const_cast<char*>("made from the sample data");
        texts[1].compression = PNG_TEXT_COMPRESSION_zTXt;
        texts[1].key = const_cast<char*>("Description");
        texts[1].text = const_cast<char*>("a compressed text chunk, a compressed text chunk");
        texts[2].compression = PNG_ITXT_COMPRESSION_NONE;
        texts[2].key = const_cast<char*>("Title");
        texts[2].text = const_cast<char*>("Aquarium");
        texts[2].lang = const_cast<char*>("en");
        png_set_text(png, info, texts, 3);
        png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
        png_time stamp{2024, 5, 6, 7, 8, 9};
        png_set_tIME(png, info, &stamp);
        png_unknown_chunk own = {};
        // Copies the terminating zero as well. The case of the letters carries meaning in PNG: the
        // small first letter marks the chunk as one that decoders may skip, the small second one
        // as private.
        std::memcpy(own.name, "prVt", 5);
        static png_byte ownData[] = "private";
        own.data = ownData;
        // The size counts the string's terminating zero, so the chunk holds 8 bytes.
        own.size = sizeof ownData;
        own.location = PNG_HAVE_IHDR;
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, &own, 1);
    }
    // Writes the header and the chunks set so far, so the palette, transparency and texts must be
    // set before this call.
    png_write_info(png, info);
    // All rows are packed before writing, because interlacing goes over the picture in several
    // passes. The outer vector has its full size from the start, so the row pointers collected
    // below stay valid.
    std::vector<std::vector<uint8_t>> rows(std::size_t(picture.height));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < picture.height; ++y) {
        PackRow(picture, y, form, rows[std::size_t(y)]);
        pointers.push_back(rows[std::size_t(y)].data());
    }
    // Takes care of the interlace passes itself, so both kinds of form share this call.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

struct JpegForm {
    const char* name;
    int components;  // 1 grey, 3 colour
    int quality;
    bool progressive;
    bool arithmetic;
    // Number of block rows between restart markers; 0 writes none.
    int restartRows;
    bool fullChroma;  // 4:4:4 instead of 4:2:0
};

// Returns a complete JPEG stream. alphaAsGrey matters only for forms with one component, where it
// picks the alpha in place of the computed grey.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, const JpegForm& form, bool alphaAsGrey)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // With a null buffer, libjpeg allocates the memory itself and enlarges it as needed; it then
    // belongs to this function, which releases it with free.
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = form.components;
    info.in_color_space = form.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Needs the input colour space set above, and resets the other settings, so quality,
    // progression, arithmetic coding, restarts and sampling must all come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, form.quality, TRUE);
    if (form.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = form.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = form.restartRows;
    // The defaults sample the first component, brightness, 2 x 2 as densely as the two colour
    // components. Lowering it to 1 makes all three equal. Grey has one component and needs no
    // change.
    if (form.fullChroma && form.components == 3)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(std::size_t(picture.width) * form.components);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            if (form.components == 3)
                std::memcpy(&row[std::size_t(x) * 3], p, 3);
            else
                row[std::size_t(x)] = alphaAsGrey ? p[3] : uint8_t((p[0] * 3 + p[1] * 6 + p[2]) / 10);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // The last data and the final values of bytes and size arrive only here, so the copy into
    // result must come later.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> result(bytes, bytes + size);
    std::free(bytes);
    return result;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    File file(path);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

void Put32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value)
{
    // Stores the lowest byte first, as DDS and the pair header expect: 124 becomes 7C 00 00 00.
    // The four bytes must exist already, since this does not grow the vector.
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = uint8_t(value >> (8 * i));
}

// A DDS file of the picture's size (rounded up to whole blocks) whose blocks
// take the colours of the picture's 4 x 4 cells, with a mip chain.
std::vector<uint8_t> MakeDds(const Picture& picture, const char code[4], uint32_t alphaMask, int mipLevels)
{
    // DXT1 blocks hold colour only, in 8 bytes. The other two formats put 8 alpha bytes ahead of
    // the same colour part.
    const bool dxt1 = std::memcmp(code, "DXT1", 4) == 0;
    const int blockBytes = dxt1 ? 8 : 16;
    // The 4-byte mark and the 124-byte header. Fields not set below stay zero, and the block data
    // is appended behind.
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    Put32(bytes, 4, 124);
    // The last bit is set only with more than one level, and must agree with the level count at
    // offset 28 and the extra bits at 108.
    Put32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (mipLevels > 1 ? 0x20000 : 0));
    Put32(bytes, 12, uint32_t(picture.height));
    Put32(bytes, 16, uint32_t(picture.width));
    const int blocksWide = (picture.width + 3) / 4, blocksHigh = (picture.height + 3) / 4;
    // Size of the largest level alone: 24 x 16 pixels are 6 x 4 blocks, so 192 bytes for DXT1 and
    // 384 for the others.
    Put32(bytes, 20, uint32_t(blocksWide * blocksHigh * blockBytes));
    Put32(bytes, 28, uint32_t(mipLevels));
    Put32(bytes, 76, 32);
    Put32(bytes, 80, 0x4 | (alphaMask ? 0x1 : 0));
    std::memcpy(&bytes[84], code, 4);
    Put32(bytes, 104, alphaMask);
    Put32(bytes, 108, 0x1000 | (mipLevels > 1 ? 0x400008 : 0));
    for (int level = 0; level < mipLevels; ++level) {
        // Each level halves the sides, never below 1: 24 x 16, 12 x 8, 6 x 4, 3 x 2. Block counts
        // round up, so 6 x 4 pixels take 2 x 1 blocks.
        const int w = std::max(1, picture.width >> level), h = std::max(1, picture.height >> level);
        for (int by = 0; by < (h + 3) / 4; ++by) {
            for (int bx = 0; bx < (w + 3) / 4; ++bx) {
                // A block takes its colour from one pixel, its top left corner scaled back to full
                // size: block 2 of level 1 reads column 8 << 1 = 16.
                const uint8_t* p = picture.At(std::min(bx * 4 << level, picture.width - 1),
                                              std::min(by * 4 << level, picture.height - 1));
                // Packs red, green and blue into 5, 6 and 5 bits: (255, 128, 0) gives 0xFC00.
                const uint16_t colour = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
                if (!dxt1) {
                    // In DXT5 the first two bytes are the alpha end points, both set to the
                    // pixel's alpha here, and the other six are index bits. In DXT3 all eight are
                    // 4-bit alphas; i * 17 changes both halves of a byte alike.
                    for (int i = 0; i < 8; ++i)
                        bytes.push_back(std::memcmp(code, "DXT5", 4) == 0 && i < 2 ? p[3] : uint8_t(p[3] ^ (i * 17)));
                }
                bytes.push_back(uint8_t(colour));
                bytes.push_back(uint8_t(colour >> 8));
                // The second end point is the complement of the first, so the two always differ.
                // In DXT1 their order selects the mode: a red of 128 or more makes the first one
                // larger and gives four colours, a smaller red gives three colours and a
                // transparent one.
                bytes.push_back(uint8_t(~colour));
                bytes.push_back(uint8_t(~colour >> 8));
                for (int i = 0; i < 4; ++i)
                    bytes.push_back(uint8_t(0x1B * (i + 1)));
            }
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE.png OUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const Picture picture = ReadCropped(argv[1]);
        const std::string out = argv[2];

        // The forms with fewer than 8 bits must have a single channel, grey or palette, as PNG
        // allows no others.
        const PngForm pngForms[] = {
            {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},   {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, true},
            {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},   {"rgba16", PNG_COLOR_TYPE_RGBA, 16, true, false},
            {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},   {"grey2", PNG_COLOR_TYPE_GRAY, 2, true, false},
            {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},   {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, true},
            {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
            {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
            {"palette4", PNG_COLOR_TYPE_PALETTE, 4, true, true},
            {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
            {"interlaced", PNG_COLOR_TYPE_RGBA, 8, true, true},
        };
        for (const PngForm& form : pngForms)
            WritePng(picture, form, out + "/Png/" + form.name + ".png");

        const JpegForm jpegForms[] = {
            {"baseline", 3, 75, false, false, 0, false},  {"best", 3, 100, false, false, 0, true},
            {"progressive", 3, 85, true, false, 0, false}, {"grey", 1, 90, false, false, 0, false},
            {"arithmetic", 3, 80, false, true, 0, false},  {"restarts", 3, 70, false, false, 1, true},
            {"greyProgressive", 1, 60, true, false, 1, false},
        };
        for (const JpegForm& form : jpegForms)
            WriteBytes(out + "/Jpeg/" + form.name + ".jpg", EncodeJpeg(picture, form, false));
        // Colour and alpha pairs: "PAIR", the colour part's length, both parts.
        for (const JpegForm& form : {jpegForms[0], jpegForms[3]}) {
            const std::vector<uint8_t> colour = EncodeJpeg(picture, form, false);
            const std::vector<uint8_t> alpha = EncodeJpeg(picture, JpegForm{"alpha", 1, 90, false, false, 0, false}, true);
            std::vector<uint8_t> pair = {'P', 'A', 'I', 'R', 0, 0, 0, 0};
            // The length is known only after encoding, so it fills the four zero bytes left behind
            // the mark. The alpha stream thus starts at 8 plus this length.
            Put32(pair, 4, uint32_t(colour.size()));
            pair.insert(pair.end(), colour.begin(), colour.end());
            pair.insert(pair.end(), alpha.begin(), alpha.end());
            WriteBytes(out + "/Jpeg/pair_" + form.name, pair);
        }

        WriteBytes(out + "/Dds/dxt1.dds", MakeDds(picture, "DXT1", 0, 1));
        // With the full 24 x 16 crop the four levels take 24 + 6 + 2 + 1 = 33 blocks, so the file
        // has 128 + 264 = 392 bytes.
        WriteBytes(out + "/Dds/dxt1Mips.dds", MakeDds(picture, "DXT1", 0, 4));
        WriteBytes(out + "/Dds/dxt3.dds", MakeDds(picture, "DXT3", 0, 1));
        WriteBytes(out + "/Dds/dxt5Mips.dds", MakeDds(picture, "DXT5", 0, 3));
        WriteBytes(out + "/Dds/dxt5Mask.dds", MakeDds(picture, "DXT5", 0xFF000000u, 1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
