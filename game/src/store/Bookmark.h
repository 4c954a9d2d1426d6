#pragma once

#include "core/curves/TimeSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct DecorationDescription;
class SmoothScrollableList;
class UsualButton;
namespace Render {
class Texture;
}

// One tab of the store: "Fish", "Plant", "Beauty" (decorations),
// "Background" or "Tank". Its items are content buttons, in display order,
// two to a column of its scrolling list. Plain data shared between the
// bookmark's operations; the store screen builds and drives it.
class Bookmark {
public:
    struct ContentButton;

    // The values every bookmark and content button share, set while the
    // bookmarks load.
    struct StoreWide {
        Render::Texture* collectorsActive = nullptr;
        Render::Texture* collectorsNormal = nullptr;
        FPoint themeIconShift;
        FPoint backgroundIconShift;
        math::TimeSpline tickSizeSpline;
        math::TimeSpline tickAngleSpline;
        float tickDuration = 1.0f;  // seconds, until a store file gives it
        // Plays a sample by id (the sound manager unless replaced).
        std::function<void(const std::string&)> playSample;
    };
    static StoreWide& Shared();

    Bookmark(bool active, const std::string& name);

    // The owned tick's curves of the store file's "common" element:
    // "tickSizeSpline" (with the tick's "duration") and "tickAngleSpline".
    static void LoadTickSplines(const rapidxml::xml_node<char>* common);

    // Appends the tile of the tank at index (0-based), adding the tank to the
    // player's list when it is not there yet and the player has its rank.
    void AddTankContent(int index, const rapidxml::xml_node<char>* priceLayout);
    // Rebuilds the tiles of a "Plant" or "Beauty" bookmark from the
    // decoration descriptions of its type, in table order. A decoration with
    // a shell price and no free banner gets shellLayout, or priceLayout when
    // there is none; a description without its element in the decorations
    // file gets no tile (logged). Empties themeIcons at the end.
    void FillDecorations(const rapidxml::xml_node<char>* priceLayout, const rapidxml::xml_node<char>* shellLayout);

    // The tile of one decoration description at list index index; none
    // (logged) when the decorations file has no element of its name.
    std::shared_ptr<ContentButton> MakeDecorationContent(const DecorationDescription& d, int index,
                                                         const rapidxml::xml_node<char>* priceLayout,
                                                         const rapidxml::xml_node<char>* shellLayout);

    std::shared_ptr<SmoothScrollableList> list;
    FPoint shiftY;  // offset of the second item of a column
    std::map<std::string, Render::Texture*> themeIcons;
    Render::Texture* tankBoughtIcon = nullptr;
    Render::Texture* tankNotBoughtIcon = nullptr;
    std::vector<std::shared_ptr<ContentButton>> contents;
    FPoint tankIdTextPos;
    std::string contentTextureBase;
    bool active;
    std::string name;  // also the kind

private:
    // The point of the tile at list index i, two rows to a column.
    IPoint TilePlace(int i) const;
    std::shared_ptr<UsualButton> MakeTileButton(int i) const;
};
