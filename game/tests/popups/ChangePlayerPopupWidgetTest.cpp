// The change-player popup: its scrolling list of profiles, the rename, new,
// delete and cannot-delete sub-popups, typed names tidied and compared
// exactly, the blinking name-taken text, and rows clicked by their buttons.
#include "../state/GameStateFixture.h"
#include "../widgets/PopupTestSupport.h"

#include "core/script/LuaRuntime.h"
#include "popups/ChangePlayerPopupWidget.h"
#include "widgets/HandButton.h"
#include "widgets/Popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using WidgetTest::PopupTest;

// The popup is 400 x 300, centred on the 1024 x 768 screen: its corner is
// (312, 234). The stripe (200 x 30) of the first visible row is centred at
// (512, 474), the next ones 30 pixels lower each.
class ChangePlayerPopupTest : public PopupTest {
protected:
    void SetUp() override
    {
        ResetGameState();
        PopupTest::SetUp();
        Core::CreateLuaRuntime();
        RunScript("calls = ''\n"
                  "function SwitchPlayersCrossFade(name) calls = calls .. 'switch:' .. name .. ';' end\n"
                  "function CreateNewPlayersCrossFade(name) calls = calls .. 'create:' .. name .. ';' end");
        stripe = WidgetTest::FreshId("CPStripe");
        WidgetTest::DeclareTexture(stripe, WidgetTest::Picture(200, 30, [](int, int) { return 0xFF30A030u; }));
        // Used in each of the popups. The messages carry the popup's name in front of the
        // button's, so "Ok" arrives as "ChangePlayerPopupOk" or "CannotDeletePopupOk".
        const std::string buttons = "<button name=\"Ok\" textureBase=\"PopupButton\" x=\"50\" y=\"10\"/>"
                                    "<button name=\"Cancle\" textureBase=\"PopupButton\" key=\"escape\" x=\"350\" y=\"10\"/>";
        // The rename and new popups share this entry; the edit box name is what ClearTyped
        // addresses.
        const std::string nameEntry = "<background textureId=\"PopupBack\"/>"
                                      "<EditBox name=\"NewName\" textId=\"PopupStyle\" limit=\"16\" x=\"200\" y=\"150\"/>"
                                      "<button name=\"AcceptName\" textureBase=\"PopupButton\" x=\"100\" y=\"40\"/>";
        WritePopups("<ChangePlayerPopup maxActiveNames=\"5\" firstRowShown=\"0\">"
                     "<background textureId=\"PopupBack\"/>" + buttons +
                     "<backgroundTop textureId=\"PopupButtonUp\" x=\"0\" y=\"280\"/>"
                     "<backgroundBottom textureId=\"PopupButtonUp\" x=\"0\" y=\"0\"/>"
                     "<stripe textureId=\"" + stripe + "\" x=\"200\" y=\"240\"/>"
                     "<topNamePos x=\"200\" y=\"250\"/>"
                     "<playerName font=\"PopupMono\" scale=\"1\"/><selectedPlayerName font=\"PopupMono\" scale=\"1.2\"/>"
                     "<scrollUpButton x=\"380\" y=\"260\" textureId=\"PopupButton\"/>"
                     "<scrollDownButton x=\"380\" y=\"60\" textureId=\"PopupButton\"/>"
                     "<renamePopup name=\"RenamePlayerPopup\"/><deletePopup name=\"DeletePlayerPopup\"/>"
                     "<newPopup name=\"NewPlayerPopup\"/><cannotDeletePopup name=\"CannotDeletePopup\"/>"
                     "<textExist textId=\"PopupTitle\" x=\"512\" y=\"600\"/></ChangePlayerPopup>"
                     "<RenamePlayerPopup>" + nameEntry + buttons + "</RenamePlayerPopup>"
                     "<NewPlayerPopup>" + nameEntry + buttons + "</NewPlayerPopup>"
                     "<DeletePlayerPopup><background textureId=\"PopupBack\"/>"
                     "<button name=\"DeletePlayer\" textureBase=\"PopupButton\" x=\"100\" y=\"40\"/>" + buttons +
                     "</DeletePlayerPopup>"
                     "<CannotDeletePopup><background textureId=\"PopupBack\"/>" + buttons + "</CannotDeletePopup>");
        Xml::TiXmlElement element("ChangePlayerPopupWidget");
        popup = std::make_unique<ChangePlayerPopupWidget>("ChangePlayerPopupWidget", element);
    }
    void TearDown() override
    {
        // The reverse of the set-up: the popup is destroyed while the Lua runtime and the texts
        // and pictures of the base fixture still exist.
        popup.reset();
        Core::DestroyLuaRuntime();
        PopupTest::TearDown();
        ResetGameState();
    }
    void RunScript(const std::string& code)
    {
        // A script error ends only this helper, not the test that called it, though the test is
        // still marked as failed.
        lua_State* L = Core::GetMainLuaState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }
    std::string Calls()
    {
        lua_State* L = Core::GetMainLuaState();
        lua_getglobal(L, "calls");
        // Copied before the pop, since the pointer Lua returns is only good while the value stays
        // on its stack.
        std::string calls = lua_tostring(L, -1);
        lua_pop(L, 1);
        return calls;
    }
    // The players, the first one active, and the popup opened and grown.
    void Open(const std::vector<std::string>& names, const std::string& active = "")
    {
        // Adds to the players already there, so a second Open in one test keeps those made in
        // between. The active name must be one of the given names, and without one the first is
        // taken, so the list must not be empty.
        for (const std::string& name : names)
            GameInfoTestAccess::Players()[name] = std::make_shared<PlayerInfo>("Reef");
        const std::string chosen = active.empty() ? names.front() : active;
        GameInfoTestAccess::Activate(chosen, GameInfoTestAccess::Players()[chosen]);
        Message init("ChangePlayerPopupLayer", "Init");
        init.getVariables().setString("name", "ChangePlayerPopup");
        init.getVariables().setString("callingLayerName", "TankLayer");
        init.getVariables().setString("callingWidgetName", "TankWidget");
        popup->AcceptMessage(init);
        Grow();
    }
    // Frames of the game: an update, then what it queued is dispatched.
    void Frames()
    {
        // One second of game time. Sub-popups close through queued messages and over several
        // updates, so both have to take turns here.
        for (int i = 0; i < 10; ++i) {
            popup->Update(0.1f);
            Pump();
        }
    }
    void Grow()
    {
        // Updates without dispatching, so messages stay in the queue for a test to look at.
        for (int i = 0; i < 10; ++i)
            popup->Update(0.1f);
    }
    // What the popup queued goes back to it, as its layer's script does.
    void Pump()
    {
        // Handling a message can queue further ones, which wait for the next round. The limit of
        // five keeps messages that call each other up from going on for ever.
        for (int round = 0; round < 5; ++round)
            for (const Message& message : Drain())
                popup->AcceptMessage(message);
    }
    // The message a button sends on release, without needing the button to be visible, active or
    // even described above.
    void Press(const std::string& button) { popup->AcceptMessage(Message(button, "up")); }
    void Type(const std::string& text)
    {
        // Characters travel as decimal codes. The cast keeps those above 127 from turning into
        // negative numbers where char is signed.
        for (char c : text)
            popup->AcceptMessage(Message("KeyPress", std::to_string(int(static_cast<unsigned char>(c)))));
    }
    void ClearTyped() { popup->AcceptMessage(Message("NewName", "ClearText")); }
    // The list of popups begins with the change-player popup itself, so a size of 1 in the tests
    // means that no sub-popup is open.
    std::string TopName() const { return popup->GetPopups().back()->GetName(); }
    std::vector<std::string> VisibleNames() const
    {
        std::vector<std::string> names;
        for (const auto& row : popup->GetRows())
            if (row.visible)
                names.push_back(row.name);
        return names;
    }
    // The whole path of a real click, from drawing to release. What it causes is only queued, so
    // Pump has to follow before the result can be checked.
    void Click(const IPoint& point)
    {
        popup->Draw();
        popup->MouseMove(point);
        popup->MouseDown(point);
        popup->MouseUp(point);
    }

