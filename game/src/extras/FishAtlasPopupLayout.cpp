// The fish atlas popup's layout. The popups file ("PopupsFilename") holds,
// under "FishAtlasPopup": "content" (x, y: the page; fish_x, fish_y: the
// fish background) with the page's pictures, buttons, sliders and "Text"
// positions; "row" elements of at most six buttons each, "shift" apart;
// "Fish" (id, FunFactsNum) and "image" (textureId, x, y). The store file
// ("StoreFilename") gives the kinds and their order: the "contentButton" ids
// of its "Fish" bookmark. A missing element is logged and skipped.

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasPopupWidget.h"
#include "extras/FishAtlasRowButton.h"
#include "sprites/Sprite2D.h"
#include "state/GameInfo.h"
#include "widgets/UsualButton.h"

#include <memory>
#include <string>


namespace {

using XmlNode = rapidxml::xml_node<char>;

constexpr int kButtonsPerRow = 6;
constexpr float kRowShift = 100.0f;  // between the buttons of a row
constexpr float kButtonSpeed = 3.0f;

// An absent attribute reads as 0, so a point with no coordinates lands on the corner it is
// measured from instead of failing. The attribute names are parameters because one element can
// hold several points, as "content" does with x, y and fish_x, fish_y.
FPoint FishAtlasLayoutPoint(const XmlNode* element, const char* x = "x", const char* y = "y")
{
    return FPoint(Xml::ReadFloatOr(element, x, 0.0f), Xml::ReadFloatOr(element, y, 0.0f));
}

// The child of that name; null after a log line naming the file and the element.
const XmlNode* FishAtlasLayoutChild(const XmlNode* parent, const char* name, const std::string& file)
{
    // A null parent gives null without a log line, because whoever failed to find the parent has
    // already reported it and the message below needs parent->name().
    const XmlNode* child = parent ? parent->first_node(name) : nullptr;
    if (!child && parent)
        Core::LogError("FishAtlasPopup: " + file + " has no \"" + name + "\" in \"" + parent->name() +
                       "\"; it is skipped");
    return child;
}

// The first "contentButton" of the store's "Fish" bookmark; null (logged) when there is none.
const XmlNode* FishAtlasFirstStoreKind(const XmlFile* store)
{
    // The returned node belongs to the parsed document, so the caller has to keep the store file
    // open for as long as it walks the kinds.
    const std::string file = gameInfo.getGlobalString("StoreFilename", "");
    const XmlNode* root = store ? store->GetRoot() : nullptr;
    // With no store or no root the loop does not run at all, and control goes straight to the
    // check below it.
    for (const XmlNode* bookmark = root ? root->first_node("bookmark") : nullptr; bookmark;
         bookmark = bookmark->next_sibling("bookmark")) {
        if (Xml::ReadStringOr(bookmark, "name", "") != "Fish")
            continue;
        const XmlNode* contents = bookmark->first_node("contents");
        const XmlNode* first = contents ? contents->first_node("contentButton") : nullptr;
        if (!first)
            Core::LogError("FishAtlasPopup: the \"Fish\" list of " + file + " has no kinds; the atlas lists none");
        // The search ends at the first bookmark named "Fish", even when its list is empty; a
        // second one of that name is not looked at.
        return first;
    }
    // Stays quiet when the store could not be opened, since claiming that its "Fish" list is
    // missing would mislead.
    if (store)
        Core::LogError("FishAtlasPopup: " + file + " has no \"Fish\" list; the atlas lists no kinds");
    return nullptr;
}

// The popups file and its "FishAtlasPopup" element (null, logged, when the
// file has none).
struct FishAtlasLayoutFile {
    std::string name = gameInfo.getGlobalString("PopupsFilename", "");
    // Members are initialised in the order they are declared, so name has to stay above file,
    // which is opened with it.
    std::shared_ptr<XmlFile> file = XmlFile::Open(name);
    // Points into the document that file holds, so it must not be used after this struct is gone.
    const XmlNode* element = nullptr;

