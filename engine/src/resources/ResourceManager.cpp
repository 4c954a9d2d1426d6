/*
 * Answers lookups of resources by id, makes textures on demand and sets up the one manager the
 * process uses. Description files and AddTexture fill the tables that lookups read: textures and
 * shaders come back as the stored object, animations as a fresh clone. A texture request that the
 * table cannot answer goes on through aliases, textures made earlier, the particle sheets and at
 * last a file. The application's clock and load-screen calls go through one static set of hooks
 * shared by all managers.
 */
#include "resources/ResourceManager.h"

#include "core/Log.h"
#include "resources/ParticleTextureAdapter.h"
#include "resources/ResourceDescriptionLoader.h"
#include "resources/TextureRef.h"
#include "core/time/Timer.h"
#include "MM/Manager.h"
#include "core/text/StringUtils.h"
#include "render/anim/Animation.h"
#include "render/anim/Atlas.h"
#include "render/anim/StreamingAnimation.h"
#include "render/CubeTexture.h"
#include "render/PartialTexture.h"
#include "resources/ModelAnimation.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"

#include <set>
#include <string_view>

namespace Core {

namespace {

ResourceManager& MakeProcessManager()
{
    auto* manager = new ResourceManager();
    Render::SetTextCatalog(manager);
    Render::SetTextureSource(manager);
    InstallParticleTextureSource(*manager);
    Render::SetResourceCatalog(manager);
    return *manager;
}

}  // namespace

// Set during static initialization, whose order between source files is not fixed, so static
// initializers elsewhere must not rely on this reference.
ResourceManager& resourceManager = MakeProcessManager();

namespace {

template <class Resource>
Resource* FindDeclared(ResourceTable<Resource>& table, const std::string& id)
{
    if (auto* entry = table.Find(id))
        return entry->resource;
    // Logged, not shown in a box: a missing picture must not stop the player.
    LogError("Resource not found. id=" + id);
    return nullptr;
}

// Plain and cube textures alike.
template <class Kind>
void ApplyFilter(Kind* texture, bool filter)
{
    // False leaves the filter as it is and does not turn it off. The texture is shared, so one
    // request with filter set changes it for every user.
    if (filter && texture)
        texture->SetFilter(1);
}

}  // namespace

// The tables get pointers to the factory's members; the release operations are virtual, so an
// installed factory's own versions run.
ResourceManager::ResourceManager(MM::Manager& soundManager)
    : textures(&ResourceFactory::UploadTexture, &ResourceFactory::ReleaseTexture),
      volumeTextures(&ResourceFactory::UploadVolumeTexture, &ResourceFactory::ReleaseVolumeTexture),
      cubeTextures(&ResourceFactory::UploadCubeTexture, &ResourceFactory::ReleaseCubeTexture),
      shaders(&ResourceFactory::UploadShader, &ResourceFactory::ReleaseShader),
      streamingAnimations(&ResourceFactory::UploadStreamingAnimation, &ResourceFactory::ReleaseStreamingAnimation),
      modelAnimations(&ResourceFactory::UploadModelAnimation, &ResourceFactory::ReleaseModelAnimation),
      sounds(soundManager)
{
}

ResourceManager::ResourceManager() : ResourceManager(MM::manager) {}

ResourceManager::~ResourceManager()
{
    textures.DeleteResources();
    volumeTextures.DeleteResources();
    cubeTextures.DeleteResources();
    animations.DeleteResources();
    streamingAnimations.DeleteResources();
    // Clears the registration only when it is this manager's own; a source installed by someone
    // else stays.
    if (Render::GetTextureSource() == this)
        Render::SetTextureSource(nullptr);
    shaders.DeleteResources();
    modelAnimations.DeleteResources();
}

// Strips one "#" only: "#a" gives "a", "##a" gives "#a", and an empty id stays empty.
std::string ResourceManager::WithoutHash(const std::string& id)
{
    return !id.empty() && id[0] == '#' ? id.substr(1) : id;
}

Render::Texture* ResourceManager::GetTexture(const std::string& requested, bool filter)
{
    // A declared id, or one made before, is found without copying it: parts
    // look their pictures up every frame.
    std::string_view plain(requested);
    if (!plain.empty() && plain.front() == '#')
        plain.remove_prefix(1);
    if (auto* entry = textures.Find(plain)) {
        ApplyFilter(entry->resource, filter);
        return entry->resource;
    }
    // An alias outranks a texture made earlier under the same name, so an aliased id skips this
    // shortcut and goes to the loop below.
    if (textureAliases.find(plain) == textureAliases.end()) {
        auto loaded = loadedTextures.find(plain);
        if (loaded != loadedTextures.end())
            return loaded->second.get();
    }
    // Aliases are followed to their end; a chain that comes back to an id
    // (data fault) stops there and goes on as if that id had no alias.
    std::string id = WithoutHash(requested);
    std::set<std::string> followed;
    for (;;) {
        if (auto* entry = textures.Find(id)) {
            ApplyFilter(entry->resource, filter);
            return entry->resource;
        }
        auto alias = textureAliases.find(id);
        if (alias == textureAliases.end())
            break;
        // With a aliased to b and b to a, a request for a visits a, then b, then a again; the
        // second insert of a fails, and a is then looked for among made textures, sheets and
        // files.
        if (!followed.insert(id).second) {
            LogError("Texture aliases run in a circle at " + id);
            break;
        }
        id = WithoutHash(alias->second);
    }
    auto loaded = loadedTextures.find(id);
    if (loaded != loadedTextures.end())
        return loaded->second.get();
    std::shared_ptr<Render::Texture> texture;
    // Pieces are named without extension: "smoke.png" is looked for as the piece "smoke".
    if (Render::Atlas* sheet = FindSheet(Core::RemoveExtension(id), kParticlesGroup))
        texture.reset(sheet->CreateTexture(Core::RemoveExtension(id)));
    else
        texture = Render::Texture::TextureFromPath(id, false, 1);
    texture->Upload(true);
    ApplyFilter(texture.get(), filter);
    // Kept under the id at the end of the alias chain, so a later request by alias walks the chain
    // again and finds this texture.
    loadedTextures.emplace(id, texture);
    return texture.get();
}

// Looks the id up once, in the process-wide manager, and keeps the pointer; while it is set, a
// changed id has no effect here.
Render::Texture* TextureRef::Get()
{
    if (!texture && !id.empty())
        texture = resourceManager.GetTexture(id);
    return texture;
}

// Follows no alias and loads nothing: an alias counts whether or not its target exists, and an id
// that GetTexture would have to load from a file gives false.
bool ResourceManager::HasTexture(const std::string& requested)
{
    std::string_view id(requested);
    if (!id.empty() && id.front() == '#')
        id.remove_prefix(1);
    if (textures.Find(id) || textureAliases.find(id) != textureAliases.end() ||
        loadedTextures.find(id) != loadedTextures.end())
        return true;
    return FindSheet(Core::RemoveExtension(std::string(id)), kParticlesGroup);
}

// When two sheets of a group hold the same piece, the one declared first wins.
Render::Atlas* ResourceManager::FindSheet(const std::string& pieceName, const std::string& group)
{
    auto found = sheets.find(group);
    if (found == sheets.end())
        return nullptr;
    for (const std::unique_ptr<Render::Atlas>& sheet : found->second)
        if (sheet->Contains(pieceName))
            return sheet.get();
    return nullptr;
}

Render::PartialTexture* ResourceManager::FindSheetTexture(const std::string& pieceName, const std::string& group)
{
    Render::Atlas* sheet = FindSheet(pieceName, group);
    return sheet ? sheet->CreateTexture(pieceName) : nullptr;
}

Render::Atlas* ResourceManager::GetTextureHolder(const std::string& key, const std::string& path,
                                                 const std::string& group, bool compress, int pixelType, bool dither)
{
    // The key alone decides: a later call with another path or other options gets the atlas
    // already kept. A slot left empty is tried again at the next request.
    std::unique_ptr<Render::Atlas>& holder = textureHolders[key];
    if (!holder)
        holder = Render::AtlasFromFiles(path + ".xml", path + ".png", group, compress, false, pixelType, dither, *this);
    return holder.get();
}

Render::TextureMaker& ResourceManager::GetTextureMaker()
{
    return GetResourceFactory();
}

Render::CubeTexture* ResourceManager::GetCubeTexture(const std::string& id, bool filter)
{
    Render::CubeTexture* texture = nullptr;
    if (auto* entry = cubeTextures.Find(id))
        texture = entry->resource;
    else if (!id.empty() && id[0] == '#')
        texture = FindDeclared(cubeTextures, id.substr(1));
    ApplyFilter(texture, filter);
    return texture;
}

std::shared_ptr<Render::Animation> ResourceManager::GetAnimation(const std::string& id)
{
    Render::Animation* prototype = FindDeclared(animations, id);
    return prototype ? std::shared_ptr<Render::Animation>(prototype->Clone()) : nullptr;
}

std::shared_ptr<Render::ModelAnimation> ResourceManager::GetModelAnimation(const std::string& id)
{
    Render::ModelAnimation* prototype = FindDeclared(modelAnimations, id);
    return prototype ? prototype->Clone() : nullptr;
}

std::shared_ptr<Render::StreamingAnimation> ResourceManager::GetStreamingAnimation(const std::string& id)
{
    Render::StreamingAnimation* prototype = FindDeclared(streamingAnimations, id);
    return prototype ? std::shared_ptr<Render::StreamingAnimation>(prototype->Clone()) : nullptr;
}

Render::ShaderProgram* ResourceManager::GetShader(const std::string& id)
{
    return FindDeclared(shaders, id);
}

bool ResourceManager::HasShader(const std::string& id)
{
    return shaders.Find(id) != nullptr;
}

void ResourceManager::AddTexture(const std::string& path, const std::string& id, const std::string& group,
                                 bool uploadNow, bool alphaMap)
{
    // Held to the end of the function, upload included. The mutex is not recursive, so nothing
    // called from here may come back to AddTexture or UploadGroup.
    std::lock_guard<std::mutex> lock(loaderLock);
    Render::Texture* texture = GetResourceFactory().CreateTextureFromPath(path);
    if (!texture)
        return;
    texture->name = id;
    texture->group = group;
    if (alphaMap) {
        texture->hasAlphaMap = true;
        texture->alphaLimit = 1;
    }
    auto [entry, taken] = textures.Declare(id, group, path, texture);
    if (!taken)
        delete texture;  // the first declaration of the id stays
    else
        entry->keptUp = uploadNow;
    // Works on the entry and not on texture, which is already deleted when the id was a duplicate.
    if (uploadNow || textures.GetCount(group) > 0)
        textures.Upload(*entry);
    YieldProcessor();
}

// Releases first, while the objects still exist, then deletes them. Pointers to declared textures
// that GetTexture gave out, also those kept in a TextureRef, are invalid afterwards;
// loadedTextures is not touched.
void ResourceManager::ReleaseAllTextures()
{
    textures.ReleaseAll();
    textures.DeleteResources();
}

// Takes no lock here, because the loader takes loaderLock itself and a second lock on the same
// thread would hang.
void ResourceManager::LoadResourceFile(const std::string& fileName)
{
    ResourceDescriptionLoader(*this, fileName).Load();
}

void ResourceManager::WriteParticleGroups()
{
    if (!particleTextures.WriteGroups("ParticleGroups.xml"))
        LogError("Can't write ParticleGroups.xml");
}

// A local static is built at the first call, so hooks can be set before this file's globals are
// initialized.
ResourceManager::ApplicationHooks& ResourceManager::Hooks()
{
    static ApplicationHooks hooks;
    return hooks;
}

// Replaces the whole set: a hook left unset in the argument also drops the one set earlier.
void ResourceManager::SetApplicationHooks(ApplicationHooks hooks)
{
    Hooks() = std::move(hooks);
}

void ResourceManager::PauseClock()
{
    if (Hooks().pauseClock)
        Hooks().pauseClock();
}

// Without a hook the pause counts as 0 ticks.
std::int64_t ResourceManager::ResumeClock()
{
    return Hooks().resumeClock ? Hooks().resumeClock() : 0;
}

void ResourceManager::ReportResourceLoaded()
{
    if (Hooks().resourceLoaded)
        Hooks().resourceLoaded();
}

}  // namespace Core
