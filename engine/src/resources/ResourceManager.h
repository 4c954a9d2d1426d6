#pragma once

#include "resources/ParticleTextureTable.h"
#include "resources/ResourceTable.h"

#include "render/ResourceCatalog.h"
#include "render/anim/TextureSource.h"
#include "render/text/TextCatalog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TText;
namespace MM {
class Manager;
}
namespace Render {
class Atlas;
class PartialTexture;
}  // namespace Render

namespace Core {

class ResourceDescriptionLoader;
struct TextSheetRow;

// The catalogue of the engine's loadable resources. Resource description
// files declare resources under an id and a group; the game uploads and
// releases them group by group and looks them up by id. Ids and group names
// are case-sensitive. A resource without a group belongs to "Common".
//
// Two counts govern a group. Each table keeps the group's upload count for
// its kind, which only the automatic operations count up and down
// (UploadGroup merely makes a count of 0 into 1, ReleaseGroup sets it to 0
// whatever it was). Particle textures instead count every group operation,
// automatic or not, as one more or one fewer user.
//
// Operations that upload or release pause the application's frame clock, so
// their time never reaches the game as one long frame. The loader lock (not
// recursive) is held by UploadGroup, UploadResource, AddTexture and the
// texture and font sections of description files; none of them calls
// another that takes it.
class ResourceManager : public Render::TextCatalog, public Render::TextureSource, public Render::ResourceCatalog {
public:
    // What the application lends every manager while it lives: its frame
    // clock, paused around uploads and releases, and its load screen, told of
    // every loaded description element. Unset hooks do nothing.
    struct ApplicationHooks {
        std::function<void()> pauseClock;
        std::function<std::int64_t()> resumeClock;  // the ticks of the pause
        std::function<void()> resourceLoaded;
    };
    static void SetApplicationHooks(ApplicationHooks hooks);
    // The application's step after each loaded resource (also run by the
    // layer loader after each layer it builds).
    static void ReportResourceLoaded();


    // The group of every resource whose description names none (sounds
    // excepted: theirs is the empty group).
    static constexpr const char* kCommonGroup = "Common";
    // The group of particle textures that are uploaded one by one, never with
    // a group, and never searched in texture sheets.
    static constexpr const char* kNoLoadGroup = "NoLoadGroup";
    // The group whose sheets serve textures requested by file name.
    static constexpr const char* kParticlesGroup = "Particles";

    // Drives the sounds of groups through the given sound manager.
    explicit ResourceManager(MM::Manager& soundManager);
    ResourceManager();  // the engine's sound manager
    // Deletes the textures, volume and cube textures it holds, without
    // releasing them, and the shader programs and model animations it holds.
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The declared texture of the id (one leading "#" ignored), else an
    // alias's target, else a texture made before from a file of that name,
    // else the piece of a "Particles" sheet named by the id without its
    // extension, else a new texture loaded and uploaded from the file the id
    // names; those made here are kept for the rest of the run (belonging to
    // no group). With filter the texture gets bilinear filtering, unless it
    // was made before.
    Render::Texture* GetTexture(const std::string& id, bool filter = false) override;
    bool HasTexture(const std::string& id);
    // A new piece (owned by the caller) from the first sheet of the group
    // that holds it; null when none does.
    Render::PartialTexture* FindSheetTexture(const std::string& pieceName, const std::string& group);
    // The atlas of path + ".xml" and path + ".png" kept under the key, made
    // at the first request (its picture declared under the group when the
    // group is not empty) and kept for the rest of the run.
    Render::Atlas* GetTextureHolder(const std::string& key, const std::string& path, const std::string& group,
                                    bool compress, int pixelType, bool dither) override;
    Render::TextureMaker& GetTextureMaker() override;
    // The declared cube texture; an undeclared id with a leading "#" is looked
    // up without it (and logs "Resource not found" when that is not
    // declared either); without "#" it gives null silently.
    Render::CubeTexture* GetCubeTexture(const std::string& id, bool filter = false);
    // A new copy of the declared prototype; an undeclared id is logged
    // ("Resource not found") and gives an empty pointer.
    std::shared_ptr<Render::Animation> GetAnimation(const std::string& id);
    bool HasAnimation(const std::string& id) { return animations.Find(id) != nullptr; }
    // The declared animation that GetAnimation copies; null when none is declared.
    const Render::Animation* FindAnimation(const std::string& id)
    {
        auto* entry = animations.Find(id);
        return entry ? entry->resource : nullptr;
    }
    std::shared_ptr<Render::ModelAnimation> GetModelAnimation(const std::string& id);
    // A copy of the declared streaming animation (sharing its frames), as
    // GetAnimation gives one.
    std::shared_ptr<Render::StreamingAnimation> GetStreamingAnimation(const std::string& id);
    Render::ShaderProgram* GetShader(const std::string& id) override;
    bool HasShader(const std::string& id) override;

