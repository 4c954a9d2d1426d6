/*
 * Gives the file-based fuzz targets one scratch folder and one recording render device per
 * process. The first call of TheScratch builds both and sets the engine up, and later calls reuse
 * them. An InputScope makes that folder current for one input, then clears the recorded calls and
 * goes back to the earlier folder. The files stay until the process exits normally, so one input's
 * files are there for the next unless a target removes or overwrites them.
 */
#include "FuzzSupport.h"

#include "core/files/Files.h"
#include "core/text/Locale.h"
#include "render/RecordingRenderDevice.h"
#include "render/text/Font.h"
#include "render/text/FontDescription.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace FuzzSupport {

namespace {

struct Scratch {
    Scratch()
    {
        const char* temporary = std::getenv("TMPDIR");
        // mkdtemp replaces the six X in place, so the pattern must be a writable string, and
        // afterwards it holds the real path. An empty TMPDIR counts as unset and gives "/tmp".
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/quillar-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        folder = pattern;
        // Error boxes go to stderr only, and the engine's files stay here.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Render::device = &device;
        Core::locale.SetLanguage("English");
    }

    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    Render::RecordingRenderDevice device;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

}  // namespace

InputScope::InputScope() : previousFolder(Core::GetCurrentDirectoryPath())
{
    Core::SetCurrentFolder(TheScratch().folder);
}

InputScope::~InputScope()
{
    TheScratch().device.ClearCalls();
    Core::SetCurrentFolder(previousFolder);
}

void WriteFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::string path = TheScratch().folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    // An empty input still leaves an empty file, since "wb" has already created or truncated it.
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void CopySampleFile(const std::string& sample, const std::string& name)
{
    std::error_code error;
    std::filesystem::copy_file(QUILLAR_SOURCE_DIR "/data/" + sample, TheScratch().folder + "/" + name,
                               std::filesystem::copy_options::skip_existing, error);
}

void LoadSampleFonts()
{
    // The static runs the lambda once. TheScratch comes first in it, so that the render device and
    // language are set before a font loads.
    static const bool loaded = [] {
        TheScratch();
        const std::string fonts = QUILLAR_SOURCE_DIR "/data/font/";
        Render::FontDescription small("default");
        small.LoadTxt(fonts + "default", true);
        Render::RegisterFont(small);
        Render::FontDescription big("Big");
        big.LoadFnt(fonts + "Big", true);
        Render::RegisterFont(big);
        return true;
    }();
    (void)loaded;
}

}  // namespace FuzzSupport
