/*
 * Puts an edit row for each property of one object type beside a level chooser and a name list,
 * and hands frames, pointer and keys on to them. The constructor reads only the page's own
 * attributes; the first Open reads the settings and fills the shared editor tables before making
 * the rows and the list. The name list doubles as the mark that this is done, so later openings
 * keep the parts as they were left.
 */
#include "HiddenObjectEditorPage.h"

#include "common/XmlFile.h"
#include "core/messages/Message.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "editors/EditPropertyDesc.h"
#include "hiddenobject/ISpyField.h"
#include "render/text/Font.h"

namespace {

// Row i lies at 640 - 26 * i: the first three at 640, 614 and 588.
constexpr int kEditorRowsLeft = 60;
constexpr int kEditorRowsTop = 640;
constexpr int kEditorRowStep = 26;
constexpr int kEditorRowWidth = 160;

// Several blanks in a row yield no empty words: "a  b" gives just a and b.
std::vector<std::string> BlankSeparatedWords(const rapidxml::xml_node<char>* element, const char* attribute)
{
    std::vector<std::string> words;
    for (const std::string& word : Core::SplitString(Xml::ReadString(element, attribute), ' ', true))
        if (!word.empty())
            words.push_back(word);
    return words;
}

}  // namespace

HiddenObjectEditorPage::HiddenObjectEditorPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element),
      settingsFile(Xml::ReadStringOr(element, "settings", "ISpySettings.xml")),
      typeName(Xml::ReadString(element, "objectType")),
      levels(BlankSeparatedWords(element, "levels")),
      names(BlankSeparatedWords(element, "names")),
      levelChooser("Select level", IRect(440, 700, 90, 30), 150)
{
    // The first level is the initial choice; the test is needed because front() must not be called
    // on an empty vector.
    levelChooser.SetChoices(levels.empty() ? std::string() : levels.front(), levels);
}

HiddenObjectEditorPage::~HiddenObjectEditorPage() = default;

// The rows and the list's buttons come from the settings, read when the page
// is first shown (the edit boxes need the field's template and the fonts).
void HiddenObjectEditorPage::Open()
{
    // A second run would append all the rows again and replace the list.
    if (nameList)
        return;
    ISpyField::FillEditBoxTemplate();
    const std::shared_ptr<XmlFile> settings = XmlFile::Open(settingsFile);
    // If the file cannot be opened the root is null, and the lookups below pass null on instead of
    // reading from it.
    const rapidxml::xml_node<char>* root = settings ? settings->GetRoot() : nullptr;
    ReadEditorTypes(root ? root->first_node("Types") : nullptr);
    std::vector<EditCell>& shared = EditRowList::SharedItemEditorCells();
    // The cells are shared and outlive this page, so old ones are removed first or they would pile
    // up. They are filled before the list is made below.
    shared.clear();
    const rapidxml::xml_node<char>* listCells = root ? root->first_node("EditList") : nullptr;
    for (const auto* cell = listCells ? listCells->first_node("cell") : nullptr; cell;
         cell = cell->next_sibling("cell"))
        shared.emplace_back(*cell);

    const std::vector<EditPropertyDesc>& properties = EditorTypes()[typeName];
    for (std::size_t i = 0; i < properties.size(); ++i) {
        rows.emplace_back(properties[i], IPoint(kEditorRowsLeft, kEditorRowsTop - kEditorRowStep * int(i)));
        rows.back().SetWidth(kEditorRowWidth);
    }
    nameList = std::make_unique<EditRowList>("Names", IPoint(700, 640), Color::FromRGB(130, 130, 130), nullptr, 10,
                                             200, true);
    // The list is given the page's own vector by address. "names" is declared before "nameList"
    // and so is destroyed after it; keep that order.
    nameList->BindNames(&names);
}

void HiddenObjectEditorPage::Update(float dt)
{
    for (EditRow& row : rows)
        if (row.editing)
            row.Update(dt);
    if (nameList)
        nameList->Update(dt);
}

void HiddenObjectEditorPage::Draw()
{
    for (EditRow& row : rows)
        row.Draw();
    if (nameList)
        nameList->Draw();
    Render::BindFont("plainsans");
    Render::PrintString(440, 670, "Level: " + levelChooser.selected, 1.0f, Render::AlignLeft, false);
    // Drawn last, so that the open drop-down covers the rows and names beneath it.
    levelChooser.Draw();
}

void HiddenObjectEditorPage::MouseMove(const IPoint& point)
{
    levelChooser.MouseMove(point);
    for (EditRow& row : rows)
        row.MouseMove(point);
    if (nameList)
        nameList->MouseMove(point);
}

// A row edits while the last press was on it.
void HiddenObjectEditorPage::MouseDown(const IPoint& point)
{
    for (EditRow& row : rows)
        row.MouseDown(point);
    // The rows have all had the press by now, hit or missed, but a press the chooser takes is kept
    // from the name list.
    if (!levelChooser.MouseDown(point) && nameList)
        nameList->MouseDown(point);
}

void HiddenObjectEditorPage::MouseUp(const IPoint& point)
{
    levelChooser.MouseUp(point);
    if (nameList)
        nameList->MouseUp(point);
}

void HiddenObjectEditorPage::KeyPress(const Message& key)
{
    for (EditRow& row : rows)
        row.AcceptMessage(key);
    if (nameList)
        nameList->AcceptMessage(key);
}
