// Renders a bitmap font for the engine from a TrueType font with FreeType:
// one RGBA picture (glyphs of one colour, white unless given, coverage in
// alpha) and its metrics file, either the engine's own ".txt" format or the
// text form of ".fnt".
//
//   FontTool FONT.ttf PIXELS txt|fnt OUT_BASE [MARGIN [RRGGBB]]
//
// writes OUT_BASE.png and OUT_BASE.txt (or OUT_BASE.fnt). The output depends
// only on the arguments, the font file and the FreeType version.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 512;
constexpr int kGap = 1;  // empty pixels between neighbouring cells

// The characters every sample font carries: ASCII, Latin-1 (the no-break
// space is drawn as a space and needs no glyph) and common typographic marks.
std::vector<unsigned> CharacterSet()
{
    std::vector<unsigned> codes;
    for (unsigned c = 32; c < 127; ++c)
        codes.push_back(c);
    for (unsigned c = 161; c < 256; ++c)
        codes.push_back(c);
    for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2026u, 0x20ACu})
        codes.push_back(c);
    return codes;
}

struct Glyph {
    unsigned code = 0;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline, y up
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<unsigned char> coverage;  // rows top down
    int x = 0, y = 0;                     // where the cell lies in the picture, top-down
};

struct Picture {
    int width = kPictureWidth;
    int height = 0;
    std::vector<unsigned char> alpha;  // top-down rows

    void Blit(const Glyph& g, int left, int top, int clipTop, int clipBottom)
    {
        for (int r = 0; r < g.rows; ++r) {
            int row = top + r;
            if (row < clipTop || row >= clipBottom)
                continue;
            for (int c = 0; c < g.width; ++c)
                alpha[std::size_t(row) * width + left + c] = g.coverage[std::size_t(r) * g.width + c];
        }
    }
};

