/*
 * Runs a group of particle systems as one effect, passing time, drawing, alpha and texture calls
 * on to each of them. The effect owns its systems, and a copy gets clones, so the two share none.
 * The position is kept here and reaches the systems only in Draw and Reset. Update sets the
 * finished flag; Reset clears it.
 */
#include "scene/particles/ParticleEffect.h"

#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/xml/XmlReaders.h"
#include "scene/particles/EffectLibrary.h"

#include <algorithm>

ParticleEffect::ParticleEffect(const ParticleEffect& other)
{
    CopyFrom(other);
}

ParticleEffect& ParticleEffect::operator=(const ParticleEffect& other)
{
    // Without this test, assigning an effect to itself would delete the systems before they could
    // be cloned.
    if (this != &other) {
        DeleteSystems();
        CopyFrom(other);
    }
    return *this;
}

ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::CopyFrom(const ParticleEffect& other)
{
    x = other.x;
    y = other.y;
    time = other.time;
    finished = other.finished;
    name = other.name;
    group = other.group;
    paused = other.paused;
    // The clones are appended, so the callers must start with no systems: the constructor has none
    // and the assignment deletes them first.
    systems.reserve(other.systems.size());
    for (const auto& system : other.systems)
        systems.push_back(system->Clone());
}

bool ParticleEffect::TakeOver(const ParticleEffect& prototype)
{
    if (systems.size() != prototype.systems.size())
        return false;
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (!systems[i]->TakeOver(*prototype.systems[i]))
            return false;
    x = prototype.x;
    y = prototype.y;
    time = prototype.time;
    finished = prototype.finished;
    name = prototype.name;
    group = prototype.group;
    paused = prototype.paused;
    return true;
}

void ParticleEffect::Update(float dt)
{
    if (paused)
        return;
    time += dt;
    bool allFinished = true;
    for (const auto& system : systems) {
        system->Update(dt);
        allFinished = system->IsFinished() && allFinished;
    }
    if (allFinished)
        finished = true;
}

void ParticleEffect::Draw()
{
    for (const auto& system : systems) {
        system->SetPosition(x, y);
        system->Draw();
    }
}

void ParticleEffect::Reset()
{
    time = 0.0f;
    finished = false;
    for (const auto& system : systems) {
        system->SetPosition(x, y);
        system->Reset();
    }
    // The qualified call keeps to this class's Update even if a derived class overrides it. The
    // step of length 0 updates the systems without moving time; a paused effect skips it.
    ParticleEffect::Update(0.0f);
}

void ParticleEffect::Finish()
{
    for (const auto& system : systems)
        system->Finish();
}

void ParticleEffect::SetPos(const FPoint& position)
{
    x = position.x;
    y = position.y;
}

void ParticleEffect::SetAlpha(float factor)
{
    for (const auto& system : systems)
        system->SetAlpha(factor);
}

bool ParticleEffect::IsInfinite() const
{
    return std::any_of(systems.begin(), systems.end(), [](const auto& system) { return system->IsInfinite(); });
}

void ParticleEffect::SetNoFog(int value)
{
    for (const auto& system : systems)
        SetSystemNoFog(*system, value);
}

void ParticleEffect::UploadTextures()
{
    for (const auto& system : systems)
        system->UploadTexture();
}

void ParticleEffect::ReleaseTextures()
{
    for (const auto& system : systems)
        system->ReleaseTexture();
}

void ParticleEffect::DeleteSystems()
{
    systems.clear();
}

bool ParticleEffect::LoadXml(const TiXmlElement* element, int version)
{
    ReadAttributeToString(element, "name", name);
    for (const TiXmlElement* child = element->FirstChildElement("ParticleSystem"); child;
         child = child->NextSiblingElement("ParticleSystem")) {
        std::unique_ptr<AbstractParticleSystem> system = CreateParticleSystem(version);
        // Without a class the loop ends and the load still returns true, whereas LoadBinary
        // returns false.
        if (!system)
            break;
        system->LoadXml(child);
        systems.push_back(std::move(system));
    }
    return true;
}

bool ParticleEffect::LoadXml(const TiXmlElement* element)
{
    return LoadXml(element, GetCurrentEffectVersion());
}

bool ParticleEffect::LoadBinary(Core::BinaryReader& reader)
{
    const int count = reader.ReadInt();
    // A damaged count must not reserve more than the data could hold.
    systems.reserve(static_cast<std::size_t>(std::clamp<long long>(count, 0, reader.BytesLeft())));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<AbstractParticleSystem> system = CreateParticleSystem(GetCurrentEffectVersion());
        if (!system)
            return false;
        const bool complete = system->LoadBinary(reader);
        // Checked before the system is added, so a partly read one is dropped; complete ones
        // before it stay, even though the result is false.
        if (!complete || reader.HasOverrun())
            return false;
        systems.push_back(std::move(system));
    }
    // Catches data that ended within the count itself, when the loop may not have run at all.
    return !reader.HasOverrun();
}