    FishAtlasLayoutFile()
    {
        const XmlNode* root = file ? file->GetRoot() : nullptr;
        element = root ? root->first_node(FishAtlasPopupWidget::kPopupName) : nullptr;
        if (root && !element)
            Core::LogError("FishAtlasPopup: " + name + " has no \"FishAtlasPopup\"; the atlas stays empty");
    }
};

}  // namespace

// The order matters: popupName is set first because ReadContent puts it before the button names,
// and the rows come before the fun facts because ReadFunFacts only writes to buttons that exist. A
// missing "content" does not stop the rows and pictures from being read.
void FishAtlasPopupWidget::ReadLayout()
{
    popupName = kPopupName;
    // Kept as a local until the last reader returns, since the elements passed down live in its
    // document.
    const FishAtlasLayoutFile layout;
    if (!layout.element)
        return;
    if (const XmlNode* contentElement = FishAtlasLayoutChild(layout.element, "content", layout.name))
        ReadContent(contentElement, layout.name);
    ReadRows(layout.element, layout.name);
    ReadFunFacts(layout.element);
    ReadImages(layout.element);
}

// OpenPopup calls this on every opening. ReadRows appends, so the test for empty rowButtons is
// what keeps the list from being doubled. The page and the pictures are not read again, as they do
// not depend on the fish kinds. If no button could be made, the next opening tries again and logs
// again.
void FishAtlasPopupWidget::ReadMissingRows()
{
    if (!rowButtons.empty() || gameInfo.GetFishDescriptionsCount() == 0)
        return;
    const FishAtlasLayoutFile layout;
    if (!layout.element)
        return;
    ReadRows(layout.element, layout.name);
    ReadFunFacts(layout.element);
}

