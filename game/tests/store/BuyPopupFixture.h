/*
 * Gives the buy popup tests a store whose XML holds four complete popups, and the helpers to drive
 * it. SetUp lets the base fixture prepare its folder, writes the store file and swaps one popup
 * line in it for the four generated ones; the store itself is made later by OpenStoreOn, so a test
 * can still set rank, names or tanks first. Clicks go in as mouse calls and button releases as
 * messages. What comes out is read from two places, the message queue and the list of messages
 * sent to the tank screen.
 */
#pragma once

#include "store/StoreScreenFixture.h"

#include "core/messages/Message.h"
#include "fixtures/QueuedMessages.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "store/BuyPopup.h"
#include "store/ContentButton.h"
#include "support/TempDir.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// StoreScreenTest's store with a buy popup for every kind: a 100 x 50
// board at (100, 100), its buttons in a row at y 10 (buy at 160, no at
// 210), the price place (300, 120). The fish popup offers "BuyNewTankPopup"
// for a full tank of the last level.
class BuyPopupTest : public StoreScreenTest {
protected:
    void SetUp() override
    {
        StoreScreenTest::SetUp();
        // Both are static so that the picture is written and declared once per program run, and
        // its folder lasts until the program ends rather than until the first test does.
        static TestSupport::TempDir pictures;
        static bool declared = false;
        if (!declared) {
            declared = true;
            Declare(pictures, "StorePopupBoard", 100, 50, 100);
        }
        WriteStoreFile(Bookmarks());
        std::string file = TestSupport::ReadWholeFile(folder.File("Store.xml"));
        const std::string plain = "<popupFish name=\"StoreBuyFishPopup\"/>";
        // The placeholder must match the written file to the letter. If it is not found, find
        // returns npos and replace throws, so a changed store file stops the test here.
        file.replace(file.find(plain), plain.size(),
                     Popup("popupFish", "StoreBuyFishPopup", "Fish") +
                         Popup("popupDecoration", "StoreBuyDecorationPopup", "Decoration") +
                         Popup("popupBackground", "StoreBuyBackgroundPopup", "Background") +
                         Popup("popupTank", "StoreBuyTankPopup", "Tank"));
        TestSupport::WriteWholeFile(folder.File("Store.xml"), file);
        // Money, shells and rank start at 0; a test that needs a higher rank sets it before
        // opening the store.
        gameInfo.setLocalInt("Money", 0);
        gameInfo.setLocalInt("Shells", 0);
        gameInfo.setLocalInt("Rank", 0);
    }

    // Builds the XML of one popup. The prefix goes in front of each button's name, so the fish
    // popup's buy button is "FishbuyButton" and its messages can't be mistaken for another
    // popup's.
    static std::string Popup(const std::string& element, const std::string& name, const std::string& prefix)
    {
        const auto button = [&](const std::string& child, int x) {
            return "<" + child + " name=\"" + prefix + child + "\" x=\"" + std::to_string(x) +
                   "\" y=\"10\" textureIdBase=\"StoreTile\"/>";
        };
        std::string children = button("buyButton", 160) + button("noButton", 210) +
                               "<xpStar textureId=\"StoreTileUp\"/>"
                               "<background textureId=\"StorePopupBoard\" x=\"100\" y=\"100\"/>"
                               "<contentBackground textureId=\"StoreTileUp\" x=\"150\" y=\"150\"/>"
                               "<nameText x=\"200\" y=\"250\"/><descriptionText x=\"200\" y=\"230\"/>"
                               "<price x=\"300\" y=\"120\"/><experience textId=\"StoreRank\" x=\"300\" y=\"140\"/>";
        // The gender and rename buttons, the name box and the offer of a new tank are added for
        // fish only.
        if (prefix == "Fish")
            children += button("maleButton", 10) + button("femaleButton", 60) + button("renameButton", 110) +
                        "<buyNewTankPopup name=\"BuyNewTankPopup\"/>"
                        "<nameEditBox name=\"FishNameBox\" x=\"200\" y=\"200\"/>"
                        "<editBoxBackground textureId=\"StoreTileUp\" x=\"190\" y=\"190\"/>";
        if (prefix == "Background")
            children += "<backgroundIconPos x=\"150\" y=\"150\"/>";
        return "<" + element + " name=\"" + name + "\">" + children + "</" + element + ">";
    }

    // The store open on the bookmark, the queue and the tank screen's list empty.
    Bookmark& OpenStoreOn(const std::string& bookmark)
    {
        MakeStore();
        OpenOn(bookmark);
        // Making and opening the store may post messages of its own; they are dropped here so that
        // a test sees only what its own steps cause.
        TakeQueuedMessages();
        toTankScreen.clear();
        return Mark(bookmark);
    }

    // A press and release on the tile of item index.
    static void ClickTile(Bookmark& bookmark, int index)
    {
        // The position is taken once, before the press, so both halves of the click land on the
        // same point even if the press moves the tile.
        const IPoint at = bookmark.contents[std::size_t(index)]->button->GetPosition().ToIPoint();
        bookmark.MouseDown(at);
        bookmark.MouseUp(at);
    }

    // The popup's button released, as the button posts it.
    static void Release(Bookmark& bookmark, const std::shared_ptr<UsualButton>& button)
    {
        bookmark.AcceptMessage(Message(button->GetName(), "up"));
    }

    // The queued messages delivered to the bookmark; their names, in order.
    static std::vector<std::string> Deliver(Bookmark& bookmark)
    {
        std::vector<std::string> names;
        for (const Message& message : TakeQueuedMessages()) {
            // Names have the form publisher/data, so a message without data ends in the slash, as
            // in "StoreBuyFishPopupNo/".
            names.push_back(message.getPublisher() + "/" + message.getData());
            bookmark.AcceptMessage(message);
        }
        return names;
    }

    // Reads the queue without delivering it, and empties it in doing so: a second call sees only
    // newer messages. A request to open a popup also carries the popup's name, as in
    // "PopupGroupLayer/Init:InstallThisTankPopup".
    static std::vector<std::string> QueuedNames()
    {
        std::vector<std::string> names;
        for (Message& message : TakeQueuedMessages()) {
            std::string popup;
            if (message.is("PopupGroupLayer", "Init"))
                popup = ":" + message.getVariables().getString("name");
            names.push_back(message.getPublisher() + "/" + message.getData() + popup);
        }
        return names;
    }

    const Message* SentToTankScreen(const std::string& name) const
    {
        const auto found = std::find_if(toTankScreen.begin(), toTankScreen.end(),
                                        [&](const Message& m) { return m.getPublisher() == name; });
        // Points at the first match inside toTankScreen, or is null when there is none. Clearing
        // the list makes the pointer invalid.
        return found == toTankScreen.end() ? nullptr : &*found;
    }

    void SetCurrentTank(int level, int fish)
    {
        player->tanks[0].level = level;
        player->tanks[0].fishCount = fish;
    }

    // Fish in the current tank bearing these names.
    void NameFishInTank(const std::vector<std::string>& names)
    {
        for (const std::string& fishName : names) {
            auto item = std::make_shared<TankInfo::ItemInfo>();
            item->type = "fish";
            item->fishName = fishName;
            // Fish are added to those already there, so a second call with other names makes the
            // tank fuller instead of replacing the first ones.
            player->tanks[0].items.push_back(item);
        }
    }
};
