#pragma once

#include "core/math/FPoint.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"
#include "fish/PanelFish.h"
#include "widgets/Popup.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class SpriteLoader;
class Sprite2D;
namespace Render {
class Target;
class Texture;
}  // namespace Render

// The small animated aquarium behind the options and in-game menu popups:
// a background picture, water plants and two idly swimming fish (an orange
// and a blue one), drawn into a 1024 x 768 picture clipped to the popup's
// "FishClipping" rectangle. Built afresh from the popup's element at every
// opening; the owner updates and draws it. The two popups differ only by
// their Look.
class PopupAquarium {
public:
    struct Look {
        std::vector<const char*> grassElements;
        const char* backgroundId;
        int orangeKind[2];  // fish description index in match-3, in hidden-object mode
        int blueKind[2];
    };
    static const Look kOptionsLook;
    static const Look kGameMenuLook;

    explicit PopupAquarium(const Look& look);
    ~PopupAquarium();
    PopupAquarium(const PopupAquarium&) = delete;
    PopupAquarium& operator=(const PopupAquarium&) = delete;

    // Reads "OrangeFish", "BlueFish", "Aquarium", the grass elements and
    // "FishClipping" of the popup's element (a missing one is logged with the
    // file's name and read as zeros) and makes the fish of the game mode.
    void Open(const rapidxml::xml_node<char>* popup, const std::string& fileName, int gameMode);
    // Moves plants and fish and draws the fish into the picture.
    void Update(float dt);
    // Background, plants, then the fish picture within the clip rectangle.
    void Draw();
    // True when the blue fish is drawn first: it lies farther (smaller z),
    // or as far as the orange one.
    static bool BlueDrawnFirst(float orangeZ, float blueZ) { return blueZ <= orangeZ; }

    // Null before the first opening.
    const PanelFish* GetOrangeFish() const { return orange.fish.get(); }
    const PanelFish* GetBlueFish() const { return blue.fish.get(); }
    const IRect& GetClipping() const { return clipping; }
    Render::Target* GetPicture() const { return picture; }

private:
    struct SwimmingFish {
        std::unique_ptr<PanelFish> fish;
        math::Vector3 direction;
        math::Vector3 position;
    };

    void MakeFish(SwimmingFish& swimming, int kind, const rapidxml::xml_node<char>* element);
    void StartSwimming(SwimmingFish& swimming);
    void RenderFish();
    void ReleasePicture();

    const Look& look;
    SwimmingFish orange;
    SwimmingFish blue;
    std::unique_ptr<SpriteLoader> spriteLoader;
    std::vector<std::shared_ptr<Sprite2D>> grass;
    Render::Texture* background = nullptr;  // owned by the resource manager
    FPoint position;
    Render::Target* picture = nullptr;
    IRect clipping;
};

// Greets a popup fish the moment it is shown: it looks up and to the side,
// flaps its fins and smiles for as long as it is shown.
void GreetPopupFish(PanelFish& fish);

// The popups' decorative "image" elements (textureId, x, y), placed
// relative to the top popup. When modeAware, an image whose "draw_for"
// (default -1) is neither -1 nor the game mode is left out, and in match-3
// mode a child "PosM3Mode" gives its place.
std::vector<PopupPicture> ReadPopupImages(const rapidxml::xml_node<char>* popup, int gameMode, bool modeAware);
// Each image at the origin plus its offset, to the nearest whole pixel.
void DrawPopupImages(const std::vector<PopupPicture>& images, const FPoint& origin);
