#include "core/files/DiskFile.h"

#include "core/files/Files.h"
#include "core/files/RegularFile.h"


namespace Core {

DiskFile::DiskFile(const std::string& path)
{
    Open(path);
}

DiskFile::~DiskFile()
{
    Close();
}

bool DiskFile::Open(const std::string& path)
{
    Close();
    file = OpenRegularFile(ResolveLocalizedPath(path));
    return IsOpen();
}

void DiskFile::Close()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

std::size_t DiskFile::Read(void* buffer, std::size_t count)
{
    return file ? std::fread(buffer, 1, count, file) : 0;
}

bool DiskFile::IsEof() const
{
    return !file || std::feof(file);
}

long DiskFile::GetSize() const
{
    if (!file)
        return 0;
    std::fpos_t position;
    std::fgetpos(file, &position);
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fsetpos(file, &position);
    return length < 0 ? 0 : length;
}

void DiskFile::Rewind()
{
    if (file)
        std::fseek(file, 0, SEEK_SET);
}

}  // namespace Core
