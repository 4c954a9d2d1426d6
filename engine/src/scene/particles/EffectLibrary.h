#pragma once

#include <memory>
#include <string>
#include <vector>

class AbstractParticleSystem;
class ParticleEffect;

// A new system of the effect-file version's class (1, 2 or 3), in the
// current effect group; null for any other version.
std::unique_ptr<AbstractParticleSystem> CreateParticleSystem(int version);
// Version-2 systems take the no-fog flag; other systems ignore it.
void SetSystemNoFog(AbstractParticleSystem& system, int value);

// The loaders' globals: the group new systems take their textures from, and
// the version of the file being read.
void SetCurrentEffectGroup(const std::string& group);
const std::string& GetCurrentEffectGroup();
int GetCurrentEffectVersion();
void SetCurrentEffectVersion(int version);
// Files of versions 1 and 2 are read; version 3 only by the replacing reader.
bool IsSupportedEffectVersion(int version);

namespace Core {

// The process-wide library of effect prototypes, in load order, with unique
// names (exact, case-sensitive). Prototypes are never played themselves: a
// container or the game copies them. Main thread only; loading must not run
// while effects play.
//
// Effect files: XML (any root with "version", "Effect" children named by
// "name", each with "ParticleSystem" children) or binary ".pbi" (version,
// effect count, then per effect its name, system count and the systems'
// records, all little-endian).
class EffectLibrary {
public:
    // Reads "<file less its last three characters>pbi" when that exists
    // (packs or disk), else the XML file, into the group.
    static bool LoadEffects(const std::string& file, const std::string& group);
    // A name already in the library is logged and the first copy stays. A
    // missing file or an unsupported version is logged and leaves the
    // library as it was; so does a damaged binary file.
    static bool LoadXmlFile(const std::string& file, const std::string& group);
    static bool LoadBinaryFile(const std::string& file, const std::string& group);
    // A binary file whose effects replace those of the same name in place,
    // silently; an unsupported version is logged and read all the same,
    // unless no system class has it.
    static void LoadBinaryReplacing(const std::string& file, const std::string& group);

    static ParticleEffect* FindByName(const std::string& name);
    // As FindByName; an unknown name is logged.
    static ParticleEffect* FindEffect(const std::string& name);
    static void UploadEffectTextures(const std::string& name);
    static void ReleaseEffectTextures(const std::string& name);
    static void Clear();

    static const std::vector<std::unique_ptr<ParticleEffect>>& Effects();
};

}  // namespace Core
