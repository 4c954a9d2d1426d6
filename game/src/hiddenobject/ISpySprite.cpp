#include "hiddenobject/ISpySprite.h"

#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyItem.h"
#include "sprites/DisplayObject2D.h"
#include "sprites/Sprite2D.h"

namespace {

const char* const kNameChildren[2] = {"text0", "text1"};

}  // namespace

ISpySprite::ISpySprite(std::shared_ptr<DisplayObject2D> display_, const Element* element, int textVariant_)
    : display(std::move(display_)), textVariant(textVariant_)
{
    if (display) {
        const FRect bounds = display->GetBounds();
        width = bounds.xEnd - bounds.xStart;
        height = bounds.yEnd - bounds.yStart;
    }
    if (!element)
        return;
    for (std::size_t variant = 0; variant < names.size(); ++variant) {
        for (const Element* name = element->first_node(kNameChildren[variant]); name;
             name = name->next_sibling(kNameChildren[variant]))
            names[variant].push_back(Xml::ReadString(name, "value"));
    }
    displayName = GetLocalizedName();
}

ISpySprite::~ISpySprite() = default;

void ISpySprite::Draw(bool)
{
    if (visible && display)
        display->Draw();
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
    return false;
}

bool ISpySprite::Hover(const IPoint& point)
{
    return display && display->ContainsPoint(point);
}

bool ISpySprite::HitTest(const IPoint& point, bool testOnly)
{
    const bool hit = MouseDown(point);
    if (hit && !testOnly)
        OnHit();
    return hit;
}

void ISpySprite::AcceptMessage(const Message&) {}

const std::vector<std::string>& ISpySprite::GetNameList(int variant) const
{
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
    return list[1 + std::size_t(Core::RandUnit() * float(list.size() - 1))];
}

void ISpySprite::TieToItem(const ISpyItem& item)
{
    if (!display || !item.display)
        return;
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
    pivotNode->position = fromHere;
    pivotedDisplay->position = fromHere * -1.0f;
    display->Refresh();
}
