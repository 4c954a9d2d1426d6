/*
 * Checks the editor's clickable cells, the drop-down grid built from them, and the typed
 * properties whose values the editor validates. Cells and properties are built from small XML
 * texts through ParsedElement, then driven with direct mouse calls and key messages. A cell or
 * list answers each event with a Message, and the tests tell the outcomes apart by its publisher:
 * "Command" for a choice made, "No" for a release that chose nothing, and empty for an event that
 * was not taken. Globals, the level texture folder and the type table are shared state, so tests
 * set them before the code that reads them.
 */
#include "HiddenObjectEditorFixture.h"

#include "core/xml/XmlReaders.h"
#include "editors/EditCell.h"
#include "editors/EditCellList.h"
#include "editors/EditPropertyDesc.h"
#include "hiddenobject/ISpyField.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The first element of a parsed text; the text lives with the document.
class ParsedElement {
public:
    // rapidxml parses in place and its nodes point into the buffer, so the text is copied into a
    // writable vector that lives as long as the document.
    explicit ParsedElement(const std::string& xml) : text(xml.begin(), xml.end())
    {
        // The parser stops at a zero byte, which the vector does not have by itself.
        text.push_back('\0');
        document.parse<0>(text.data());
    }
    // The reference is valid only while this object lives, so tests keep it in a named variable.
    const rapidxml::xml_node<char>& operator*() const { return *document.first_node(); }

private:
    std::vector<char> text;
    rapidxml::xml_document<char> document;
};

class EditCellTest : public HiddenObjectEditorTest {};

TEST_F(EditCellTest, ACellReadsItsElementAndStartsFromItsCommandsGlobalValue)
{
    // Set before the cell is built, because the constructor takes its starting state from the
    // global named by the command.
    gameInfo.setGlobalBool("show_test_cells", true);
    const ParsedElement element(
        "<cell x='10' y='20' width='30' height='15' texID='#cell_a' command='show_test_cells' bool='true' "
        "state='false' text='A'/>");
    const EditCell cell(*element);
    EXPECT_TRUE(cell.state) << "the global value, not the attribute";
    EXPECT_TRUE(cell.isToggle);
    // The element has no key attribute, and 800 is what the cell then holds.
    EXPECT_EQ(cell.key, 800);
    EXPECT_EQ(cell.rect, IRect(10, 20, 30, 15));
    EXPECT_EQ(cell.text, "A");

    // With no global of that name, the state attribute decides. The missing position and size read
    // as zero.
    const ParsedElement unnamed("<cell command='no_such_global_value' state='true' key='-46'/>");
    const EditCell fallback(*unnamed);
    EXPECT_TRUE(fallback.state);
    EXPECT_EQ(fallback.key, -46);
    EXPECT_EQ(fallback.rect, IRect(0, 0, 0, 0));
}

TEST_F(EditCellTest, AClickOrTheHotkeyTogglesAndReportsTheNewState)
{
    const ParsedElement element("<cell x='0' y='0' width='20' height='20' command='flip' bool='true' key='-70'/>");
    EditCell clicked(*element);
    EditCell keyed(*element);

    // A release counts only after a press on the same cell; otherwise the state stays as it was.
    EXPECT_EQ(clicked.MouseUp(IPoint(5, 5)).getPublisher(), "No") << "released without a press";
    EXPECT_FALSE(clicked.state);
    ASSERT_TRUE(clicked.MouseDown(IPoint(20, 20))) << "edges belong to the cell";
    Message click = clicked.MouseUp(IPoint(5, 5));
    // The hotkey needs no press and release pair: one key message toggles the cell and gives the
    // same answer as a full click.
    Message key = keyed.HandleMessage(Key(-70));
    for (Message* answer : {&click, &key}) {
        EXPECT_TRUE(answer->is("Command", "flip"));
        EXPECT_TRUE(answer->getVariables().getBool("press"));
    }
    EXPECT_TRUE(clicked.state);
    EXPECT_TRUE(keyed.state);
    EXPECT_FALSE(clicked.pressed);
    // A foreign key gets an empty publisher, unlike the "No" of a failed click, so a caller can
    // tell "not mine" from "released for nothing".
    EXPECT_EQ(keyed.HandleMessage(Key(-71)).getPublisher(), "");
    EXPECT_FALSE(keyed.HandleMessage(Message("SendCommand")).getVariables().getBool("press"));

    // Releasing outside must also clear the press, or a later release inside would toggle without
    // a new press.
    ASSERT_TRUE(clicked.MouseDown(IPoint(5, 5)));
    EXPECT_EQ(clicked.MouseUp(IPoint(50, 50)).getPublisher(), "No") << "released outside";
    EXPECT_FALSE(clicked.pressed);
}

