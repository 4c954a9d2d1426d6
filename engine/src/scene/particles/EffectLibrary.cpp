/*
 * Loads effect prototypes from XML or binary files into one list and finds them there by name. A
 * load records the file's version in a global, checks it, then builds the effects and moves them
 * into the list, which owns them. A binary file is read completely into a local vector first, so a
 * damaged one adds nothing, while XML effects enter the list one by one. Pointers handed out by
 * the lookups end with Clear or when a replacing load puts another effect in that place.
 */
#include "scene/particles/EffectLibrary.h"

#include "core/Log.h"
#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleSystemVer1.h"
#include "scene/particles/ParticleSystemVer2.h"
#include "scene/particles/ParticleSystemVer3.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string currentGroup = "Common";
// Zero until a file is read, a version for which CreateParticleSystem gives null.
int currentVersion = 0;

std::vector<std::unique_ptr<ParticleEffect>>& Library()
{
    static std::vector<std::unique_ptr<ParticleEffect>> effects;
    return effects;
}

void LogCannotFind(const std::string& file)
{
    Core::LogError("Cannot find file \"" + file + "\"");
}

void LogUnsupported(const std::string& file)
{
    Core::LogError("Unsupported effect version: " + file);
}

void LogAlreadyExists(const std::string& file, const std::string& name)
{
    Core::LogError(file + ": effect \"" + name + "\" already exist!");
}

// A linear search that dereferences every entry, so the list must never hold a null effect.
std::vector<std::unique_ptr<ParticleEffect>>::iterator FindInLibrary(const std::string& name)
{
    auto& effects = Library();
    return std::find_if(effects.begin(), effects.end(), [&](const auto& effect) { return effect->name == name; });
}

// Every effect of a binary file, or nothing when the data ends early.
bool ReadBinaryEffects(Core::BinaryReader& reader, const std::string& group,
                       std::vector<std::unique_ptr<ParticleEffect>>& out)
{
    const int count = reader.ReadInt();
    for (int i = 0; i < count; ++i) {
        auto effect = std::make_unique<ParticleEffect>(group);
        effect->name = reader.ReadString();
        if (!effect->LoadBinary(reader))
            return false;
        out.push_back(std::move(effect));
    }
    // A file that is cut short need not make LoadBinary fail, so the overrun check after the loop
    // refuses it too.
    return !reader.HasOverrun();
}

