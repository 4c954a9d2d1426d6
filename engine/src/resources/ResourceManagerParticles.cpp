// Textures of particle systems, shared between groups and counted by users.
#include "resources/ResourceManager.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "render/anim/Atlas.h"
#include "render/PartialTexture.h"
#include "render/Texture.h"

namespace Core {

// Finds the sheet that holds the piece for the group, and returns null when there is none. The
// cache key pairs the sheet with the piece name, so equal names in two sheets give two textures.
std::shared_ptr<Render::Texture> ResourceManager::SheetPiece(const std::string& pieceName, const std::string& group)
{
    Render::Atlas* sheet = FindSheet(pieceName, group);
    if (!sheet)
        return nullptr;
    // Looking up a new key adds an empty slot, which the reference lets the next lines fill in
    // place.
    std::shared_ptr<Render::Texture>& piece = particlePieces[{sheet, pieceName}];
    if (!piece)
        piece.reset(sheet->CreateTexture(pieceName));
    return piece;
}

// A piece of a sheet is made once per sheet and name and handed out again.
Render::Texture* ResourceManager::GetParticleTexture(const std::string& name, const std::string& group, bool filter)
{
    std::shared_ptr<Render::Texture> texture;
    // With kNoLoadGroup the loaded textures and the sheets are skipped, so the name can only
    // resolve to a recorded particle texture or a new one.
    if (group != kNoLoadGroup) {
        auto loaded = loadedTextures.find(name);
        if (loaded != loadedTextures.end())
            texture = loaded->second;
        // Sheet pieces are looked up without extension, while the loaded and particle textures use
        // the name as passed. The group's own sheets come before the common ones.
        const std::string pieceName = Core::NormalizePath(Core::RemoveExtension(name));
        if (!texture)
            texture = SheetPiece(pieceName, group);
        if (!texture)
            texture = SheetPiece(pieceName, kCommonGroup);
    }
    if (!texture) {
        if (ParticleTextureTable::Entry* known = particleTextures.Find(name)) {
            texture = known->texture;
        } else {
            // Only the size is read now; the pixels come with the first user.
            texture = std::make_shared<Render::Texture>();
            texture->path = name;
            texture->name = name;
            texture->group = group;
            texture->ReadInfo(name);
        }
    }
    // The texture may be shared, so the filter then applies to its other holders too; passing
    // false leaves a filter set earlier in place.
    if (filter)
        texture->SetFilter(1);
    ParticleTextureTable::Entry& entry = particleTextures.Record(name, group, texture);
    // The common group counts as a user from here on; other groups are added by AddGroupUser when
    // they are uploaded.
    if (group == kCommonGroup)
        particleTextures.AddUser(entry, group);
    return texture.get();
}

void ResourceManager::UploadParticleTexture(const std::string& name)
{
    ParticleTextureTable::Entry* entry = particleTextures.Find(name);
    if (!entry) {
        LogError("Try to upload: " + name);
        return;
    }
    if (!entry->uploaded)
        particleTextures.Upload(*entry);
}

// Does nothing while a user remains, so a group that still needs the texture keeps it.
void ResourceManager::ReleaseParticleTexture(const std::string& name)
{
    ParticleTextureTable::Entry* entry = particleTextures.Find(name);
    if (!entry) {
        LogError("Try to release: " + name);
        return;
    }
    if (entry->users.empty() && entry->uploaded)
        particleTextures.Release(*entry);
}

}  // namespace Core