TEST_F(EditCellTest, ChoicesFillColumnsOfAtMostTwentyFiveRowByRow)
{
    EditCellList list("Select level", IRect(130, 738, 60, 30), 150);
    std::vector<std::string> choices;
    for (int i = 0; i < 26; ++i)
        choices.push_back("level" + std::to_string(i));
    list.SetChoices("level3", {"old"});
    list.SetChoices("level3", choices);
    ASSERT_EQ(list.cells.size(), 26u) << "the second set replaces the first";
    // 26 choices exceed 25 and so take two columns, filled left to right. Choice 3 gets column 1
    // and row 1: x is 130 + 150 = 280 and y is 738 - 36 = 702.
    for (int i = 0; i < 26; ++i) {
        const EditCell& cell = list.cells[std::size_t(i)];
        EXPECT_EQ(cell.rect, IRect(130 + (i % 2) * 150, 738 - 18 * (i / 2 + 1), 150, 18)) << i;
        EXPECT_EQ(cell.command, choices[std::size_t(i)]);
        EXPECT_EQ(cell.state, i == 3);
        EXPECT_EQ(cell.textureId, "#cell_button_type");
    }
    EXPECT_EQ(list.selected, "level3");

    list.SetChoices("", {"a", "b", "c"});
    EXPECT_EQ(list.cells[2].rect, IRect(130, 738 - 3 * 18, 150, 18)) << "fewer than 26: one column";
}

TEST_F(EditCellTest, TheDropDownOpensOnItsTitleAndChoosesOnARelease)
{
    EditCellList list("T", IRect(100, 500, 20, 15), 80);
    list.SetChoices("b", {"a", "b", "c"});
    EXPECT_FALSE(list.MouseDown(IPoint(110, 470))) << "closed: the choices take nothing";
    EXPECT_EQ(list.MouseUp(IPoint(110, 470)).getPublisher(), "");

    ASSERT_TRUE(list.MouseDown(IPoint(105, 505)));
    EXPECT_TRUE(list.open);
    EXPECT_EQ(list.MouseUp(IPoint(105, 505)).getPublisher(), "") << "a release on the title changes nothing";
    EXPECT_TRUE(list.open);

    list.MouseMove(IPoint(110, 490));
    EXPECT_TRUE(list.cells[0].hover);
    EXPECT_FALSE(list.cells[1].hover);
    // Rows are 18 high and hang below y 500, so choice 2 spans 446 to 464 and this point, y 455,
    // is its middle. The hover point above, y 490, falls in choice 0.
    const IPoint onC(110, 500 - 18 * 2 - 9);
    ASSERT_TRUE(list.MouseDown(onC));
    const Message chosen = list.MouseUp(onC);
    EXPECT_TRUE(chosen.is("Command", "c"));
    EXPECT_EQ(list.selected, "c");
    EXPECT_FALSE(list.open);
    EXPECT_FALSE(list.cells[1].state);
    EXPECT_TRUE(list.cells[2].state);

    // The title opens the grid again; the release that follows hits no choice, so the earlier
    // selection has to survive the closing.
    list.MouseDown(IPoint(105, 505));
    EXPECT_EQ(list.MouseUp(IPoint(600, 100)).getPublisher(), "No");
    EXPECT_FALSE(list.open) << "any release off the title closes the grid";
    EXPECT_EQ(list.selected, "c");
}

