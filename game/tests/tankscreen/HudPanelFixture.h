#pragma once

// HUD panels on their own: what they send to the tank screen is recorded
// and, like the screen does, handed on to every panel of the list.
#include "../fish/FishObjectFixture.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/XmlTestDocument.h"

#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

class HudPanelTest : public FishObjectTest {
protected:
    static constexpr float kFrame = 1.0f / 100.0f;

    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string&, const std::string&, Message& message) {
            sent.push_back(message);
            for (Panel* panel : std::vector<Panel*>(screenPanels))
                panel->AcceptMessage(message);
            return true;
        };
        hooks.queryWidget = [this](const std::string&, const std::string&, const Message& question, Message& answer) {
            if (!question.is("GetWidgetState"))
                return false;
            answer = Message("GetWidgetState", screenState);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        TakeQueuedMessages();
    }
    void TearDown() override
    {
        Core::inputSystem.OnLeftButtonUp();
        Core::inputSystem.OnRightButtonUp();
        Core::inputSystem.OnMouseMove(-1000, -1000);
        gameInfo.SetScreenHooks({});
        TakeQueuedMessages();
        FishObjectTest::TearDown();
    }

    static void Load(Panel& panel, const std::string& element)
    {
        XmlTestDocument document(element);
        panel.Load(document.Root());
    }
    // The mouse at a screen point (y up).
    static void Mouse(int x, int y) { Core::inputSystem.OnMouseMove(x, 767 - y); }
    // A left (or right) press at the mouse that reaches the panel.
    static bool Press(Panel& panel, bool right = false)
    {
        right ? Core::inputSystem.OnRightButtonDown() : Core::inputSystem.OnLeftButtonDown();
        const bool taken = panel.MouseDown(Core::inputSystem.GetMousePos());
        right ? Core::inputSystem.OnRightButtonUp() : Core::inputSystem.OnLeftButtonUp();
        return taken;
    }
    // The names ("name:data") of what was sent, and forgets them.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> names;
        for (const Message& message : sent)
            names.push_back(message.getPublisher() + ":" + message.getData());
        sent.clear();
        return names;
    }
    int CountSent(const std::string& name) const
    {
        int count = 0;
        for (const Message& message : sent)
            count += message.is(name) ? 1 : 0;
        return count;
    }

    std::shared_ptr<PlayerInfo> player;
    std::vector<Message> sent;
    std::vector<Panel*> screenPanels;  // the panels the "screen" hands its messages to
    std::string screenState = "Tank";
};
