#include "decor/BeautyMover.h"

#include "core/messages/Message.h"

#include <memory>

BeautyMover::BeautyMover(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
                         const math::Vector3& position_, float sizeMultiplier_, bool mirrored_,
                         const std::string& backgroundName)
    : Beauty(element, type, name, backgroundName), position(position_),
      sizeMultiplier(sizeMultiplier_ < 0.0f ? GetDefaultSizeMultiplier() : sizeMultiplier_), mirrored(mirrored_)
{
}

void BeautyMover::AcceptMessage(const Message& message)
{
    if (message.is("ChangeMode"))
        flat = message.getData() == "2D";
    else if (flat)
        Beauty::AcceptMessage(message);
}

void BeautyMover::Draw()
{
    if (flat)
        Beauty::Draw();
}

void BeautyMover::Update(float dt)
{
    if (flat)
        Beauty::Update(dt);
}

bool BeautyMover::MouseDown(const IPoint& point)
{
    return flat && Beauty::MouseDown(point);
}

void BeautyMover::MouseMove(const IPoint& point)
{
    if (flat)
        Beauty::MouseMove(point);
}

bool BeautyMover::ContainsPoint(const IPoint& point)
{
    return flat && Beauty::ContainsPoint(point);
}

void InstallFlatDecorationMaker()
{
    FlatDecoration::SetMaker([](const rapidxml::xml_node<char>* element, const std::string& type,
                                const std::string& name, const std::string& background) {
        auto decoration = std::make_shared<BeautyMover>(element, type, name, math::Vector3(), -1.0f, false, background);
        decoration->AcceptMessage(Message("ChangeMode", "2D"));
        return std::shared_ptr<FlatDecoration>(decoration);
    });
}