TEST_F(EditCellTest, NumberTextsAreCheckedCharacterByCharacter)
{
    // A minus may stand only in front and a float may hold one point. The empty text passes both
    // checks, and the two-byte UTF-8 letter passes neither.
    const struct {
        const char* text;
        bool isFloat;
        bool isInt;
    } cases[] = {{"-1.5", true, false}, {"", true, true},    {"1.2.3", false, false}, {"1-2", false, false},
                 {"--1", false, false}, {"-12", true, true}, {"1.0", true, false},    {"1a", false, false},
                 {"\xC3\xA9", false, false}, {".5", true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsFloatText(c.text), c.isFloat) << c.text;
        EXPECT_EQ(IsIntText(c.text), c.isInt) << c.text;
    }
}

TEST_F(EditCellTest, APropertyIsCheckedByItsKind)
{
    TestSupport::WriteWholeFile(install.File("on_disk.png"), "picture");
    // The folder is joined with the value and the picture's extension, so "on_disk" finds the file
    // written above. It is static and is cleared at the end so that later tests do not look there.
    ISpyField::levelTextureFolder = install.Path() + "/";
    Core::resourceManager.GetTexture("EditorKnownTexture");
    // The result has three levels. A texture gives 2 when the resource manager knows it, 1 when
    // only a file in the level folder matches, and 0 when neither does. An unknown sound gives 1,
    // while an unknown effect gives 0.
    const struct {
        const char* type;
        const char* value;
        int state;
    } cases[] = {{"float", "-1.5", 2},       {"float", "1.2.3", 0},
                 {"int", "1.0", 0},          {"texture", "EditorKnownTexture", 2},
                 {"texture", "on_disk", 1},  {"texture", "nowhere", 0},
                 {"effect", "NoSuchEffect", 0}, {"sound", "NoSuchSound", 1},
                 {"string", "anything", 2},  {"selectable", "", 2}};
    for (const auto& c : cases) {
        EditPropertyDesc property("p", c.type, c.value);
        EXPECT_EQ(property.Check(), c.state) << c.type << " " << c.value;
        EXPECT_EQ(property.state, c.state);
    }
    ISpyField::levelTextureFolder.clear();
}

TEST_F(EditCellTest, AnOptionalPropertyMayStayEmpty)
{
    // The value "optionality_" is a marker, not text: it makes the property optional and leaves
    // the value empty, which an effect otherwise could not be.
    const ParsedElement element("<item name='effect' type='effect' value='optionality_' selectable=''/>");
    EditPropertyDesc optional(*element);
    EXPECT_TRUE(optional.optional);
    EXPECT_EQ(optional.value, "");
    EXPECT_EQ(optional.Check(), 2);
    // SetValue checks the new value at once, so state is current without a call to Check.
    optional.SetValue("NoSuchEffect");
    EXPECT_EQ(optional.state, 0);

    const ParsedElement plain("<item name='group' type='selectable' selectable='group'/>");
    const EditPropertyDesc choice(*plain);
    EXPECT_FALSE(choice.optional);
    EXPECT_EQ(choice.selectable, "group");
    EXPECT_EQ(choice.state, 2);
}

TEST_F(EditCellTest, TheTypeTableReadsEveryTypeInFileOrder)
{
    const ParsedElement types(
        "<Types><Type name='General'><item name='x' type='int'/><item name='y' type='int'/></Type>"
        "<Type name='Swing'><item name='off_x' type='float' value='0'/></Type></Types>");
    ReadEditorTypes(&*types);
    ASSERT_EQ(EditorTypes().size(), 2u);
    EXPECT_EQ(EditorTypes()["General"][1].name, "y");
    EXPECT_EQ(EditorTypes()["Swing"][0].type, "float");
    // A null element empties the shared table, which also keeps these two types from reaching
    // later tests.
    ReadEditorTypes(nullptr);
    EXPECT_TRUE(EditorTypes().empty());
}

}  // namespace
