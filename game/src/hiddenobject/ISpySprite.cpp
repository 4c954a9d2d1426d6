/*
 * Holds one scene object's picture and names, forwards drawing, updates and mouse calls to the
 * picture, and in developer mode writes changes to the object's XML. The constructor reads both
 * name lists, from which the list text and the alternative names are taken. TieToItem may put a
 * parent node in the place of display, with the picture two levels below it; the forwarding
 * methods go through display and need not know. Methods that write XML skip that part when element
 * is null.
 */
#include "hiddenobject/ISpySprite.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyEditorXml.h"
#include "hiddenobject/ISpyItem.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "sprites/DisplayObject2D.h"
#include "sprites/Sprite2D.h"
#include "state/GameInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kNameChildren[2] = {"text0", "text1"};

// Whether the editor's normalisation drops the attribute.
bool ISpySpriteDropsAttribute(const std::string& name, const std::string& value)
{
    if (name == "enabled" || name == "color" || name == "visible")
        return true;
    // Compared as a number, so "0" and "0.00" are both dropped.
    if (name == "angle")
        return std::strtof(value.c_str(), nullptr) == 0.0f;
    if (name == "xZoom" || name == "yZoom")
        return std::strtof(value.c_str(), nullptr) == 1.0f;
    if (name == "alpha")
        return value == "255" || value.empty();
    return value.empty();
}


}  // namespace

ISpySprite::ISpySprite(std::shared_ptr<DisplayObject2D> display_, const Element* element, int textVariant_)
    : display(std::move(display_)), textVariant(textVariant_)
{
    // Without a picture the size stays 0 by 0.
    if (display) {
        const FRect bounds = display->GetBounds();
        width = bounds.xEnd - bounds.xStart;
        height = bounds.yEnd - bounds.yStart;
    }
    if (!element)
        return;
    if (gameInfo.getGlobalBool("DevMode", false))
        this->element = CopyToTinyXml(*element);
    for (std::size_t variant = 0; variant < names.size(); ++variant) {
        for (const Element* name = element->first_node(kNameChildren[variant]); name;
             name = name->next_sibling(kNameChildren[variant]))
            names[variant].push_back(Xml::ReadString(name, "value"));
    }
    // Must follow the loop above, since the list text is the first name read there.
    displayName = GetLocalizedName();
}

ISpySprite::~ISpySprite() = default;

void ISpySprite::Draw(bool)
{
    if (visible && display)
        display->Draw();
}

void ISpySprite::DrawEditPoint()
{
    if (!hasOffset || !display)
        return;
    if (!editPointTexture)
        editPointTexture = Core::resourceManager.GetTexture("ISpyEditPoint");
    if (!editPointTexture)
        return;
    const IRect picture = editPointTexture->GetImageRect();
    const FPoint pivot = display->position + offset;
    // Half the mark's size is taken off so that its middle, not its corner, lies on the pivot.
    editPointTexture->Draw(IPoint(math::Round(pivot.x) - picture.width / 2, math::Round(pivot.y) - picture.height / 2));
}

void ISpySprite::Update(float dt)
{
    if (visible && display)
        display->Update(dt);
}

bool ISpySprite::MouseDown(const IPoint& point)
{
    return display && display->MouseDown(point);
}

void ISpySprite::MouseUp(const IPoint& point)
{
    if (display)
        display->MouseUp(point);
}

bool ISpySprite::MouseMove(const IPoint& point)
{
    if (display)
        display->MouseMove(point);
    // The picture hears of the move, but a plain sprite does not report a hover.
    return false;
}

bool ISpySprite::Hover(const IPoint& point)
{
    return display && display->ContainsPoint(point);
}

bool ISpySprite::HitTest(const IPoint& point, bool testOnly)
{
    // testOnly holds back OnHit alone: the picture receives the press in either case.
    const bool hit = MouseDown(point);
    if (hit && !testOnly)
        OnHit();
    return hit;
}

void ISpySprite::AcceptMessage(const Message&) {}

const std::vector<std::string>& ISpySprite::GetNameList(int variant) const
{
    // Every variant other than 1 reads the first list, so the index stays in range.
    return names[std::size_t(variant == 1 ? 1 : 0)];
}

int ISpySprite::GetCurrentNameCount() const
{
    return int(GetNameList(textVariant).size());
}

std::string ISpySprite::GetLocalizedName() const
{
    const std::vector<std::string>& list = GetNameList(textVariant);
    return list.empty() ? std::string() : list.front();
}

std::string ISpySprite::GetRandomAlternativeName() const
{
    const std::vector<std::string>& list = GetNameList(textVariant);
    if (list.size() < 2)
        return std::string();
    // With three names, a draw below 0.5 gives index 1 and one from 0.5 up gives index 2; the
    // first name is left out because it is the list text.
    return list[1 + std::size_t(Core::RandUnit() * float(list.size() - 1))];
}