// The file's version and effects; false (logged) when it cannot be read, is
// damaged, or (unless accepted anyway) has an unsupported version.
bool ReadBinaryFile(const std::string& file, const std::string& group, bool acceptUnsupported,
                    std::vector<std::unique_ptr<ParticleEffect>>& out)
{
    Core::BinaryReader reader;
    if (!reader.LoadFile(file)) {
        LogCannotFind(file);
        return false;
    }
    // Stored before any effect is read, because an effect's LoadBinary is handed the reader but no
    // version.
    SetCurrentEffectVersion(reader.ReadInt());
    if (!IsSupportedEffectVersion(GetCurrentEffectVersion())) {
        LogUnsupported(file);
        if (!acceptUnsupported)
            return false;
    }
    // The system made here is dropped at once; it only shows whether the version has a class. With
    // acceptUnsupported, version 3 is logged above and still read, while version 4 is logged and
    // stops here.
    if (!CreateParticleSystem(GetCurrentEffectVersion())) {
        // No class reads the records: nothing of the file can be taken.
        return false;
    }
    if (!ReadBinaryEffects(reader, group, out)) {
        Core::LogError("Damaged effect file: " + file);
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<AbstractParticleSystem> CreateParticleSystem(int version)
{
    std::unique_ptr<AbstractParticleSystem> system;
    switch (version) {
    case 1: system = std::make_unique<ParticleSystemVer1>(); break;
    case 2: system = std::make_unique<ParticleSystemVer2>(); break;
    case 3: system = std::make_unique<ParticleSystemVer3>(); break;
    default: return nullptr;
    }
    // Stamps the global group, so the group has to be set before systems are made.
    system->SetGroup(currentGroup);
    return system;
}

void SetSystemNoFog(AbstractParticleSystem& system, int value)
{
    // The version number stands in for a type check: the cast relies on only ParticleSystemVer2
    // reporting 2.
    if (system.GetVersion() == 2)
        static_cast<ParticleSystemVer2&>(system).SetNoFog(value);
}

void SetCurrentEffectGroup(const std::string& group)
{
    currentGroup = group;
}

const std::string& GetCurrentEffectGroup()
{
    return currentGroup;
}

int GetCurrentEffectVersion()
{
    return currentVersion;
}

void SetCurrentEffectVersion(int version)
{
    currentVersion = version;
}

bool IsSupportedEffectVersion(int version)
{
    return version == 1 || version == 2;
}

namespace Core {

bool EffectLibrary::LoadEffects(const std::string& file, const std::string& group)
{
    SetCurrentEffectGroup(group);
    // Swaps the last three characters and keeps the dot: "fx/fire.xml" becomes "fx/fire.pbi". A
    // name shorter than three characters becomes just "pbi", as the guard keeps the subtraction
    // from wrapping around.
    const std::string binary = file.substr(0, file.size() >= 3 ? file.size() - 3 : 0) + "pbi";
    if (FileExists(binary))
        return LoadBinaryFile(binary, group);
    return LoadXmlFile(file, group);
}

bool EffectLibrary::LoadXmlFile(const std::string& file, const std::string& group)
{
    Xml::TiXmlDocument document;
    const Xml::TiXmlElement* root = LoadXmlDocument(document, file) ? document.RootElement() : nullptr;
    if (!root) {
        LogCannotFind(file);
        return false;
    }
    int version = 0;
    // A missing or non-numeric attribute leaves the version at 0, which is then refused as
    // unsupported.
    if (const char* text = root->Attribute("version"))
        std::sscanf(text, "%d", &version);
    SetCurrentEffectVersion(version);
    if (!IsSupportedEffectVersion(version)) {
        LogUnsupported(file);
        return false;
    }
    for (const Xml::TiXmlElement* element = root->FirstChildElement("Effect"); element;
         element = element->NextSiblingElement("Effect")) {
        std::string name;
        if (!ReadAttributeToString(element, "name", name))
            continue;
        // Asked for each element after the earlier ones were added, so a name repeated within the
        // same file is caught as well as one from an earlier file.
        if (FindByName(name)) {
            LogAlreadyExists(file, name);
            continue;
        }
        auto effect = std::make_unique<ParticleEffect>(group);
        effect->LoadXml(element, version);
        Library().push_back(std::move(effect));
    }
    return true;
}

bool EffectLibrary::LoadBinaryFile(const std::string& file, const std::string& group)
{
    std::vector<std::unique_ptr<ParticleEffect>> effects;
    if (!ReadBinaryFile(file, group, false, effects))
        return false;
    for (auto& effect : effects) {
        if (FindByName(effect->name))
            LogAlreadyExists(file, effect->name);
        else
            Library().push_back(std::move(effect));
    }
    return true;
}

void EffectLibrary::LoadBinaryReplacing(const std::string& file, const std::string& group)
{
    std::vector<std::unique_ptr<ParticleEffect>> effects;
    if (!ReadBinaryFile(file, group, true, effects))
        return;
    for (auto& effect : effects) {
        auto place = FindInLibrary(effect->name);
        // The new effect takes the old one's slot, which keeps the load order, and the old
        // prototype is destroyed by the assignment.
        if (place != Library().end())
            *place = std::move(effect);
        else
            Library().push_back(std::move(effect));
    }
}

ParticleEffect* EffectLibrary::FindByName(const std::string& name)
{
    auto place = FindInLibrary(name);
    // The address belongs to the effect and not to the vector slot, so it stays valid when later
    // loads make the vector grow.
    return place != Library().end() ? place->get() : nullptr;
}

ParticleEffect* EffectLibrary::FindEffect(const std::string& name)
{
    ParticleEffect* effect = FindByName(name);
    if (!effect)
        LogError("Effect \"" + name + "\" not found!");
    return effect;
}

void EffectLibrary::UploadEffectTextures(const std::string& name)
{
    // Uses FindByName and not FindEffect, so an unknown name is passed over without a log entry.
    if (ParticleEffect* effect = FindByName(name))
        effect->UploadTextures();
}

void EffectLibrary::ReleaseEffectTextures(const std::string& name)
{
    if (ParticleEffect* effect = FindByName(name))
        effect->ReleaseTextures();
}

void EffectLibrary::Clear()
{
    Library().clear();
}

const std::vector<std::unique_ptr<ParticleEffect>>& EffectLibrary::Effects()
{
    return Library();
}

}  // namespace Core