    std::string stripe;
    std::unique_ptr<ChangePlayerPopupWidget> popup;
};

TEST_F(ChangePlayerPopupTest, SevenPlayersScrollFiveRowsUntilTheLastIsShown)
{
    Open({"p1", "p2", "p3", "p4", "p5", "p6", "p7"}, "p3");
    EXPECT_EQ(popup->GetSelectedRow(), 2);
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
    EXPECT_FALSE(popup->CanScrollUp());
    EXPECT_TRUE(popup->CanScrollDown());
    // Row 0 is already at the top, so this press must change nothing.
    Press("scrollUpChangePlayerPopup");
    EXPECT_EQ(popup->GetFirstRowShown(), 0);
    Press("scrollDownChangePlayerPopup");
    Press("scrollDownChangePlayerPopup");
    // With seven players and five rows the first row shown can be at most 7 - 5 = 2; the third
    // press below is refused for that reason.
    EXPECT_EQ(popup->GetFirstRowShown(), 2);
    EXPECT_FALSE(popup->CanScrollDown());
    EXPECT_TRUE(popup->CanScrollUp());
    Press("scrollDownChangePlayerPopup");
    EXPECT_EQ(popup->GetFirstRowShown(), 2);
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"p3", "p4", "p5", "p6", "p7"}));
    EXPECT_FLOAT_EQ(popup->GetRows()[2].position.y, 250.0f) << "the first row shown sits at the top name position";
    // Rows are 30 apart, so the fifth one shown is at 250 - 4 * 30 = 130.
    EXPECT_FLOAT_EQ(popup->GetRows()[6].position.y, 130.0f);

    // The scroll-down button works by a click too, once it is active again.
    Press("scrollUpChangePlayerPopup");
    // The popup's corner plus the button's place in the description. The scroll up just before
    // leaves row 1 first, so there is room to scroll down once.
    Click(IPoint(312 + 380, 234 + 60));
    Pump();
    EXPECT_EQ(popup->GetFirstRowShown(), 2);
}

