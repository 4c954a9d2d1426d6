/*
 * Draws one picture at a place fixed when the panel loads, and answers false to presses and hit
 * tests. The two appearance messages each play a sound before the base panel handles them.
 */
#include "popups/ButtonsPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

ButtonsPanel::ButtonsPanel() : Panel(0)
{
    name = "ButtonsPanel";
}

ButtonsPanel::~ButtonsPanel() = default;

void ButtonsPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    // Set again after the base load, so the name holds whatever that load leaves there.
    name = "ButtonsPanel";
    const auto* node = element->first_node("texture");
    if (!node) {
        Core::LogError("ButtonsPanel: the panel element has no \"texture\"; the panel shows nothing");
        texture = nullptr;
        return;
    }
    texture = Core::resourceManager.GetTexture(Xml::ReadStringOr(node, "textureId", ""));
    // Worked out once, from the position Panel::Load has just set: a panel at (100, 50) with x 10
    // and y 0 draws at (110, 50).
    texturePosition = position + IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
}

void ButtonsPanel::DrawContent(const IPoint&, float)
{
    if (texture)
        texture->DrawF(FPoint(static_cast<float>(texturePosition.x), static_cast<float>(texturePosition.y)));
}

bool ButtonsPanel::MouseDown(const IPoint&)
{
    return false;
}

bool ButtonsPanel::HitTest(const IPoint&)
{
    return false;
}

void ButtonsPanel::AcceptMessage(const Message& message)
{
    if (message.is("Set_STATE_APPEARANCE") || message.is("Set_STATE_DISAPPEARANCE"))
        PlaySound("PanelMove");
    Panel::AcceptMessage(message);
}
