/*
 * Lays the sketches out as thumbnails, six to a page, and slides between pages. Load counts the
 * sketch textures and builds the pages, each with its own offset, tween and items. ShowPage starts
 * a turn by setting both pages' tweens; Update advances them and Draw shows both pages until the
 * current page's tween stops. During a turn the mouse handlers and button updates do nothing.
 * Outside one, events reach only the current page's buttons, in coordinates relative to the
 * gallery's corner.
 */
#include "extras/ConceptArtWidget.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {

constexpr int kConceptArtSlotsPerPage = 6;
constexpr float kConceptArtTurnSeconds = 0.5f;
constexpr int kConceptArtCellCombineMode = 512;  // the sketch's colour multiplied into the cell's
const IRect kConceptArtGalleryClip(37, -96, 900, 758);
const std::string kConceptArtSketchId = "#ConceptArtSketch";

// Slow at both ends: 0 gives 0, 0.5 gives 0.5 and 1 gives 1.
float ConceptArtEaseInOutSine(float t) { return -(std::cos(3.14159265f * t) - 1.0f) / 2.0f; }

// The sketch drawn into the cell by the cell's texture: stage 0 the cell,
// stage 1 the middle of the sketch cut to the cell's aspect.
void DrawConceptArtCell(Render::Texture& cell, Render::Texture& sketch, const IRect& rect)
{
    const float sketchWidth = float(sketch.surfaceWidth), sketchHeight = float(sketch.surfaceHeight);
    // cut is the sketch width that, at full sketch height, has the cell's aspect. A 150x100 cell
    // and a 1000x500 sketch give 750, so u runs from 0.125 to 0.875 and 125 pixels are lost on
    // each side.
    const float cut = float(rect.width) * sketchHeight / float(rect.height);
    cell.Bind(0, 0);
    sketch.Bind(1, kConceptArtCellCombineMode);
    Render::DrawRectTwoTextures(float(rect.x), float(rect.y), float(rect.width), float(rect.height), 0.0f, 1.0f,
                                0.0f, 1.0f, (sketchWidth - cut) / (2.0f * sketchWidth),
                                (sketchWidth + cut) / (2.0f * sketchWidth), 0.0f, 1.0f);
}

}  // namespace

// The tween is given the address of this page's offset, so a page must stay where it was built;
// the gallery holds pages by shared_ptr.
ConceptArtWidget::Gallery::Page::Page(Render::Texture* cell, const FPoint& offset_)
    : cellTexture(cell),
      offset(offset_),
      tween(&offset, offset_, &ConceptArtEaseInOutSine, 0.0f, kConceptArtTurnSeconds, 0.0f, Tween::kRepeatNone, false)
{
}

void ConceptArtWidget::Gallery::Page::Draw(const IRect& gallery) const
{
    if (!cellTexture)
        return;
    const IPoint origin = offset.ToIPoint();
    for (const auto& [slide, item] : items) {
        IRect cell(origin.x + item->sketch.position.x, origin.y + item->sketch.position.y,
                   cellTexture->surfaceWidth, cellTexture->surfaceHeight);
        // A hovered cell grows by 2 before the visibility test, so the test covers the size that
        // is drawn.
        if (item->button.state == Button::kHover)
            cell.Inflate(2);
        // Used only to skip cells wholly outside the gallery; a partly visible cell is drawn whole
        // and trimmed by the clip rectangle Gallery::Draw pushes.
        const IRect visible = cell.ClippedBy(gallery);
        Render::Texture* sketch = item->sketch.texture;
        // A sketch without width or a flat cell has no aspect to cut to.
        if (visible.width <= 0 || visible.height <= 0 || cell.height <= 0 || !sketch || sketch->surfaceWidth <= 0)
            continue;
        DrawConceptArtCell(*cellTexture, *sketch, cell);
        if (item->button.state != Button::kHover)
            continue;
        // The same cell added over itself brightens the hovered thumbnail, at half the strength
        // while it is pressed.
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(item->button.pressed ? 0.1f : 0.2f);
        DrawConceptArtCell(*cellTexture, *sketch, cell);
        Render::PopAlpha();
        // Blending goes back to alpha before the next item, which would otherwise be added to the
        // background.
        Render::device->SetBlendMode(Render::kBlendAlpha);
    }
}

