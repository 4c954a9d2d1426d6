// The game's data tables, as the game state reads them at start: the first
// byte of an input chooses the table, the rest is its file.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "common/UserDataFolder.h"
#include "common/XmlFile.h"
#include "core/files/Files.h"
#include "state/GameInfo.h"

#include <filesystem>
#include <iterator>

namespace {

const char* const kTables[] = {
    "CommonDescriptions.xml", "fishes.xml",   "Decorations.xml",    "TankBackgrounds.xml",
    "LevelBonus.xml",         "Store.xml",    "Experience.xml",     "TankMatch3Settings.xml",
    "Popups.xml",             "Panels.xml",   "EmptyPlayerInfo.xml", "Achievments_Settings.xml",
};

}  // namespace

int FuzzGameTables(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzSupport::InputScope scope;
    const char* table = kTables[data[0] % std::size(kTables)];
    FuzzSupport::WriteFile(table, data + 1, size - 1);
    std::filesystem::create_directories("user");
    UserDataFolder = Core::GetCurrentDirectoryPath() + "/user/";
    gameInfo.Load();
    XmlFile::Open(table);
    std::filesystem::remove_all("user");
    std::filesystem::remove(table);
    return 0;
}
