#pragma once

#include "../state/GameStateFixture.h"
#include "../widgets/PopupTestSupport.h"

#include "core/math/FPoint.h"
#include "render/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The rank popups over a game state of their own: five ranks (rank r left
// for 100 × (r + 1) coins), a player at a chosen rank with three tanks, a
// store file with the "Tank" bookmark (a 40 × 30 green tank picture, its
// number in "PopupStyle" 6 pixels right and 4 up), the award's coin and
// texts, and messages handed to "TankWidget" written down as "name:data"
// (an "AddTankCoins" as "AddTankCoins:" and its coins).
class RankPopupTest : public WidgetTest::PopupTest {
protected:
    static constexpr std::uint32_t kTankGreen = 0xFF00C000u;

    RankPopupTest() { ResetGameState(); }
    ~RankPopupTest() override { ResetGameState(); }

    void SetUp() override
    {
        PopupTest::SetUp();
        tankPicture = WidgetTest::FreshId("RankTank");
        WidgetTest::DeclareTexture(tankPicture, WidgetTest::Picture(40, 30, [](int, int) { return kTankGreen; }));
        WidgetTest::DeclareTexture("SpongePanelSmallTankCoin",
                                   WidgetTest::Picture(22, 22, [](int, int) { return 0xFFE0B000u; }));
        Core::resourceManager.SetText("RankRowText", new TText("Need", "font=PopupMono align=left"));
        Core::resourceManager.SetText("TextRankUpAwardCoin", new TText("Award", "font=PopupMono align=left"));
        WriteStore("<bookmark name=\"Fish\"/><bookmark name=\"Tank\"><textures notBoughtIconTextureId=\"" +
                   tankPicture + "\"/><tankIdText textId=\"PopupStyle\" x=\"6\" y=\"4\"/></bookmark>");
        for (int r = 0; r < 5; ++r)
            GameInfoTestAccess::Ranks().push_back(RankEntry{100 * (r + 1), 100 * (r + 1)});
        player = std::make_shared<PlayerInfo>("Reef");
        for (int i = 0; i < 3; ++i) {
            player->AddTankInfo();
            GameInfoTestAccess::TankPrices().push_back(TankPrice{});
        }
        GameInfoTestAccess::Activate("Ann", player);
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
            if (layer == "TankLayer" && widget == "TankWidget")
                sentToTank.push_back(message.getPublisher() + ":" + message.getData() +
                                     (message.is("AddTankCoins") ? std::to_string(message.getIntegerParam()) : ""));
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
    }
    void TearDown() override
    {
        gameInfo.SetScreenHooks({});
        PopupTest::TearDown();
    }

    void WriteStore(const std::string& bookmarks)
    {
        TestSupport::WriteWholeFile(dir.File("Store.xml"), "<Store>" + bookmarks + "</Store>");
        gameInfo.setGlobalString("StoreFilename", dir.File("Store.xml"));
    }
    // The player's rank; what the given rank unlocks: fish kinds and the
    // player's tanks (by place) that need it.
    void AtRank(int rank) { gameInfo.setLocalInt("Rank", rank); }
    void Unlocks(int rank, int fishKinds, std::vector<int> tanks = {})
    {
        for (int i = 0; i < fishKinds; ++i) {
            FishDescription kind;
            kind.minRank = rank;
            GameInfoTestAccess::Fishes().push_back(kind);
        }
        for (int tank : tanks)
            GameInfoTestAccess::TankPrices()[std::size_t(tank)].minRank = rank;
    }
    // A strip of five 64-pixel slots from (40, 150) of the popup, clipped to
    // the popup's width; the popup's lower-left corner at (300, 200).
    static std::string StripList(const char* name)
    {
        return std::string("<") + name +
               " name=\"Unlocked\" easeA=\"0.3\" easeB=\"0.5\" easeDuration=\"0.35\" activeStatesNumber=\"5\">"
               "<firstScrollingObjectPos x=\"40\" y=\"150\"/><shift x=\"64\" y=\"0\"/>"
               "<clippingRect x=\"0\" y=\"100\" width=\"400\" height=\"120\"/>"
               "<scrollLeftButton x=\"0\" y=\"260\" textureIdBase=\"PopupButton\"/>"
               "<scrollRightButton x=\"336\" y=\"260\" textureIdBase=\"PopupButton\"/></" + name + ">";
    }
    static std::string Popup(const std::string& name, const std::string& contents)
    {
        return "<" + name + " x=\"300\" y=\"200\"><background textureId=\"PopupBack\"/>"
               "<button name=\"Ok\" textureBase=\"PopupButton\" x=\"200\" y=\"30\"/>" + contents + "</" + name + ">";
    }
    template <class Widget>
    static void ShowWhole(Widget& popup)
    {
        for (int i = 0; i < 10; ++i)
            popup.Update(0.1f);
    }
    template <class Widget>
    void DrawFrame(Widget& popup)
    {
        BeginFrame();
        popup.Draw();
        EndFrame();
    }
    // A tank picture drawn with its lower-left corner there (within 2 pixels).
    bool TankPictureAt(const FPoint& corner)
    {
        const int x = int(corner.x), y = int(corner.y);
        const auto green = [this](int px, int py) { return bool(RenderTest::ColourNear(Pixel(px, py), kTankGreen, 8)); };
        return green(x + 2, y + 2) && green(x + 37, y + 27) && !green(x - 3, y + 2) && !green(x + 2, y - 3);
    }

    std::string tankPicture;
    std::shared_ptr<PlayerInfo> player;
    std::vector<std::string> sentToTank;
    LogCapture log;
};
