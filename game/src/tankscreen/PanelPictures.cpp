/*
 * Loads, hit-tests and draws single pictures described by a panel's child elements. A null picture
 * stands for "nothing there" throughout: loading may return it, the hit test answers false and
 * drawing skips it.
 */
#include "tankscreen/PanelPictures.h"

#include "core/Log.h"
#include "core/math/IRect.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

FPoint PanelChildPoint(const rapidxml::xml_node<char>* element)
{
    return element ? FPoint(Xml::ReadFloatOr(element, "x", 0.0f), Xml::ReadFloatOr(element, "y", 0.0f)) : FPoint();
}

Render::Texture* LoadPanelPicture(const rapidxml::xml_node<char>* element, const char* child, FPoint& place,
                                  const std::string& panelName)
{
    const rapidxml::xml_node<char>* node = element ? element->first_node(child) : nullptr;
    if (!node) {
        Core::LogError(panelName + ": no \"" + child + "\" element; not drawn");
        return nullptr;
    }
    // Written only when the child exists; otherwise the caller's place keeps its old value.
    place = PanelChildPoint(node);
    const std::string id = Xml::ReadStringOr(node, "textureId", "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

bool PanelPictureOpaqueAt(Render::Texture* picture, const FPoint& corner, const IPoint& point)
{
    if (!picture)
        return false;
    const IRect image = picture->GetImageRect();
    // The corner is cut to whole pixels just as in DrawPanelPicture, so the hit area matches the
    // drawn picture: a corner at 10.7 counts as 10 in both.
    const IPoint p(point.x - int(corner.x), point.y - int(corner.y));
    return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height && picture->IsOpaqueAt(p);
}

void DrawPanelPicture(Render::Texture* picture, const FPoint& corner)
{
    if (!picture)
        return;
    picture->Bind(0, 0);
    picture->Draw(IPoint(int(corner.x), int(corner.y)));
}
