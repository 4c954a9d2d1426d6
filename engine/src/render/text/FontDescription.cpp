#include "render/text/FontDescription.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "render/image/ImageData.h"
#include "render/text/Font.h"

#include <algorithm>
#include <cstdio>

namespace Render {

namespace {

const std::string& LineAt(const std::vector<std::string>& lines, std::size_t index)
{
    static const std::string empty;
    return index < lines.size() ? lines[index] : empty;
}

// A header line: the key cut off when present, the rest read as an int.
int HeaderNumber(const std::vector<std::string>& lines, std::size_t index, const char* key)
{
    std::string line = LineAt(lines, index);
    Core::CutPrefix(line, key);
    return Core::ScanInt(line.c_str());
}

int HeaderValue(const std::vector<std::string>& lines, std::size_t index, const char* key)
{
    return ClampFontMetric(HeaderNumber(lines, index, key));
}

void ClampEntry(FontDescription::Entry& entry)
{
    for (int* value : {&entry.xOffset, &entry.width, &entry.rightOffset, &entry.x, &entry.y, &entry.height,
                       &entry.yOffset})
        *value = ClampFontMetric(*value);
}

// The index of the ".fnt" line that names the glyph count; lines.size()
// when there is none.
std::size_t FindCharsLine(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 6, "chars ") == 0 || lines[i].compare(0, 6, "chars\t") == 0)
            return i;
    }
    return lines.size();
}

}  // namespace

int ClampFontMetric(int value)
{
    const int limit = int(kMaxPictureSide);
    return std::clamp(value, -limit, limit);
}

// Cells carry a margin on every side: marginX left and right, margin above
// and below. The advance stays A + B + C once the cell is widened by the
// horizontal margins; every cell is one line high. The file's y counts from
// the top of the picture to just above the descent.
void FontDescription::ReadTxtMetrics(const std::vector<std::string>& lines, int pictureHeight,
                                     const std::string& fileName)
{
    const int descent = HeaderValue(lines, 1, "descent = ");
    const int height = HeaderValue(lines, 2, "height = ");
    const int marginX = HeaderValue(lines, 3, "xOffset = ");
    margin = HeaderValue(lines, 4, "yOffset = ");
    const int count = HeaderNumber(lines, 5, "numChars = ");
    pictureHeight = ClampFontMetric(pictureHeight);
    lineHeight = height - 2 * margin;
    spaceWidth = lineHeight / 4;
    int firstWrong = -1;
    int wrongCount = 0;
    for (int n = 0; n < count; ++n) {
        Entry entry;
        int read = std::sscanf(LineAt(lines, 6 + std::size_t(n)).c_str(),
                               "char = %d; A = %d; B = %d; C = %d; x = %d; y = %d; ", &entry.code, &entry.xOffset,
                               &entry.width, &entry.rightOffset, &entry.x, &entry.y);
        if (read != 6) {
            if (wrongCount++ == 0)
                firstWrong = n;
            // A count larger than the file: the rest is missing, not wrong.
            if (6 + std::size_t(n) >= lines.size())
                break;
        }
        ClampEntry(entry);
        entry.xOffset -= marginX;
        entry.rightOffset -= marginX;
        entry.width += 2 * marginX;
        entry.y = std::max(0, pictureHeight - 2 * margin - entry.y - descent - 1);
        entry.height = lineHeight;
        entry.yOffset = 0;
        glyphs.push_back(entry);
    }
    // A damaged file is told in one line, however many of its lines are wrong.
    if (glyphs.empty())
        Core::LogError("Font \"" + fileName + "\" has no glyph in its metrics file; it draws no text");
    else if (wrongCount > 0)
        Core::LogError("Font \"" + fileName + "\". Char coordinates definition at line " + std::to_string(firstWrong) +
                       " is wrong" + (wrongCount > 1 ? " (and " + std::to_string(wrongCount - 1) + " more)." : "."));
}

void FontDescription::ReadFntMetrics(const std::vector<std::string>& lines, int pictureHeight,
                                     const std::string& fileName)
{
    int base = 0, scaleW = 0, scaleH = 0, pages = 0, packed = 0, count = 0;
    std::sscanf(LineAt(lines, 1).c_str(), "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d packed=%d",
                &lineHeight, &base, &scaleW, &scaleH, &pages, &packed);
    lineHeight = ClampFontMetric(lineHeight);
    pictureHeight = ClampFontMetric(pictureHeight);
    margin = 0;
    const std::size_t charsLine = FindCharsLine(lines);
    if (charsLine == lines.size())
        Core::LogError("Font \"" + fileName + "\" has no \"chars count\" line: no glyphs");
    std::sscanf(LineAt(lines, charsLine).c_str(), "chars count=%d", &count);
    const std::size_t first = charsLine + 1;
    for (int n = 0; n < count && first + std::size_t(n) < lines.size(); ++n) {
        int id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0,
            channel = 0;
        std::sscanf(lines[first + std::size_t(n)].c_str(),
                    "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=%d chnl=%d "
                    "letter=%*s",
                    &id, &x, &y, &width, &height, &xoffset, &yoffset, &xadvance, &page, &channel);
        for (int* value : {&x, &y, &width, &height, &xoffset, &yoffset, &xadvance})
            *value = ClampFontMetric(*value);
        Entry entry;
        entry.code = id;
        entry.xOffset = xoffset;
        entry.width = width;
        entry.rightOffset = xadvance - width;
        entry.x = x;
        entry.y = pictureHeight - y - height;
        entry.height = height;
        entry.yOffset = lineHeight - height - yoffset;
        glyphs.push_back(entry);
    }
    // Spaces advance by spaceWidth, never by a glyph.
    auto space = std::find_if(glyphs.rbegin(), glyphs.rend(), [](const Entry& e) { return e.code == 32; });
    if (space != glyphs.rend())
        glyphs.erase(std::next(space).base());
    spaceWidth = lineHeight / 4;
}

void FontDescription::CopyTo(Font& font) const
{
    font.SetTexture(texture);
    font.lineHeight = lineHeight;
    font.spacing = spacing;
    font.margin = margin;
    font.spaceWidth = spaceWidth;
    font.name = name;
    font.narrowSpaceFactor = narrowSpaceFactor;
    font.scale = scale;
    font.shared = false;
    // A picture that did not load has no size: its glyphs get empty coordinates.
    auto ratio = [](int value, int size) { return size > 0 ? float(value) / float(size) : 0.0f; };
    for (const Entry& entry : glyphs) {
        Glyph& glyph = font.GetOrAddGlyph(std::uint32_t(entry.code));
        glyph.xOffset = entry.xOffset;
        glyph.width = entry.width;
        glyph.rightOffset = entry.rightOffset;
        glyph.height = entry.height;
        glyph.yOffset = entry.yOffset;
        glyph.uStart = ratio(entry.x, textureWidth);
        glyph.uEnd = ratio(entry.x + entry.width, textureWidth);
        glyph.vStart = ratio(entry.y, textureHeight);
        glyph.vEnd = ratio(entry.y + 2 * margin + entry.height, textureHeight);
    }
}

}  // namespace Render
