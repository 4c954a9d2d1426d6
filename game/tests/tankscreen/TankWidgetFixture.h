#pragma once

// The tank screen's widget on a player with a tank, with the screen hooks
// that make the tank layer the top one and the scripts the widget calls.
#include "../fish/FishObjectFixture.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "state/GameInfo.h"
#include "tankscreen/TankWidget.h"

#include <memory>
#include <string>
#include <vector>

class TankWidgetFixture : public FishObjectTest {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override
    {
        FishObjectTest::SetUp();
        ActivePlayer();
        Run("function UpdateBehaviour(dt) end\n"
            "function InitializeTank() end\n"
            "function SetBehaviourTest(name) return true end\n"
            "function CheckForRunBackupTutorial() end\n"
            "clicks = 0\n"
            "function LeftMouseClick(p) clicks = clicks + 1; clickX = p.x; clickY = p.y; return false end");
        GameInfo::ScreenHooks hooks;
        hooks.mainLayerName = [] { return std::string("TankLayer"); };
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string& layer, const std::string& name, Message& message) {
            if (!widget || layer != "TankLayer" || name != "TankWidget")
                return false;
            widget->AcceptMessage(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        Core::messageManager.ClearAll();
        MakeWidget();
    }
    // A new screen, which reads the panels file now named.
    void MakeWidget()
    {
        widget.reset();
        Xml::TiXmlElement element("TankWidget");
        widget = std::make_unique<TankWidget>("TankWidget", element);
    }
    void TearDown() override
    {
        widget.reset();
        Core::messageManager.ClearAll();
        gameInfo.SetScreenHooks({});
        FishObjectTest::TearDown();
    }

    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            widget->Update(kFrame);
    }

    void Send(const std::string& name, const std::string& data = "") { widget->AcceptMessage(Message(name, data)); }

    // The names of the messages waiting in the queue; takes them all.
    static std::vector<std::string> Queued()
    {
        std::vector<std::string> names;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            names.push_back(message.getPublisher());
        return names;
    }

    std::unique_ptr<TankWidget> widget;
    using LuaTest::Run;
};
