/*
 * Runs the concept art screen as a state machine: the gallery takes clicks in kGallery, a clicked
 * sketch flies out in kOpening, is stepped through in kShowing and flies back in kClosing. The
 * constructor loads the parts from XML and binds their buttons to the On... handlers, which start
 * tweens and set the mode; Update advances the tweens and ends both flights. The gallery's current
 * page, the viewer's slide and the navigator's looks must agree, so a page change goes through
 * ShowPage and then UpdateNavigator. Mouse points become widget coordinates before they reach a
 * part, and Draw shifts the matrix to match.
 */
#include "extras/ConceptArtWidget.h"

#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/WidgetTextures.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <iterator>

namespace {

// Scale at which a sketch's flight out of its thumbnail ends, 2.5 percent above its own size.
constexpr float kConceptArtFullScale = 1.025f;

const Xml::TiXmlElement* ConceptArtWidgetChild(const Xml::TiXmlElement& element, const char* name)
{
    return element.FirstChildElement(name);
}

// A missing child still gives a picture, with the default texture at the default position. Within
// a child each absent attribute falls back by itself, so one that names only x keeps defaultId and
// y = 0.
ConceptArtWidget::Picture ConceptArtPictureOf(const Xml::TiXmlElement& element, const char* name,
                                              const std::string& defaultId)
{
    const Xml::TiXmlElement* child = element.FirstChildElement(name);
    ConceptArtWidget::Picture picture;
    picture.texture = GUI::FetchTexture(child ? Xml::TiReadStringOr(child, "textureId", defaultId) : defaultId);
    if (child)
        picture.position = IPoint(Xml::TiReadIntOr(child, "x", 0), Xml::TiReadIntOr(child, "y", 0));
    return picture;
}

void ConceptArtShowCursor(bool over)
{
    // The global cursor may be null, in which case mouse moves go on without changing it.
    if (!Core::cursor)
        return;
    if (over)
        Core::cursor->SetActive();
    else
        Core::cursor->SetNormal();
}

}  // namespace

ConceptArtWidget::ConceptArtWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : GUI::Widget(name_, element)
{
    background = ConceptArtPictureOf(element, "Background", "Background");
    overlay = ConceptArtPictureOf(element, "Up", "Up");
    freeze = Xml::TiReadBoolOr(&element, "freeze", true);
    mouseActive = false;
    area = IRect::FromXmlElement(ConceptArtWidgetChild(element, "rect"));
    SetClientRect(area);
    const std::string prefix = Xml::TiReadStringOr(&element, "prefixResourceId", "ConceptArt");
    const Xml::TiXmlElement* captionElement = ConceptArtWidgetChild(element, "TextCaption");
    // The text id is the prefix joined to the caption's own id; with neither given, the lookup is
    // for "ConceptArtCaption".
    caption = Core::resourceManager.GetText(
        prefix + (captionElement ? Xml::TiReadStringOr(captionElement, "textId", "Caption") : "Caption"));
    if (captionElement)
        captionPosition = FPoint(Xml::TiReadFloatOr(captionElement, "x", 0.0f),
                                 Xml::TiReadFloatOr(captionElement, "y", 0.0f));
    closeButton.Load(0, ConceptArtWidgetChild(element, "ButtonClose"), "", "ButtonCloseDefault", IPoint(0, 0),
                     0.125f);
    // The order of the loads matters: the navigator needs the page count and the viewer the
    // rectangle, and both come from the loaded gallery.
    gallery.Load(ConceptArtWidgetChild(element, "Gallery"), prefix, area);
    navigator.Load(ConceptArtWidgetChild(element, "Navigator"), gallery.PageCount(), position.x);
    if (Button* first = navigator.PageButton(gallery.current))
        first->ShowClicked();
    viewer.Load(ConceptArtWidgetChild(element, "Viewer"), prefix);
    viewer.area = gallery.rect;
    BindActions();
    UpdateNavigator(0);
}

ConceptArtWidget::~ConceptArtWidget() = default;

GUI::Widget* ConceptArtWidget::Create(const Xml::TiXmlElement& element)
{
    // Nothing here keeps the pointer, so the caller takes over the new widget.
    return new ConceptArtWidget(Xml::TiReadString(&element, "name"), element);
}