// Each value is assigned only when its element is found, so a missing element leaves that part of
// content as it was constructed.
void FishAtlasPopupWidget::ReadContent(const XmlNode* contentElement, const std::string& file)
{
    if (const XmlNode* back = FishAtlasLayoutChild(contentElement, "BackToContentBg", file)) {
        content.backBackground = UploadedTexture(Xml::ReadStringOr(back, "texture", ""));
        content.backBackgroundPos = FishAtlasLayoutPoint(back);
    }
    // Gives null when the element is missing, which is why the popup tests each of these pointers
    // before using it. The popup name goes before the "name" attribute, the same prefix
    // AcceptMessage expects on the messages of these buttons. The position is relative to the
    // page, matching the points PagePoint produces.
    const auto makeButton = [&](const char* elementName) -> std::shared_ptr<UsualButton> {
        const XmlNode* button = FishAtlasLayoutChild(contentElement, elementName, file);
        if (!button)
            return nullptr;
        return std::make_shared<UsualButton>(popupName + Xml::ReadStringOr(button, "name", ""),
                                             IPoint(Xml::ReadIntOr(button, "x", 0), Xml::ReadIntOr(button, "y", 0)),
                                             kButtonSpeed, Xml::ReadStringOr(button, "textureBase", ""), false, -1);
    };
    content.backButton = makeButton("BackToContent");
    content.clearRotateButton = makeButton("ClearRotate");
    content.rightButton = makeButton("Right");
    content.leftButton = makeButton("Left");
    content.contentPos = FishAtlasLayoutPoint(contentElement);
    content.fishPos = FishAtlasLayoutPoint(contentElement, "fish_x", "fish_y");
    // Pairs each element with the field that takes its x and y; another plain position needs only
    // one more entry here.
    const std::pair<const char*, FPoint*> places[] = {{"FishBackgroundGlass", &content.fishGlassPos},
                                                      {"FishPhotoBack", &content.photoBackPos},
                                                      {"FishPhotoMask", &content.photoMaskPos},
                                                      {"FishPhotoGlass", &content.photoGlassPos},
                                                      {"FishPhoto", &content.photoPos}};
    for (const auto& [elementName, place] : places)
        if (const XmlNode* placed = FishAtlasLayoutChild(contentElement, elementName, file))
            *place = FishAtlasLayoutPoint(placed);
    if (const XmlNode* facts = FishAtlasLayoutChild(contentElement, "FunFacts", file)) {
        content.funFactsPos = FishAtlasLayoutPoint(facts);
        content.funFactsMargin = Xml::ReadFloatOr(facts, "margin", 50.0f);
        content.starFishShift = FishAtlasLayoutPoint(facts, "starfish_x", "starfish_y");
    }
    // "start" is the distance from the slider's left edge to value 0 and "width" is the largest
    // value, as DragSliders uses them. Without "width" the range is empty and the value stays at
    // 0.
    if (const XmlNode* slider = FishAtlasLayoutChild(contentElement, "HSlider", file)) {
        content.hSliderPos = FishAtlasLayoutPoint(slider);
        content.hSliderKnobShift = FishAtlasLayoutPoint(slider, "buttonShift_x", "buttonShift_y");
        content.hSliderStart = Xml::ReadFloatOr(slider, "start", 0.0f);
        content.hSliderWidth = Xml::ReadFloatOr(slider, "width", 0.0f);
    }
    // The same as the horizontal slider, with "height" as the largest value along y.
    if (const XmlNode* slider = FishAtlasLayoutChild(contentElement, "VSlider", file)) {
        content.vSliderPos = FishAtlasLayoutPoint(slider);
        content.vSliderKnobShift = FishAtlasLayoutPoint(slider, "buttonShift_x", "buttonShift_y");
        content.vSliderStart = Xml::ReadFloatOr(slider, "start", 0.0f);
        content.vSliderHeight = Xml::ReadFloatOr(slider, "height", 0.0f);
    }
    if (const XmlNode* icon = FishAtlasLayoutChild(contentElement, "RotateIcon", file))
        content.rotateIconPos = FishAtlasLayoutPoint(icon);
    ReadTexts(contentElement);
}

// Matches each "Text" by its "name" attribute. A name that is not in the chain is passed over
// without a log line, and when a name occurs twice the later element wins.
void FishAtlasPopupWidget::ReadTexts(const XmlNode* contentElement)
{
    for (const XmlNode* text = contentElement->first_node("Text"); text; text = text->next_sibling("Text")) {
        const std::string name = Xml::ReadStringOr(text, "name", "");
        const FPoint at = FishAtlasLayoutPoint(text);
        // Read for every text but kept only for "OriginContent" and "SizeContent", the two that
        // store a margin.
        const float margin = Xml::ReadFloatOr(text, "botMargin", 10.0f);
        if (name == "FishName") {
            content.speciesTextPos = at;
        } else if (name == "Origin") {
            content.originTitlePos = at;
        } else if (name == "OriginContent") {
            content.originTextPos = at;
            content.originTextMargin = margin;
        } else if (name == "Size") {
            content.sizeTitlePos = at;
        } else if (name == "SizeContent") {
            content.sizeTextPos = at;
            content.sizeTextMargin = margin;
        } else if (name == "FunFacts") {
            content.funFactsTitlePos = at;
        }
    }
}

