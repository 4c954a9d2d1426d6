#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

class HandSlider;
class ProgressBarEx;
class ShowcasePicture;
class SmoothInsertableList;
class SmoothScrollableList;
class VisualObject;
class XmlFile;
namespace Render {
class Texture;
}

// Shows the widget kit's scrolling lists, sliders and progress bars, laid
// out by the page's "file": a list ("List") of numbered tiles ("Tiles":
// "count" pictures textureBase + 1, 2, ...) with scroll buttons and a
// slider; an insertable strip ("Strip") of the "picture" elements, where
// neighbouring pictures of one id share a slot, whose pictures are dragged
// out (they stay where dropped) and back in; a progress bar ("ProgressBar",
// its loop "soundName") that heads for each of its "targets" in turn, every
// "period" seconds; and a volume slider ("musicSlider" at "x", "y") for the
// looping sound "loop", which plays while the page is shown.
class ListsPage : public ShowcasePage {
public:
    explicit ListsPage(const rapidxml::xml_node<char>* element);
    ~ListsPage() override;

    // Builds the page afresh from its file.
    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

private:
    void LoadList(const rapidxml::xml_node<char>* root);
    void LoadStrip(const rapidxml::xml_node<char>* root);
    void LoadBars(const rapidxml::xml_node<char>* root);
    void DrawList();
    void DrawStrip();
    // The strip's pictures stand where the strip shows their slots.
    void PlaceStripPictures();
    // The first slot holding pictures of that id; the strip's "none" when no slot does.
    int SlotOf(const std::string& id) const;
    void Drop(const IPoint& point);

    std::string file;
    std::shared_ptr<XmlFile> document;
    std::shared_ptr<SmoothScrollableList> list;
    std::vector<Render::Texture*> tiles;
    std::shared_ptr<SmoothInsertableList> strip;
    std::vector<std::shared_ptr<ShowcasePicture>> loose;  // dropped outside the strip
    std::shared_ptr<ShowcasePicture> dragged;
    std::shared_ptr<ProgressBarEx> bar;
    std::vector<float> targets;
    float period = 2.5f;
    float untilNextTarget = 0.0f;
    std::size_t nextTarget = 0;
    float shine = 0.0f;
    std::shared_ptr<HandSlider> volume;
    std::string loopId;
    int loopHandle = -1;
};
