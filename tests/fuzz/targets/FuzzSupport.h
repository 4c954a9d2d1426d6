#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the fuzz targets share: a scratch folder of the process's own, in
// which each input runs, and the engine set up as the loaders need it
// (headless, a recording render device, the sample fonts for texts).
namespace FuzzSupport {

// Runs one input inside the scratch folder: the current folder is the
// scratch folder while the object lives, and what the loaders left in the
// engine's shared state (recorded device calls, texts) is cleared when it
// goes.
class InputScope {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    std::string previousFolder;
};

// Writes the bytes to the file of that name in the scratch folder.
void WriteFile(const std::string& name, const uint8_t* data, std::size_t size);

// Copies the file of the sample data folder (a path below data/) to the file
// of that name in the scratch folder, unless it is there.
void CopySampleFile(const std::string& sample, const std::string& name);

// Loads the sample fonts "default" and "Big" of the data folder once.
void LoadSampleFonts();

}  // namespace FuzzSupport
