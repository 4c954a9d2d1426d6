// Draws the sample animations: a sheet of a turning starfish (frame
// animation), an atlas of a pulsing jellyfish (trimmed frames and their
// "Frames" file) and the JPEG frame pairs of rising bubbles (streaming
// animation). Everything is drawn from shapes here, so the output depends on
// nothing but this file and the libraries.
//
//   AnimTool OUT_FOLDER BUBBLES_FOLDER
//
// writes OUT_FOLDER/starfish.png, OUT_FOLDER/jelly.png, OUT_FOLDER/jelly.xml
// and the bubble frames with their index.xml into BUBBLES_FOLDER.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// Each shape is a yes-or-no function of a point, and Fill turns such a function into smooth,
// blended pixels of a Picture. The three Make functions stack fills from back to front to build
// their frames. Jellyfish and bubble frames then go through Trim, which finds the rectangle worth
// storing, and the rectangle's offset goes into an XML index next to the images. Byte is the one
// place where doubles become 8-bit values, so Trim and both image writers agree on what counts as
// transparent. Failures travel as exceptions to main, which prints them.
constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// A picture of straight (not premultiplied) RGBA doubles, rows top first.
struct Picture {
    // Pixels start as transparent black through the defaults of Rgba. The width is widened to
    // size_t before multiplying, so the product is not computed in int.
    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {}
    // Row-major lookup without a range check: with a width of 64, (2, 1) is element 66. Callers
    // must keep x and y inside the picture.
    Rgba& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    const Rgba& At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }

    int width, height;
    std::vector<Rgba> pixels;
};

using Inside = std::function<bool(double x, double y)>;

// Paints a colour over the picture where the shape lies, with 4 x 4 samples
// a pixel for smooth edges.
void Fill(Picture& picture, const Inside& inside, Rgba colour)
{
    // Pixel x spans x to x + 1, and its samples lie at offsets 0.125, 0.375, 0.625 and 0.875 both
    // ways. The shape is tested over the whole picture, so a shape reaching past the border is
    // simply cut off there.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            if (!hits)
                continue;
            // Coverage scales the colour's alpha: 4 hits of 16 with an alpha of 0.8 give 0.2.
            const double a = colour.a * hits / 16.0;
            Rgba& p = picture.At(x, y);
            // Source-over blending for straight alpha. The old colour weighs p.a * (1 - a), and
            // dividing by outA makes the sum straight again. Over an empty pixel outA equals a, so
            // the pixel takes the pure colour and soft edges do not darken.
            const double outA = a + p.a * (1 - a);
            // A colour with zero alpha over an empty pixel would otherwise divide by zero below.
            if (outA <= 0)
                continue;
            p.r = (colour.r * a + p.r * p.a * (1 - a)) / outA;
            p.g = (colour.g * a + p.g * p.a * (1 - a)) / outA;
            p.b = (colour.b * a + p.b * p.a * (1 - a)) / outA;
            p.a = outA;
        }
}

Inside Ellipse(double cx, double cy, double rx, double ry)
{
    // The radii are divisors here, so neither may be zero. The lambda captures by value and can
    // outlive this call.
    return [=](double x, double y) { return std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2) <= 1; };
}

Inside Ring(double cx, double cy, double outer, double inner)
{
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= outer && d >= inner;
    };
}

// A five-armed star turned by angle (radians) about (cx, cy).
Inside Star(double cx, double cy, double outer, double inner, double angle)
{
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double r = std::hypot(dx, dy);
        // Since y grows downwards, a larger angle turns the star clockwise on screen.
        double a = std::atan2(dy, dx) - angle;
        const double sector = 2 * kPi / 5;
        // fmod keeps the sign of its first argument, so a sector is added and the remainder taken
        // again to land in 0 to sector. With a sector of about 1.257, -0.3 becomes about 0.957.
        // This folds the five arms into one.
        a = std::fmod(std::fmod(a, sector) + sector, sector);
        const double t = std::fabs(a - sector / 2) / (sector / 2);  // 1 at an arm's tip, 0 between arms
        // The edge moves linearly between the two radii: with 28 and 11, halfway between tip and
        // notch (t = 0.5) it lies at 19.5.
        return r <= inner + (outer - inner) * t;
    };
}

uint8_t Byte(double v)
{
    // Clamping comes first so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
    return uint8_t(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255));
}

