/*
 * Shows a scrolling list of tiles, a strip of pictures that can be dragged about, a progress bar
 * and a volume slider, all described by one XML document. Open builds each part whose nodes are
 * present, and the later code tests each part for null, so a document with only some of them still
 * works. The strip decides where its pictures belong, and PlaceStripPictures copies those places
 * into them after each change. A picture travels between the strip, the pointer and the loose ones
 * lying outside.
 */
#include "ListsPage.h"

#include "MM/Manager.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "sprites/VisualObject.h"
#include "widgets/HandSlider.h"
#include "widgets/ProgressBarEx.h"
#include "widgets/SmoothInsertableList.h"
#include "widgets/SmoothScrollableList.h"

#include <sstream>

namespace {

using Element = rapidxml::xml_node<char>;

const float kShineSweep = 2.0f;  // seconds per sweep of the bar's shine

}  // namespace

// A picture of the strip, centred on its position and hit on its opaque pixels.
class ShowcasePicture : public VisualObject {
public:
    explicit ShowcasePicture(const std::string& id_) : id(id_), texture(GUI::FetchTexture(id_)) {}

    void Draw() override
    {
        // The halves are whole numbers: a picture 75 wide starts 37 left of its position.
        // ContainsPoint must use the same corner, or clicks would miss what is seen.
        const IRect image = texture->GetImageRect();
        texture->DrawF(FPoint(position.x - float(image.width / 2), position.y - float(image.height / 2)));
    }
    void Update(float) override {}
    bool ContainsPoint(const IPoint& point) override
    {
        const IRect image = texture->GetImageRect();
        const IPoint corner = FPoint(position.x - float(image.width / 2), position.y - float(image.height / 2)).ToIPoint();
        // Turns the point into a pixel of the image: a picture 64 wide at x = 300 has its corner
        // at 268, so a press at 280 tests column 12. Points beyond the image are passed on too,
        // and the answer for them is the texture's.
        return !texture->IsPixelTransparent(point.x - corner.x, point.y - corner.y);
    }
    int GetCursorState(const IPoint& point) override { return ContainsPoint(point) ? 1 : 0; }

    const std::string id;
    FPoint position;

private:
    Render::Texture* texture;
};

ListsPage::ListsPage(const Element* element) : ShowcasePage(element), file(Xml::ReadStringOr(element, "file", "")) {}

ListsPage::~ListsPage()
{
    // Stops the sound loop if the page is destroyed while still open.
    Close();
}

void ListsPage::Open()
{
    Close();
    // The widgets are built from nodes that live in this document's memory, so it is kept in a
    // member and released after them in Close.
    document = XmlFile::Open(file);
    const Element* root = document ? document->GetRoot() : nullptr;
    if (!root)
        return;
    LoadList(root);
    LoadStrip(root);
    LoadBars(root);
}

void ListsPage::LoadList(const Element* root)
{
    const Element* listNode = root->first_node("List");
    const Element* tilesNode = root->first_node("Tiles");
    // Both nodes are needed: the list takes its layout from one and its number of items from the
    // other.
    if (!listNode || !tilesNode) {
        Core::LogError("Showcase: " + file + " has no \"List\" and \"Tiles\"");
        return;
    }
    const int count = Xml::ReadIntOr(tilesNode, "count", 0);
    const std::string base = Xml::ReadString(tilesNode, "textureBase");
    // The texture names count from 1 and the list's items from 0: with a count of 3, the textures
    // ending in 1, 2 and 3 become tiles 0, 1 and 2.
    for (int i = 1; i <= count; ++i)
        tiles.push_back(GUI::FetchTexture(base + std::to_string(i)));
    list = std::make_shared<SmoothScrollableList>(count, 0, FPoint(), listNode);
}

void ListsPage::LoadStrip(const Element* root)
{
    const Element* stripNode = root->first_node("Strip");
    if (!stripNode) {
        Core::LogError("Showcase: " + file + " has no \"Strip\"");
        return;
    }
    strip = std::make_shared<SmoothInsertableList>(FPoint(), stripNode, std::vector<std::shared_ptr<VisualObject>>());
    std::string previous;
    for (const Element* picture = stripNode->first_node("picture"); picture;
         picture = picture->next_sibling("picture")) {
        const std::string id = Xml::ReadString(picture, "id");
        // The flag is true when the id differs from that of the picture just before: a, a, b, a
        // gives true, false, true, true.
        strip->AddObject(std::make_shared<ShowcasePicture>(id), id != previous);
        previous = id;
    }
    PlaceStripPictures();
}