TEST_F(ChangePlayerPopupTest, FivePlayersNeedNoScrolling)
{
    Open({"a", "b", "c", "d", "e"});
    EXPECT_FALSE(popup->CanScrollUp());
    EXPECT_FALSE(popup->CanScrollDown());
    Press("scrollDownChangePlayerPopup");
    EXPECT_EQ(popup->GetFirstRowShown(), 0);
}

TEST_F(ChangePlayerPopupTest, ClickingPlayersNamedLikeMessagesOnlySelectsThem)
{
    Open({"Ann", "ClosePopup", "Escape"}, "Ann");
    for (const auto& row : popup->GetRows())
        EXPECT_EQ(row.button->GetName().rfind("ChangePlayerPopupRow", 0), 0u) << row.name;
    // Row 1 comes last so that "ClosePopup" is the selected name when Ok is pressed. The rows are
    // centred at y = 414 and 444.
    for (int row : {2, 1}) {
        Click(IPoint(512, 474 - 30 * row));
        Pump();
        EXPECT_EQ(popup->GetSelectedRow(), row);
        EXPECT_TRUE(popup->IsActive());
        EXPECT_EQ(popup->GetPopups().size(), 1u);
    }
    Press("ChangePlayerPopupOk");
    EXPECT_EQ(Calls(), "switch:ClosePopup;");
    EXPECT_FALSE(popup->IsActive());
}

TEST_F(ChangePlayerPopupTest, NewNamesAreTidiedAndComparedExactly)
{
    Open({"a"});
    Press("ChangePlayerPopupNew");
    ASSERT_EQ(TopName(), "NewPlayerPopup");
    Press("NewPlayerPopupAcceptName");
    EXPECT_EQ(Calls(), "") << "an empty name keeps the entry open";
    EXPECT_EQ(TopName(), "NewPlayerPopup");
    // The two blanks become one, so the player is stored as "A B" and the script gets the same
    // tidied name.
    Type("A  B");
    Press("NewPlayerPopupAcceptName");
    EXPECT_TRUE(gameInfo.isPlayerExist("A B"));
    EXPECT_EQ(Calls(), "create:A B;");
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(Count(Drain(), "Close", ""), 1);
    EXPECT_EQ(gameInfo.getName(), "a") << "the script makes the new player active";

    Open({"a"});
    Press("ChangePlayerPopupNew");
    // Differs from the existing player only in case, and both must exist afterwards.
    Type("A");
    Press("NewPlayerPopupAcceptName");
    EXPECT_TRUE(gameInfo.isPlayerExist("A"));
    EXPECT_TRUE(gameInfo.isPlayerExist("a"));
}

