/*
 * Lists the game's artefacts by price and reports the one clicked. OpenPopup copies the table
 * afresh at each opening, MouseMove turns the pointer's place into hoveredName, and MouseDown and
 * Draw both work from that name. An empty hoveredName means that the pointer is on no entry. Entry
 * placement and the sending of answers are inherited.
 */
#include "editors/ChooseArtefactPopupWidget.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"

#include <algorithm>

ChooseArtefactPopupWidget::ChooseArtefactPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : EditorListPopupWidget(name_, element, kLayerName, 256, 11)
{
}

GUI::Widget* ChooseArtefactPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new ChooseArtefactPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void ChooseArtefactPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // The base call settles whether the popup is open; if it is not, the earlier list and cellType
    // are left alone.
    if (!isActive)
        return;
    // Cleared first, so that the value of an earlier opening is not carried over. A request
    // without one is logged, but the popup still opens.
    cellType.clear();
    if (!TryGetString(message.getVariables(), "cellType", cellType))
        Core::LogError("Artefact popup: the request " + message.ToString() + " has no string \"cellType\"");
    firstColumn = 0;
    artefacts.clear();
    for (const auto& [textId, artefact] : gameInfo.GetArtefacts())
        artefacts.push_back(artefact);
    // Stability keeps equal prices in the table's order: 30, 10, 30 becomes 10, 30, 30 with the
    // first 30 still ahead of the other.
    std::stable_sort(artefacts.begin(), artefacts.end(),
                     [](const ArtefactDescription& a, const ArtefactDescription& b) { return a.price < b.price; });
}

void ChooseArtefactPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    const int n = EntryIndexAt(point);
    // The lowest row belongs to CANCEL, and a point can lie beyond the last entry, so both cases
    // are ruled out before artefacts is indexed.
    const bool onEntry = point.y >= RowHeight() && n >= 0 && n < EntryCount();
    hoveredName = onEntry ? artefacts[std::size_t(n)].nameTextId : std::string();
}

bool ChooseArtefactPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    if (!isActive)
        return false;
    if (point.y < RowHeight()) {
        SendAnswer("Cancle", Message());
        return true;
    }
    // The hover is worked out again from the click's own point, so the answer does not depend on
    // an earlier mouse move.
    MouseMove(point);
    if (hoveredName.empty())
        return false;
    Message chosen;
    chosen.getVariables().setString("artefactNameTextId", hoveredName);
    chosen.getVariables().setString("cellType", cellType);
    SendAnswer("Ok", chosen);
    return true;
}

void ChooseArtefactPopupWidget::Draw()
{
    const IPoint size = ScreenSize();
    DrawBackdrop();
    for (int i = 0; i < EntryCount(); ++i) {
        const IPoint at = EntryPosition(i);
        if (!IsEntryShown(i) || at.x > size.x)
            continue;
        const ArtefactDescription& artefact = artefacts[std::size_t(i)];
        // Stays 0 without a picture, so the text then starts 5 pixels from the entry's left edge;
        // beside a picture 64 wide it starts at 69.
        int pictureWidth = 0;
        if (artefact.texture) {
            artefact.texture->Draw(at);
            pictureWidth = artefact.texture->GetImageRect().width;
        }
        const Color colour = artefact.nameTextId == hoveredName ? Highlighted() : Plain();
        PrintText(IPoint(at.x + pictureWidth + 5, at.y + 10), std::to_string(artefact.price), Render::AlignLeft,
                  colour);
        std::shared_ptr<TText> name = Core::resourceManager.GetText(artefact.nameTextId);
        // An artefact whose text is not found is shown by its text id.
        PrintText(IPoint(at.x + pictureWidth + 5, at.y + 30), name ? name->GetPlainText() : artefact.nameTextId,
                  Render::AlignLeft, colour);
    }
    const bool overCancel = Core::inputSystem.GetMousePos().y < RowHeight();
    PrintText(IPoint(size.x / 2, 0), "CANCEL", Render::AlignCenter, overCancel ? Highlighted() : Plain());
    DrawGrid();
}
