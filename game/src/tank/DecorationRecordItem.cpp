/*
 * Carries a saved decoration through loading and saving as a copy of its record: the constructor
 * passes the record's type and name to the base, and the save appends the copy to the active
 * player's current tank, or only logs when there is no active player.
 */
#include "tank/DecorationRecordItem.h"

#include "core/Log.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

DecorationRecordItem::DecorationRecordItem(const TankInfo::ItemInfo& record, const std::string& backgroundName)
    : BaseTankItem(record.type, record.name, backgroundName), record(record)
{
}

void DecorationRecordItem::SaveToTankInfo()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player) {
        Core::LogError("Tank: there is no active player to save the decoration \"" + record.name + "\" for");
        return;
    }
    player->GetCurrentTankInfo().AddItemInfo(record);
}