    // A group upload that uploaded textures ends by giving the shared pixel
    // buffer's pages back (Render::ReturnPictureBufferPages).
    void UploadGroup(const std::string& group);
    void ReleaseGroup(const std::string& group);
    // True when a description declared a texture, texture sheet, shader or
    // animation in the group (sounds are not looked at).
    bool DeclaresGroup(const std::string& group);
    // Counted group operations for screens that share groups; they answer
    // the clock ticks they took.
    std::int64_t AutomaticUploadGroup(const std::string& group);
    std::int64_t AutomaticReleaseGroup(const std::string& group);
    // Uploads or releases the id in every table that declares it (an id no
    // table declares does nothing); answer the clock ticks taken.
    std::int64_t UploadResource(const std::string& id);
    std::int64_t ReleaseResource(const std::string& id);
    // Declares the picture at path as a texture; uploads it at once when
    // asked or when its group is counted as uploaded.
    void AddTexture(const std::string& path, const std::string& id, const std::string& group, bool uploadNow,
                    bool alphaMap) override;
    // The end of the run: releases and deletes every declared texture.
    void ReleaseAllTextures();

    // The particle texture of the name, recorded for the group. "Common"
    // counts one more user at once; other groups wait for their upload.
    Render::Texture* GetParticleTexture(const std::string& name, const std::string& group, bool filter);
    void UploadParticleTexture(const std::string& name);
    // Releases it when it has no users.
    void ReleaseParticleTexture(const std::string& name);

    // Reads one resource description file and declares what it holds.
    void LoadResourceFile(const std::string& fileName);
    // Writes "ParticleGroups.xml": the particle textures by group.
    void WriteParticleGroups();

    // Text sheets, in the column of the locale's language. The OpenDocument
    // loader reads "content.xml" of the ".ods" archive named like the file
    // (its last four characters replaced by ".ods") when that exists on disk,
    // else the file itself; the office XML loader reads the file. Both return
    // true when a sheet was loaded. Ids already loaded are logged and kept
    // unless reload is set.
    bool LoadOdsTexts(const std::string& fileName, bool reload);
    bool LoadExcelTexts(const std::string& fileName, bool reload);
    // The text of the id; an id not loaded is logged as "Not found text: "
    // and gives an empty text.
    std::shared_ptr<TText> GetText(const std::string& id) override;
    bool HasText(const std::string& id) const;
    // Stores the text under the id, taking ownership.
    void SetText(const std::string& id, TText* text);
    void ClearTexts();

    // Laid-out texts that show variables, not owned; a text may be listed
    // more than once and is removed one listing at a time.
    void RegisterText(TText* text) override;
    void UnregisterText(TText* text) override;
    // Every listed text reads its variables again at its next use (after a
    // change of language or player).
    void RefreshTexts();
    // Every listed text takes the variable's new value; returns the number
    // of listed texts.
    int NotifyTexts(const std::string& key, const std::string& value);

private:
    friend class ResourceDescriptionLoader;

    // Texture ids may carry one leading "#", which is not part of the id.
    static std::string WithoutHash(const std::string& id);
    // The first sheet of the group that holds the piece, or null.
    Render::Atlas* FindSheet(const std::string& pieceName, const std::string& group);
    // The piece of a sheet made for particle textures, made once per sheet and name.
    std::shared_ptr<Render::Texture> SheetPiece(const std::string& pieceName, const std::string& group);

    static ApplicationHooks& Hooks();
    static void PauseClock();
    static std::int64_t ResumeClock();  // the ticks of the pause
    void StoreTexts(const std::vector<TextSheetRow>& rows, bool reload);
    // Calls action with each table that uploads and releases (not the
    // animation prototypes), textures first.
    template <class Action>
    void ForEachUploadedTable(Action action);

    ResourceTable<Render::Texture> textures;
    std::map<std::string, std::string, std::less<>> textureAliases;
    ResourceTable<Render::VolumeTexture> volumeTextures;
    ResourceTable<Render::CubeTexture> cubeTextures;
    ResourceTable<Render::ShaderProgram> shaders;
    ResourceTable<Render::Animation> animations;  // prototypes; never uploaded
    ResourceTable<Render::StreamingAnimation> streamingAnimations;
    ResourceTable<Render::ModelAnimation> modelAnimations;
    ParticleTextureTable particleTextures;
    std::map<std::string, std::shared_ptr<Render::Texture>, std::less<>> loadedTextures;  // made on demand, never removed
    // Texture sheets by group, in declaration order.
    std::map<std::string, std::vector<std::unique_ptr<Render::Atlas>>> sheets;
    std::map<std::string, std::unique_ptr<Render::Atlas>> textureHolders;
    // Pieces of sheets handed out as particle textures, by sheet and piece name.
    std::map<std::pair<const Render::Atlas*, std::string>, std::shared_ptr<Render::Texture>> particlePieces;
    std::vector<TText*> textBlocks;
    std::map<std::string, std::shared_ptr<TText>> texts;
    std::shared_ptr<TText> emptyText;  // made at the first lookup of a missing id
    std::mutex loaderLock;
    MM::Manager& sounds;
};

// The process-wide manager; it is the text catalog of the text layout and the
// resource catalog of render and scene objects. It is never destroyed: at exit
// nothing is released or deleted.
extern ResourceManager& resourceManager;

}  // namespace Core
