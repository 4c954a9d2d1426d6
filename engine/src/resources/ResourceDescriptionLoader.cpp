/*
 * Reads one XML description file and declares its resources with the manager. Load parses the
 * whole file first, then hands each section to the loader for its name; attributes of a section
 * serve as defaults for its elements. Textures, animations and shaders are made by the resource
 * factory, declared in a table under their id and group, and uploaded where the file or the state
 * of the group asks for it. Sections are read in file order, so sheets must come before the
 * textures cut from them.
 */
#include "resources/ResourceDescriptionLoader.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceFactory.h"
#include "resources/ResourceManager.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "MM/Manager.h"
#include "render/anim/Animation.h"
#include "render/anim/Atlas.h"
#include "render/anim/StreamingAnimation.h"
#include "render/CubeTexture.h"
#include "render/PartialTexture.h"
#include "render/text/FontDescription.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"

#include <algorithm>
#include <memory>

namespace Core {

namespace {

using Element = rapidxml::xml_node<>;

constexpr const char* kCommonGroup = ResourceManager::kCommonGroup;

struct NamedValue {
    const char* name;
    int value;
};

// The sound manager's sample modes and volume modes (0 is none for both).
constexpr NamedValue kSoundModes[] = {{"stream", 1}, {"cache", 2}, {"stream+cache", 3}};
constexpr NamedValue kVolumeModes[] = {{"sound", 1}, {"music", 2}, {"ambience", 3}};

// Integers of description files are scanned as "%d".
// The value of the named attribute's text; an unknown text is logged with the
// valid names and gives the fallback, as an absent attribute does.
template <std::size_t Count>
int ReadNamed(const Element* element, const char* name, const NamedValue (&names)[Count], int fallback,
              const std::string& fileName)
{
    // An absent attribute is silent and an unknown text is logged, but both give the fallback.
    // With a fallback of 2, "stream" gives 1 and "loud" gives 2 with a message.
    if (!Xml::HasAttribute(element, name))
        return fallback;
    std::string text = Xml::ReadString(element, name);
    auto found = std::find_if(std::begin(names), std::end(names),
                              [&text](const NamedValue& named) { return text == named.name; });
    if (found != std::end(names))
        return found->value;
    std::string valid;
    for (const NamedValue& named : names)
        valid += (valid.empty() ? "" : ", ") + std::string(named.name);
    LogError(fileName + ": unknown " + name + " \"" + text + "\" (valid: " + valid + ")");
    return fallback;
}

std::string ElementName(const Element* element)
{
    // rapidxml gives a name as pointer and length; using the length works whether or not the
    // parser wrote a terminator.
    return std::string(element->name(), element->name_size());
}

int LineAt(const std::string& text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

}  // namespace

ResourceDescriptionLoader::ResourceDescriptionLoader(ResourceManager& resourceManager, const std::string& name)
    : manager(resourceManager), fileName(name)
{
}

namespace {

// The manager that reads a description file is the texture source of the
// animations and sheets it makes, for the time of the reading.
class ScopedTextureSource {
public:
    // The previous source is saved before the new one is set and comes back on each way out of the
    // reading. A file loaded from within another one's load screen step therefore hands the source
    // back to the outer reading.
    explicit ScopedTextureSource(Render::TextureSource& source) : previous(Render::GetTextureSource())
    {
        Render::SetTextureSource(&source);
    }
    ~ScopedTextureSource() { Render::SetTextureSource(previous); }
    ScopedTextureSource(const ScopedTextureSource&) = delete;
    ScopedTextureSource& operator=(const ScopedTextureSource&) = delete;

private:
    Render::TextureSource* previous;
};

}  // namespace

void ResourceDescriptionLoader::Load()
{
    ScopedTextureSource source(manager);
    std::unique_ptr<char[]> text = ReadFileToMemory(fileName, nullptr, 1);
    if (!text) {
        LogError("Can't read resource file " + fileName);
        return;
    }
    std::string original = text.get();  // the parser writes into the text
    // Nodes point into the text instead of copying it, so the text must outlive the document. It
    // is declared earlier and thus destroyed later.
    rapidxml::xml_document<> document;
    try {
        ParseXmlInPlace(document, text.get(), fileName);
    } catch (const rapidxml::parse_error& error) {
        // The position is measured in the parsed buffer, but lines are counted in the copy, where
        // the parser has overwritten nothing.
        std::size_t offset = static_cast<std::size_t>(error.where<char>() - text.get());
        LogError(fileName + " (line " + std::to_string(LineAt(original, offset)) + "): " + error.what() +
                 "; nothing of the file is declared");
        return;
    }
    for (Element* resources = document.first_node("Resources"); resources;
         resources = resources->next_sibling("Resources")) {
        for (Element* section = resources->first_node(); section; section = section->next_sibling()) {
            // Comments and other nodes between the sections are passed over, so that they are not
            // reported as unknown resources.
            if (section->type() == rapidxml::node_element)
                LoadSection(section);
        }
    }
}

void ResourceDescriptionLoader::LoadSection(Element* section)
{
    using Loader = void (ResourceDescriptionLoader::*)(Element*);
    // A new kind of section needs a line here and a loader. Names must match exactly; an unknown
    // section is logged and the rest of the file is still read.
    static const std::pair<const char*, Loader> loaders[] = {
        {"Fonts", &ResourceDescriptionLoader::LoadFonts},
        {"Sheets", &ResourceDescriptionLoader::LoadSheets},
        {"Textures", &ResourceDescriptionLoader::LoadTextures},
        {"Textures2D", &ResourceDescriptionLoader::LoadTextures2D},
        {"Textures3D", &ResourceDescriptionLoader::LoadTextures3D},
        {"TexturesCube", &ResourceDescriptionLoader::LoadTexturesCube},
        {"Animations", &ResourceDescriptionLoader::LoadAnimations},
        {"StreamingAnimations", &ResourceDescriptionLoader::LoadStreamingAnimations},
        {"ModelAnimations", &ResourceDescriptionLoader::LoadModelAnimations},
        {"Shaders", &ResourceDescriptionLoader::LoadShaders},
        {"Sounds", &ResourceDescriptionLoader::LoadSounds},
    };
    std::string name = ElementName(section);
    for (const auto& [sectionName, load] : loaders) {
        if (name == sectionName) {
            (this->*load)(section);
            return;
        }
    }
    LogWrite("Unknown resource: " + name);
}

// The loader's lock is held for one element at a time and released before
// the load screen's step, which dispatches window messages: a key script run
// from there may load resources itself.
void ResourceDescriptionLoader::LoadFonts(Element* section)
{
    for (Element* font = section->first_node("font"); font; font = font->next_sibling("font")) {
        {
            std::lock_guard<std::mutex> lock(manager.loaderLock);
            std::string name;
            if (ReadRequired(font, "name", name))
                Render::DeclareFont(name, font, GetResourceFactory());
        }
        // Also called for a font skipped for want of a name: the steps follow the elements of the
        // file, not the fonts made.
        ReportLoaded();
    }
}

void ResourceDescriptionLoader::LoadSheets(Element* section)
{
    std::string sectionGroup = Xml::ReadStringOr(section, "group", kCommonGroup);
    for (Element* sheet = section->first_node("sheet"); sheet; sheet = sheet->next_sibling("sheet")) {
        std::string group = Xml::ReadStringOr(sheet, "group", sectionGroup);
        // Filed under the sheet's own group, or else the section's, and appended so that the
        // sheets of a group stay in file order. TextureFromSheet searches by the same group. A
        // sheet that gives no atlas is not stored but still counts as a step.
        if (std::unique_ptr<Render::Atlas> atlas = Render::AtlasFromElement(sheet, sectionGroup, manager))
            manager.sheets[group].push_back(std::move(atlas));
        ReportLoaded();
    }
}

void ResourceDescriptionLoader::LoadTextures(Element* section)
{
    LoadTextureSection(section, "texture");
}

void ResourceDescriptionLoader::LoadTextures2D(Element* section)
{
    LoadTextureSection(section, "texture2D");
}

// Serves both "Textures" and "Textures2D". The element name matters again in TextureFromSheet,
// which sets up hit testing for "texture2D" alone.
void ResourceDescriptionLoader::LoadTextureSection(Element* section, const char* elementName)
{
    std::string group = Xml::ReadStringOr(section, "group", kCommonGroup);
    bool upload = Xml::ReadBoolOr(section, "upload", true);
    std::string basePath = Xml::ReadString(section, "basePath");
    for (Element* element = section->first_node(elementName); element;
         element = element->next_sibling(elementName)) {
        // Declared outside the locked block so that the result outlives the lock and the step is
        // reported after its release.
        bool counted = false;
        {
            std::lock_guard<std::mutex> lock(manager.loaderLock);
            counted = LoadTexture(element, group, upload, basePath);
        }
        if (counted)
            ReportLoaded();
    }
}

// Returns whether the element counts as a loading step: false for an alias, which makes no
// resource, and true otherwise, even when the element was skipped.
bool ResourceDescriptionLoader::LoadTexture(Element* element, const std::string& sectionGroup, bool sectionUpload,
                                            const std::string& basePath)
{
    std::string id;
    if (!ReadRequired(element, "id", id))
        return true;
    // Ids, aliases and alias targets all go through WithoutHash, so they are stored in one form
    // and can be compared.
    id = ResourceManager::WithoutHash(id);
    if (Xml::HasAttribute(element, "aliasOf")) {
        manager.textureAliases.emplace(id, ResourceManager::WithoutHash(Xml::ReadString(element, "aliasOf")));
        return false;
    }
    // Must come before the factory call: it also writes the joined path back into the element, and
    // the element is all that the factory is given.
    std::string path = JoinBasePath(element, basePath);
    std::string group = Xml::ReadStringOr(element, "group", sectionGroup);
    bool upload = Xml::ReadBoolOr(element, "upload", sectionUpload);
    // A sheet's piece takes precedence; the factory is asked just when no sheet of the group holds
    // the path.
    Render::Texture* texture = TextureFromSheet(element, path, group);
    if (!texture)
        texture = GetResourceFactory().CreateTexture(element);
    if (texture) {
        texture->name = id;
        texture->group = group;
        // The kept-up setting is written just for a texture the table took, so repeating an id
        // leaves the setting of the first declaration as it was.
        auto [entry, taken] = manager.textures.Declare(id, group, path, texture);
        if (!taken)
            delete texture;  // the first declaration of the id stays
        else
            entry->keptUp = upload;
        // A group counted as uploaded keeps its count and takes the new
        // texture up at once: the layers that counted it still show it.
        if (upload || manager.textures.GetCount(group) > 0)
            manager.textures.Upload(*entry);
    } else if (!Xml::HasAttribute(element, "path")) {
        // JoinBasePath adds no attribute where there was none, so this test still sees the element
        // as the file has it.
        LogSkipped(element, "has no \"path\"");
    }
    return true;
}

// The piece of the first sheet of the group (from earlier "Sheets" sections)
// that holds the path without extension; a "texture2D" piece gets its hit-test
// map from "alphaLimit".
Render::Texture* ResourceDescriptionLoader::TextureFromSheet(const Element* element, const std::string& path,
                                                            const std::string& group)
{
    if (path.empty())
        return nullptr;
    // The extension is dropped before the search: "ui/button.png" is looked for as "ui/button".
    // The piece then takes the path with its extension.
    Render::PartialTexture* piece = manager.FindSheetTexture(NormalizePath(RemoveExtension(path)), group);
    if (!piece)
        return nullptr;
    piece->path = path;
    if (ElementName(element) == "texture2D") {
        // The presence of "alphaLimit" switches the map on. Without it there is no map and the
        // limit is 1; with "alphaLimit" 128 there is a map with the limit 128. A plain "texture"
        // leaves both fields alone.
        piece->hasAlphaMap = Xml::HasAttribute(element, "alphaLimit");
        piece->alphaLimit = piece->hasAlphaMap ? Xml::ReadScannedIntOr(element, "alphaLimit", 1) : 1;
    }
    return piece;
}

void ResourceDescriptionLoader::LoadTextures3D(Element* section)
{
    LoadFileTextures(section, "texture3D", manager.volumeTextures, &ResourceFactory::CreateVolumeTexture);
}

void ResourceDescriptionLoader::LoadTexturesCube(Element* section)
{
    LoadFileTextures(section, "textureCube", manager.cubeTextures, &ResourceFactory::CreateCubeTexture);
}

// Shared by volume and cube textures, which differ in element name, table and factory method.
// Unlike LoadTexture it needs a "path", knows no aliases or sheets, and declares the id as
// written.
template <class Resource>
void ResourceDescriptionLoader::LoadFileTextures(Element* section, const char* elementName,
                                                 ResourceTable<Resource>& table, Create<Resource> create)
{
    std::string sectionGroup = Xml::ReadStringOr(section, "group", kCommonGroup);
    bool sectionUpload = Xml::ReadBoolOr(section, "upload", true);
    std::string basePath = Xml::ReadString(section, "basePath");
    for (Element* element = section->first_node(elementName); element; element = element->next_sibling(elementName)) {
        // A lock that can be released early: it covers one element and must be gone before
        // ReportLoaded, while the next round takes it anew.
        std::unique_lock<std::mutex> lock(manager.loaderLock);
        std::string id;
        std::string path;
        // The test stops at the first missing attribute, so an element lacking both is logged
        // once, for "id". The value read into path serves the check alone; the joined path is what
        // gets declared.
        if (ReadRequired(element, "id", id) && ReadRequired(element, "path", path)) {
            std::string fullPath = JoinBasePath(element, basePath);
            std::string group = Xml::ReadStringOr(element, "group", sectionGroup);
            bool upload = Xml::ReadBoolOr(element, "upload", sectionUpload);
            if (Resource* texture = (GetResourceFactory().*create)(element)) {
                texture->name = id;
                texture->group = group;
                auto [entry, taken] = table.Declare(id, group, fullPath, texture);
                if (!taken)
                    delete texture;  // the first declaration of the id stays
                // With upload="false" the texture still goes up when its group is already counted
                // as uploaded.
                if (upload || table.GetCount(group) > 0)
                    table.Upload(*entry);
            }
        }
        lock.unlock();
        ReportLoaded();
    }
}

void ResourceDescriptionLoader::LoadAnimations(Element* section)
{
    LoadAnimationSection(section, manager.animations, &ResourceFactory::CreateAnimation, false, false);
}

void ResourceDescriptionLoader::LoadStreamingAnimations(Element* section)
{
    LoadAnimationSection(section, manager.streamingAnimations, &ResourceFactory::CreateStreamingAnimation, true,
                         true);
}

void ResourceDescriptionLoader::LoadModelAnimations(Element* section)
{
    LoadAnimationSection(section, manager.modelAnimations, &ResourceFactory::CreateModelAnimation, true, false);
}

// The two flags carry the differences between the kinds: plain animations are never uploaded here,
// streaming ones are uploadable and declared with their path, and model animations are uploadable
// but declared with "None" as their path.
template <class Resource>
void ResourceDescriptionLoader::LoadAnimationSection(Element* section, ResourceTable<Resource>& table,
                                                     Create<Resource> create, bool uploadable, bool declarePath)
{
    std::string sectionGroup = Xml::ReadStringOr(section, "group", kCommonGroup);
    for (Element* element = section->first_node("animation"); element; element = element->next_sibling("animation")) {
        std::string id;
        if (ReadRequired(element, "id", id)) {
            std::string group = Xml::ReadStringOr(element, "group", sectionGroup);
            if (Resource* animation = (GetResourceFactory().*create)(element)) {
                std::string path = declarePath ? Xml::ReadString(element, "path") : "None";
                auto [entry, taken] = table.Declare(id, group, path, animation);
                if (!taken)
                    delete animation;  // the first declaration of the id stays
                if (uploadable)
                    UploadIfGroupLoaded(table, *entry, group);
            }
        }
        ReportLoaded();
    }
}

// Decides for kinds that have no "upload" attribute. An animation in a group with count 0 is just
// declared, one in a group with count 1 goes up at once, and one in the common group goes up
// whatever its count.
template <class Resource>
void ResourceDescriptionLoader::UploadIfGroupLoaded(ResourceTable<Resource>& table,
                                                    typename ResourceTable<Resource>::Entry& entry,
                                                    const std::string& group)
{
    if (table.GetCount(group) > 0 || group == kCommonGroup)
        table.Upload(entry);
}

void ResourceDescriptionLoader::LoadShaders(Element* section)
{
    // Without support for both shader kinds the whole section is left out: nothing is declared and
    // no loading steps are reported.
    if (!Render::device->SupportsPixelShader(0, 0) || !Render::device->SupportsVertexShader(0, 0))
        return;
    std::string sectionGroup = Xml::ReadStringOr(section, "group", kCommonGroup);
    for (Element* element = section->first_node(); element; element = element->next_sibling()) {
        // Shader elements may have any name, so the loop walks all nodes and must sort out those
        // that are not elements.
        if (element->type() != rapidxml::node_element)
            continue;
        std::string id;
        std::string source;
        // The string is just a place for the values, and "ps" overwrites "vs" in it: the calls
        // check that both attributes are there, and the factory reads them from the element.
        if (ReadRequired(element, "id", id) && ReadRequired(element, "vs", source) &&
            ReadRequired(element, "ps", source)) {
            std::string group = Xml::ReadStringOr(element, "group", sectionGroup);
            if (Render::ShaderProgram* program = GetResourceFactory().CreateShader(element)) {
                auto [entry, taken] = manager.shaders.Declare(id, group, "None", program);
                if (!taken)
                    delete program;  // the first declaration of the id stays
                UploadIfGroupLoaded(manager.shaders, *entry, group);
            }
        }
        ReportLoaded();
    }
}

void ResourceDescriptionLoader::LoadSounds(Element* section)
{
    // Sounds without a group belong to the empty group, not to "Common".
    int sectionMode = ReadNamed(section, "mode", kSoundModes, 0, fileName);
    std::string sectionGroup = Xml::ReadString(section, "group");
    for (Element* sample = section->first_node("sample"); sample; sample = sample->next_sibling("sample")) {
        // A sample's own attribute goes before the section's. In a section with the mode "cache",
        // a sample without a mode gets 2 and one with "stream" gets 1. The volume mode has no
        // section default and falls back to 0.
        manager.sounds.AddSampleDescription(
            Xml::ReadString(sample, "id"), Xml::ReadString(sample, "path"),
            ReadNamed(sample, "mode", kSoundModes, sectionMode, fileName), Xml::ReadScannedIntOr(sample, "mix", 2),
            Xml::ReadFloatOr(sample, "volumeFactor", 1.0f), Xml::ReadStringOr(sample, "group", sectionGroup),
            ReadNamed(sample, "volumeMode", kVolumeModes, 0, fileName), Xml::ReadFloatOr(sample, "pan", 0.0f),
            Xml::ReadBoolOr(sample, "pausable", true));
        ReportLoaded();
    }
}

// Checks presence, not content: an empty attribute passes. When the attribute is missing the value
// is left untouched, so callers must test the result before using it.
bool ResourceDescriptionLoader::ReadRequired(const Element* element, const char* name, std::string& value)
{
    if (!Xml::HasAttribute(element, name)) {
        LogSkipped(element, std::string("has no \"") + name + "\"");
        return false;
    }
    value = Xml::ReadString(element, name);
    return true;
}

void ResourceDescriptionLoader::LogSkipped(const Element* element, const std::string& reason)
{
    // The id is added when there is one, giving for instance: texture "logo" has no "path",
    // skipped. The file name goes in front.
    std::string described = ElementName(element);
    if (Xml::HasAttribute(element, "id"))
        described += " \"" + Xml::ReadString(element, "id") + "\"";
    LogError(fileName + ": " + described + " " + reason + ", skipped");
}

std::string ResourceDescriptionLoader::JoinBasePath(Element* element, const std::string& basePath)
{
    rapidxml::xml_attribute<>* path = element->first_attribute("path");
    if (!path)
        return basePath;
    // Plain joining with no separator added: "img/" and "a.png" give "img/a.png", but "img" and
    // "a.png" give "imga.png".
    std::string fullPath = basePath + std::string(path->value(), path->value_size());
    // The attribute keeps just a pointer, so the joined text is allocated from the document and
    // lives as long as it does. The extra byte copies the terminator, which the length leaves out.
    // Call this once per element, as a second call would put the base path in front again.
    if (!basePath.empty())
        path->value(element->document()->allocate_string(fullPath.c_str(), fullPath.size() + 1), fullPath.size());
    return fullPath;
}

// Call it with the loader's lock released. std::mutex is not recursive, so a load started on the
// same thread from within the step could not take the lock again.
void ResourceDescriptionLoader::ReportLoaded()
{
    ResourceManager::ReportResourceLoaded();
}

}  // namespace Core
