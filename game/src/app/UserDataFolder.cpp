/*
 * Picks the folder for the player's files by game mode: match-3 has a fixed folder, I-Spy one
 * ending in its prefix, and other modes use the data home itself.
 */
#include "app/UserDataFolder.h"

#include "platform/UserFolders.h"
#include "state/GameInfo.h"

std::string UserDataFolder;

std::string GetUserDataFolderFor(int gameMode, const std::string& iSpyPrefix)
{
    std::string folder = Platform::GetUserDataHome();
    if (gameMode == GameInfo::MODE_MATCH3)
        return folder + "/Tolmane/Quillar 3/";
    if (gameMode == GameInfo::MODE_ISPY)
        return folder + "/Tolmane/Velmorrand" + iSpyPrefix + "/";
    return folder + "/";
}

std::string GetUserDataFolder()
{
    return GetUserDataFolderFor(gameInfo.GetGameMode(), gameInfo.GetISpyPrefix());
}