// Walks two lists at once: the rows of the popups file give the places and the store gives the
// kinds to fill them. With 8 kinds and two rows at x 20 and the default shift, the first row gets
// buttons at x 20 to 520 and the second gets two, at 20 and 120. Kinds left over when the rows run
// out get no button.
void FishAtlasPopupWidget::ReadRows(const XmlNode* popupElement, const std::string& file)
{
    const int count = gameInfo.GetFishDescriptionsCount();
    if (count == 0) {
        // Before the game's tables are loaded there is nothing to list.
        Core::LogWrite("FishAtlasPopup: no fish kinds are loaded; the atlas lists none");
        return;
    }
    const std::string storeFile = gameInfo.getGlobalString("StoreFilename", "");
    // Has to outlive the loop below, because kind points into this file's document.
    std::shared_ptr<XmlFile> store = XmlFile::Open(storeFile);
    const XmlNode* kind = FishAtlasFirstStoreKind(store.get());
    int made = 0;
    for (const XmlNode* row = popupElement->first_node("row"); row && kind; row = row->next_sibling("row")) {
        FPoint at = FishAtlasLayoutPoint(row);
        const FPoint glassShift = FishAtlasLayoutPoint(row, "glassShift_x", "glassShift_y");
        const std::string textureBase = Xml::ReadStringOr(row, "textureBase", "");
        const float shift = Xml::ReadFloatOr(row, "shift", kRowShift);
        // The made < count test limits the list to as many buttons as there are loaded kinds, even
        // if the store lists more: with 8 loaded and 10 listed, the last two are left out.
        for (int i = 0; i < kButtonsPerRow && made < count && kind; ++i) {
            const int id = Xml::ReadIntOr(kind, "id", 0);
            // A negative id compares as large, as an out-of-range one: the last kind.
            const int fishIndex = static_cast<unsigned>(id) < static_cast<unsigned>(count) ? id : count - 1;
            // With 12 kinds loaded, both 15 and -1 become 11, so the index given to the button is
            // valid for the kind lookup in its constructor.
            if (fishIndex != id)
                Core::LogError("FishAtlasPopup: " + storeFile + " lists fish kind " + std::to_string(id) +
                               " of " + std::to_string(count) + "; the atlas shows kind " +
                               std::to_string(fishIndex));
            auto button = std::make_shared<FishAtlasRowButton>(textureBase, "FishAtlasRowButton", at, glassShift,
                                                               fishIndex);
            // The button asks its owner for the dialog's current scale on each Update.
            button->owner = this;
            rowButtons.push_back(button);
            kind = kind->next_sibling("contentButton");
            at.x += shift;
            ++made;
        }
    }
    // Logged only when there were kinds to show; a missing store list has already been reported by
    // FishAtlasFirstStoreKind.
    if (rowButtons.empty() && kind && !popupElement->first_node("row"))
        Core::LogError("FishAtlasPopup: " + file + " has no \"row\"; the atlas lists no kinds");
}

void FishAtlasPopupWidget::ReadFunFacts(const XmlNode* popupElement)
{
    const unsigned count = static_cast<unsigned>(gameInfo.GetFishDescriptionsCount());
    for (const XmlNode* fish = popupElement->first_node("Fish"); fish; fish = fish->next_sibling("Fish")) {
        const int id = Xml::ReadIntOr(fish, "id", 0);
        // The unsigned comparison also drops negative ids. Unlike in ReadRows, a bad id is skipped
        // and not moved to the last kind, which would overwrite that kind's number.
        if (static_cast<unsigned>(id) >= count)
            continue;
        const int facts = Xml::ReadIntOr(fish, "FunFactsNum", 0);
        // Does not stop at the first match, because several buttons can show the same kind when
        // store ids were out of range or repeated.
        for (const auto& button : rowButtons)
            if (button->fishIndex == id)
                button->funFactsCount = facts;
    }
}

// Appends in file order, which is also the drawing order in DrawPopups, so a later picture covers
// an earlier one.
void FishAtlasPopupWidget::ReadImages(const XmlNode* popupElement)
{
    for (const XmlNode* image = popupElement->first_node("image"); image; image = image->next_sibling("image")) {
        Image picture;
        picture.texture = UploadedTexture(Xml::ReadStringOr(image, "textureId", ""));
        picture.x = Xml::ReadFloatOr(image, "x", 0.0f);
        picture.y = Xml::ReadFloatOr(image, "y", 0.0f);
        images.push_back(picture);
    }
}