[[noreturn]] void Fail(const std::string& text)
{
    std::fprintf(stderr, "FontTool: %s\n", text.c_str());
    std::exit(1);
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

std::vector<Glyph> RenderGlyphs(FT_Face face)
{
    std::vector<Glyph> glyphs;
    for (unsigned code : CharacterSet()) {
        if (FT_Get_Char_Index(face, code) == 0)
            continue;
        if (FT_Load_Char(face, code, FT_LOAD_RENDER))
            Fail("cannot render character " + std::to_string(code));
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.advance = int((slot->advance.x + 32) >> 6);
        for (int r = 0; r < g.rows; ++r) {
            const unsigned char* line = slot->bitmap.buffer + r * slot->bitmap.pitch;
            g.coverage.insert(g.coverage.end(), line, line + g.width);
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// Places cells of the given sizes left to right in rows; returns the height used.
template <class CellSize>
int Pack(std::vector<Glyph>& glyphs, CellSize cellSize)
{
    int x = kGap, y = kGap, rowHeight = 0;
    for (Glyph& g : glyphs) {
        auto [w, h] = cellSize(g);
        if (x + w + kGap > kPictureWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight + kGap;
}

void WritePng(const Picture& picture, const std::string& fileName, unsigned colour)
{
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        Fail("cannot write " + fileName);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        Fail("PNG error writing " + fileName);
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(std::size_t(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            unsigned char* p = &row[std::size_t(x) * 4];
            p[0] = (colour >> 16) & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = colour & 0xFF;
            p[3] = picture.alpha[std::size_t(y) * picture.width + x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

struct LineMetrics {
    int ascent = 0, descent = 0;
    int LineHeight() const { return ascent + descent; }
};

LineMetrics MetricsOf(FT_Face face)
{
    LineMetrics m;
    m.ascent = int((face->size->metrics.ascender + 63) >> 6);
    m.descent = int((-face->size->metrics.descender + 63) >> 6);
    return m;
}

// Engine ".txt" metrics. Every cell is the full line (ascent + descent) high
// plus the margin above and below, and the glyph's width plus the horizontal
// margin on both sides. A is the space before the ink, B its width, C the
// rest of the advance; y is the cell's top row (counted from the top of the
// picture) plus lineHeight - descent - 1, which the engine turns back into
// the cell's bottom edge counted from the bottom of the picture.
void WriteTxtFont(std::vector<Glyph>& glyphs, const LineMetrics& line, int margin, const std::string& base,
                  unsigned colour)
{
    const int cellHeight = line.LineHeight() + 2 * margin;
    int used = Pack(glyphs, [&](const Glyph& g) { return std::pair(g.width + 2 * margin, cellHeight); });
    Picture picture;
    picture.height = NextPowerOfTwo(used);
    picture.alpha.assign(std::size_t(picture.width) * picture.height, 0);

    std::ofstream out(base + ".txt", std::ios::binary);
    out << "ascent = " << line.ascent << "\n"
        << "descent = " << line.descent << "\n"
        << "height = " << cellHeight << "\n"
        << "xOffset = " << margin << "\n"
        << "yOffset = " << margin << "\n"
        << "numChars = " << glyphs.size() << "\n";
    int clipped = 0;
    for (const Glyph& g : glyphs) {
        int baseline = g.y + margin + line.ascent;  // row just below the ascent
        int top = baseline - g.top;
        if (top < g.y || top + g.rows > g.y + cellHeight)
            ++clipped;
        picture.Blit(g, g.x + margin, top, g.y, g.y + cellHeight);
        int a = g.left, b = g.width, c = g.advance - g.left - g.width;
        int y = g.y + line.LineHeight() - line.descent - 1;
        out << "char = " << g.code << "; A = " << a << "; B = " << b << "; C = " << c << "; x = " << g.x
            << "; y = " << y << "; \n";
    }
    if (clipped)
        std::fprintf(stderr, "FontTool: %d glyphs reach outside the line and are cut\n", clipped);
    WritePng(picture, base + ".png", colour);
}

std::string LetterOf(unsigned code)
{
    if (code == ' ')
        return "space";
    std::string s;
    if (code < 0x80) {
        s += char(code);
    } else if (code < 0x800) {
        s += char(0xC0 | (code >> 6));
        s += char(0x80 | (code & 0x3F));
    } else {
        s += char(0xE0 | (code >> 12));
        s += char(0x80 | ((code >> 6) & 0x3F));
        s += char(0x80 | (code & 0x3F));
    }
    return s;
}

// ".fnt" text metrics: tight glyph rectangles (with one empty pixel around
// each). The engine advances by xoffset + xadvance, so xadvance is written as
// the pen advance less xoffset.
void WriteFntFont(std::vector<Glyph>& glyphs, const LineMetrics& line, const std::string& face,
                  const std::string& base, int pixels, unsigned colour)
{
    int used = Pack(glyphs, [](const Glyph& g) { return std::pair(g.width + 2, g.rows + 2); });
    Picture picture;
    picture.height = NextPowerOfTwo(used);
    picture.alpha.assign(std::size_t(picture.width) * picture.height, 0);

    std::string pictureName = base.substr(base.find_last_of('/') + 1) + ".png";
    std::ofstream out(base + ".fnt", std::ios::binary);
    out << "info face=\"" << face << "\" size=" << pixels
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
        << "common lineHeight=" << line.LineHeight() << " base=" << line.ascent << " scaleW=" << picture.width
        << " scaleH=" << picture.height << " pages=1 packed=0\n"
        << "page id=0 file=\"" << pictureName << "\"\n"
        << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        int x = g.x + 1, y = g.y + 1;
        picture.Blit(g, x, y, 0, picture.height);
        int yoffset = line.ascent - g.top;
        out << "char id=" << g.code << " x=" << x << " y=" << y << " width=" << g.width << " height=" << g.rows
            << " xoffset=" << g.left << " yoffset=" << yoffset << " xadvance=" << g.advance - g.left
            << " page=0 chnl=15 letter=\"" << LetterOf(g.code) << "\"\n";
    }
    WritePng(picture, base + ".png", colour);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 7)
        Fail("usage: FontTool FONT.ttf PIXELS txt|fnt OUT_BASE [MARGIN [RRGGBB]]");
    const std::string fontFile = argv[1], format = argv[3], base = argv[4];
    const int pixels = std::atoi(argv[2]);
    const int margin = argc >= 6 ? std::atoi(argv[5]) : 1;
    const unsigned colour = argc == 7 ? unsigned(std::strtoul(argv[6], nullptr, 16)) : 0xFFFFFFu;
    if (pixels <= 0 || margin < 0 || (format != "txt" && format != "fnt"))
        Fail("bad arguments");

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontFile.c_str(), 0, &face))
        Fail("cannot open " + fontFile);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)))
        Fail("cannot set the size");
    std::vector<Glyph> glyphs = RenderGlyphs(face);
    LineMetrics line = MetricsOf(face);
    if (format == "txt")
        WriteTxtFont(glyphs, line, margin, base, colour);
    else
        WriteFntFont(glyphs, line, std::string(face->family_name) + " " + face->style_name, base, pixels, colour);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
