#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Render {
class Texture;
}

namespace Core {

// The textures of particle systems by name, shared between groups. A texture
// is counted by the groups using it: every group operation adds or removes
// one occurrence of the group in its users, and the texture is uploaded when
// the first user comes and released when the last one goes.
class ParticleTextureTable {
public:
    struct Entry {
        std::shared_ptr<Render::Texture> texture;
        bool uploaded = false;
        std::list<std::string> users;  // a group may repeat
        std::set<std::string> groups;  // the groups the texture was recorded for
    };

    // Null when the name is not recorded.
    Entry* Find(const std::string& name);

    // A new name gets an entry with the texture for the group. A name
    // recorded for other groups only adds the group (the texture given is
    // not taken) and clears the uploaded flag without releasing, so its
    // present users never release it. A name already recorded for the group
    // is left alone. Returns the name's entry.
    Entry& Record(const std::string& name, const std::string& group, const std::shared_ptr<Render::Texture>& texture);

    // Appends the group to the users, first uploading the texture when there
    // were none and it is not uploaded.
    void AddUser(Entry& entry, const std::string& group);
    // Erases the group's first occurrence from the users (nothing when there
    // are none), then releases the texture when none is left and it is
    // uploaded.
    void RemoveUser(Entry& entry, const std::string& group);

    // AddUser or RemoveUser of the group on every texture recorded for it.
    void AddGroupUser(const std::string& group);
    void RemoveGroupUser(const std::string& group);

    void Upload(Entry& entry);
    void Release(Entry& entry);

    // Writes the listing "Groups" / "group" (name) / "texture" (path) of the
    // recorded groups in name order; false when the file cannot be written.
    bool WriteGroups(const std::string& fileName) const;

private:
    std::map<std::string, Entry> items;
    std::multimap<std::string, Entry*> groupIndex;
};

}  // namespace Core
