#pragma once

#include <filesystem>

// The absolute path of the program's data folder in the source tree, without
// a trailing "/". Only DataFolder.cpp is compiled with it, so that a compiler
// cache serves the benchmarks' own sources to any clone.
const char* BenchDataFolder();

// Makes a folder the working one while it lives.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous;
};
