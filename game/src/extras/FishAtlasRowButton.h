#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "extras/FishAtlasDisplayFish.h"

#include <string>

class PopupGroupWidget;
namespace Render {
class Texture;
}

// One entry of the fish atlas list: a 128 x 128 button picture with the
// kind's live 3D fish standing in it and a glass picture in front. Not a
// widget: its owner lays it out and passes it input, updates and drawing.
// Hovering wakes the fish and shows the kind's name in the tooltip; it
// reports "Over", "Down" and "Up" (integer variable "id" = the kind) to the
// script function "FishAtlasPopupLayerFunc". Its hit shape is the "Up"
// picture's alpha.
class FishAtlasRowButton {
public:
    // textureBase + "Up", "Down", "Over" and "Glass" are its pictures; the
    // fish is the kind fishIndex of the fish descriptions, sized as in the store.
    FishAtlasRowButton(const std::string& textureBase, const std::string& name, const FPoint& position,
                       const FPoint& glassShift, int fishIndex);

    void Update(float dt);
    void Draw();
    void MouseDown(const IPoint& p);
    void MouseUp(const IPoint& p);
    void MouseMove(const IPoint& p);

    PopupGroupWidget* owner = nullptr;  // its grow-in scales the fish; none: scale 1
    Render::Texture* upTexture = nullptr;
    Render::Texture* downTexture = nullptr;
    Render::Texture* overTexture = nullptr;
    Render::Texture* glassTexture = nullptr;
    FPoint origin;    // the dialog's position
    FPoint position;  // relative to the dialog
    FPoint glassShift;
    std::string name;  // the name of the messages it sends
    int fishIndex = 0;
    FishAtlasDisplayFish fish;
    int funFactsCount = 0;
    float hoverValue = 0.0f;  // 0..1, rises while hovered
    bool hovered = false;
    bool pressed = false;
    bool selected = false;  // the kind's page is open; the page draws the fish

    static constexpr float kHalfSize = 64.0f;  // half the 128-unit button
    static constexpr const char* kScriptFunction = "FishAtlasPopupLayerFunc";

private:
    void Send(const std::string& data) const;
    void PlaceFish(float scale);
    void ShowTooltip() const;
    bool IsOverPicture(const IPoint& p) const;
};