void ConceptArtWidget::Gallery::Load(const Xml::TiXmlElement* element, const std::string& prefix, const IRect& area)
{
    rect.x = element ? Xml::TiReadIntOr(element, "x", area.x) : area.x;
    rect.y = element ? Xml::TiReadIntOr(element, "y", area.y) : area.y;
    rect.width = element ? Xml::TiReadIntOr(element, "width", area.width) : area.width;
    rect.height = element ? Xml::TiReadIntOr(element, "height", area.height) : area.height;
    pages.clear();
    sketchCount = 0;
    // Ids are counted from 0 up to the first missing one, so a gap in the numbering hides every
    // later sketch.
    while (Core::resourceManager.HasTexture(kConceptArtSketchId + std::to_string(sketchCount)))
        ++sketchCount;
    const Xml::TiXmlElement* firstPage = element ? element->FirstChildElement("Page") : nullptr;
    const Xml::TiXmlElement* slot = nullptr;
    Render::Texture* cell = Core::resourceManager.GetTexture("#ConceptArtButtonSlideClick");
    const FPoint origin(float(rect.x), float(rect.y));
    // Every page takes its layout from the "Item" elements of the first "Page": sketch 6 starts
    // again at the first one, so sketches 1 and 7 share a place.
    for (int k = 0; k < sketchCount; ++k) {
        if (k % kConceptArtSlotsPerPage == 0)
            slot = firstPage ? firstPage->FirstChildElement("Item") : nullptr;
        else
            slot = slot->NextSiblingElement("Item");
        if (!slot) {
            Core::LogError("ConceptArtWidget: the first \"Page\" of \"Gallery\" has no \"Item\" for sketch " +
                           std::to_string(k) + " (" + std::to_string(sketchCount) +
                           " sketches need up to six); the other sketches are left out");
            break;
        }
        std::shared_ptr<Page>& page = pages[k / kConceptArtSlotsPerPage];
        if (!page)
            page = std::make_shared<Page>(cell, origin);
        auto item = std::make_shared<Page::PageItem>();
        item->scale = FPoint(Xml::TiReadFloatOr(slot, "scaleX", 1.0f), Xml::TiReadFloatOr(slot, "scaleY", 1.0f));
        item->sketch.texture = Core::resourceManager.GetTexture(kConceptArtSketchId + std::to_string(k));
        item->sketch.position = IPoint(Xml::TiReadIntOr(slot, "x", 0), Xml::TiReadIntOr(slot, "y", 0));
        item->button.Load(k, slot, prefix, "ButtonSlideDefault", IPoint(0, 0), 0.125f);
        page->items[k] = item;
    }
    current = 0;
    // With fewer than two pages previous equals current, which Update relies on to advance that
    // page's tween only once.
    previous = pages.size() >= 2 ? 1 : 0;
}

ConceptArtWidget::Gallery::Page* ConceptArtWidget::Gallery::CurrentPage() const
{
    auto found = pages.find(current);
    return found == pages.end() ? nullptr : found->second.get();
}

ConceptArtWidget::Gallery::Page* ConceptArtWidget::Gallery::PreviousPage() const
{
    auto found = pages.find(previous);
    return found == pages.end() ? nullptr : found->second.get();
}

// Returns -1 for a slide that is on no page, such as one left out by Load.
int ConceptArtWidget::Gallery::PageOf(int slide) const
{
    for (const auto& [number, page] : pages)
        if (page->items.count(slide))
            return number;
    return -1;
}

void ConceptArtWidget::Gallery::ShowFirstPageNow()
{
    const FPoint rest(float(rect.x), float(rect.y));
    for (auto& [number, page] : pages) {
        // A tween still playing would move the page away from its rest place at the next update.
        page->tween.Pause();
        page->offset = rest;
    }
    current = 0;
    previous = pages.size() >= 2 ? 1 : 0;
}

bool ConceptArtWidget::Gallery::IsTurning() const
{
    const Page* page = CurrentPage();
    return page && page->tween.IsPlaying();
}

bool ConceptArtWidget::Gallery::ShowPage(int page)
{
    // A request during a turn is dropped, not queued; so is one for the current page or for a page
    // that doesn't exist.
    if (IsTurning() || page == current || !pages.count(page) || !CurrentPage())
        return false;
    const bool forward = current < page;
    previous = current;
    current = page;
    const FPoint rest(float(rect.x), float(rect.y));
    // The right-hand place is two widths away, the left-hand one only one. With x 100 and width
    // 800, a forward turn brings the new page from 1700 to 100 while the old one goes from 100 to
    // -700; a backward turn uses the same places the other way round.
    const FPoint right(float(rect.x + 2 * rect.width), float(rect.y));
    const FPoint left(float(rect.x - rect.width), float(rect.y));
    Page& entering = *CurrentPage();
    Page& leaving = *PreviousPage();
    entering.tween.SetStart(forward ? right : left);
    entering.tween.SetEnd(rest);
    leaving.tween.SetStart(rest);
    leaving.tween.SetEnd(forward ? left : right);
    entering.tween.Restart();
    leaving.tween.Restart();
    return true;
}

void ConceptArtWidget::Gallery::Update(float dt)
{
    if (Page* page = PreviousPage())
        page->tween.Update(dt);
    Page* page = CurrentPage();
    if (!page)
        return;
    if (previous != current)
        page->tween.Update(dt);
    // Checked after the tweens advance, so buttons resume in the very update that ends the turn.
    if (IsTurning())
        return;
    for (auto& [slide, item] : page->items)
        item->button.Update(dt);
}

void ConceptArtWidget::Gallery::Draw() const
{
    Render::device->PushClipRect(kConceptArtGalleryClip, true, true, true, true);
    if (IsTurning())
        if (const Page* page = PreviousPage())
            page->Draw(rect);
    if (const Page* page = CurrentPage())
        page->Draw(rect);
    Render::device->PopClipRect();
}

void ConceptArtWidget::Gallery::MouseMove(const IPoint& p, bool& over)
{
    Page* page = CurrentPage();
    if (!page || IsTurning())
        return;
    const IPoint local = p - IPoint(rect.x, rect.y);
    // The call stands left of the || so that each button gets the move, even after another has
    // reported a hit; buttons left out would keep their hover picture.
    for (auto& [slide, item] : page->items)
        over = item->button.MouseMove(local) || over;
}

void ConceptArtWidget::Gallery::MouseDown(const IPoint& p)
{
    Page* page = CurrentPage();
    if (!page || IsTurning())
        return;
    const IPoint local = p - IPoint(rect.x, rect.y);
    for (auto& [slide, item] : page->items)
        item->button.MouseDown(local);
}

void ConceptArtWidget::Gallery::MouseUp(const IPoint& p)
{
    Page* page = CurrentPage();
    if (!page || IsTurning())
        return;
    const IPoint local = p - IPoint(rect.x, rect.y);
    for (auto& [slide, item] : page->items)
        item->button.MouseUp(local);
}
