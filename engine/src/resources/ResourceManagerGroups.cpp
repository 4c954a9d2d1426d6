// Group and single-resource uploads and releases, with their two counting
// schemes (see ResourceManager.h).
#include "resources/ResourceManager.h"

#include "core/Log.h"
#include "MM/Manager.h"
#include "render/image/ImageData.h"

namespace Core {

namespace {

// The automatic operations' count: a count above 0 is raised and nothing is
// to be uploaded; otherwise the count becomes 1 and the group's entries are
// to be uploaded (true).
template <class Resource>
bool CountUpload(ResourceTable<Resource>& table, const std::string& group)
{
    int count = table.GetCount(group);
    table.SetCount(group, count > 0 ? count + 1 : 1);
    return count <= 0;
}

// A count above 1 is lowered and nothing is to be released; otherwise the
// count becomes 0 and the group's entries are to be released (true).
template <class Resource>
bool CountRelease(ResourceTable<Resource>& table, const std::string& group)
{
    int count = table.GetCount(group);
    table.SetCount(group, count > 1 ? count - 1 : 0);
    return count <= 1;
}

template <class Resource>
void UploadCounted(ResourceTable<Resource>& table, const std::string& group)
{
    if (CountUpload(table, group))
        table.UploadGroup(group);
}

template <class Resource>
void ReleaseCounted(ResourceTable<Resource>& table, const std::string& group)
{
    if (CountRelease(table, group))
        table.ReleaseGroup(group);
}

}  // namespace

template <class Action>
void ResourceManager::ForEachUploadedTable(Action action)
{
    action(textures);
    action(volumeTextures);
    action(cubeTextures);
    action(streamingAnimations);
    action(modelAnimations);
    action(shaders);
}

void ResourceManager::UploadGroup(const std::string& group)
{
    std::lock_guard<std::mutex> lock(loaderLock);
    PauseClock();
    GetResourceFactory().BeginGroup(group);
    particleTextures.AddGroupUser(group);
    ForEachUploadedTable([&group](auto& table) { table.UploadGroup(group); });
    Render::ReturnPictureBufferPages();
    sounds.UploadGroup(group);
    // A count kept above 0 by the automatic operations stays as it is.
    ForEachUploadedTable([&group](auto& table) {
        if (table.GetCount(group) <= 0)
            table.SetCount(group, 1);
    });
    GetResourceFactory().EndGroup();
    ResumeClock();
    LogWrite("Upload group: " + group);
}

bool ResourceManager::DeclaresGroup(const std::string& group)
{
    bool declared = sheets.count(group) > 0 || animations.HasGroup(group);
    ForEachUploadedTable([&group, &declared](auto& table) { declared = declared || table.HasGroup(group); });
    return declared;
}

void ResourceManager::ReleaseGroup(const std::string& group)
{
    // Releases whatever the automatic operations still count as in use.
    PauseClock();
    auto release = [&group](auto& table) {
        table.ReleaseGroup(group);
        table.SetCount(group, 0);
    };
    // The particle textures lose the group between the textures' release and
    // the reset of their count.
    textures.ReleaseGroup(group);
    particleTextures.RemoveGroupUser(group);
    textures.SetCount(group, 0);
    release(volumeTextures);
    release(cubeTextures);
    release(streamingAnimations);
    release(modelAnimations);
    release(shaders);
    sounds.ReleaseGroup(group);
    ResumeClock();
    LogWrite("Release group: " + group);
}

std::int64_t ResourceManager::AutomaticUploadGroup(const std::string& group)
{
    PauseClock();
    GetResourceFactory().BeginGroup(group);
    UploadCounted(streamingAnimations, group);
    UploadCounted(modelAnimations, group);
    UploadCounted(shaders, group);
    UploadCounted(volumeTextures, group);
    UploadCounted(cubeTextures, group);
    particleTextures.AddGroupUser(group);
    // Sounds follow the textures' count.
    if (CountUpload(textures, group)) {
        LogWrite("Automatic upload group: " + group);
        textures.UploadGroup(group);
        Render::ReturnPictureBufferPages();
        sounds.UploadGroup(group);
    }
    GetResourceFactory().EndGroup();
    return ResumeClock();
}

std::int64_t ResourceManager::AutomaticReleaseGroup(const std::string& group)
{
    PauseClock();
    ReleaseCounted(streamingAnimations, group);
    ReleaseCounted(modelAnimations, group);
    ReleaseCounted(shaders, group);
    ReleaseCounted(volumeTextures, group);
    ReleaseCounted(cubeTextures, group);
    particleTextures.RemoveGroupUser(group);
    if (CountRelease(textures, group)) {
        LogWrite("Automatic release group: " + group);
        textures.ReleaseGroup(group);
        sounds.ReleaseGroup(group);
    }
    return ResumeClock();
}

std::int64_t ResourceManager::UploadResource(const std::string& id)
{
    std::lock_guard<std::mutex> lock(loaderLock);
    PauseClock();
    ForEachUploadedTable([&id](auto& table) {
        if (auto* entry = table.Find(id))
            table.Upload(*entry);
    });
    return ResumeClock();
}

std::int64_t ResourceManager::ReleaseResource(const std::string& id)
{
    PauseClock();
    ForEachUploadedTable([&id](auto& table) {
        if (auto* entry = table.Find(id))
            table.Release(*entry);
    });
    return ResumeClock();
}

}  // namespace Core
