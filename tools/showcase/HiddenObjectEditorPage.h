#pragma once

#include "ShowcasePage.h"

#include "editors/EditCellList.h"
#include "editors/EditRow.h"
#include "editors/EditRowList.h"

#include <memory>
#include <string>
#include <vector>

// The hidden-object editor's parts on their own: one edit row per property
// of the object type "objectType" of the settings file "settings" (every kind the
// editor checks, in the check's colours), the drop-down "Select level" over
// the choices "levels" (blank-separated) and an editable name list over
// "names" (blank-separated) with the settings' "EditList" buttons. A click
// on a row edits it, Enter commits the typed text and checks it; the list
// commits every key at once.
class HiddenObjectEditorPage : public ShowcasePage {
public:
    explicit HiddenObjectEditorPage(const rapidxml::xml_node<char>* element);
    ~HiddenObjectEditorPage() override;

    void Open() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void KeyPress(const Message& key) override;

private:
    std::string settingsFile, typeName;
    std::vector<std::string> levels;
    std::vector<std::string> names;
    std::vector<EditRow> rows;
    EditCellList levelChooser;
    std::unique_ptr<EditRowList> nameList;  // made at the first opening, over the settings' buttons
};
