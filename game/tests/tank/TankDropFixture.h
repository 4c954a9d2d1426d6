#pragma once

#include "../fish/FishObjectFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "state/GameInfo.h"
#include "tank/DecorationRecordItem.h"
#include "tank/Tank.h"

#include <memory>
#include <string>
#include <vector>

// A floor cell as "column,row".
inline std::string CellText(const IPoint& cell)
{
    return std::to_string(cell.x) + "," + std::to_string(cell.y);
}

// The record of a stand-in tank item of the type at the position.
inline TankInfo::ItemInfo StandInRecord(const std::string& type, const math::Vector3& position = math::Vector3())
{
    TankInfo::ItemInfo record;
    record.type = type;
    record.name = type;
    record.position = position;
    return record;
}

// An item that notes the name and data of every message it is given.
class MessageProbe : public DecorationRecordItem {
public:
    MessageProbe() : DecorationRecordItem(StandInRecord("probe"), "") {}
    void AcceptMessage(const Message& message) override
    {
        received.push_back(message.getData().empty() ? message.getPublisher()
                                                     : message.getPublisher() + ":" + message.getData());
    }

    std::vector<std::string> received;
};

// A tank on a stand-in tank screen: what the tank and its items send to the
// widget "TankWidget" is recorded and, like the screen does, handed on to
// the tank; the widget answers the money counter's show state.
class TankDropTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        Core::SeedRand(7);
        FishObjectTest::Run("function UpdateBehaviour(dt) end\n"
                            "function SetBehaviourTest(name) return true end\n"
                            "function SetNewBehaviour() end\n"
                            "function Finish_BEHAVIOUR_IDLE_SWIMMING() end\n"
                            "function StarFallen(m) end\nfunction StarExploded(m) end");
        tank = std::make_unique<Tank>(true);
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget != "TankWidget")
                return false;
            sent.push_back(message);
            if (forwardToTank)
                tank->AcceptMessage(message);
            return true;
        };
        hooks.queryWidget = [this](const std::string&, const std::string&, const Message& question, Message& answer) {
            if (!question.is("MoneyPanelState"))
                return false;
            answer = Message("MoneyPanelState", moneyCounterState);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
    }
    void TearDown() override
    {
        gameInfo.SetScreenHooks(GameInfo::ScreenHooks());
        tank.reset();
        FishObjectTest::TearDown();
    }

    std::vector<std::string> SentNames() const
    {
        std::vector<std::string> names;
        for (const Message& message : sent)
            names.push_back(message.getPublisher());
        return names;
    }
    const Message* LastSent(const std::string& name) const
    {
        for (auto message = sent.rbegin(); message != sent.rend(); ++message)
            if (message->getPublisher() == name)
                return &*message;
        return nullptr;
    }
    // Takes every cell of the floor.
    void FillFloor()
    {
        while (tank->FindFreeGridCell(0.0f, 0, Tank::kGridRows).x >= 0) {
        }
    }
    // Updates in steps of dt for the seconds given.
    void RunFor(Tank& scene, float seconds, float dt = 1.0f / 30.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            scene.Update(dt);
    }

    std::shared_ptr<PlayerInfo> player;
    std::unique_ptr<Tank> tank;
    std::vector<Message> sent;
    bool forwardToTank = true;
    int moneyCounterState = 2;
};
