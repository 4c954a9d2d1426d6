/*
 * Draws a single texture as a decoration piece and tests hits against its pixels. The texture is
 * looked up once at construction; without one the piece draws nothing and is never hit, but its id
 * is still saved.
 */
#include "decor/TextureBeauty.h"

#include "decor/DecorationXml.h"
#include "sprites/Sprite2D.h"

#include "core/xml/XmlReaders.h"
#include "render/Texture.h"

TextureBeauty::TextureBeauty(const rapidxml::xml_node<char>* element)
    : BaseBeauty(element), textureId(Xml::ReadStringOr(element, "texId", ""))
{
    if (CheckDecoration(Xml::HasAttribute(element, "texId"),
                        "Decorations.xml error: attribute 'textureId' of static texture wasn't found", __LINE__))
        texture = UploadedTexture(textureId);
}

void TextureBeauty::Draw()
{
    if (!texture)
        return;
    SetBeautyShaderMatrices();
    texture->Draw(position);
}

bool TextureBeauty::ContainsPoint(const IPoint& point)
{
    // With the piece at (40, 10), point (45, 12) tests pixel (5, 2).
    return texture && texture->IsOpaqueAt(IPoint(point.x - position.x, point.y - position.y));
}

void TextureBeauty::WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    BaseBeauty::WriteDescription(element, pool);
    SetDecorationAttribute(element, pool, "texId", textureId);
}
