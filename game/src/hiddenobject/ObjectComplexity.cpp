/*
 * Rates how hard each object of a level is to find and writes the ratings to an XML file. The
 * level's sprites become SceneObjects, each with a mask of its picture's opaque texels; one pass
 * over the screen then counts the pixels of each object that show, and Complexity turns that share
 * and the picture's size into a number. The steps build on each other: the masks must be filled
 * before the pixels are counted, and the whole count must be done before a rating is taken. The
 * order of the object list is the drawing order throughout.
 */
#include "hiddenobject/ObjectComplexity.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/Xml.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyLevelXml.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace {

// The weight of the object's look; what it should measure is not settled,
// and every object gets the lowest.
constexpr float kLookFactor = 0.6f;

const char* const kPassThroughTypes[] = {"ShowHint", "TermoHint", "PhotoHint", "Coin"};

using Element = rapidxml::xml_node<char>;

// One object of the scene with its picture's opaque texels (row 0 at the
// bottom, as the texture's hit test counts).
struct SceneObject {
    std::string name;
    // The left and bottom edges of the picture on the screen; y grows upward, as the mask's rows
    // do.
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool passThrough = false;
    std::vector<std::uint8_t> opaque;
    // Takes in the texels beyond the screen's edges too, while visible counts screen pixels only,
    // so an object partly off the screen has a smaller share showing.
    long opaqueCount = 0;
    long visible = 0;

    bool OpaqueAt(int px, int py) const
    {
        const int u = px - x, v = py - y;
        // The range is tested first, so a point outside the picture counts as not opaque and the
        // mask is not indexed with it.
        return u >= 0 && v >= 0 && u < width && v < height && opaque[std::size_t(v) * std::size_t(width) + std::size_t(u)];
    }
};

bool IsPassThrough(const std::string& type)
{
    return std::any_of(std::begin(kPassThroughTypes), std::end(kPassThroughTypes),
                       [&](const char* name) { return type == name; });
}

// Maps the declared texture ids to their pictures. An id declared twice keeps the later picture,
// and a level without the list gives an empty map, which leaves out all its sprites.
std::map<std::string, std::shared_ptr<Render::Texture>> LoadTextures(Element* root)
{
    std::map<std::string, std::shared_ptr<Render::Texture>> textures;
    Element* resources = FindTopLevel(root, "Resources");
    Element* list = resources ? resources->first_node("Textures2D") : nullptr;
    for (Element* texture = list ? list->first_node("texture2D") : nullptr; texture;
         texture = texture->next_sibling("texture2D"))
        textures[Xml::ReadString(texture, "id")] = Render::Texture::TextureFromPath(Xml::ReadString(texture, "path"), true, 1);
    return textures;
}

void TakePicture(SceneObject& object, Render::Texture& texture)
{
    const IRect picture = texture.GetImageRect();
    object.width = picture.width;
    object.height = picture.height;
    object.opaque.assign(std::size_t(picture.width) * std::size_t(picture.height), 0);
    for (int v = 0; v < picture.height; ++v) {
        for (int u = 0; u < picture.width; ++u) {
            // Each texel is tested once here, so that the count over the screen only looks up
            // bytes.
            if (!texture.IsPixelTransparent(u, v)) {
                object.opaque[std::size_t(v) * std::size_t(picture.width) + std::size_t(u)] = 1;
                ++object.opaqueCount;
            }
        }
    }
}

std::vector<SceneObject> ReadObjects(const std::string& levelPath, Element* root)
{
    std::map<std::string, std::shared_ptr<Render::Texture>> textures = LoadTextures(root);
    std::vector<SceneObject> objects;
    Element* items = FindTopLevel(root, "Items");
    for (Element* sprite = items ? items->first_node("Sprite") : nullptr; sprite; sprite = sprite->next_sibling("Sprite")) {
        const std::string name = Xml::ReadString(sprite, "id");
        const bool complete = Xml::HasAttribute(sprite, "id") && Xml::HasAttribute(sprite, "texture") &&
                              Xml::HasAttribute(sprite, "x") && Xml::HasAttribute(sprite, "y");
        auto texture = textures.find(Xml::ReadString(sprite, "texture"));
        if (!complete || texture == textures.end()) {
            Core::LogError("CalcObjectComplexes " + levelPath + ": the object \"" + name +
                           "\" lacks \"id\", \"texture\", \"x\" or \"y\", or its texture is not declared; left out");
            continue;
        }
        SceneObject object;
        object.name = name;
        object.x = Xml::ReadScannedIntOr(sprite, "x", 0);
        object.y = Xml::ReadScannedIntOr(sprite, "y", 0);
        Element* attributes = sprite->first_node("attributes");
        object.passThrough = attributes && IsPassThrough(Xml::ReadString(attributes, "type"));
        TakePicture(object, *texture->second);
        objects.push_back(std::move(object));
    }
    return objects;
}

