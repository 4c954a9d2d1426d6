#pragma once

#include "resources/ResourceFactory.h"
#include "resources/ResourceTable.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Core {

class ResourceManager;

// Reads one resource description file into the resource manager. Every child
// of every top-level "Resources" element is a section, read by the loader of
// its name; each element of a section declares one resource. A file that
// does not parse, and an element without an attribute it needs, are logged
// with the file name and declare nothing; the rest is read.
class ResourceDescriptionLoader {
public:
    ResourceDescriptionLoader(ResourceManager& manager, const std::string& fileName);

    void Load();

private:
    using Element = rapidxml::xml_node<>;
    template <class Resource>
    using Create = Resource* (ResourceFactory::*)(const Element*);

    void LoadSection(Element* section);
    void LoadFonts(Element* section);
    void LoadSheets(Element* section);
    void LoadTextures(Element* section);
    void LoadTextures2D(Element* section);
    void LoadTextures3D(Element* section);
    void LoadTexturesCube(Element* section);
    void LoadAnimations(Element* section);
    void LoadStreamingAnimations(Element* section);
    void LoadModelAnimations(Element* section);
    void LoadShaders(Element* section);
    void LoadSounds(Element* section);

    // "Textures" and "Textures2D" differ only in their element's name.
    void LoadTextureSection(Element* section, const char* elementName);
    // Under the loader's lock; true when the element counts as a loaded
    // resource (an alias does not).
    bool LoadTexture(Element* element, const std::string& sectionGroup, bool sectionUpload,
                     const std::string& basePath);
    Render::Texture* TextureFromSheet(const Element* element, const std::string& path, const std::string& group);
    // "Textures3D" and "TexturesCube".
    template <class Resource>
    void LoadFileTextures(Element* section, const char* elementName, ResourceTable<Resource>& table,
                          Create<Resource> create);
    // The animation sections; uploadable kinds are uploaded at once when
    // their group is counted as uploaded or is "Common".
    template <class Resource>
    void LoadAnimationSection(Element* section, ResourceTable<Resource>& table, Create<Resource> create,
                              bool uploadable, bool declarePath);
    template <class Resource>
    void UploadIfGroupLoaded(ResourceTable<Resource>& table, typename ResourceTable<Resource>::Entry& entry,
                             const std::string& group);

    // The element's attribute; when it is missing, logs the element as
    // skipped and answers false.
    bool ReadRequired(const Element* element, const char* name, std::string& value);
    void LogSkipped(const Element* element, const std::string& reason);
    // basePath followed by the element's "path", written back into the
    // element so that everything reading it later sees the full path.
    std::string JoinBasePath(Element* element, const std::string& basePath);
    void ReportLoaded();

    ResourceManager& manager;
    std::string fileName;
};

}  // namespace Core
