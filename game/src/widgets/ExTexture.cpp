/*
 * Fetches one picture by the element's "id" and draws it at the widget's position.
 */
#include "widgets/ExTexture.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"

ExTexture::ExTexture(const std::string& name_, const Xml::TiXmlElement& element) : GUI::Widget(name_, element)
{
    if (!Xml::TiHasAttribute(&element, "id")) {
        Core::LogError("Texture widget \"" + name_ + "\" has no \"id\"; it draws nothing");
        // The texture stays null, which Draw checks for.
        return;
    }
    texture = GUI::FetchTexture(Xml::TiReadString(&element, "id"));
}

GUI::Widget* ExTexture::Create(const Xml::TiXmlElement& element)
{
    // Passed on as a raw pointer: the caller has to take charge of the widget.
    return new ExTexture(Xml::TiReadString(&element, "name"), element);
}

void ExTexture::Draw()
{
    if (texture)
        texture->Draw(position);
}
