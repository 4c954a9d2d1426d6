/*
 * Makes one fish file's table the shared game state's, loading it again when another file is asked
 * for or the table is empty, and reads lists of fish kinds.
 */
#include "ShowcaseFishTable.h"

#include "state/GameInfo.h"

#include <sstream>

void UseFishTable(const std::string& fishesFile)
{
    if (gameInfo.getGlobalString("Fishes", "") == fishesFile && gameInfo.GetFishDescriptionsCount() > 0)
        return;
    gameInfo.setGlobalString("Fishes", fishesFile);
    if (gameInfo.getGlobalString("StoreFilename", "").empty())
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
    gameInfo.LoadFishes();
}

std::vector<int> ReadFishKinds(const std::string& text)
{
    std::vector<int> kinds;
    std::istringstream in(text);
    // Reading ends at the first word that is not a number: "3 7 x 9" gives 3 and 7.
    for (int kind; in >> kind;)
        kinds.push_back(kind);
    return kinds;
}
