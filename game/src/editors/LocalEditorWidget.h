#pragma once

#include "editors/EditCell.h"
#include "editors/EditRowList.h"
#include "gui/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISpySprite;
class Message;

// Layer type "LocalEditorWidget": the hidden-object editor's screen of the
// level's item names in both languages side by side (list 0 "Russian", list
// 1 "English"). The left half holds the names of the items without a group,
// row by row; the right half the names of the field's group tables, one row
// per name of every group, beside the scene object that name belongs to.
// The picture of the item of the chosen row is shown. "Init" rebuilds from
// the field; "cell_save_exit" writes the names back into the items and the
// group tables and has the field save the level.
//
// Escape puts "PopLayer" on the queue. Every message it receives is also put
// on the global queue.
class LocalEditorWidget : public GUI::Widget {
public:
    LocalEditorWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~LocalEditorWidget() override;
    LocalEditorWidget(const LocalEditorWidget&) = delete;
    LocalEditorWidget& operator=(const LocalEditorWidget&) = delete;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    bool MouseWheel(int delta) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    int leftScroll = 0;
    int rightScroll = 0;
    int leftRows = 0;
    int rightRows = 0;
    std::vector<std::string> rowGroups;  // the group of each right row, then one empty entry
    std::vector<EditCell> cells;
    std::vector<std::string> leftEnglish, leftRussian;
    std::vector<std::string> rightEnglish, rightRussian;
    std::vector<std::shared_ptr<ISpySprite>> rightItems;  // null where the group has no object left
    std::vector<std::shared_ptr<ISpySprite>> leftItems;
    std::shared_ptr<ISpySprite> selectedItem;
    EditRowList leftRussianList, leftEnglishList, rightRussianList, rightEnglishList;

private:
    void ReadCells();
    void Init();
    void FillLeftRows();
    void FillRightRows();
    void RebuildLists();
    void SaveAndExit();
    void InsertName();
    void DeleteName();
    // The item of the active left row (English list first), else null.
    std::shared_ptr<ISpySprite> ChosenLeftItem() const;
    // The item of the active row of any list, left English first.
    std::shared_ptr<ISpySprite> ChosenItem() const;
    // False when the command is none of the editor's.
    bool RunCommand(const std::string& command);
    void KeyPress(const Message& message);
    // Each list with the point moved by the scroll of its half.
    void OfferToLists(const IPoint& point, const std::function<void(EditRowList&, const IPoint&)>& offer);
    void DrawGroupBrackets();
    void DrawListPair(EditRowList& russian, EditRowList& english, int scroll);
};