// Walks the page and button maps, so it has to run after the loads that fill them; a button added
// later would have no action. Each handler captures this, so the buttons must not outlive the
// widget.
void ConceptArtWidget::BindActions()
{
    closeButton.action = [this](Button& button) { OnClose(button); };
    for (auto& [number, page] : gallery.pages)
        for (auto& [slide, item] : page->items)
            item->button.action = [this](Button& button) { OnSlide(button); };
    navigator.previousButton.action = [this](Button& button) { OnPrevPage(button); };
    navigator.nextButton.action = [this](Button& button) { OnNextPage(button); };
    for (auto& [number, button] : navigator.pageButtons)
        button->action = [this](Button& clicked) { OnPageButton(clicked); };
    viewer.contentsButton.action = [this](Button& button) { OnContents(button); };
    viewer.nextButton.action = [this](Button& button) { OnNextSlide(button); };
    viewer.previousButton.action = [this](Button& button) { OnPrevSlide(button); };
}

void ConceptArtWidget::AcceptMessage(const Message& message)
{
    if (message.is("ConceptArt", "Open"))
        ReturnToStart();
}

void ConceptArtWidget::ReturnToStart()
{
    // The viewer's and the navigator's transitions run to their ends in one step.
    constexpr float kLongerThanAnyTransition = 60.0f;
    if (mode == kOpening || mode == kShowing || mode == kClosing) {
        // In kClosing the tweens are reversed already, and another OnContents would turn them back
        // toward the open state.
        if (mode != kClosing)
            OnContents(viewer.contentsButton);
        viewer.Update(kLongerThanAnyTransition, false);
        navigator.Update(kLongerThanAnyTransition);
        mode = kGallery;
    }
    gallery.ShowFirstPageNow();
    for (Button* button : {&closeButton, &viewer.contentsButton, &viewer.nextButton, &viewer.previousButton})
        button->ShowNormalNow();
    for (auto& [number, page] : gallery.pages)
        for (auto& [slide, item] : page->items)
            item->button.ShowNormalNow();
    for (auto& [number, button] : navigator.pageButtons)
        button->ShowNormalNow();
    // The loop above made page 0's button normal too, so its clicked state has to be set after it.
    if (Button* first = navigator.PageButton(0))
        first->ShowClicked();
    UpdateNavigator(0);
}

// Sets the looks for a page the gallery has already accepted. With three pages, page 0 makes the
// previous button inactive, page 1 leaves both normal and page 2 makes the next button inactive.
void ConceptArtWidget::UpdateNavigator(int page)
{
    Button& previousButton = navigator.previousButton;
    Button& nextButton = navigator.nextButton;
    if (page == gallery.PageCount() - 1) {
        nextButton.ShowInactive();
        previousButton.ShowNormal();
    } else {
        nextButton.ShowNormal();
        if (page > 0)
            previousButton.ShowNormal();
        else
            previousButton.ShowInactive();
    }
    for (auto& [number, button] : navigator.pageButtons) {
        if (number == page)
            button->ShowClickPicture();
        else
            button->ShowNormal();
    }
}

bool ConceptArtWidget::TurnTo(int page)
{
    // Read before ShowPage, since afterwards current can no longer be relied on to name the page
    // being left.
    const int old = gallery.current;
    if (!gallery.ShowPage(page))
        return false;
    if (Button* oldButton = navigator.PageButton(old))
        oldButton->ShowNormal();
    if (Button* newButton = navigator.PageButton(page))
        newButton->ShowClicked();
    return true;
}

// Only posts the message and leaves the mode alone; a viewer still open is put away by
// ReturnToStart at the next Open.
void ConceptArtWidget::OnClose(Button& button)
{
    button.ShowHover();
    Core::messageManager.putMessage(Message("ConceptArt", "Close"));
}

void ConceptArtWidget::OnPrevPage(Button& button)
{
    // On page 0 the target is the current page, which ShowPage refuses, so the click ends at the
    // return below with no look changed.
    const int target = gallery.current > 0 ? gallery.current - 1 : gallery.current;
    if (!TurnTo(target))
        return;
    button.ShowHover();
    UpdateNavigator(target);
}

void ConceptArtWidget::OnNextPage(Button& button)
{
    // With three pages, page 1 gives target 2, while page 2 gives 2 again and is refused.
    const int target = gallery.current < gallery.PageCount() - 1 ? gallery.current + 1 : gallery.current;
    if (!TurnTo(target))
        return;
    button.ShowHover();
    UpdateNavigator(target);
}

// Does not go through TurnTo: the new page's button gets its click picture from UpdateNavigator,
// without a ShowClicked call. A refused turn returns before any look changes.
void ConceptArtWidget::OnPageButton(Button& button)
{
    const int old = gallery.current;
    if (!gallery.ShowPage(button.id))
        return;
    if (Button* oldButton = navigator.PageButton(old))
        oldButton->ShowNormal();
    UpdateNavigator(button.id);
}

const ConceptArtWidget::Gallery::Page::PageItem* ConceptArtWidget::FindItem(int slide) const
{
    const int page = gallery.PageOf(slide);
    // Has to come before pages.at, which throws for a page number that is not in the map.
    if (page < 0)
        return nullptr;
    const auto& items = gallery.pages.at(page)->items;
    auto found = items.find(slide);
    return found == items.end() ? nullptr : found->second.get();
}

