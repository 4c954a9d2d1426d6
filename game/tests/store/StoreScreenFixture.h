/*
 * Builds a complete store from a generated XML file and catches what it sends to the tank screen.
 * SetUp fills the fish and background lists, installs screen hooks that record messages, and
 * writes the store file, but makes no store. A test calls MakeStore, then OpenOn to show a
 * bookmark, and then works with the result of Mark. A test that needs another layout calls
 * WriteStoreFile again before MakeStore.
 */
#pragma once

#include "store/StoreFixture.h"

#include "core/messages/Message.h"
#include "fixtures/QueuedMessages.h"
#include "state/GameInfo.h"
#include "store/StoreWidget.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/SmoothScrollableList.h"

#include <memory>
#include <string>
#include <vector>

// A store built from a small store file of its own over StoreTest's game
// state: twelve fish kinds (the first five at rank 0, the rest at rank 9),
// the five bookmarks in tab order, tabs from (10, 700) every 100 pixels, a
// list of five columns 100 apart clipped to (50, 100, 500, 300), and three
// backgrounds. What the store sends to "TankWidget" on "TankLayer" is
// recorded in `toTankScreen`.
class StoreScreenTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (int id = 0; id < 12; ++id) {
            FishDescription kind;
            kind.id = id;
            kind.name = "kind" + std::to_string(id);
            kind.animationId = "NoModel";
            // Added in id order, so a kind's index in the list equals its id, and both match the
            // buttons written by Bookmarks.
            GameInfoTestAccess::Fishes().push_back(kind);
        }
        GameInfoTestAccess::BuyableBackgrounds() = {"Reef", "Wreck", "Cave"};
        hooksBefore = gameInfo.GetScreenHooks();
        GameInfo::ScreenHooks hooks;
        // Only the tank layer counts as loaded.
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
            // A message for any other target is reported as not delivered and is not recorded.
            if (layer != "TankLayer" || widget != "TankWidget")
                return false;
            // Stores a copy, so later changes to the sender's message do not reach the record.
            toTankScreen.push_back(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        // The game's scripts are not loaded here; the opening calls this one.
        ASSERT_EQ(luaL_dostring(L, "function FishPanelOnScreen(screen) end"), 0);
        WriteStoreFile(Bookmarks());
        // Drops messages queued during setup, so a test starts with an empty queue.
        TakeQueuedMessages();
    }
    void TearDown() override
    {
        // The store goes first, while the hooks it may call still point at a living fixture. The
        // queue is emptied after that, so it also loses whatever the store left in it.
        store.reset();
        gameInfo.SetScreenHooks(hooksBefore);
        TakeQueuedMessages();
        StoreTest::TearDown();
    }

    // The bookmark elements in tab order.
    static std::string Bookmarks(const std::string& extra = "")
    {
        // Only the fish bookmark lists its contents here; the other four carry just the layout
        // elements of their kind. The extra text is added after the last of them, as further
        // bookmarks.
        std::string fish = "<bookmark name=\"Fish\"><bookmarkTex textureId=\"StoreTileUp\"/>"
                           "<button textureIdBase=\"StoreTile\"/><contents>";
        for (int id = 0; id < 12; ++id)
            fish += "<contentButton name=\"kind" + std::to_string(id) + "\" id=\"" + std::to_string(id) +
                    "\" price=\"10\" minRank=\"" + (id < 5 ? "0" : "9") + "\"/>";
        fish += "</contents></bookmark>";
        return fish + Tab("Plant", "") +
               Tab("Beauty", "<themeIconShift x=\"0\" y=\"0\"/><categories x=\"100\" y=\"600\" shift=\"50\">"
                             "<category textureBase=\"StoreTile\" theme=\"farm\" tooltip=\"FarmTip\"/>"
                             "<category textureBase=\"StoreTile\" theme=\"pirate\" tooltip=\"PirateTip\"/>"
                             "</categories>") +
               Tab("Background", "<backgroundIconShift x=\"0\" y=\"0\"/>") +
               Tab("Tank", "<tankIdText x=\"0\" y=\"0\"/><textures maxUpgradedIconTextureId=\"StoreTileUp\" "
                           "notBoughtIconTextureId=\"StoreTileDown\"/>") +
               extra;
    }
    static std::string Tab(const std::string& kind, const std::string& children)
    {
        return "<bookmark name=\"" + kind + "\"><bookmarkTex textureId=\"StoreTileUp\"/>"
               "<button textureIdBase=\"StoreTile\"/>" + children + "</bookmark>";
    }

    void WriteStoreFile(const std::string& bookmarks, const std::string& start = "Fish")
    {
        // Starts in the middle of an element: first the remaining attributes with the closing
        // bracket, then the children. Both lists put their own tag and name in front and close it
        // themselves, so they share one geometry.
        const std::string list = "easeA=\"0.3\" easeB=\"0.5\" easeDuration=\"0.35\" activeStatesNumber=\"5\">"
                                 "<firstScrollingObjectPos x=\"100\" y=\"350\"/><shift x=\"100\" y=\"0\"/>"
                                 "<clippingRect x=\"50\" y=\"100\" width=\"500\" height=\"300\"/>"
                                 "<scrollLeftButton x=\"20\" y=\"250\" textureIdBase=\"StoreTile\"/>"
                                 "<scrollRightButton x=\"580\" y=\"250\" textureIdBase=\"StoreTile\"/>";
        // Overwrites the same file each time, so the last call before MakeStore decides the
        // layout.
        TestSupport::WriteWholeFile(
            folder.File("Store.xml"),
            "<Store><panel x=\"0\" y=\"0\"/>"
            "<leftBorder textureId=\"StoreTileUp\" x=\"0\" y=\"0\"/>"
            "<rightBorder textureId=\"StoreTileUp\" x=\"600\" y=\"0\"/>"
            "<categoriesBack textureId=\"StoreTileUp\" x=\"0\" y=\"600\"/>"
            "<bottom textureId=\"StoreTileUp\" x=\"0\" y=\"0\"/>"
            "<closeButton name=\"CloseStoreButton\" textureIdBase=\"StoreTile\" x=\"900\" y=\"700\"/>"
            "<common startBookmark=\"" + start + "\">"
            "<list name=\"StoreList\" " + list + "</list>"
            "<listBackgrounds name=\"StoreBackgrounds\" " + list + "</listBackgrounds>"
            "<shiftY x=\"0\" y=\"150\"/><firstBookmarkPos x=\"10\" y=\"700\"/>"
            "<bookmarksShift x=\"100\" y=\"0\"/><bookmarkButtonShift x=\"20\" y=\"10\"/>"
            "<iconShift x=\"0\" y=\"0\"/><popupFish name=\"StoreBuyFishPopup\"/>"
            "<contentButton textureIdBase=\"StoreTile\" textureBackgroundIdBase=\"StoreTile\" fogTextureId=\"StoreTileUp\"/>"
            "<unlockRank textId=\"StoreRank\" x=\"0\" y=\"-20\"/><unlockText textId=\"StoreRankText\"/>"
            "<lock upTextureId=\"StoreTileUp\" downTextureId=\"StoreTileDown\" x=\"-10\" y=\"-10\" rotationX=\"5\" rotationY=\"5\"/>" +
            PriceLayout(0, false) + LabelLayout("shellPrice") + LabelLayout("priceBackground") +
            "<tickSizeSpline duration=\"0.5\"><key time=\"0\" value=\"1\"/><key time=\"1\" value=\"1\"/></tickSizeSpline>"
            "<tickAngleSpline><key time=\"0\" value=\"0\"/><key time=\"1\" value=\"0\"/></tickAngleSpline>"
            "</common>" + bookmarks + "</Store>");
        // The store finds its file through this global, as StoreWidget itself is given nothing but
        // a name.
        gameInfo.setGlobalString("StoreFilename", folder.File("Store.xml"));
    }

    // A price element without free printers, for the shell price and the price background, which
    // use the same coin animation.
    static std::string LabelLayout(const std::string& element)
    {
        return "<" + element + "><startPrice x=\"0\" y=\"0\"/><endPrice x=\"0\" y=\"0\"/>"
               "<coins startCoinAnimationId=\"StoreCoin\" endCoinAnimationId=\"StoreCoin\"/></" + element + ">";
    }

    StoreWidget& MakeStore()
    {
        // On a second call the new store is built before the old one is destroyed, so for a moment
        // both exist.
        store = std::make_unique<StoreWidget>("StoreWidget");
        return *store;
    }

    // Opens on the bookmark and lets the veil come down.
    void OpenOn(const std::string& bookmark)
    {
        Message open("StoreLayer", "Open");
        open.getVariables().setString("bookmark", bookmark);
        store->AcceptMessage(open);
        // Twenty steps of 0.05 make one second, run in small steps as frames would be.
        for (int i = 0; i < 20; ++i)
            store->UpdateStore(0.05f, true);
    }

    std::vector<std::string> TankScreenNames() const
    {
        std::vector<std::string> names;
        for (const Message& message : toTankScreen)
            names.push_back(message.getPublisher() + "/" + message.getData());
        return names;
    }

    // The result is dereferenced unchecked, so the name must be that of a bookmark in the store
    // file.
    Bookmark& Mark(const std::string& name) { return *store->FindBookmark(name); }

    TestSupport::TempDir folder;
    std::unique_ptr<StoreWidget> store;
    // Grows for the whole test; nothing in this fixture clears it between steps.
    std::vector<Message> toTankScreen;
    GameInfo::ScreenHooks hooksBefore;
};
