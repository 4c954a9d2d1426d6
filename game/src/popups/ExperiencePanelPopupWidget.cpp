/*
 * Opens a popup about the next rank and draws its row of needed experience together with the strip
 * of unlocked icons. An "Init" on the layer leads to OpenPopup, which collects the icons first,
 * because they decide which of two popups opens, and then reads the row from that popup's element.
 * Drawing measures the row's parts anew each time, places them side by side and puts the strip on
 * top. The flag rowShown ties this together: while it is set, both text printers of the row exist.
 */
#include "popups/ExperiencePanelPopupWidget.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"
#include "widgets/PopupsFile.h"
#include "widgets/TextPrinter.h"

#include <cmath>

namespace {

constexpr char kExperienceLayer[] = "ExperiencePanelPopupLayer";
constexpr char kExperienceReader[] = "ExperiencePanelPopupWidget";
// The tank icons of this strip sit this far from their slot.
const FPoint kExperienceTankShift(-63.0f, -20.0f);

}  // namespace

// Half the total width is taken off the centre, and each part then starts where the one before
// ends. With centre x 500 and widths 100, 40, 30, 10 and 120 the total is 300, so the parts start
// at 350, 450, 490, 520 and 530 and the row ends at 650. An odd total is halved towards zero: 301
// also gives 150.
ExperiencePanelPopupWidget::RowLayout ExperiencePanelPopupWidget::LayOutRow(const IPoint& centre, int w1, int wa,
                                                                            int wt, int ht, int ws, int w4)
{
    RowLayout row;
    row.y = centre.y;
    row.text1X = centre.x + (w1 + wa + wt + ws + w4) / -2;
    row.amountX = row.text1X + w1;
    row.textureX = row.amountX + wa;
    row.textureY = centre.y + ht / -2;
    row.spacerX = row.textureX + wt;
    row.text4X = row.spacerX + ws;
    return row;
}

ExperiencePanelPopupWidget::ExperiencePanelPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : UnlockStripPopupWidget(name_, element, kExperienceReader)
{
}

ExperiencePanelPopupWidget::~ExperiencePanelPopupWidget() = default;

GUI::Widget* ExperiencePanelPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new ExperiencePanelPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void ExperiencePanelPopupWidget::AcceptMessage(const Message& message)
{
    AcceptStripMessage(message);
    // An "Init" that arrives while the popup is active is not opened a second time.
    if (message.is(kExperienceLayer, "Init") && !isActive)
        OpenPopup(message);
}

void ExperiencePanelPopupWidget::OpenPopup(const Message& message)
{
    // The icons are those of the rank after the current one; without a stored rank the current one
    // counts as 0, so rank 1 is looked up.
    strip.CollectIcons(gameInfo.getLocalInt("Rank", 0) + 1);
    listShown = strip.HasIcons();
    if (listShown) {
        PopupGroupWidget::OpenPopup(message);
    } else {
        Message second(kExperienceLayer, "Init");
        second.getVariables().setString("name", "ExperiencePanelPopup2");
        second.getVariables().setString("callingLayerName", "TankLayer");
        second.getVariables().setString("callingWidgetName", "TankWidget");
        PopupGroupWidget::OpenPopup(second);
    }
    // The lookup comes after the base class has opened the popup and serves both branches, so the
    // second popup can have a row of its own.
    const PopupsFileElement popup(popupName, kExperienceReader);
    if (listShown)
        strip.BuildList(popup.Get(), "list", popupName, TopPosition());
    const rapidxml::xml_node<char>* row = popup.Get() ? popup.Get()->first_node("experienceNeeded") : nullptr;
    if (popup.Get() && !row)
        Core::LogError(std::string(kExperienceReader) + ": the popup \"" + popupName + "\" of " + popup.FileName() +
                       " has no \"experienceNeeded\"; the needed experience is not shown");
    // A null row is passed on as well, since the call also clears what an earlier opening left
    // behind.
    ReadRow(row, message);
}

// The amount comes from the request received, also when the second popup opened.
void ExperiencePanelPopupWidget::ReadRow(const rapidxml::xml_node<char>* row, const Message& request)
{
    // Everything is reset before the early return, so a popup without a row shows nothing of the
    // previous one.
    rowShown = row != nullptr;
    rowAmount.reset();
    rowSpacer.reset();
    rowTexture = nullptr;
    rowText1 = TText();
    rowText4 = TText();
    if (!row)
        return;
    const FPoint top = TopPosition();
    // The sum is rounded, not its parts: 10.4 + 20.4 gives 31, where rounding each first would
    // give 30.
    rowPos = IPoint(int(std::lround(Xml::ReadFloatOr(row, "x", 0.0f) + top.x)),
                    int(std::lround(Xml::ReadFloatOr(row, "y", 0.0f) + top.y)));
    rowText1 = *Core::resourceManager.GetText(Xml::ReadStringOr(row, "textId1", ""));
    std::string needed;
    if (!TryGetString(request.getVariables(), "ExperienceNeeded", needed))
        Core::LogError(std::string(kExperienceReader) + ": the request " + request.ToString() +
                       " has no \"ExperienceNeeded\"; the amount is left empty");
    // The spaces around the number are the gaps to its neighbours: "250" becomes " 250 ". Without
    // the variable only the two spaces remain, and the row is still shown.
    rowAmount = std::make_shared<TextPrinter>(Xml::ReadStringOr(row, "textId2", ""), " " + needed + " ",
                                              FPoint(0.0f, 0.0f));
    rowTexture = Core::resourceManager.GetTexture(Xml::ReadStringOr(row, "textureId", ""));
    rowSpacer = std::make_shared<TextPrinter>(Xml::ReadStringOr(row, "textId3", ""), " ", FPoint(0.0f, 0.0f));
    rowText4 = *Core::resourceManager.GetText(Xml::ReadStringOr(row, "textId4", ""));
}

std::string ExperiencePanelPopupWidget::GetAmountText() const
{
    return rowAmount ? rowAmount->text : std::string();
}

ExperiencePanelPopupWidget::RowLayout ExperiencePanelPopupWidget::CurrentRowLayout()
{
    // Without a row the printers dereferenced below are null. A missing picture only counts as
    // width 0, so the parts after it close up.
    if (!rowShown)
        return RowLayout();
    const int textureWidth = rowTexture ? rowTexture->imageWidth : 0;
    const int textureHeight = rowTexture ? rowTexture->imageHeight : 0;
    return LayOutRow(rowPos, rowText1.GetSize().x, rowAmount->GetTextWidth(), textureWidth, textureHeight,
                     rowSpacer->GetTextWidth(), rowText4.GetSize().x);
}

void ExperiencePanelPopupWidget::DrawPopups()
{
    PopupGroupWidget::DrawPopups();
    if (rowShown) {
        const RowLayout row = CurrentRowLayout();
        rowText1.Draw(float(row.text1X), float(row.y));
        // The printers were created at (0, 0) and get their real place here, before each draw.
        rowAmount->position = FPoint(float(row.amountX), float(row.y));
        rowAmount->Draw();
        if (rowTexture)
            rowTexture->Draw(IPoint(row.textureX, row.textureY));
        rowSpacer->position = FPoint(float(row.spacerX), float(row.y));
        rowSpacer->Draw();
        rowText4.Draw(float(row.text4X), float(row.y));
    }
    DrawStrip(kExperienceTankShift);
}
