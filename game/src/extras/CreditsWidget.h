#pragma once

#include "extras/CreditsPage.h"
#include "gui/Widget.h"
#include "state/BackgroundGroupHold.h"

#include "core/math/IPoint.h"

#include <memory>
#include <string>
#include <vector>

class BaseTankItem;
class GregariousGroup;
class TankBackground;

// The credits screen ("CreditsWidget"): a small living tank (the background
// named by "background_name", which is also the screen's resource group;
// fish, decorations and plants from "Content"; bubbles rising from the floor)
// with pages of credits in front of it whose letters float in inside bubbles
// and cast shadows on the tank floor. Its content is the "info"
// "CreditsMatch3" of "TankMatch3Settings.xml". While the mouse moves, the
// fish are pressed at the pointer every half second; a click anywhere posts
// ("Close", "press"). The layer's script sends "PrepareCredits" when the
// screen shows and "OnPopCredits" when it goes.
class CreditsWidget : public GUI::Widget {
public:
    using Items = std::vector<std::shared_ptr<BaseTankItem>>;

    static constexpr char kContentName[] = "CreditsMatch3";
    static constexpr float kAttractionPeriod = 0.5f;  // seconds between presses at the pointer
    static constexpr float kActivityCap = 1.4f;       // seconds a move keeps counting as moving
    static constexpr float kActivityDecay = 0.3f;     // a second, while the mouse rests

    CreditsWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~CreditsWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseWheel(int notches) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    const std::vector<CreditsPage>& GetPages() const { return pages; }
    const Items& GetItems() const { return items; }
    // Tests put recording items in.
    void AddItem(const std::shared_ptr<BaseTankItem>& item) { items.push_back(item); }
    bool IsMouseMoved() const { return mouseMoved; }
    float GetMouseActivity() const { return mouseActivity; }
    const std::string& GetBackgroundName() const { return backgroundName; }

private:
    void InitPages();
    void LoadItems(const rapidxml::xml_node<char>* content);
    void AddFish(const rapidxml::xml_node<char>* info);
    void AddDecoration(const rapidxml::xml_node<char>* info, const std::string& type);
    void LoadPages(const rapidxml::xml_node<char>* content);
    void PrepareCredits();
    void ShowFirstPage();
    void PopCredits();
    void UpdateAttraction(float dt);
    void UpdateMouseActivity(float dt);
    void UpdateBubbles(float dt);
    void AddRisingBubble();
    void UpdateItems(float dt);
    void UpdatePages(float dt);
    void DrawShadows();
    // "KeyPress" in developer mode: r or R reloads and restarts; true when
    // the message was the developer's.
    bool AcceptDeveloperKey(const Message& message);

    float mouseActivity = 0;
    std::vector<CreditsPage> pages;
    std::shared_ptr<GregariousGroup> school;
    IPoint lastMousePosition{-1, -1};
    bool mouseMoved = false;
    float bubbleTimer = 0;      // seconds to the next rising bubble
    float attractionTimer = 2;  // seconds to the next press at the pointer
    std::string backgroundName;
    BackgroundGroupHold backgroundGroup;  // the tank background's own pictures while the credits show
    std::unique_ptr<TankBackground> background;
    Items items;  // in insertion order
};
