/*
 * Prepares the game state, pictures and sounds that store contents need, and offers helpers to
 * build and update a single tile without a whole store. SetUp declares the pictures, makes the
 * player, swaps the shared sample player for a recorder and parses two price layouts; TearDown
 * puts the sample player back. Content builds a tile on the coin layout, and Update runs one frame
 * on it with fixed surroundings. The pictures are declared once per process, while the other state
 * is set again for each test.
 */
#pragma once

#include "decor/DecorFixture.h"

#include "fixtures/WidgetPictures.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/Bookmark.h"
#include "store/ContentButton.h"
#include "support/TempDir.h"
#include "widgets/UsualButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sample decoration under another element name.
inline std::string StoreDecorationElement(const std::string& name)
{
    std::string text = kSampleDecoration;
    // The lengths 6 and 8 are those of "<Shell" and "</Shell>". The first search cannot hit the
    // closing tag because of its slash. Only one opening and one closing tag are renamed.
    text.replace(text.find("<Shell"), 6, "<" + name);
    text.replace(text.find("</Shell>"), 8, "</" + name + ">");
    return text;
}

// Store contents over a fresh game state with an active player of one
// bought tank: tile pictures "StoreTile" + Up, Over, Down, Inactive (40 x
// 40, opaque), a coin animation, the free text "Free!", three tanks (price
// 0 at rank 0, 500 at rank 2, 1000 at rank 3) and the samples played
// recorded in `samples`.
class StoreTest : public DecorTest {
protected:
    void SetUp() override
    {
        DecorTest::SetUp();
        // The pictures and the coin animation are declared before any tile or price can ask for
        // them by id.
        DeclareStorePictures();
        player = ActivePlayer(1);
        player->tanks[0].bought = true;
        GameInfoTestAccess::TankPrices() = {{0, 10, 0}, {500, 10, 2}, {1000, 10, 3}};
        Core::resourceManager.SetText("StoreFreePrice", new TText("Free!", ""));
        // The sample player is shared by all bookmarks, so the earlier one is kept for TearDown.
        soundBefore = Bookmark::Shared().playSample;
        Bookmark::Shared().playSample = [this](const std::string& id) { samples.push_back(id); };
        // The two layouts differ so that a test can tell them apart: coins start at x = 0 and have
        // free printers, shells start at x = 7 and have none.
        coinLayout = std::make_unique<XmlTestDocument>(PriceLayout(0, true));
        shellLayout = std::make_unique<XmlTestDocument>(PriceLayout(7, false));
    }
    void TearDown() override
    {
        // The recorder holds this fixture's address and must not stay behind after the test object
        // is gone.
        Bookmark::Shared().playSample = soundBefore;
        DecorTest::TearDown();
    }

    // A price element whose start text stands at (x, 0); with or without free printers.
    static std::string PriceLayout(int x, bool withFree)
    {
        const std::string at = "x=\"" + std::to_string(x) + "\" y=\"0\"";
        return "<price><startPrice " + at + "/><endPrice x=\"0\" y=\"0\"/>" +
               (withFree ? "<freeStartPrice " + at + "/><freeEndPrice x=\"0\" y=\"0\"/>" : std::string()) +
               "<coins startCoinAnimationId=\"StoreCoin\" endCoinAnimationId=\"StoreCoin\"/></price>";
    }

    static std::shared_ptr<UsualButton> Tile(const IPoint& at = IPoint(100, 100))
    {
        return std::make_shared<UsualButton>("Tile", at, 3.0f, "StoreTile", true, -1);
    }

    // A plain content of the kind's sort: coin price 100, shell price as given.
    std::shared_ptr<Bookmark::ContentButton> Content(const std::string& name, int minRank,
                                                     const std::string& freeBanner = "", int shellPrice = 0,
                                                     const IPoint& at = IPoint(100, 100))
    {
        return std::make_shared<Bookmark::ContentButton>(coinLayout->Root(), Tile(at), 100, freeBanner, shellPrice,
                                                         minRank, nullptr, name, "", nullptr, 1.0f, IPoint(0, 0),
                                                         1.015f);
    }

    // Runs one frame with an identity matrix, no offset and a list area of 600 x 300; only the
    // kind and the time step vary between calls.
    void Update(Bookmark::ContentButton& content, const std::string& kind, float dt = 0.1f)
    {
        content.Update(dt, math::Vector3(0.0f, 0.0f, 0.0f), Identity(), FPoint(0.0f, 0.0f), IRect(0, 0, 600, 300),
                       150.0f, false, false, true, kind, false, IPoint(0, 0));
    }

    static math::Matrix4 Identity()
    {
        math::Matrix4 m;
        m.SetIdentity();
        return m;
    }

    static void DeclareStorePictures()
    {
        // Static, so the folder and its files last for the whole run, as the declarations made
        // from them do.
        static TestSupport::TempDir folder;
        static bool declared = false;
        // The resource manager outlives a single test, so later tests use the first declaration
        // and skip the rest.
        if (declared)
            return;
        declared = true;
        for (const char* state : {"Up", "Over", "Down", "Inactive"})
            Declare(folder, std::string("StoreTile") + state, 40, 40, 40);
        // 64 x 16 holds exactly the four 16 x 16 frames that the animation below asks for.
        Declare(folder, "StoreCoinSheet", 64, 16, 64);
        TestSupport::WriteWholeFile(folder.File("StoreCoins.xml"),
                                    "<Resources><Animations group=\"StoreTest\">"
                                    "<animation id=\"StoreCoin\" texture=\"StoreCoinSheet\">"
                                    "<frames width=\"16\" height=\"16\" count=\"4\"/><playback fps=\"10\"/>"
                                    "</animation></Animations></Resources>");
        Core::resourceManager.LoadResourceFile(folder.File("StoreCoins.xml"));
    }

    std::shared_ptr<PlayerInfo> player;
    std::vector<std::string> samples;
    std::function<void(const std::string&)> soundBefore;
    std::unique_ptr<XmlTestDocument> coinLayout;
    std::unique_ptr<XmlTestDocument> shellLayout;
};
