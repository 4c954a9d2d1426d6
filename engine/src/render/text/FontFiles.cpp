#include "core/files/InputStream.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "render/text/Font.h"
#include "render/text/FontDescription.h"
#include "render/image/PixelFormats.h"
#include "render/Texture.h"
#include "render/TextureMaker.h"

#include <map>

namespace Render {

namespace {

// Every line of the file as the engine's streams read it; empty when the file
// cannot be opened. A disk file that ends with a line break gives one more
// empty read at its end, which is no line of the file.
bool ReadLines(const std::string& fileName, std::vector<std::string>& lines)
{
    Core::InputStream stream;
    if (!stream.Open(fileName))
        return false;
    while (!stream.IsEof()) {
        std::string line = stream.ReadLine();
        if (line.empty() && stream.IsEof())
            break;
        lines.push_back(line);
    }
    return true;
}

// The uploaded font pictures by path and pixel format: fonts that name the
// same picture (a second name for a font, with metrics of its own) share it
// instead of uploading it again.
std::map<std::string, std::weak_ptr<Texture>>& UploadedFontPictures()
{
    static std::map<std::string, std::weak_ptr<Texture>> pictures;
    return pictures;
}

}  // namespace

int FontDescription::LoadPicture(const std::string& path, bool upload)
{
    const std::string key = path + '|' + std::to_string(pixelType) + (dithering ? "" : "-");
    std::shared_ptr<Texture> shared = upload ? UploadedFontPictures()[key].lock() : nullptr;
    if (shared && !shared->NeedsUpload()) {
        texture = shared;
        textureWidth = shared->surfaceWidth;
        textureHeight = shared->surfaceHeight;
        return shared->imageHeight;
    }
    TextureMaker plainMaker;
    TextureMaker& maker = pictureMaker ? *pictureMaker : plainMaker;
    std::shared_ptr<Texture> picture(maker.CreateTextureFromPath(path));
    picture->SetPixelType(pixelType);
    picture->SetDithering(dithering);
    if (upload) {
        maker.UploadTexture(picture.get());
        texture = picture;
        UploadedFontPictures()[key] = picture;
    } else {
        picture->ReadInfo(path);
    }
    textureWidth = picture->surfaceWidth;
    textureHeight = picture->surfaceHeight;
    return picture->imageHeight;
}

bool FontDescription::LoadTxt(const std::string& path, bool upload)
{
    int pictureHeight = LoadPicture(path, upload);
    std::vector<std::string> lines;
    if (!ReadLines(path + ".txt", lines))
        return false;
    ReadTxtMetrics(lines, pictureHeight, path);
    return true;
}

bool FontDescription::LoadFnt(const std::string& path, bool upload)
{
    int pictureHeight = LoadPicture(path, upload);
    std::vector<std::string> lines;
    if (!ReadLines(path + ".fnt", lines))
        return false;
    ReadFntMetrics(lines, pictureHeight, path);
    return true;
}

void DeclareFont(const std::string& name, const rapidxml::xml_node<>* element, TextureMaker& maker)
{
    if (Xml::HasAttribute(element, "aliasOf")) {
        AliasFont(name, Xml::ReadString(element, "aliasOf"));
        return;
    }
    FontDescription font(name);
    font.pictureMaker = &maker;
    font.pixelType = ReadPixelTypeText(Xml::ReadString(element, "pixelType"), font.dithering, "Font " + name);
    const std::string path = Xml::ReadStringOr(element, "path", "font/" + name);
    const bool upload = Xml::ReadBoolOr(element, "upload", true);
    if (Xml::ReadBoolOr(element, "cocosFont", false))
        font.LoadFnt(path, upload);
    else
        font.LoadTxt(path, upload);
    // Ints of description files are read as "%d".
    font.spacing = ClampFontMetric(Xml::ReadScannedIntOr(element, "track", 0));
    const int spaceSize = ClampFontMetric(Xml::ReadScannedIntOr(element, "spaceSize", -1));
    if (spaceSize > 0)
        font.spaceWidth = spaceSize;
    font.narrowSpaceFactor = Xml::ReadFloatOr(element, "spaceCoeff", 0.0f);
    font.scale = Xml::ReadFloatOr(element, "scale", 1.0f);
    RegisterFont(font);
}

}  // namespace Render
