#pragma once

#include "DecorFixture.h"

#include "aquarium/ThreeD.h"
#include "common/XmlFile.h"
#include "core/messages/MessageManagerImpl.h"
#include "decor/BeautyMover.h"
#include "decor/DecorationPanel.h"
#include "gui/InputSystemImpl.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenState.h"

#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Movable decorations of the sample "Shell" (drawn 60 x 56, price 100,
// buy experience 40) in the default tank view, with a panel whose
// background is "DecorBase" (100 x 60, opaque left of x 80) and whose
// buttons are 20 x 20 knobs: plus at (10, 10), minus at (40, 10), rotate at
// (10, 40), sell at (40, 40) from the background's lower-left corner. What
// the decorations send to the tank screen is recorded in `sent`; what they
// post is taken from the queue by Posted.
class MoverTest : public DecorTest {
protected:
    void SetUp() override
    {
        DecorTest::SetUp();
        player = ActivePlayer();
        DeclareKnobs();
        gameInfo.setGlobalFloat("DecorationSizeCoefficient", 1.0f);
        gameInfo.setGlobalFloat("SellingDecorationPriceMultiplier", 0.5f);
        DecorationDescription shell;
        shell.name = "Shell";
        shell.type = "beauty";
        shell.theme = "sea";
        shell.price = 100;
        shell.buyExp = 40;
        GameInfoTestAccess::Decorations().push_back(shell);
        TestSupport::WriteWholeFile(folder.File("CommonDescriptions.xml"), kPanelDescription);
        GameInfoTestAccess::CommonDescriptions() = XmlFile::Open(folder.File("CommonDescriptions.xml"));
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget != "TankWidget")
                return false;
            sent.push_back(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        Run("acting = 0\nfunction UserActingWithDecoration(id) acting = acting + 1 end\n"
            "function BeautyMouseDown(v) end");
        Core::messageManager.ClearAll();
        draggedDecorationId = -1;
        TankScreenState::activeWidgetStates = {"Tank"};
        TankScreenState::currentWidgetState = "Tank";
    }
    void TearDown() override
    {
        gameInfo.SetScreenHooks(GameInfo::ScreenHooks());
        Core::messageManager.ClearAll();
        Core::inputSystem.OnRightButtonUp();
        TankScreenState::activeWidgetStates.clear();
        TankScreenState::currentWidgetState.clear();
        DecorTest::TearDown();
    }

    static void DeclareKnobs()
    {
        static TestSupport::TempDir pictures;
        static bool declared = false;
        if (declared)
            return;
        declared = true;
        for (const char* state : {"Up", "Over", "Down"})
            Declare(pictures, std::string("Knob") + state, 20, 20, 20);
    }

    // Updated once, as the tank does before the first drawing.
    std::shared_ptr<BeautyMover> Make(const math::Vector3& at = math::Vector3(512.0f, 0.0f, -600.0f),
                                      bool isNew = false, bool withPanel = true)
    {
        auto mover = std::make_shared<BeautyMover>(document.Root(), "beauty", "Shell", at, -1.0f, false, "", isNew,
                                                   withPanel);
        mover->Update(0.0f);
        return mover;
    }
    // Picks the decoration up by its middle, drags it by (dx, dy) and puts it down.
    void Drag(BeautyMover& mover, int dx, int dy)
    {
        const IPoint press = Middle(mover);
        mover.MouseDown(press);
        mover.MouseMove(IPoint(press.x + dx / 2, press.y + dy / 2));
        mover.MouseMove(IPoint(press.x + dx, press.y + dy));
        mover.MouseUp(IPoint(press.x + dx, press.y + dy));
    }

    // The screen point (rounded) showing the picture point (unscaled pixels
    // from the drawn area's lower-left corner) of a decoration standing
    // upright at its position, turned with the view's tilt.
    static IPoint ScreenOf(BeautyMover& mover, const FPoint& picture)
    {
        const float s = mover.GetScale();
        const float x = (picture.x - mover.GetWidth() / 2.0f) * s;
        const float y = picture.y * s;
        const float tilt = TankView().GetTilt();
        const math::Vector3 offset(x, y * std::cos(tilt), y * std::sin(tilt));
        return TankView().Get2DScreenPosFrom3DSpacePos(mover.GetPosition() + offset).ToIPoint();
    }
    static IPoint Middle(BeautyMover& mover) { return ScreenOf(mover, FPoint(30.0f, 28.0f)); }

    // The names (and data) of the messages posted since the last call.
    std::vector<Message> Posted()
    {
        std::vector<Message> out;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            out.push_back(message);
        return out;
    }
    int SentCount(const std::string& name) const
    {
        int n = 0;
        for (const Message& message : sent)
            n += message.is(name) ? 1 : 0;
        return n;
    }
    const Message* FindSent(const std::string& name) const
    {
        for (const Message& message : sent)
            if (message.is(name))
                return &message;
        return nullptr;
    }
    std::shared_ptr<Achievement> Track(int number)
    {
        Xml::TiXmlElement element("Achievement");
        element.SetAttribute("id", number);
        element.SetAttribute("iconId", "a");
        element.SetAttribute("intermediate", 100000);
        auto achievement = std::make_shared<Achievement>(number, &element);
        player->achievements[number] = achievement;
        return achievement;
    }

    static constexpr const char* kPanelDescription = R"xml(<CommonDescriptions>
  <decorationPanel>
    <background textureId="DecorBase"/>
    <plusButton x="10" y="10" textureIdBase="Knob"/>
    <minusButton x="40" y="10" textureIdBase="Knob"/>
    <rotateButton x="10" y="40" textureIdBase="Knob"/>
    <sellButton x="40" y="40" textureIdBase="Knob"/>
  </decorationPanel>
</CommonDescriptions>)xml";

    TestSupport::TempDir folder;
    XmlTestDocument document{kSampleDecoration};
    std::shared_ptr<PlayerInfo> player;
    std::vector<Message> sent;
};
