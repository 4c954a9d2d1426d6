// A player's statistics file "<unique name>_stat.xml", read as the game
// reads it when the player becomes active, then written back.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/files/Files.h"
#include "state/PlayerStatistics.h"

#include <filesystem>

int FuzzStatistics(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    std::filesystem::create_directories("Stat");
    StatisticsFolder = Core::GetCurrentDirectoryPath() + "/Stat/";
    FuzzSupport::WriteFile("Stat/UN-1_stat.xml", data, size);
    {
        PlayerStatistics statistics;
        statistics.LoadForPlayer("Player", "UN-1");
        statistics.Save();
    }
    std::filesystem::remove_all("Stat");
    return 0;
}