void ListsPage::LoadBars(const Element* root)
{
    if (const Element* barNode = root->first_node("ProgressBar")) {
        bar = std::make_shared<ProgressBarEx>(barNode, 0.0f, true, 0.4f, 0.4f, Xml::ReadFloatOr(barNode, "duration", 1.5f));
        std::istringstream values(Xml::ReadString(barNode, "targets"));
        // Reads numbers up to the end or the first word that is not one: "0.2 0.9 0.5" gives three
        // targets.
        for (float value; values >> value;)
            targets.push_back(value);
        period = Xml::ReadFloatOr(barNode, "period", 2.5f);
        // Makes the first Update set the first target at once instead of after a whole period.
        untilNextTarget = 0.0f;
    }
    if (const Element* sliderNode = root->first_node("musicSlider")) {
        volume = std::make_shared<HandSlider>(sliderNode, Xml::ReadFloatOr(sliderNode, "value", 0.5f));
        volume->SetPosition(Xml::ReadFloat(sliderNode, "x"), Xml::ReadFloat(sliderNode, "y"));
        loopId = Xml::ReadString(sliderNode, "loop");
        loopHandle = MM::manager.PlaySample(loopId, true);
        // Set right away, so that the loop does not play at another volume until the first Update.
        MM::manager.SetSampleVolume(loopHandle, volume->GetProgress());
    }
}

void ListsPage::Close()
{
    // -1 stands for no loop. It is put back below because Close runs again at the next Open and in
    // the destructor, and must not stop the same handle twice.
    if (loopHandle != -1)
        MM::manager.StopSample(loopHandle);
    loopHandle = -1;
    list.reset();
    tiles.clear();
    strip.reset();
    loose.clear();
    dragged.reset();
    bar.reset();
    targets.clear();
    // The next document may have fewer targets than the old index.
    nextTarget = 0;
    volume.reset();
    document.reset();
}

void ListsPage::PlaceStripPictures()
{
    if (!strip)
        return;
    const auto& items = strip->GetItems();
    // The casts here and in SlotOf rely on the strip holding nothing but ShowcasePicture objects;
    // LoadStrip and Drop put in no others.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FPoint place = strip->GetItemScreenPosition(int(i));
        for (std::size_t k = 0; k < items[i].objects.size(); ++k) {
            // A stack shows its pictures a little apart.
            auto picture = std::static_pointer_cast<ShowcasePicture>(items[i].objects[k]);
            // The third picture of a stack (k = 2) gets 10 added to x and 10 taken from y.
            picture->position = FPoint(place.x + 5.0f * float(k), place.y - 5.0f * float(k));
        }
    }
}

void ListsPage::Update(float dt)
{
    if (list)
        list->Update(dt, FPoint());
    if (strip) {
        // The strip moves first and the pictures are placed after it, otherwise they would trail
        // one frame behind.
        strip->Update(dt, FPoint());
        strip->UpdateObjects(dt);
        PlaceStripPictures();
    }
    if (bar) {
        untilNextTarget -= dt;
        // The targets are taken in turn, starting over after the last. Without targets the block
        // is skipped, which also keeps the remainder below from dividing by zero.
        if (untilNextTarget <= 0.0f && !targets.empty()) {
            bar->SetProgress(targets[nextTarget], false);
            nextTarget = (nextTarget + 1) % targets.size();
            untilNextTarget = period;
        }
        bar->Update(dt, true);
        // Runs from 0 up to but not including 1: a frame of 0.5 s adds 0.25. One subtraction is
        // enough for frames of up to two seconds.
        shine += dt / kShineSweep;
        if (shine >= 1.0f)
            shine -= 1.0f;
    }
    if (volume) {
        volume->Update(dt);
        MM::manager.SetSampleVolume(loopHandle, volume->GetProgress());
    }
}

void ListsPage::Draw()
{
    DrawList();
    DrawStrip();
    for (const auto& picture : loose)
        picture->Draw();
    if (bar)
        bar->Draw(FPoint(), Color(), shine);
    if (volume)
        volume->Draw(FPoint());
    // Last, so that the picture under the pointer lies over everything else.
    if (dragged)
        dragged->Draw();
}

