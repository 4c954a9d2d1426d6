// The per-user game state "GameInfo.xml": read with every profile (and the
// saved fields in them) at start, then written back as the game does when it
// quits. A damaged file is moved aside and the state starts empty.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "common/UserDataFolder.h"
#include "core/files/Files.h"
#include "state/GameInfo.h"

#include <filesystem>

int FuzzGameState(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    std::filesystem::create_directories("user");
    UserDataFolder = Core::GetCurrentDirectoryPath() + "/user/";
    FuzzSupport::WriteFile("user/GameInfo.xml", data, size);
    gameInfo.Load();
    gameInfo.Save();
    std::filesystem::remove_all("user");
    return 0;
}
