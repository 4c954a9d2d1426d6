#pragma once

#include <cstdio>
#include <string>

namespace Core {

// Files are read only when they are regular files: a folder, a FIFO or a
// device in a file's place is logged as unreadable and never opened for
// reading (opening a FIFO would wait for a writer for ever).

// Opens the disk file at the path, as given, for reading bytes. Null when it
// is missing, cannot be opened or is not a regular file (logged). The caller
// closes it with fclose.
std::FILE* OpenRegularFile(const std::string& path);

enum class RegularFileRead { Read, CannotOpen, CannotRead };

// The whole regular file's bytes; on failure bytes is empty and the result
// tells whether the file could not be opened (as above) or not be read whole
// (an I/O error, logged with the file's name).
RegularFileRead ReadRegularFile(const std::string& path, std::string& bytes);

}  // namespace Core
