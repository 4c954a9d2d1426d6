#pragma once

#include "gui/Widget.h"

#include "core/math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

class Bubble2D;
class Distortion;
class ExtrasBubbleButton;
namespace Render {
class Texture;
}

// The extras screens ("ExtrasWidget", named by its element's "name"): a strip
// of water whose top edge waves ("Water": "level", "amplitude", "period",
// "waves" wave lengths over its 64 columns), swaying plants ("Plant", with a
// depth "z") and two fish drawn back to front, pairs of small bubbles rising
// to the water line every 0.25 s, and a row of bubble buttons. The widget
// named "MoreGamesWidget" takes its buttons from the games of the links file
// (at most 6, one per "Button" slot of its element) and shows a game's
// description as a tooltip while the pointer is over its button; any other
// name takes its buttons from its "ExtrasButton" children, whose messages the
// screen's script answers. In developer mode the key "j" switches the
// player's match-3 journey counter between 0 and 1.
class ExtrasWidget : public GUI::Widget {
public:
    // A plant or fish of the scene, drawn in depth order.
    class GraphicsObject {
    public:
        virtual ~GraphicsObject() = default;
        virtual void Draw() = 0;
        virtual void Update(float dt) = 0;
        virtual float GetDepth() const = 0;
    };
    class Plant;
    class Fish;

    static constexpr int kWaterColumns = 64;
    static constexpr int kMaxGames = 6;
    static constexpr float kBubbleInterval = 0.25f;  // seconds between pairs
    static constexpr float kScrollSpeed = 0.01f;     // texture widths per second
    static constexpr char kMoreGamesName[] = "MoreGamesWidget";
    static constexpr char kTooltipPrefix[] = "MTG_GameTooltip";

    ExtrasWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ExtrasWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    // Stable depth order: a before b when its depth is less.
    static bool CompareDepth(const GraphicsObject* a, const GraphicsObject* b);

    const std::vector<std::shared_ptr<ExtrasBubbleButton>>& GetButtons() const { return buttons; }
    const std::vector<std::shared_ptr<Bubble2D>>& GetBubbles() const { return bubbles; }
    const std::vector<std::unique_ptr<GraphicsObject>>& GetSceneObjects() const { return sceneObjects; }
    const Distortion& GetWaterGrid() const { return *waterGrid; }
    int GetWaterLevel() const { return waterLevel; }
    float GetWaveTime() const { return waveTime; }
    float GetScroll() const { return scroll; }
    // The scene objects in the order the last Draw drew them.
    const std::vector<GraphicsObject*>& GetDrawOrder() const { return drawOrder; }
    // The top of a bubble: its centre plus half its drawn size.
    static float BubbleTop(const Bubble2D& bubble);

private:
    void LoadWater(const Xml::TiXmlElement& element);
    void LoadExtrasButtons(const Xml::TiXmlElement& element);
    void LoadMoreGames(const Xml::TiXmlElement& element);
    // Adds the game's button in the slot and registers its tooltip; false,
    // logged, for a game without the parts a button needs.
    bool AddGame(const rapidxml::xml_node<char>* game, const std::string& slotTexture, const IPoint& slotOffset);
    void LoadPlants(const Xml::TiXmlElement& element);
    // A fish of a kind the game describes; logged and left out otherwise.
    void AddFish(int kind, const math::Vector3& position, const math::Vector3& direction);
    void UpdateButtons(float dt);
    void UpdateBubbles(float dt);
    void AddBubblePair();
    void UpdateWater(float dt);
    bool IsMoreGames() const;
    // "ExtrasWidget <name>: " for log lines.
    std::string LogPrefix() const;

    std::vector<std::shared_ptr<ExtrasBubbleButton>> buttons;
    std::vector<std::shared_ptr<Bubble2D>> bubbles;  // in creation order
    float bubbleTimer = 0.0f;
    int waterLevel = 0;
    Render::Texture* waterTexture = nullptr;  // owned by the resource manager
    std::unique_ptr<Distortion> waterGrid;
    float waveTime = 0.0f;  // seconds, 0 .. period
    float amplitude = 0.0f;  // pixels
    float period = 0.0f;     // seconds; not positive: no wave
    float waveStep = 0.0f;   // radians between neighbouring columns
    float scroll = 0.0f;     // 0 .. 1
    std::vector<std::unique_ptr<GraphicsObject>> sceneObjects;  // in creation order
    std::vector<GraphicsObject*> drawOrder;
};
