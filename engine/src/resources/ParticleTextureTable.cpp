/*
 * Shares textures between groups and keeps each one uploaded according to its list of users.
 * Record makes the entries and links them to their groups; the group operations follow those links
 * and call AddUser or RemoveUser, which upload or release when the list starts or runs empty. The
 * index points straight at the entries of the name map.
 */
#include "resources/ParticleTextureTable.h"

#include "resources/ResourceFactory.h"
#include "core/Xml.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"

#include <algorithm>

namespace Core {

ParticleTextureTable::Entry* ParticleTextureTable::Find(const std::string& name)
{
    auto item = items.find(name);
    return item == items.end() ? nullptr : &item->second;
}

ParticleTextureTable::Entry& ParticleTextureTable::Record(const std::string& name, const std::string& group,
                                                          const std::shared_ptr<Render::Texture>& texture)
{
    auto [item, inserted] = items.try_emplace(name);
    Entry& entry = item->second;
    // Adding a group to a known name keeps the first texture; the early return for a known group
    // also keeps each pair of group and name to one link, so a group operation counts a texture
    // once.
    if (inserted)
        entry.texture = texture;
    else if (entry.groups.count(group))
        return entry;
    else
        entry.uploaded = false;
    entry.groups.insert(group);
    // std::map keeps its elements in place when others are inserted, so the pointer stays valid.
    // Code that erased an entry would have to remove its links first.
    groupIndex.emplace(group, &entry);
    return entry;
}

void ParticleTextureTable::AddUser(Entry& entry, const std::string& group)
{
    if (entry.users.empty() && !entry.uploaded)
        Upload(entry);
    entry.users.push_back(group);
}

void ParticleTextureTable::RemoveUser(Entry& entry, const std::string& group)
{
    if (entry.users.empty())
        return;
    // One occurrence goes per call: users A, A, B become A, B, and the texture stays up until B
    // and the second A are gone too.
    auto user = std::find(entry.users.begin(), entry.users.end(), group);
    if (user != entry.users.end())
        entry.users.erase(user);
    if (entry.users.empty() && entry.uploaded)
        Release(entry);
}

void ParticleTextureTable::AddGroupUser(const std::string& group)
{
    auto [first, last] = groupIndex.equal_range(group);
    for (auto link = first; link != last; ++link)
        AddUser(*link->second, group);
}

void ParticleTextureTable::RemoveGroupUser(const std::string& group)
{
    auto [first, last] = groupIndex.equal_range(group);
    for (auto link = first; link != last; ++link)
        RemoveUser(*link->second, group);
}

void ParticleTextureTable::Upload(Entry& entry)
{
    GetResourceFactory().UploadTexture(entry.texture.get());
    entry.uploaded = true;
}

void ParticleTextureTable::Release(Entry& entry)
{
    GetResourceFactory().ReleaseTexture(entry.texture.get());
    entry.uploaded = false;
}

bool ParticleTextureTable::WriteGroups(const std::string& fileName) const
{
    Xml::TiXmlDocument document;
    auto* root = document.LinkEndChild(new Xml::TiXmlElement("Groups"))->ToElement();
    Xml::TiXmlElement* groupElement = nullptr;
    std::string current;
    for (const auto& [group, entry] : groupIndex) {
        // The index is sorted by group, so the links of one group are adjacent and a change of
        // name starts a new element. The null test covers a first group whose name is empty and so
        // equals the initial value.
        if (!groupElement || group != current) {
            groupElement = root->LinkEndChild(new Xml::TiXmlElement("group"))->ToElement();
            groupElement->SetAttribute("name", group);
            current = group;
        }
        auto* textureElement = groupElement->LinkEndChild(new Xml::TiXmlElement("texture"))->ToElement();
        textureElement->SetAttribute("path", entry->texture->path);
    }
    return Core::SaveXmlDocument(document, fileName);
}

}  // namespace Core