void ConceptArtWidget::OnSlide(Button& button)
{
    const Gallery::Page::PageItem* item = FindItem(button.id);
    if (!item)
        return;
    button.ShowNormal();
    // Both ends are set afresh because OnContents leaves this tween reversed.
    navigator.alphaTween.SetStart(1.0f);
    navigator.alphaTween.SetEnd(0.0f);
    navigator.alphaTween.Restart();
    viewer.thumbnailScale = item->scale;
    viewer.SetSlide(*item, button.id);
    // No ends are set for this tween, so its direction relies on each opening being followed by
    // exactly one reversal in OnContents before the next.
    viewer.alphaTween.Reverse();
    viewer.alphaTween.Restart();
    viewer.scaleTween.SetStart(viewer.thumbnailScale);
    viewer.scaleTween.SetEnd(FPoint(kConceptArtFullScale, kConceptArtFullScale));
    viewer.scaleTween.Restart();
    const Gallery::Page* page = gallery.pages.at(gallery.current).get();
    // A page without a cell texture gives the viewer an empty rectangle.
    viewer.cell = page->cellTexture ? page->cellTexture->GetSurfaceRect() : IRect();
    const IRect& box = viewer.area;
    // home is relative to the viewer's area, so the area's corner is added to it. The flight ends
    // at the area's centre: x = 100 and width = 800 give 500.
    viewer.positionTween.SetStart(viewer.home + FPoint(float(box.x), float(box.y)));
    viewer.positionTween.SetEnd(FPoint(float(box.x) + float(box.width) / 2.0f, float(box.y) + float(box.height) / 2.0f));
    viewer.positionTween.Restart();
    mode = kOpening;
}

void ConceptArtWidget::OnContents(Button& button)
{
    button.ShowNormal();
    viewer.alphaTween.Reverse();
    viewer.alphaTween.Restart();
    viewer.scaleTween.Reverse();
    viewer.scaleTween.Restart();
    // The start is written before Reverse, so this point becomes the end of the flight back. It is
    // worked out again here because the slide shown need not be the one that was clicked.
    viewer.positionTween.SetStart(viewer.home + FPoint(float(viewer.area.x), float(viewer.area.y)));
    viewer.positionTween.Reverse();
    viewer.positionTween.Restart();
    navigator.alphaTween.Reverse();
    navigator.alphaTween.Restart();
    mode = kClosing;
}

// The slide after the shown one: the next item of its page, else the first
// of the following page (after the last page, of the first), whose page the
// gallery turns to. A click during a slide change changes nothing, the page
// included, so that the gallery stays on the shown sketch's page.
void ConceptArtWidget::OnNextSlide(Button& button)
{
    button.ShowHover();
    const int page = gallery.PageOf(viewer.slide);
    if (viewer.sliding || page < 0)
        return;
    const auto& items = gallery.pages.at(page)->items;
    // With eight sketches, page 0 holds slides 0 to 5 and page 1 holds 6 and 7. After 5 comes 6
    // with targetPage 1; after 7 the search wraps to slide 0 with targetPage 0.
    auto next = std::next(items.find(viewer.slide));
    int targetPage = page;
    if (next == items.end()) {
        auto following = std::next(gallery.pages.find(page));
        if (following == gallery.pages.end())
            following = gallery.pages.begin();
        targetPage = following->first;
        next = following->second->items.begin();
    }
    viewer.SlideFromRight(*next->second, next->first);
    if (targetPage != page)
        TurnToSlidePage(targetPage);
}

void ConceptArtWidget::OnPrevSlide(Button& button)
{
    button.ShowHover();
    const int page = gallery.PageOf(viewer.slide);
    if (viewer.sliding || page < 0)
        return;
    const auto* items = &gallery.pages.at(page)->items;
    auto shown = items->find(viewer.slide);
    int targetPage = page;
    if (shown == items->begin()) {
        auto before = gallery.pages.find(page);
        // begin() has no predecessor, so the first page wraps to the last one explicitly.
        before = before == gallery.pages.begin() ? std::prev(gallery.pages.end()) : std::prev(before);
        targetPage = before->first;
        items = &before->second->items;
        // end() lets the std::prev below land on the earlier page's last item, so stepping back
        // from slide 6 gives slide 5. That page must hold at least one item.
        shown = items->end();
    }
    const auto previousItem = std::prev(shown);
    viewer.SlideFromLeft(*previousItem->second, previousItem->first);
    if (targetPage != page)
        TurnToSlidePage(targetPage);
}

