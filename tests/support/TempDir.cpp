/*
 * Creates and removes a test's temporary folder, and reads and writes whole files in binary mode,
 * so their bytes pass unchanged.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace TestSupport {

TempDir::TempDir()
{
    // mkdtemp replaces the six X characters in this buffer, so the text is the folder's real path
    // only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillar-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ReadWholeFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void WriteWholeFile(const std::string& fileName, const std::string& contents)
{
    std::ofstream out(fileName, std::ios::binary);
    out << contents;
}

}  // namespace TestSupport
