#pragma once

#include "core/math/IRect.h"
#include "hiddenobject/ISpyEditorWindows.h"

#include <string>
#include <vector>

class Message;

// The hidden-object editor's list of the scene's objects: ten rows in the
// general window, each "index. id name (element)", the selected object's
// row marked. A click on a row selects its object; the list scrolls after
// the selection, at most ten rows an update.
class ObjectListView : public FieldObjectList {
public:
    ObjectListView();

    bool Click(const IPoint& point) override;
    // Only while the mouse is over the list.
    void Wheel(int delta) override;
    // "CaretUp" and "CaretDown" scroll the list by one row.
    void AcceptMessage(const Message& message);
    void Update(float dt) override;
    void Draw() override;

    static constexpr int kRowCount = 10;
    static const IRect area;

    int first = 0;  // the object in the top row
    std::vector<IRect> rows;

private:
    std::string RowText(int index) const;
};
