#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/tween/Tween.h"
#include "gui/Widget.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class TText;
namespace GUI {
class ButtonFace;
}
namespace Render {
class Texture;
}

// The concept-art screen ("ConceptArtWidget"): a gallery of the sketches
// "#ConceptArtSketch0", "#ConceptArtSketch1", ... in pages of six
// thumbnails that slide sideways, page buttons and previous/next buttons
// below it, and a slide viewer that flies a clicked sketch out of its
// thumbnail, steps through every sketch and flies it back. The close button
// posts ("ConceptArt", "Close"), which the screen's script answers; the
// script's ("ConceptArt", "Open") at each opening puts the screen back on
// its first page, as built. Everything is drawn relative to the widget's
// position (y up).
class ConceptArtWidget : public GUI::Widget {
public:
    // A picture at a position.
    struct Picture {
        Render::Texture* texture = nullptr;
        IPoint position;
        void Draw() const;
    };

    // A button with four looks that cross-fade, and a click action.
    class Button {
    public:
        enum State { kNormal = 0, kHover = 1, kClicked = 2, kInactive = 3 };
        using Action = std::function<void(Button&)>;

        // Textures are prefix + "prefixTextureId" + id; without an element
        // all looks are prefix + defaultId at the default position.
        void Load(int id, const Xml::TiXmlElement* element, const std::string& prefix, const std::string& defaultId,
                  const IPoint& defaultPosition, float defaultChangeTime);
        // A page button: the element's own texture ids without prefix, a
        // fixed face, cross-fades of 1/8 s.
        void LoadPageButton(int id, const Xml::TiXmlElement* element, const IPoint& position);

        // On an opaque pixel of the picture the face shows now.
        bool HitTest(const IPoint& p) const;
        // True while the mouse is over an active button (the hover cursor).
        bool MouseMove(const IPoint& p);
        void MouseDown(const IPoint& p);
        void MouseUp(const IPoint& p);
        void Update(float dt);
        void Draw() const;

        // The state and the look that goes with it (cross-faded).
        void ShowNormal() { Show(kNormal, normalTexture); }
        void ShowHover() { Show(kHover, hoverTexture); }
        void ShowClicked() { Show(kClicked, normalTexture); }
        // The normal look at once, without a cross-fade.
        void ShowNormalNow();
        // The inactive look only when the element names one.
        void ShowInactive();
        void ShowClickPicture();
        void ShowNormalPicture();

        int id = 0;
        IPoint position;
        Action action;
        bool fixedFace = false;
        int state = kNormal;
        bool pressed = false;
        Render::Texture* normalTexture = nullptr;
        Render::Texture* inactiveTexture = nullptr;
        Render::Texture* hoverTexture = nullptr;
        Render::Texture* clickTexture = nullptr;
        std::shared_ptr<GUI::ButtonFace> face;

    private:
        void Show(int newState, Render::Texture* picture);
        void MakeFace(float fadeSpeed);
    };

    class Gallery {
    public:
        class Page {
        public:
            struct PageItem {
                FPoint scale{1.0f, 1.0f};
                Picture sketch;
                Button button;
            };

            Page(Render::Texture* cell, const FPoint& offset);
            // Drawn at the offset, each cell clipped to the gallery's rectangle.
            void Draw(const IRect& gallery) const;

            Render::Texture* cellTexture;
            FPoint offset;
            Tween::Tween<FPoint> tween;
            std::map<int, std::shared_ptr<PageItem>> items;  // by slide number
        };

        // Sketches counted up to the first missing number; pages of six laid
        // out by the six "Item" slots of the first "Page".
        void Load(const Xml::TiXmlElement* element, const std::string& prefix, const IRect& area);
        // Refused during a turn, for the current page or an unknown one.
        bool ShowPage(int page);
        bool IsTurning() const;
        int PageCount() const { return int(pages.size()); }
        int SketchCount() const { return sketchCount; }
        // The page holding the slide, or -1.
        int PageOf(int slide) const;
        // The first page at rest, as loaded, without a turn.
        void ShowFirstPageNow();

