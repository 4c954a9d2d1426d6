#pragma once

#include "core/Xml.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

class DisplayObject2D;
class ISpyItem;
class Message;
class Sprite2D;
namespace Render {
class Texture;
}

// An object of a hidden-object scene: its picture on the 2D display list and
// what the mode keeps beside it (its names in the two text variants, its
// group, its pivot offset, whether the editor may pick it, whether it is
// shown). Built from a "Sprite" element of the level file; items, the
// objects that can be found, are ISpyItem.
class ISpySprite {
public:
    using Element = rapidxml::xml_node<char>;

    // The names are the "value"s of the element's "text0" and "text1"
    // children (variant 0 and 1, in order); the list text is the first name
    // of textVariant. A null element gives no names.
    explicit ISpySprite(std::shared_ptr<DisplayObject2D> display, const Element* element = nullptr, int textVariant = 0);
    virtual ~ISpySprite();
    ISpySprite(const ISpySprite&) = delete;
    ISpySprite& operator=(const ISpySprite&) = delete;

    virtual bool HasShadows() const { return false; }
    virtual bool HasOverlays() const { return false; }
    // The picture while shown; foundPass tells the scene's pass (an item
    // draws in one of the two, a plain sprite in both it is asked to).
    virtual void Draw(bool foundPass);
    // Nothing while hidden: the picture advances.
    virtual void Update(float dt);
    // The picture's press test at the screen point.
    virtual bool MouseDown(const IPoint& point);
    virtual void MouseUp(const IPoint& point);
    // Forwarded to the picture; an item answers whether it hovers.
    virtual bool MouseMove(const IPoint& point);
    // Whether the picture is opaque at the screen point.
    virtual bool Hover(const IPoint& point);
    // Messages of the field to its objects; a plain sprite takes none.
    virtual void AcceptMessage(const Message& message);
    // The sprites tied to an item; null for a plain sprite.
    virtual const std::vector<std::shared_ptr<ISpySprite>>* GetShadows() const { return nullptr; }
    virtual const std::vector<std::shared_ptr<ISpySprite>>* GetOverlays() const { return nullptr; }

    // Whether the point is on the object. Unless testOnly, a hit on an item
    // still to be found also stops its particle effect and its glow.
    bool HitTest(const IPoint& point, bool testOnly);

    const std::vector<std::string>& GetNameList(int variant) const;
    int GetCurrentNameCount() const;
    // The first name of the current variant; empty without one.
    std::string GetLocalizedName() const;
    // With n >= 2 names in the current variant, one of those after the
    // first: index 1 + trunc(rand() / 32768 x (n - 1)); otherwise empty.
    std::string GetRandomAlternativeName() const;

    // Makes this sprite (a shadow or an overlay) turn about the item's pivot
    // with the item's swing: the first call puts the picture under a pivot
    // node, every call places that node on the item's pivot, the picture
    // staying where it was.
    void TieToItem(const ISpyItem& item);

    // The editor's XML of the object (null outside developer mode).
    // Tidies element in place (Normalize) and returns it.
    Xml::TiXmlElement* GetNormalizedXml();
    // Tidies an object's element: "x" and "y" as whole numbers; "enabled",
    // "color" and "visible" dropped; "angle" 0, zooms 1, "alpha" 255 and any
    // empty value dropped.
    static void Normalize(Xml::TiXmlElement& element);
    // The "text0" and "text1" children become the two name lists, in the
    // place of the old ones (the second cut or filled with empty names to the
    // first's length, and written only when the element had one or a name
    // of it is not empty); "name" becomes the list text of the current
    // variant.
    void WriteNamesToXml();
    // For a swinging object only: the pivot moves to the screen point, the
    // element's "off_x"/"off_y" follow it rounded, and the screen's edit
    // window hears "RefreshEditWindowOffPos".
    void SetEditPoint(const FPoint& point);
    // The drawn position into the XML element, as the nearest whole numbers,
    // with the positions of its shadows and overlays.
    void WritePositionToXml();
    // The editor's mark ("ISpyEditPoint") centred on the pivot of a swinging
    // object; nothing for the others.
    void DrawEditPoint();

    std::string displayName;  // the list text; empty for scenery
    std::string type;         // the "type" of the element's "attributes"
    std::string id;
    std::shared_ptr<DisplayObject2D> display;
    float width = 0.0f, height = 0.0f;  // of the display's bounds when built
    int textVariant = 0;
    bool hasGroup = false;
    std::string group;
    bool mouseEnabled = true;  // the editor may pick it
    bool hasShadows = false, hasOverlays = false;
    bool visible = true;       // drawn and updated
    FPoint offset;             // pivot from the display's position ("off_x", "off_y")
    bool hasOffset = false;    // it swings about offset ("Swing", "Waves")
    // The editor's mark of the pivot; looked up when first drawn, since only
    // the editor shows it.
    Render::Texture* editPointTexture = nullptr;
    bool hasPivot = false;
    std::shared_ptr<Sprite2D> pivotNode;       // "SpriteDummy", turned with the item
    std::shared_ptr<DisplayObject2D> pivotedDisplay;  // the picture under it
    bool isFishAnchor = false;
    std::array<std::vector<std::string>, 2> names;
    // In developer mode (global "DevMode") a copy of the level file's
    // element, which the editor edits and saves; null otherwise.
    std::shared_ptr<Xml::TiXmlElement> element;

protected:
    // What a hit does to the object when it is not only a test.
    virtual void OnHit() {}
};
