#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Render {

class Font;
class Texture;
class TextureMaker;

// A metric of a font file clamped to plus or minus the longest side a
// picture may have: no glyph reaches further, and sums of such values stay
// far from overflowing.
int ClampFontMetric(int value);

// The working record of one declared font: its picture and the glyph metrics
// read from the metrics file beside it, turned into the registry's form by
// CopyTo. Two metrics formats: the engine's ".txt" (cells with margins) and
// the text form of ".fnt" (tight glyph rectangles).
class FontDescription {
public:
    // One character: the cell at (x, y) in the picture (y from the bottom),
    // xOffset + width + rightOffset its advance, yOffset the distance from
    // the line's bottom to the cell's bottom.
    struct Entry {
        int code = 0;
        int xOffset = 0;
        int width = 0;
        int rightOffset = 0;
        int x = 0;
        int y = 0;
        int height = 0;
        int yOffset = 0;
    };

    explicit FontDescription(const std::string& fontName) : name(fontName) {}

    // Reads the picture at path and the metrics at path + ".txt" or + ".fnt".
    // With upload the picture is loaded and uploaded and becomes the font's
    // texture; without it only its size is read. False when the metrics file
    // cannot be opened (the font then has no glyphs and lineHeight 0).
    bool LoadTxt(const std::string& path, bool upload);
    bool LoadFnt(const std::string& path, bool upload);

    // The metrics of an opened file, one line an element (as the engine's
    // streams give them: empty lines left out), for a picture of that height.
    // Every number is clamped to what a picture can hold (ClampFontMetric).
    // The ".fnt" glyphs follow its "chars" line, wherever that stands (a font
    // of several pages has one "page" line each before it). The file name is
    // for log lines only.
    void ReadTxtMetrics(const std::vector<std::string>& lines, int pictureHeight, const std::string& fileName);
    void ReadFntMetrics(const std::vector<std::string>& lines, int pictureHeight, const std::string& fileName);

    const Entry& GetEntry(int index) const { return glyphs[std::size_t(index)]; }
    int GetEntryCount() const { return int(glyphs.size()); }

    // Fills a registry record: picture, metrics, and one glyph per entry with
    // texture coordinates over textureWidth x textureHeight.
    void CopyTo(Font& font) const;

    std::string name;
    std::shared_ptr<Texture> texture;
    // Makes and uploads the picture; null: a plain TextureMaker.
    TextureMaker* pictureMaker = nullptr;
    int lineHeight = 0;
    int spacing = 0;
    int spaceWidth = 0;
    int margin = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    float narrowSpaceFactor = 0;
    float scale = 1.0f;
    bool dithering = true;
    int pixelType = 0;
    std::vector<Entry> glyphs;

private:
    // The picture step of both loaders; returns the picture's height.
    int LoadPicture(const std::string& path, bool upload);
};

// Declares the font of a "font" element of a resource description: an alias
// ("aliasOf"), or the picture and metrics at "path" ("font/" + name by
// default; ".fnt" metrics with "cocosFont") loaded and, with "upload" (the
// default), uploaded, then registered with "track" as its spacing,
// "spaceSize" (when above 0) as its space width, "spaceCoeff" and "scale";
// "pixelType" names the picture's pixel type, a trailing "-" turning
// dithering off.
// The pictures are made and uploaded by the given maker.
void DeclareFont(const std::string& name, const rapidxml::xml_node<>* element, TextureMaker& maker);

}  // namespace Render
