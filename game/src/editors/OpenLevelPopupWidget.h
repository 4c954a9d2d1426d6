#pragma once

#include "editors/EditorListPopupWidget.h"

#include <string>
#include <vector>

// The level editor's "open level" popup on "OpenLevelPopupLayer": it lists
// the level files of "Match3Levels" on disk (shorter ids first, ids of one
// length in byte order) in columns of 23 and answers the clicked id as
// "levelId"; the band at the bottom ("CANCEL") answers "Cancle".
class OpenLevelPopupWidget : public EditorListPopupWidget {
public:
    static constexpr const char* kLayerName = "OpenLevelPopupLayer";

    OpenLevelPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Draw() override;
    void OpenPopup(const Message& message) override;

    // The ids of the level files under the current folder, in list order.
    static std::vector<std::string> ListLevelIds();

    std::vector<std::string> levelIds;
    int hoveredIndex = -1;  // -1 over the cancel band

protected:
    int EntryCount() const override { return int(levelIds.size()); }
};
