// Zip archives: the members that the engine's formats read out of them, and
// an OpenDocument sheet made of the archive.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/files/ZipArchive.h"
#include "resources/ResourceManager.h"

#include <stdexcept>
#include <vector>

int FuzzZipMember(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("Sheet.ods", data, size);
    try {
        ZipArchive archive("Sheet.ods");
        for (const char* member : {"content.xml", "index.xml", "1c.jpg", "1a.jpg"}) {
            std::vector<char> bytes;
            try {
                archive.ReadFile(member, bytes, 1);
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
        return 0;
    }
    Core::resourceManager.LoadOdsTexts("Sheet.xml", false);
    Core::resourceManager.ClearTexts();
    return 0;
}