// The navigator follows only a turn that the gallery accepted; after a refusal it keeps showing
// the old page.
void ConceptArtWidget::TurnToSlidePage(int page)
{
    if (TurnTo(page))
        UpdateNavigator(page);
}

// Reports each press as handled, whether or not it hits a button. During a page turn, and while a
// sketch flies out or back, no button receives it.
bool ConceptArtWidget::MouseDown(const IPoint& p)
{
    const IPoint local = p - position;
    if (mode == kGallery) {
        if (gallery.IsTurning())
            return true;
        closeButton.MouseDown(local);
        gallery.MouseDown(local);
        navigator.MouseDown(local);
    } else if (mode == kShowing) {
        closeButton.MouseDown(local);
        viewer.contentsButton.MouseDown(local);
        viewer.nextButton.MouseDown(local);
        viewer.previousButton.MouseDown(local);
    }
    return true;
}

void ConceptArtWidget::MouseUp(const IPoint& p)
{
    GUI::Widget::MouseUp(p);
    const IPoint local = p - position;
    // The close button gets the release in every mode, so a press made before a mode change still
    // ends.
    closeButton.MouseUp(local);
    // The mode is tested once, so a handler that changes it does not keep the remaining buttons of
    // this branch from getting the release.
    if (mode == kGallery) {
        if (!gallery.IsTurning())
            gallery.MouseUp(local);
        navigator.MouseUp(local);
    } else if (mode == kShowing) {
        viewer.contentsButton.MouseUp(local);
        viewer.nextButton.MouseUp(local);
        viewer.previousButton.MouseUp(local);
    }
}

void ConceptArtWidget::MouseMove(const IPoint& p)
{
    GUI::Widget::MouseMove(p);
    const IPoint local = p - position;
    bool over = closeButton.MouseMove(local);
    if (mode == kGallery) {
        gallery.MouseMove(local, over);
        navigator.MouseMove(local, over);
    } else if (mode == kShowing) {
        // The call stands to the left of || so that it is made even when over is already true;
        // otherwise a button the mouse has just left would miss the move.
        over = viewer.contentsButton.MouseMove(local) || over;
        over = viewer.nextButton.MouseMove(local) || over;
        over = viewer.previousButton.MouseMove(local) || over;
    }
    ConceptArtShowCursor(over);
}

// Steps through the same handlers as the arrow buttons, so their limits and refusals apply here
// too. Positive notches go forward, zero and negative ones back; during a flight or a slide change
// the wheel does nothing.
bool ConceptArtWidget::MouseWheel(int notches)
{
    if (mode == kGallery) {
        if (notches <= 0)
            OnPrevPage(navigator.previousButton);
        else
            OnNextPage(navigator.nextButton);
    } else if (mode == kShowing && !viewer.sliding) {
        if (notches <= 0)
            OnPrevSlide(viewer.previousButton);
        else
            OnNextSlide(viewer.nextButton);
    }
    return true;
}

void ConceptArtWidget::Update(float dt)
{
    closeButton.Update(dt);
    switch (mode) {
    case kGallery:
        gallery.Update(dt);
        navigator.Update(dt);
        break;
    case kOpening:
        gallery.Update(dt);
        navigator.Update(dt);
        viewer.Update(dt, true);
        // The navigator's fade and the viewer's flight may end at different times, and the
        // viewer's buttons take clicks only once both are over.
        if (navigator.alphaTween.IsFinished() && viewer.IsSettled())
            mode = kShowing;
        break;
    case kShowing:
        viewer.Update(dt, true);
        // Stepping across a page boundary starts a page turn behind the viewer. It has to advance
        // here, because ShowPage refuses another turn until it ends.
        gallery.Update(dt);
        break;
    case kClosing:
        viewer.Update(dt, false);
        navigator.Update(dt);
        if (viewer.IsSettled() && navigator.alphaTween.IsFinished())
            mode = kGallery;
        break;
    default:
        break;
    }
}

void ConceptArtWidget::DrawCaption() const
{
    // Without a caption text the screen is drawn without one.
    if (caption)
        caption->Draw(captionPosition.x, captionPosition.y);
}

// Draws from back to front: the overlay covers the gallery and the flying sketch, while the
// caption and buttons lie on top of it. The matrix pushed here must be popped at the end, or the
// shift would carry over to whatever is drawn next.
void ConceptArtWidget::Draw()
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    background.Draw();
    gallery.Draw();
    if (mode != kGallery)
        viewer.Draw();
    overlay.Draw();
    DrawCaption();
    closeButton.Draw();
    // The navigator has faded out by the time kShowing begins, and Update does not advance it in
    // that mode.
    if (mode != kShowing)
        navigator.Draw();
    if (mode != kGallery)
        viewer.DrawControls();
    Render::device->PopMatrix();
}
