#pragma once

#include "fixtures/WidgetPictures.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace WidgetTest {

// A device, a popups file in a temporary folder named by "PopupsFilename",
// the check box pictures (34 x 34), a 400 x 300 background "PopupBack", a
// button picture set under buttonBase (64 x 32) and a text style.
class PopupTest : public RenderTest::DeviceTest {
public:
    // Everything queued since, taken off the queue.
    static std::vector<Message> Drain()
    {
        std::vector<Message> taken;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            taken.push_back(message);
        return taken;
    }
    static int Count(const std::vector<Message>& messages, const std::string& name, const std::string& data)
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.is(name, data) ? 1 : 0;
        return n;
    }

protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        {
            // Each test has a device of its own: the pictures it draws get
            // fresh ids, uploaded on it.
            const auto solid = [](std::uint32_t colour) {
                return [colour](int, int) -> std::uint32_t { return colour; };
            };
            DeclareTexture("CheckBoxUp", Picture(34, 34, solid(0xFF404040)));
            DeclareTexture("CheckBoxOver", Picture(34, 34, solid(0xFF808080)));
            DeclareTexture("CheckBoxCheck", Picture(34, 34, solid(0xFF00FF00)));
            back = FreshId("PopupBack");
            DeclareTexture(back, Picture(400, 300, solid(0xFF2040A0)));
            buttonBase = FreshId("PopupButton");
            for (const char* state : {"Up", "Over", "Down", "Inactive"})
                DeclareTexture(buttonBase + state, Picture(64, 32, solid(0xFFE0C020)));
            TextTest::RegisterMonoFont("PopupMono");
            Core::resourceManager.SetText("PopupStyle", new TText("", "font=PopupMono align=left valign=bottom"));
            Core::resourceManager.SetText("PopupTitle", new TText("Title", "font=PopupMono"));
        }
        savedFile = gameInfo.getGlobalString("PopupsFilename", "");
        gameInfo.setGlobalBool("match3_only", true);
        Drain();
    }
    void TearDown() override
    {
        gameInfo.setGlobalString("PopupsFilename", savedFile);
        Drain();
        RenderTest::DeviceTest::TearDown();
    }
    // Writes the popups file: the popup elements inside a root, with
    // "PopupBack" and "PopupButton" standing for this test's pictures.
    void WritePopups(std::string popups)
    {
        for (const auto& [token, id] : {std::pair<std::string, std::string>{"\"PopupBack\"", "\"" + back + "\""},
                                        std::pair<std::string, std::string>{"\"PopupButton\"", "\"" + buttonBase + "\""}})
            for (std::size_t at = popups.find(token); at != std::string::npos; at = popups.find(token, at + id.size()))
                popups.replace(at, token.size(), id);
        const std::string file = dir.File("Popups.xml");
        TestSupport::WriteWholeFile(file, "<Popups>" + popups + "</Popups>");
        gameInfo.setGlobalString("PopupsFilename", file);
    }
    TestSupport::TempDir dir;
    std::string savedFile;
    std::string back, buttonBase;
};

}  // namespace WidgetTest
