/*
 * Runs the gallery's controls: two arrow buttons and one small button per page. Load places them;
 * Update, Draw and the mouse handlers then pass each call on to all of them, except that a release
 * is given to at most one page button. The alpha tween fades the page buttons, and no control is
 * drawn at alpha 0.
 */
#include "extras/ConceptArtWidget.h"

#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"

namespace {

constexpr int kConceptArtPageButtonStep = 26;
constexpr int kConceptArtScreenMiddle = 512;

float ConceptArtEaseInQuad(float t) { return t * t; }

const Xml::TiXmlElement* ConceptArtChild(const Xml::TiXmlElement* element, const char* name)
{
    return element ? element->FirstChildElement(name) : nullptr;
}

}  // namespace

ConceptArtWidget::Navigator::Navigator()
    : alphaTween(&alpha, 0.0f, &ConceptArtEaseInQuad, 0.0f, 0.5f, 0.0f, Tween::kRepeatNone, false)
{
}

// The page buttons stand 26 points apart, their row centred on the middle
// of the screen whatever the widget's x.
void ConceptArtWidget::Navigator::Load(const Xml::TiXmlElement* element, int pageCount, int widgetX)
{
    previousButton.Load(0, ConceptArtChild(element, "ButtonPrev"), "", "ButtonPrevDefault", IPoint(0, 0), 0.125f);
    nextButton.Load(0, ConceptArtChild(element, "ButtonNext"), "", "ButtonNextDefault", IPoint(0, 0), 0.125f);
    const Xml::TiXmlElement* pageElement = ConceptArtChild(element, "ButtonPage");
    const int y = pageElement ? Xml::TiReadIntOr(pageElement, "y", 0) : 0;
    // Subtracting widgetX makes the place relative to the widget. Three pages with widgetX 0 give
    // 512 - (78 - 7) / 2 = 477, so the buttons stand at 477, 503 and 529.
    const int firstX = kConceptArtScreenMiddle - (kConceptArtPageButtonStep * pageCount - 7) / 2 - widgetX;
    pageButtons.clear();
    for (int d = 0; d < pageCount; ++d) {
        auto button = std::make_shared<Button>();
        button->LoadPageButton(d, pageElement, IPoint(firstX + kConceptArtPageButtonStep * d, y));
        // With a fixed face, hover and clicks don't change the picture; whoever marks the current
        // page sets it through Show.
        button->fixedFace = true;
        pageButtons[d] = button;
    }
}

// Returns null for a page without a button, so callers must check.
ConceptArtWidget::Button* ConceptArtWidget::Navigator::PageButton(int page)
{
    auto found = pageButtons.find(page);
    return found == pageButtons.end() ? nullptr : found->second.get();
}

void ConceptArtWidget::Navigator::Update(float dt)
{
    alphaTween.Update(dt);
    previousButton.Update(dt);
    nextButton.Update(dt);
    for (auto& [page, button] : pageButtons)
        button->Update(dt);
}

void ConceptArtWidget::Navigator::Draw() const
{
    if (alpha == 0.0f)
        return;
    // The arrows are drawn before the alpha is pushed, so they don't take part in the fade.
    previousButton.Draw();
    nextButton.Draw();
    Render::PushAlpha(alpha);
    for (const auto& [page, button] : pageButtons)
        button->Draw();
    Render::PopAlpha();
}

void ConceptArtWidget::Navigator::MouseMove(const IPoint& p, bool& over)
{
    // Each call comes before the || so that no button misses the move.
    over = previousButton.MouseMove(p) || over;
    over = nextButton.MouseMove(p) || over;
    for (auto& [page, button] : pageButtons)
        over = button->MouseMove(p) || over;
}

void ConceptArtWidget::Navigator::MouseDown(const IPoint& p)
{
    previousButton.MouseDown(p);
    nextButton.MouseDown(p);
    for (auto& [page, button] : pageButtons)
        button->MouseDown(p);
}

// A release reaches the page buttons only over one of them: the others
// return to their normal picture, that one runs its action. A release
// elsewhere ends every press, so that a later release alone clicks nothing.
void ConceptArtWidget::Navigator::MouseUp(const IPoint& p)
{
    previousButton.MouseUp(p);
    nextButton.MouseUp(p);
    Button* hit = nullptr;
    // If buttons overlap, the first one hit takes the release.
    for (auto& [page, button] : pageButtons)
        if (!hit && button->HitTest(p))
            hit = button.get();
    if (!hit) {
        for (auto& [page, button] : pageButtons)
            button->pressed = false;
        return;
    }
    for (auto& [page, button] : pageButtons)
        if (button.get() != hit)
            button->ShowNormal();
    // The action still needs the press to have begun on this button; otherwise it only gets its
    // normal picture back.
    hit->MouseUp(p);
}