void ISpySprite::TieToItem(const ISpyItem& item)
{
    if (!display || !item.display)
        return;
    // Built once: a parent takes over the picture's position, the pivot node hangs under it and
    // the picture under that node. From then on display is the parent, and pivotedDisplay keeps
    // the picture reachable.
    if (!hasPivot) {
        auto parent = std::make_shared<Sprite2D>("SpriteParent", display->position);
        pivotNode = std::make_shared<Sprite2D>("SpriteDummy", FPoint());
        pivotedDisplay = display;
        parent->AddChild(pivotNode);
        pivotNode->AddChild(pivotedDisplay);
        display = parent;
        hasPivot = true;
    }
    const FPoint pivot = item.display->position + item.offset;
    const FPoint fromHere = pivot - display->position;
    // The two positions cancel out, so the picture stays in place until the node turns. With
    // display at (100, 100) and the pivot at (130, 90), the node goes to (30, -10) and the picture
    // to (-30, 10) under it.
    pivotNode->position = fromHere;
    pivotedDisplay->position = fromHere * -1.0f;
    display->Refresh();
}

Xml::TiXmlElement* ISpySprite::GetNormalizedXml()
{
    if (!element)
        return nullptr;
    Normalize(*element);
    return element.get();
}

void ISpySprite::Normalize(Xml::TiXmlElement& element)
{
    // Names are collected first and removed after the walk, because removing an attribute deletes
    // it and the loop still needs its link to the next one.
    std::vector<std::string> dropped;
    for (Xml::TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        const std::string name = attribute->Name();
        if (name == "x" || name == "y") {
            // Reads the leading whole number, so "12.7" becomes 12; text that does not start with
            // a number leaves 0.
            int whole = 0;
            std::sscanf(attribute->Value(), "%d", &whole);
            attribute->SetIntValue(whole);
        } else if (ISpySpriteDropsAttribute(name, attribute->ValueStr())) {
            dropped.push_back(name);
        }
    }
    for (const std::string& name : dropped)
        element.RemoveAttribute(name.c_str());
}

void ISpySprite::WriteNamesToXml()
{
    if (!element)
        return;
    // The new name children take the old ones' place, so that the element
    // keeps the order of its children.
    std::vector<Xml::TiXmlNode*> old;
    for (Xml::TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement() && (child->ValueStr() == kNameChildren[0] || child->ValueStr() == kNameChildren[1]))
            old.push_back(child);
    // A second wording list is written only where the object has one: a
    // scene in one language gains no empty "text1" children.
    const bool hadSecond = element->FirstChildElement(kNameChildren[1]) != nullptr;
    // Keeps the two lists paired by index: with three first names and one second name, two empty
    // second names are added.
    names[1].resize(names[0].size());
    const bool writesSecond =
        hadSecond || std::any_of(names[1].begin(), names[1].end(), [](const std::string& name) { return !name.empty(); });
    for (std::size_t variant = 0; variant < names.size(); ++variant) {
        if (variant == 1 && !writesSecond)
            continue;
        for (const std::string& name : names[variant]) {
            Xml::TiXmlElement child(kNameChildren[variant]);
            child.SetAttribute("value", name.c_str());
            // Each new child goes in just before the first old one, which keeps the written order,
            // "text0" before "text1". The old children must therefore stay until the loops are
            // done, as the first of them is the anchor.
            if (old.empty())
                element->InsertEndChild(child);
            else
                element->InsertBeforeChild(old.front(), child);
        }
    }
    for (Xml::TiXmlNode* child : old)
        element->RemoveChild(child);
    element->SetAttribute("name", GetLocalizedName().c_str());
}

void ISpySprite::WritePositionToXml()
{
    if (element && display) {
        element->SetAttribute("x", math::Round(display->position.x));
        element->SetAttribute("y", math::Round(display->position.y));
    }
    // The shadows and overlays move with the object: they are saved where they are drawn.
    for (const auto* tied : {GetShadows(), GetOverlays()})
        if (tied)
            for (const auto& sprite : *tied)
                sprite->WritePositionToXml();
}

void ISpySprite::SetEditPoint(const FPoint& point)
{
    if (!hasOffset || !display)
        return;
    // Stored relative to the picture: a point at (130, 90) with the picture at (100, 100) gives
    // (30, -10).
    offset = point - display->position;
    if (element) {
        Xml::TiXmlElement* attributes = element->FirstChildElement("attributes");
        // TinyXML inserts a copy, so the pointer to write through has to be the one it returns.
        if (!attributes)
            attributes = element->InsertEndChild(Xml::TiXmlElement("attributes"))->ToElement();
        attributes->SetAttribute("off_x", int(std::lround(offset.x)));
        attributes->SetAttribute("off_y", int(std::lround(offset.y)));
    }
    // The message carries the offset unrounded, and is sent even when there is no XML to update.
    Message refresh("RefreshEditWindowOffPos");
    refresh.getVariables().setFPoint("pos", offset);
    SendToISpyWidget(refresh);
}
