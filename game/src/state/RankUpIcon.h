#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

class Message;
namespace Render {
class Target;
class Texture;
}

// One thing a new rank unlocks, as the rank-up and experience popups show
// it: a live fish (drawn into a picture of its own every update), a tank, a
// background or a decoration in the look of a store button.
class RankUpIcon {
public:
    enum Kind { KIND_FISH = 0, KIND_TANK = 1, KIND_BACKGROUND = 2, KIND_DECORATION = 3 };

    // The live fish and the decoration belong to the fish and decoration
    // code, which lends them through these views (a PanelFish and a
    // BeautyMover).
    class FishView {
    public:
        virtual ~FishView() = default;
        virtual void SetPosition(const math::Vector3& position) = 0;
        virtual void Update(float dt, const FPoint& point) = 0;
        virtual void DrawModel() = 0;
    };
    class DecorationView {
    public:
        virtual ~DecorationView() = default;
        virtual void AcceptMessage(const Message& message) = 0;
        virtual void UpdatePanel(float dt) = 0;
        virtual void Draw() = 0;
        virtual float GetWidth() const = 0;  // drawn width and height
        virtual float GetHeight() const = 0;
    };
    // How the views are made; without a maker the icon shows nothing of it.
    struct Makers {
        std::function<std::unique_ptr<FishView>(int kind)> fish;
        std::function<std::unique_ptr<DecorationView>(rapidxml::xml_node<>* element, const std::string& background,
                                                      const math::Vector3& position, float scale)>
            decoration;
    };
    static void SetMakers(Makers makers);
    static const Makers& GetMakers();

    explicit RankUpIcon(int iconKind);
    ~RankUpIcon();
    RankUpIcon(const RankUpIcon&) = delete;
    RankUpIcon& operator=(const RankUpIcon&) = delete;

    void Update(float dt);
    void Draw(const FPoint& at);

    // Fish first, then a tank, backgrounds and decorations.
    static bool LessByKind(const std::shared_ptr<RankUpIcon>& a, const std::shared_ptr<RankUpIcon>& b);

    FPoint cellShift;  // the strip's scroll offset, written by the popup showing it
    int kind;
    int index = 0;    // a tank's place among the player's tanks
    IPoint offset;    // moves the icon within its slot
    Render::Texture* texture = nullptr;    // tank picture; background preview
    Render::Texture* textureUp = nullptr;  // background overlay
    std::unique_ptr<FishView> panelFish;
    IPoint targetOrigin;
    Render::Target* renderTarget = nullptr;  // the fish's 256 x 256 picture
    std::unique_ptr<DecorationView> mover;
};
