#pragma once

#include "resources/ResourceFactory.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core {

// One declared resource. The entry owns its object; a deleted object leaves
// the entry with a null resource.
template <class Resource>
struct ResourceEntry {
    Resource* resource = nullptr;
    bool uploaded = false;  // false at declaration
    std::string path;
    std::string group;
    std::vector<std::string> laterGroups;  // the groups of later declarations
    // Its first declaration uploaded it at once: it stays up when the group
    // of a later declaration is released, until its own group is.
    bool keptUp = false;
};

// The declared resources of one kind by id (case-sensitive), the links from
// each group to its entries (one per declaration) and each group's upload
// count for this kind (0 when absent). Uploads and releases go through the
// installed resource factory's operations for the kind.
template <class Resource>
class ResourceTable {
public:
    using Entry = ResourceEntry<Resource>;
    using Operation = void (ResourceFactory::*)(Resource*);

    // A table of a kind that is never uploaded has no operations.
    ResourceTable() = default;
    ResourceTable(Operation upload, Operation release) : uploadOperation(upload), releaseOperation(release) {}

    // Declarations are only added: the first declaration of an id keeps its
    // entry and object, a later one only links its group to that entry.
    // Returns the id's entry and whether the resource was taken over (when
    // not, the caller still owns it).
    std::pair<Entry*, bool> Declare(const std::string& id, const std::string& group, const std::string& path,
                                    Resource* resource)
    {
        auto [item, inserted] = items.try_emplace(id, Entry{resource, false, path, group, {}});
        if (!inserted)
            item->second.laterGroups.push_back(group);
        groupIndex.emplace(group, &item->second);
        return {&item->second, inserted};
    }

    // Null when the id is not declared.
    Entry* Find(std::string_view id)
    {
        auto item = items.find(id);
        return item == items.end() ? nullptr : &item->second;
    }

    // The factory's upload only when the entry is not uploaded; the entry
    // counts as uploaded afterwards whatever the upload did.
    void Upload(Entry& entry)
    {
        if (entry.uploaded || !entry.resource || !uploadOperation)
            return;
        (GetResourceFactory().*uploadOperation)(entry.resource);
        entry.uploaded = true;
    }

    void Release(Entry& entry)
    {
        if (!entry.uploaded || !entry.resource || !releaseOperation)
            return;
        (GetResourceFactory().*releaseOperation)(entry.resource);
        entry.uploaded = false;
    }

    void UploadGroup(const std::string& group)
    {
        ForGroup(group, [this](Entry& entry) { Upload(entry); });
    }

    // An entry that another group of it still counts as uploaded stays, so
    // that a resource two screens declare outlives the one that goes first.
    void ReleaseGroup(const std::string& group)
    {
        ForGroup(group, [this, &group](Entry& entry) {
            if (!UploadedForAnotherGroup(entry, group))
                Release(entry);
        });
    }

    // True when a declaration links an entry to the group.
    bool HasGroup(const std::string& group) const { return groupIndex.count(group) > 0; }

    int GetCount(const std::string& group) const
    {
        auto count = uploadCounts.find(group);
        return count == uploadCounts.end() ? 0 : count->second;
    }

    void SetCount(const std::string& group, int count) { uploadCounts[group] = count; }

    void ReleaseAll()
    {
        ForEachEntry([this](Entry& entry) { Release(entry); });
    }

    // Deletes the objects of every entry, without releasing them.
    void DeleteResources()
    {
        ForEachEntry([](Entry& entry) {
            delete entry.resource;
            entry.resource = nullptr;
        });
    }

private:
    bool UploadedForAnotherGroup(const Entry& entry, const std::string& group) const
    {
        if (entry.group != group && (entry.keptUp || GetCount(entry.group) > 0))
            return true;
        for (const std::string& other : entry.laterGroups)
            if (other != group && GetCount(other) > 0)
                return true;
        return false;
    }

    template <class Visit>
    void ForEachEntry(Visit visit)
    {
        for (auto& item : items)
            visit(item.second);
    }

    template <class Visit>
    void ForGroup(const std::string& group, Visit visit)
    {
        auto [first, last] = groupIndex.equal_range(group);
        for (auto link = first; link != last; ++link)
            visit(*link->second);
    }

    std::map<std::string, Entry, std::less<>> items;
    std::multimap<std::string, Entry*> groupIndex;
    std::map<std::string, int> uploadCounts;
    Operation uploadOperation = nullptr;
    Operation releaseOperation = nullptr;
};

}  // namespace Core
