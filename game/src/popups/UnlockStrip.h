#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Message;
class RankUpIcon;
class SmoothScrollableList;
class TextPrinter;

namespace Render {
class Texture;
}

// The scrolling strip of the rank popups: everything a rank unlocks (the
// player's tanks that need it, then the game state's fish, decorations and
// backgrounds of it), sorted by kind, in slots of a list that scrolls along
// x. Fewer icons than slots are centred; tank icons carry their 1-based
// tank number. The tank-icon picture and the number's style and offset come
// from the store file's "Tank" bookmark ("textures" "notBoughtIconTextureId",
// "tankIdText" "textId", "x", "y").
class UnlockStrip {
public:
    // The reader's name goes into the log lines.
    explicit UnlockStrip(const std::string& reader);
    ~UnlockStrip();

    // Reads the tank-icon resources afresh (the layers are made before the
    // game state names the store file), then rebuilds the icons of what the
    // rank unlocks and drops the list. A store file without the resources is
    // logged and tanks are shown without picture or number.
    void CollectIcons(int rank);
    // The list from the popup element's child of that name, given the icon
    // count and centred when they do not fill it; a missing child is logged
    // and leaves no list (the icons are then not shown).
    void BuildList(const rapidxml::xml_node<char>* popup, const char* child, const std::string& popupName,
                   const FPoint& popupPosition);

    bool HasIcons() const { return !icons.empty(); }
    bool HasList() const { return list != nullptr; }

    void Update(float dt, const FPoint& popupPosition);
    // The icons clipped to the list's rectangle, tank icons moved by
    // tankShift and numbered, then the list's controls.
    void Draw(const FPoint& popupPosition, const FPoint& tankShift);

    // Where icon i is drawn (before the tank shift) with the popup there.
    FPoint IconPlace(int i, const FPoint& popupPosition) const;
    // Where a tank icon drawn at the point has its number.
    FPoint TankNumberPlace(const FPoint& iconPlace) const;

    bool MouseDown(const IPoint& point);
    void MouseUp(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseWheel(int steps);
    void AcceptMessage(const Message& message);
    // The list's cursor state; -1 without a list.
    int GetCursorState(const IPoint& point);

    const std::vector<std::shared_ptr<RankUpIcon>>& GetIcons() const { return icons; }
    SmoothScrollableList* GetList() const { return list.get(); }
    Render::Texture* GetTankIcon() const { return tankIcon; }
    const FPoint& GetTankNumberOffset() const { return tankNumberOffset; }

private:
    void ReadTankResources();
    void DrawTankNumber(const RankUpIcon& icon, const FPoint& at) const;

    std::string reader;
    std::vector<std::shared_ptr<RankUpIcon>> icons;
    std::shared_ptr<SmoothScrollableList> list;
    Render::Texture* tankIcon = nullptr;  // owned by the resource manager
    std::shared_ptr<TextPrinter> tankNumberPrinter;
    FPoint tankNumberOffset;
};