// Item i at its place less the scroll position, inside the window.
void ListsPage::DrawList()
{
    if (!list)
        return;
    Render::device->PushClipRect(list->GetClippingRect(), true, true, true, true);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // With a shift of 100 in x, a scroll position of 1.5 draws each tile 150 further left.
        // Tiles outside the window are drawn too and cut off by the clip rectangle.
        const FPoint place = list->GetItemPosition(int(i)) - list->GetShift() * list->GetPosition();
        const IRect image = tiles[i]->GetImageRect();
        tiles[i]->DrawF(FPoint(place.x - float(image.width / 2), place.y - float(image.height / 2)));
    }
    // Lifted before the controls are drawn, since these may lie outside the window.
    Render::device->PopClipRect();
    list->DrawControls();
}

void ListsPage::DrawStrip()
{
    if (!strip)
        return;
    Render::device->PushClipRect(strip->GetClippingRect(), true, true, true, true);
    for (const auto& item : strip->GetItems())
        if (strip->IsItemVisible(item))
            for (const auto& object : item.objects)
                object->Draw();
    Render::device->PopClipRect();
    strip->DrawControls();
}

void ListsPage::MouseMove(const IPoint& point)
{
    if (list)
        list->MouseMove(point);
    if (strip)
        strip->MouseMove(point);
    if (volume)
        volume->MouseMove(point);
    if (dragged)
        dragged->position = FPoint(point);
}

int ListsPage::SlotOf(const std::string& id) const
{
    // Only the first picture of each slot is compared, and empty slots are skipped because they
    // have none. The strip must exist; the caller has tested that.
    const auto& items = strip->GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].objects.empty() &&
            std::static_pointer_cast<ShowcasePicture>(items[i].objects.front())->id == id)
            return int(i);
    return SmoothInsertableList::kNone;
}

void ListsPage::MouseDown(const IPoint& point)
{
    // The parts are asked in turn, and the first to take the press ends the search, so one press
    // never both scrolls and drags.
    if (list && list->MouseDown(point))
        return;
    if (volume && volume->MouseDown(point))
        return;
    if (!strip)
        return;
    std::shared_ptr<VisualObject> taken;
    strip->MouseDown(point, taken);
    if (taken) {
        dragged = std::static_pointer_cast<ShowcasePicture>(taken);
        dragged->position = FPoint(point);
        return;
    }
    // A picture lying outside is brought back towards the strip.
    for (auto it = loose.rbegin(); it != loose.rend(); ++it) {
        // The search runs from the back because later pictures are drawn over earlier ones: the
        // topmost one hit is taken.
        if (!(*it)->ContainsPoint(point))
            continue;
        dragged = *it;
        // base() of a reverse iterator points one element further on, hence the step: for the last
        // of three pictures this erases index 2. "dragged" already holds the picture, and the loop
        // is left at once because the iterator is no longer valid.
        loose.erase(std::next(it).base());
        strip->CloseInsertGap(true, SlotOf(dragged->id));
        dragged->position = FPoint(point);
        return;
    }
}

void ListsPage::Drop(const IPoint& point)
{
    // Needs both the strip and a dragged picture, which MouseUp has checked. Inside the strip's
    // window the strip receives the picture; outside, it gets null just to end its press, and the
    // picture stays loose where it was let go.
    if (strip->GetClippingRect().Contains(point)) {
        strip->MouseUp(point, dragged);
    } else {
        strip->MouseUp(point, nullptr);
        loose.push_back(dragged);
    }
    strip->CloseInsertGap(false, SmoothInsertableList::kNone);
    dragged.reset();
    // Puts the dropped picture in its place now rather than at the next Update.
    PlaceStripPictures();
}

void ListsPage::MouseUp(const IPoint& point)
{
    // The list and the slider get every release, wherever it happens, so that a drag begun on them
    // can end off them.
    if (list)
        list->MouseUp(point);
    if (volume)
        volume->MouseUp(point);
    if (!strip)
        return;
    // The strip hears of the release exactly once, either through Drop or directly.
    if (dragged)
        Drop(point);
    else
        strip->MouseUp(point, nullptr);
}

void ListsPage::AcceptMessage(const Message& message)
{
    if (list)
        list->AcceptMessage(message);
    if (strip)
        strip->AcceptMessage(message);
}
