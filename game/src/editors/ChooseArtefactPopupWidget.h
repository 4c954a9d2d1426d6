#pragma once

#include "editors/EditorListPopupWidget.h"
#include "state/GameTables.h"

#include <string>
#include <vector>

// The level editor's artefact popup on "ChooseArtefactPopupLayer": the
// artefacts of the game's table by price (equal prices in text id order) in
// columns of 11, each with its picture, price and name; a click answers "Ok"
// with "artefactNameTextId" and the "cellType" it was opened with, the band
// at the bottom ("CANCEL") answers "Cancle".
class ChooseArtefactPopupWidget : public EditorListPopupWidget {
public:
    static constexpr const char* kLayerName = "ChooseArtefactPopupLayer";

    ChooseArtefactPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Draw() override;
    void OpenPopup(const Message& message) override;

    std::string cellType;
    std::vector<ArtefactDescription> artefacts;
    std::string hoveredName;

protected:
    int EntryCount() const override { return int(artefacts.size()); }
};