void WritePng(const std::string& path, const Picture& picture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back here, so this must stand before
    // them.
    if (setjmp(png_jmpbuf(png))) {
        std::fclose(file);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file);
    // PNG also stores straight alpha, so the pixels need no conversion beyond Byte.
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(std::size_t(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            uint8_t* out = &row[std::size_t(x) * 4];
            out[0] = Byte(p.r), out[1] = Byte(p.g), out[2] = Byte(p.b), out[3] = Byte(p.a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// components 3 (the colour) or 1 (the alpha as grey).
void WriteJpeg(const std::string& path, const Picture& picture, int x0, int y0, int width, int height,
               int components)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    // The colour space must be known before jpeg_set_defaults, which derives the other settings
    // from it. The quality follows, as the defaults would overwrite it.
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(std::size_t(width) * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Reads only the rectangle starting at (x0, y0), which must lie inside the picture.
            // Colour is written without regard to alpha, so untouched pixels come out black in the
            // colour file and zero in the alpha file.
            const Rgba& p = picture.At(x0 + x, y0 + y);
            if (components == 3) {
                row[std::size_t(x) * 3] = Byte(p.r);
                row[std::size_t(x) * 3 + 1] = Byte(p.g);
                row[std::size_t(x) * 3 + 2] = Byte(p.b);
            } else {
                row[std::size_t(x)] = Byte(p.a);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the data still buffered, so it must run before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The smallest rectangle holding every pixel with alpha; empty frames keep one pixel.
struct Bounds {
    int x = 0, y = 0, width = 1, height = 1;
};

Bounds Trim(const Picture& picture)
{
    // The limits start inside out, so the first visible pixel sets all four, and maxX stays -1 if
    // there is none. Alpha is tested after rounding, so a trace that would be stored as 0 does not
    // widen the rectangle.
    int minX = picture.width, minY = picture.height, maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (Byte(picture.At(x, y).a) != 0) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return Bounds();
    // Both limits are inclusive, hence the + 1: columns 10 to 12 make a width of 3.
    return Bounds{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

void Blit(Picture& to, int toX, int toY, const Picture& from, const Bounds& part)
{
    // Copies pixels over the target without blending. The part must fit in both pictures, since At
    // does not check.
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            to.At(toX + x, toY + y) = from.At(part.x + x, part.y + y);
}

// A sheet of 8 frames of 64 x 64, four to a row, of a starfish turning a
// fifth of a turn.
void MakeStarfish(const std::string& out)
{
    Picture sheet(256, 128);
    for (int i = 0; i < 8; ++i) {
        // Centre of the frame's cell; i / 4 is an integer division that picks the row. Frame 5 has
        // its centre at (96, 96).
        const double cx = (i % 4) * 64 + 32, cy = (i / 4) * 64 + 32;
        // The first arm points up, and each frame adds 72 / 8 = 9 degrees. A ninth frame would
        // look like the first, so the loop closes without a repeated picture.
        const double angle = -kPi / 2 + i * (2 * kPi / 5) / 8;
        // The larger dark star goes first and shows as an outline around the smaller one. Its
        // radius of 28 stays within the 32 pixels from the centre to the cell's edge.
        Fill(sheet, Star(cx, cy, 28, 11, angle), Rgba{0.35, 0.12, 0.05, 1});
        Fill(sheet, Star(cx, cy, 25, 9, angle), Rgba{0.98, 0.55, 0.2, 1});
        Fill(sheet, Ellipse(cx, cy, 5, 5), Rgba{1, 0.82, 0.5, 1});
    }
    WritePng(out + "/starfish.png", sheet);
}

// One 96 x 96 frame of the jellyfish at phase t (0..1 over the pulse).
Picture JellyFrame(double t)
{
    Picture frame(96, 96);
    // Runs from 1 at t = 0 to 0 at t = 0.5 and back, so the frames loop. At 1 the bell is wide and
    // flat (rx 34, ry 16, top 20), at 0 narrow and tall (rx 26, ry 22, top 26).
    const double squeeze = 0.5 + 0.5 * std::cos(2 * kPi * t);
    const double rx = 26 + 8 * squeeze, ry = 22 - 6 * squeeze, top = 20 + 6 * (1 - squeeze);
    const double bellY = top + ry;
    // The tentacles are drawn before the bell, which then covers their upper ends. They are spread
    // evenly from -0.7 to +0.7 of rx around the middle, and k shifts the phase of each one's sway.
    for (int k = 0; k < 5; ++k) {
        const double baseX = 48 - rx * 0.7 + k * rx * 0.35;
        const double length = 30 + 8 * (1 - squeeze);
        const double sway = 4 * std::sin(2 * kPi * t + k);
        Fill(frame,
             [=](double x, double y) {
                 if (y < bellY - 2 || y > bellY + length)
                     return false;
                 // s is 0 at the bell and 1 at the tip, so the sway grows downwards while the half
                 // width shrinks from 1.6 to 0.64.
                 const double s = (y - bellY) / length;
                 return std::fabs(x - (baseX + sway * s)) <= 1.6 * (1 - 0.6 * s);
             },
             Rgba{0.85, 0.45, 0.9, 0.8});
    }
    // Cutting the ellipse at its centre line leaves a dome with a flat lower edge at bellY.
    Fill(frame, [=](double x, double y) { return y <= bellY && Ellipse(48, bellY, rx, ry)(x, y); },
         Rgba{0.75, 0.35, 0.85, 0.85});
    Fill(frame, Ellipse(48 - rx * 0.3, bellY - ry * 0.55, rx * 0.25, ry * 0.2), Rgba{1, 1, 1, 0.5});
    return frame;
}

// Eight trimmed jellyfish frames on one shelf, and their "Frames" file
// naming them anim/jelly01 to anim/jelly08.
void MakeJelly(const std::string& out)
{
    std::vector<Picture> frames;
    std::vector<Bounds> bounds;
    int width = 0, height = 0;
    for (int i = 0; i < 8; ++i) {
        frames.push_back(JellyFrame(i / 8.0));
        bounds.push_back(Trim(frames.back()));
        // The extra column per frame stays transparent and separates neighbours in the atlas.
        width += bounds.back().width + 1;
        height = std::max(height, bounds.back().height);
    }
    // Both sides grow to the next power of two: a total width of 300 would give 512.
    int atlasWidth = 1, atlasHeight = 1;
    while (atlasWidth < width)
        atlasWidth *= 2;
    while (atlasHeight < height)
        atlasHeight *= 2;
    Picture atlas(atlasWidth, atlasHeight);
    std::string xml = "<Frames frameWidth=\"96\" frameHeight=\"96\" atlasWidth=\"" + std::to_string(atlasWidth) +
                      "\" atlasHeight=\"" + std::to_string(atlasHeight) + "\">\n";
    int x = 0;
    for (int i = 0; i < 8; ++i) {
        const Bounds& b = bounds[std::size_t(i)];
        Blit(atlas, x, 0, frames[std::size_t(i)], b);
        char name[32];
        std::snprintf(name, sizeof name, "anim/jelly%02d.png", i + 1);
        // x and y locate the trimmed part in the atlas, while innerX and innerY give its place in
        // the full 96 x 96 frame. x must be written before it moves on to the next frame.
        xml += std::string("  <frame path=\"") + name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
               std::to_string(b.width) + "\" height=\"" + std::to_string(b.height) + "\" innerX=\"" +
               std::to_string(b.x) + "\" innerY=\"" + std::to_string(b.y) + "\"/>\n";
        x += b.width + 1;
    }
    WritePng(out + "/jelly.png", atlas);
    FILE* file = std::fopen((out + "/jelly.xml").c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write jelly.xml");
    std::fputs((xml + "</Frames>\n").c_str(), file);
    std::fclose(file);
}

// Sixteen frames of 128 x 128 in which three bubbles rise and wobble, each
// frame stored trimmed as a colour JPEG and an alpha JPEG.
void MakeBubbles(const std::string& folder)
{
    std::string xml = "<Frames count=\"16\" frameWidth=\"128\" frameHeight=\"128\" fpsFactor=\"1\">\n";
    for (int i = 0; i < 16; ++i) {
        Picture frame(128, 128);
        const double t = i / 16.0;
        // Each row holds a bubble's middle x, its phase offset and its full radius.
        const double starts[3][3] = {{40, 0.0, 12}, {70, 0.35, 9}, {92, 0.7, 6}};
        for (const auto& bubble : starts) {
            // Wraps a bubble that has reached the top back to the bottom: t = 0.75 with an offset
            // of 0.35 gives 0.1.
            const double phase = std::fmod(t + bubble[1], 1.0);
            // The bubble swings twice sideways per rise, a whole number, while cy goes from 118
            // towards 18 and the radius from 80 to 100 percent.
            const double cx = bubble[0] + 6 * std::sin(2 * kPi * (phase * 2 + bubble[1]));
            const double cy = 118 - phase * 100;
            const double r = bubble[2] * (0.8 + 0.2 * phase);
            Fill(frame, Ellipse(cx, cy, r, r), Rgba{0.55, 0.8, 1, 0.25});
            Fill(frame, Ring(cx, cy, r, r - 1.8), Rgba{0.85, 0.95, 1, 0.9});
            Fill(frame, Ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.22, r * 0.16), Rgba{1, 1, 1, 0.9});
        }
        const Bounds b = Trim(frame);
        char name[8];
        std::snprintf(name, sizeof name, "%02d", i);
        // JPEG has no alpha channel, so both files are cut with the same bounds and their pixels
        // match one to one. Names count from 00 here, unlike the jellyfish's.
        WriteJpeg(folder + "/" + name + "c.jpg", frame, b.x, b.y, b.width, b.height, 3);
        WriteJpeg(folder + "/" + name + "a.jpg", frame, b.x, b.y, b.width, b.height, 1);
        xml += std::string("  <frame name=\"") + name + "\" innerX=\"" + std::to_string(b.x) + "\" innerY=\"" +
               std::to_string(b.y) + "\" width=\"" + std::to_string(b.width) + "\" height=\"" +
               std::to_string(b.height) + "\"/>\n";
    }
    FILE* file = std::fopen((folder + "/index.xml").c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write index.xml");
    std::fputs((xml + "</Frames>\n").c_str(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: AnimTool OUT_FOLDER BUBBLES_FOLDER\n");
        return 2;
    }
    // The folders must exist already, since fopen creates none. The first failure skips the
    // remaining steps but leaves the files written so far; it exits with 1, wrong usage with 2.
    try {
        MakeStarfish(argv[1]);
        MakeJelly(argv[1]);
        MakeBubbles(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
