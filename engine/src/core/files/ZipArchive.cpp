#include "core/files/ZipArchive.h"

#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/Log.h"

#include <unzip.h>

#include <algorithm>
#include <stdexcept>

namespace {

// minizip's case-insensitive name comparison.
const int kIgnoreCase = 2;
// The compression methods minizip decodes: others (bzip2, LZMA, ...) it
// would hand over as their compressed bytes, unchecked.
const unsigned long kStored = 0;
const unsigned long kDeflated = 8;
// Bytes inflated per read, so that a damaged size field costs no more memory
// than the data really holds.
const std::size_t kChunk = 64 * 1024;

[[noreturn]] void Fail(const std::string& message, const std::string& name)
{
    throw std::runtime_error(message + name);
}

// minizip's file opening, through the one that opens regular files only
// (the archives are only read).
voidpf ZCALLBACK OpenArchiveFile(voidpf, const char* fileName, int)
{
    return Core::OpenRegularFile(fileName);
}

zlib_filefunc_def RegularFileFunctions()
{
    zlib_filefunc_def functions;
    fill_fopen_filefunc(&functions);
    functions.zopen_file = OpenArchiveFile;
    return functions;
}

// Appends the uncompressed bytes of the open member, up to size bytes.
void ReadCurrentMember(unzFile archive, std::size_t size, std::vector<char>& out)
{
    out.clear();
    while (out.size() < size) {
        std::size_t start = out.size();
        std::size_t wanted = std::min(size - start, kChunk);
        out.resize(start + wanted);
        int read = unzReadCurrentFile(archive, out.data() + start, static_cast<unsigned>(wanted));
        out.resize(start + (read > 0 ? std::size_t(read) : 0));
        if (read <= 0)
            return;
    }
}

}  // namespace

ZipArchive::ZipArchive(const std::string& fileName)
{
    Open(fileName);
}

ZipArchive::~ZipArchive()
{
    Close();
}

void ZipArchive::Open(const std::string& fileName)
{
    Close();
    zlib_filefunc_def functions = RegularFileFunctions();
    archive = unzOpen2(Core::ResolveDiskPath(fileName).c_str(), &functions);
    if (!archive)
        Fail("cannot open file ", fileName);
    path = fileName;
}

void ZipArchive::Close()
{
    if (archive) {
        unzClose(archive);
        archive = nullptr;
    }
}

int ZipArchive::ReadFile(const std::string& name, std::vector<char>& out, int extra)
{
    if (!archive)
        Fail("archive is not opened", "");
    if (unzLocateFile(archive, name.c_str(), kIgnoreCase) != UNZ_OK)
        Fail("cannot locate file ", name);
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        Fail("cannot get info for file ", name);
    if (info.compression_method != kStored && info.compression_method != kDeflated) {
        Core::LogError("Zip archive " + path + ": member " + name + " is compressed with method " +
                       std::to_string(info.compression_method) + ", which cannot be read (only stored and deflate)");
        Fail("cannot open file ", name);
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        Fail("cannot open file ", name);
    ReadCurrentMember(archive, info.uncompressed_size, out);
    if (out.size() < info.uncompressed_size) {
        unzCloseCurrentFile(archive);
        Fail("cannot read file ", name);
    }
    if (unzCloseCurrentFile(archive) != UNZ_OK)
        Fail("cannot close file ", name);
    out.resize(out.size() + std::size_t(extra > 0 ? extra : 0));
    return 0;
}