        void Update(float dt);
        void Draw() const;
        void MouseMove(const IPoint& p, bool& over);
        void MouseDown(const IPoint& p);
        void MouseUp(const IPoint& p);

        IRect rect;
        std::map<int, std::shared_ptr<Page>> pages;
        int current = 0;
        int previous = 0;

    private:
        Page* CurrentPage() const;
        Page* PreviousPage() const;
        int sketchCount = 0;
    };

    class Navigator {
    public:
        Navigator();
        void Load(const Xml::TiXmlElement* element, int pageCount, int widgetX);
        void Update(float dt);
        void Draw() const;
        void MouseMove(const IPoint& p, bool& over);
        void MouseDown(const IPoint& p);
        void MouseUp(const IPoint& p);
        Button* PageButton(int page);

        Button previousButton;
        Button nextButton;
        std::map<int, std::shared_ptr<Button>> pageButtons;
        float alpha = 1.0f;
        Tween::Tween<float> alphaTween;
    };

    class Viewer {
    public:
        Viewer();
        void Load(const Xml::TiXmlElement* element, const std::string& prefix);
        void SetSlide(const Gallery::Page::PageItem& item, int slide);
        void Update(float dt, bool opening);
        void Draw() const;
        void DrawControls() const;
        bool IsSettled() const;
        void SlideFromRight(const Gallery::Page::PageItem& item, int slide);
        void SlideFromLeft(const Gallery::Page::PageItem& item, int slide);
        // The width of the sketch shown (the reveal widens it to the whole).
        float VisibleWidth() const;

        int sliding = 0;
        int slide = 0;
        float openProgress = 0.0f;
        float oldSlideOffset = 0.0f;
        IRect area;
        Picture contentsPanel;
        Button contentsButton;
        Button nextButton;
        Button previousButton;
        Render::Texture* sketch = nullptr;
        Render::Texture* previousSketch = nullptr;
        float alpha = 1.0f;
        Tween::Tween<float> alphaTween;
        FPoint scale{1.0f, 1.0f};
        Tween::Tween<FPoint> scaleTween;
        FPoint position;
        Tween::Tween<FPoint> positionTween;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        FPoint home;
        FPoint thumbnailScale{1.0f, 1.0f};
        IRect cell;

    private:
        void SlideIn(const Gallery::Page::PageItem& item, int slide, float fromOffset);
        void DrawStill(float visible) const;
        void DrawSliding(float visible) const;
    };

    ConceptArtWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ConceptArtWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    bool MouseWheel(int notches) override;
    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    void UpdateNavigator(int page);
    void OnClose(Button& button);
    void OnPrevPage(Button& button);
    void OnNextPage(Button& button);
    void OnPageButton(Button& button);
    void OnSlide(Button& button);
    void OnContents(Button& button);
    void OnNextSlide(Button& button);
    void OnPrevSlide(Button& button);

    enum Mode { kGallery = 0, kOpening = 1, kShowing = 2, kClosing = 3 };
    int GetMode() const { return mode; }
    const Gallery& GetGallery() const { return gallery; }
    Navigator& GetNavigator() { return navigator; }
    Viewer& GetViewer() { return viewer; }
    Button& GetCloseButton() { return closeButton; }

private:
    // The page turn of a navigator's button: on success the old page's
    // button is normal, the new one clicked, and the navigator follows.
    bool TurnTo(int page);
    // The same, followed by the navigator: the viewer stepped onto the page.
    void TurnToSlidePage(int page);
    void BindActions();
    // The state the widget was built in: the viewer closed and the page
    // turn ended at once, page 0, every button in its normal look.
    void ReturnToStart();
    // The item of a slide on its page, or null.
    const Gallery::Page::PageItem* FindItem(int slide) const;
    void DrawCaption() const;

    Picture background;
    Picture overlay;
    int mode = kGallery;
    std::shared_ptr<TText> caption;
    FPoint captionPosition;
    Button closeButton;
    Gallery gallery;
    Navigator navigator;
    Viewer viewer;
    IRect area;
};