TEST_F(ChangePlayerPopupTest, ATakenNameBlinksUntilAKeyFadesItOut)
{
    Open({"Ann", "Bob"});
    Press("ChangePlayerPopupNew");
    Type("Bob");
    Press("NewPlayerPopupAcceptName");
    EXPECT_TRUE(popup->IsNameTaken());
    EXPECT_TRUE(popup->IsActive());
    // Checked in the middle of the fade-in; after 0.25 more the text is fully shown.
    popup->Update(0.125f);
    EXPECT_FLOAT_EQ(popup->GetNameTakenAlpha(), 0.5f);
    popup->Update(0.25f);
    EXPECT_FLOAT_EQ(popup->GetNameTakenAlpha(), 1.0f);
    popup->Draw();
    popup->AcceptMessage(Message("KeyPress", "8"));
    // The name counts as free again at once, while the text is still fading: it loses 0.5 in each
    // 0.125 seconds, from 1 to 0.5 to 0.
    EXPECT_FALSE(popup->IsNameTaken());
    popup->Update(0.125f);
    EXPECT_FLOAT_EQ(popup->GetNameTakenAlpha(), 0.5f);
    popup->Update(0.125f);
    EXPECT_FLOAT_EQ(popup->GetNameTakenAlpha(), 0.0f);
}

TEST_F(ChangePlayerPopupTest, RenamingKeepsTheActivePlayerAndClosesSilentlyOnTheSameName)
{
    Open({"Ann", "Bob", "Cid"}, "Ann");
    // Selects Bob while Ann stays active, so the rename must act on the selection and not on the
    // active player.
    Press(ChangePlayerPopupWidget::RowButtonName(1));
    Press("ChangePlayerPopupRename");
    ASSERT_EQ(TopName(), "RenamePlayerPopup");
    Press("RenamePlayerPopupAcceptName");  // the entry starts with the old name
    EXPECT_FALSE(popup->IsNameTaken());
    // The sub-popup leaves the list only after its close message has been dispatched and its
    // closing has run.
    Frames();
    EXPECT_EQ(popup->GetPopups().size(), 1u) << "the same name closes the rename popup";

    Press("ChangePlayerPopupRename");
    // The entry starts with the old name, so typing without this would add to "Bob".
    ClearTyped();
    Type("Cid");
    Press("RenamePlayerPopupAcceptName");
    // "Cid" belongs to another player, unlike the unchanged name before, so here the entry stays
    // open.
    EXPECT_TRUE(popup->IsNameTaken());
    ClearTyped();
    Type("Dee  Dee");
    Press("RenamePlayerPopupAcceptName");
    EXPECT_TRUE(gameInfo.isPlayerExist("Dee Dee"));
    EXPECT_FALSE(gameInfo.isPlayerExist("Bob"));
    EXPECT_EQ(gameInfo.getName(), "Ann");
    // The row keeps its index after the rename, although "Dee Dee" sorts behind "Cid".
    EXPECT_EQ(popup->GetRows()[1].name, "Dee Dee");
    Frames();
    EXPECT_EQ(popup->GetPopups().size(), 1u);
}

TEST_F(ChangePlayerPopupTest, TheActivePlayerCannotBeDeletedAndADeletionRelaysTheList)
{
    Open({"p1", "p2", "p3", "p4", "p5", "p6", "p7"}, "p1");
    // No row has been chosen yet, so the selection is still the active player, p1.
    Press("ChangePlayerPopupDelete");
    EXPECT_EQ(TopName(), "CannotDeletePopup");
    Press("CannotDeletePopupOk");
    Frames();
    ASSERT_EQ(popup->GetPopups().size(), 1u);

    // Two steps bring the last five rows into view, which makes row 6 the bottom one.
    Press("scrollDownChangePlayerPopup");
    Press("scrollDownChangePlayerPopup");
    Press(ChangePlayerPopupWidget::RowButtonName(6));
    Press("ChangePlayerPopupDelete");
    ASSERT_EQ(TopName(), "DeletePlayerPopup");
    Press("DeletePlayerPopupDeletePlayer");
    EXPECT_FALSE(gameInfo.isPlayerExist("p7"));
    EXPECT_EQ(popup->GetSelectedRow(), 0) << "the active player is selected again";
    // Six players are left, so the first row shown can be at most 6 - 5 = 1 and the old value of 2
    // has to be pulled back. Otherwise the last place in the list would be empty.
    EXPECT_EQ(popup->GetFirstRowShown(), 1) << "the list keeps showing five rows";
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"p2", "p3", "p4", "p5", "p6"}));
    // The rows are laid out again, and row 1 now has the top position that row 2 had before. The
    // selected row 0 is scrolled out of view.
    EXPECT_FLOAT_EQ(popup->GetRows()[1].position.y, 250.0f);
    EXPECT_FALSE(popup->CanScrollDown());
    Frames();
    EXPECT_EQ(popup->GetPopups().size(), 1u);
}

}  // namespace
