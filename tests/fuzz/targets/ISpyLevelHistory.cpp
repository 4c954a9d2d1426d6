// A player's history of one hidden-object level ("levels/<player>_<level>.dat"
// in the per-user folder): read as a level load reads it, counted on as the
// load places its items and groups, saved and read once more.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "hiddenobject/LevelStateStore.h"

int FuzzISpyLevelHistory(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("history.dat", data, size);
    LevelStateStore history;
    history.Load("history.dat", levelStateVersion);
    history.AddItem("lamp");
    history.AddGroup("shells");
    history.Save();
    history.Load("history.dat", levelStateVersion);
    return 0;
}