// Each screen pixel goes to the objects that show there, from the last drawn
// down to the first that is not pass-through. Rows are visited with only
// the objects that reach them; the counts are those of a visit of every
// object at every pixel.
void CountVisiblePixels(std::vector<SceneObject>& objects)
{
    std::vector<SceneObject*> row;
    for (int py = 0; py < kISpyScreenHeight; ++py) {
        row.clear();
        // Backwards through the drawing order, so the topmost object comes first in the row.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            if (py >= object->y && py < object->y + object->height)
                row.push_back(&*object);
        for (int px = 0; px < kISpyScreenWidth && !row.empty(); ++px) {
            for (SceneObject* object : row) {
                if (!object->OpaqueAt(px, py))
                    continue;
                // With an opaque coin over a vase over a table, the coin and the vase each get the
                // pixel and the table does not: the coin lets the walk go on and the vase ends it.
                ++object->visible;
                if (!object->passThrough)
                    break;
            }
        }
    }
}

// The area is that of the picture's whole rectangle, transparent texels included. A 40 x 30
// picture (1200) gives 0.4, one of 100 x 100 (10000) still gives 1.0 and one of 101 x 100 gives
// 2.6.
float SizeFactor(long area)
{
    if (area < 1500)
        return 0.4f;
    if (area < 5000)
        return 0.7f;
    if (area <= 10000)
        return 1.0f;
    return 2.6f;
}

// A 100 x 100 picture with 4000 of its 8000 opaque texels showing gets 0.5 * 1.0 * 0.6 = 0.3. A
// 120 x 100 picture in full view comes to 1 * 2.6 * 0.6 = 1.56 and is cut to 1.
float Complexity(const SceneObject& object)
{
    // A fully transparent picture has no share to divide by and is treated as one that is wholly
    // covered.
    const float ratio = object.opaqueCount == 0 ? 0.0f : float(object.visible) / float(object.opaqueCount);
    const float complexity = ratio * SizeFactor(long(object.width) * long(object.height)) * kLookFactor;
    if (complexity > 1.0f)
        return 1.0f;
    // Below the least difficulty the file gives 0.1, not 0.01: hidden objects
    // count as fairly easy (what the level designers' files hold).
    return complexity < 0.01f ? 0.1f : complexity;
}

}  // namespace

std::string ComplexityFilePath(const std::string& levelPath)
{
    // The size is unsigned, so taking 4 from a shorter one would wrap round to a huge length.
    if (levelPath.size() < 4)
        return std::string();
    // "ISpy/Levels/attic.xml" becomes "ISpy/Levels/attic_complex.xml", and its part from the last
    // slash on gives "ISpy/Levels/complex/attic_complex.xml".
    const std::string named = levelPath.substr(0, levelPath.size() - 4) + "_complex.xml";
    const std::size_t slash = named.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return "ISpy/Levels/complex" + named.substr(slash);
}

void CalcObjectComplexes(const std::string& levelPath)
{
    Core::htmlLog.WriteTitledColored("CalcObjectComplexes ", "BLUE", "file: " + levelPath);
    const std::string outputPath = ComplexityFilePath(levelPath);
    if (outputPath.empty()) {
        Core::LogError("CalcObjectComplexes: the level path \"" + levelPath + "\" has no '/'; no difficulty file");
        return;
    }
    std::shared_ptr<XmlFile> level = XmlFile::Open(levelPath);
    if (!level)
        return;
    std::vector<SceneObject> objects = ReadObjects(levelPath, level->GetRoot());
    CountVisiblePixels(objects);

    Xml::TiXmlDocument document;
    // Linking hands the element to its parent, which deletes it with the document; the sprites
    // below are owned the same way.
    auto* root = new Xml::TiXmlElement("root");
    document.LinkEndChild(root);
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        auto* sprite = new Xml::TiXmlElement("Sprite");
        sprite->SetAttribute("complex", FloatToString(Complexity(*object)));
        sprite->SetAttribute("name", object->name);
        root->LinkEndChild(sprite);
    }
    std::error_code error;
    // The error is not looked at, since a folder that could not be made shows up as a failed save.
    std::filesystem::create_directories(std::filesystem::path(outputPath).parent_path(), error);
    if (!Core::SaveXmlDocument(document, outputPath))
        Core::LogError("CalcObjectComplexes: " + outputPath + " could not be written");
}
