#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Core {

// One file inside a tar pack.
struct PackEntry {
    std::string name;         // lower-cased, '/' separated, without a leading "./"
    int size = 0;             // bytes
    std::size_t offset = 0;   // of the first data byte from the start of the tar
};

// Indexes a tar image: POSIX ustar headers in 512-byte blocks, walked up to
// the end-of-archive block (the first block of zero bytes). Files become
// entries in tar order; folders, GNU long-name records and pax headers are
// left out. Entries whose name does not fit the 100-byte name field are
// logged and skipped: names in the ustar prefix field, and the entries that a
// GNU long-name or long-link record ('L', 'K') or a pax header giving another
// path ('x') describes. A truncated image (no end block, or an entry running
// past the end) or a header whose checksum or size field is damaged refuses
// the whole pack: a log line naming packName, and false. Never reads outside
// the image.
bool IndexTar(const char* data, std::size_t size, const std::string& packName, std::vector<PackEntry>& entries);

// The tar packs beside the program, mapped read-only into memory and read in
// place. Lookups lower-case the path and normalise its separators; the
// language folder's entry wins over the plain one within each pack.
class PackFileSystem {
public:
    // The process-wide instance, which mounts the packs of the current folder
    // on first use. Entry bytes stay valid until the process ends.
    static PackFileSystem& Instance();

    // Mounts every "*.tar" of the folder ("" is the current folder), the
    // language folder's copy of a pack when there is one.
    explicit PackFileSystem(const std::string& folder = std::string());
    ~PackFileSystem();
    PackFileSystem(const PackFileSystem&) = delete;
    PackFileSystem& operator=(const PackFileSystem&) = delete;

    // The bytes of one entry, read in place.
    struct EntryView {
        const char* data = nullptr;
        std::size_t size = 0;
    };

    // At least one pack was mounted.
    bool IsLoaded() const { return loaded; }
    // The path's entry, the language folder's first, from the first pack that
    // holds either; false, with the view unchanged, when none does. Keeps no
    // state of its own (there is no "current entry"), so any thread may look
    // up while no pack is being mounted.
    bool Find(const std::string& path, EntryView& entry) const;
    // Some pack holds the path (the language folder is not tried).
    bool Contains(const std::string& path) const;
    // The entries of all packs matching the pattern (WildcardMatch), in pack
    // order and then name order.
    std::vector<std::string> ListFiles(const std::string& pattern) const;

private:
    struct Pack;

    void Mount(const std::string& folder, const std::string& fileName);

    bool loaded = false;
    std::vector<std::unique_ptr<Pack>> packs;
};

}  // namespace Core
