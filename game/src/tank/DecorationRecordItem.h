#pragma once

#include "aquarium/BaseTankItem.h"
#include "state/TankInfo.h"

// A decoration ("plant" or "beauty") of a saved tank whose name the
// decorations file does not describe, kept as its record: it stands at the
// record's position, draws nothing, takes no input and writes its record
// back unchanged when the tank saves, so a save never drops the player's
// decorations.
class DecorationRecordItem : public BaseTankItem {
public:
    DecorationRecordItem(const TankInfo::ItemInfo& record, const std::string& backgroundName);

    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const Message&) override {}
    bool MouseDown(const IPoint&) override { return false; }
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return false; }
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return false; }
    math::Vector3 GetPosition() override { return record.position; }
    // Appends the record, as read, to the player's current tank.
    void SaveToTankInfo() override;

    const TankInfo::ItemInfo& GetRecord() const { return record; }

private:
    TankInfo::ItemInfo record;
};
