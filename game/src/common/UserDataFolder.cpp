/*
 * Builds the per-mode data folder path as plain text; it neither creates the folder nor sets the
 * global.
 */
#include "common/UserDataFolder.h"

#include "platform/UserFolders.h"

std::string UserDataFolder;

// The game modes as the game state numbers them.
constexpr int kMatch3Mode = 0;
constexpr int kHiddenObjectMode = 1;

std::string GetUserDataFolderFor(int gameMode, const std::string& iSpyPrefix)
{
    std::string folder = Platform::GetUserDataHome();
    if (gameMode == kMatch3Mode)
        return folder + "/Tolmane/Quillar 3/";
    // The prefix joins the folder name directly, without a separator.
    if (gameMode == kHiddenObjectMode)
        return folder + "/Tolmane/Velmorrand" + iSpyPrefix + "/";
    return folder + "/";
}
