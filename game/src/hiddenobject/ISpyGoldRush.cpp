/*
 * Draws a label with a number behind it and lets both pop in as one. Update steps the pop-in and
 * copies its offset and scale, which Draw applies to label and counter together. CountDown lowers
 * the number and builds a new printer for it.
 */
#include "hiddenobject/ISpyGoldRush.h"

#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "widgets/GameUtilities.h"
#include "widgets/TextPrinter.h"

namespace {

constexpr const char* kGoldRushLabel = "ISpy_GoldRush";
constexpr const char* kGoldRushCounterStyle = "ISpy_GoldRushCounter";
constexpr float kGoldRushCounterGap = 15.0f;

}  // namespace

ISpyGoldRush::ISpyGoldRush(const FPoint& position_, int count_) : position(position_), count(count_)
{
    // The pop-in starts at a negative time, so a random value of 0.5 gives -0.55.
    popIn.t = -0.3f - 0.5f * Core::RandUnit();
    label = std::make_shared<TextPrinter>(kGoldRushLabel, PlainTextOf(kGoldRushLabel), FPoint(0.0f, 0.0f));
    MakeCounter();
}

void ISpyGoldRush::MakeCounter()
{
    // The label must exist already, as its width places the number.
    counter = std::make_shared<TextPrinter>(kGoldRushCounterStyle, std::to_string(count),
                                            FPoint(float(label->GetTextWidth()) + kGoldRushCounterGap, 1.0f));
}

const std::string& ISpyGoldRush::GetCounterText() const
{
    return counter->text;
}

void ISpyGoldRush::Update(float dt)
{
    if (!popIn.Step(dt))
        return;
    offset.y = popIn.offsetY;
    scale = popIn.scale;
}

void ISpyGoldRush::Draw() const
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x + offset.x, position.y + offset.y, 0.0f));
    Render::device->Scale(scale, scale, 1.0f);
    Render::PushAlpha(popIn.alpha);
    label->Draw();
    counter->Draw();
    Render::PopAlpha();
    Render::device->PopMatrix();
}

void ISpyGoldRush::CountDown()
{
    --count;
    // The printed text is not rebuilt for a negative count, so it stays at 0.
    if (count >= 0)
        MakeCounter();
}
