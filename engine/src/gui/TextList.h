#pragma once

#include "core/time/IController.h"
#include "gui/Widget.h"

#include <deque>
#include <memory>

namespace GUI {

// A window of a few rows of a list of texts (layer type "ListBox"), one row
// the current item, pulsing. It scrolls one row per "ScrollUp" or
// "ScrollDown" with a short animation and enables or disables its two
// scroll buttons (widgets of the same layer named in the layer file).
class TextList : public Widget {
public:
    // Animates one scroll step of 0.2 s.
    class ScrollTextController : public IController {
    public:
        ScrollTextController(TextList* list, bool down);
        void Update(float dt) override;
        // At the end the list takes its new first row and updates its buttons.
        // A list destroyed during the step ends it.
        bool IsFinished() const override;

    private:
        TextList* list;
        std::weak_ptr<const void> listLife;  // expired once the list is destroyed: the step ends unseen
        bool down;
        float duration = 0.2f;
    };

    TextList(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    bool MouseDoubleClick(const IPoint& p) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
    // "CurrentItem" (the text), "CurrentIndex" (integer parameter, -1 when empty).
    Message QueryState(const Message& message) override;

    const std::deque<std::string>& GetItems() const { return items; }
    int CurrentIndex() const { return firstVisible + currentRow; }

    std::string activeFont = "ButtonActive";
    std::string normalFont = "ButtonNormal";
    std::string scrollUpButton, scrollDownButton;
    int step = 52;
    int numOfItems = 3;
    int firstVisible = 0;
    int scrollOffset = 0;
    int scrollAlpha = 0;
    int currentRow = 0;
    bool scrolling = false;

private:
    // The item at index k becomes current, shown in the bottom row when it can be.
    void SelectIndex(int k);
    bool SelectText(const std::string& text);
    void UpdateButtons();
    void SendActive(const std::string& widgetName, bool active);
    void StartScroll(bool down);
    void RemoveAndSelectNext(int index);
    void DrawRow(int itemIndex, int rowOffset, bool current, float alpha);

    std::deque<std::string> items;
};

// The pulse of the current rows of every list; made by the first "Set" and
// run by the controller manager for the rest of the program.
class ActiveTextListItemController : public IController {
public:
    ActiveTextListItemController();
    ~ActiveTextListItemController() override;
    void Update(float dt) override;
    bool IsFinished() const override { return false; }

    // The running one, or null before the first "Set".
    static ActiveTextListItemController* Get();
    static void Create();

    int value = 0;  // 0..255
    float phase = 0.0f;
    bool rising = true;
};

}  // namespace GUI
