/*
 * Shows a bomb caption that grows, drifts and fades over its duration. Update advances the time
 * and the drift, Draw reads both curves at the share of the duration used up, and AcceptMessage
 * can raise the counter and put the clock to half way.
 */
#include "match3fx/BoomTextEffect.h"

#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "match3board/Match3Types.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "widgets/TextPrinter.h"

#include <algorithm>

namespace {

const char* const kTextId = "Match3_BombTextEffect";

}  // namespace

// prefix must stay declared before printer in the class, since the printer's first text is built
// from it.
BoomTextEffect::BoomTextEffect(float x, float y, float duration, int counter)
    : x(x),
      y(y),
      driftRange(CELL_SIZE / 2.0f),
      prefix(Core::resourceManager.GetText(kTextId)->GetPlainText()),
      printer(std::make_shared<TextPrinter>(kTextId, prefix + std::to_string(counter), FPoint(0.0f, 0.0f))),
      duration(duration),
      counter(counter)
{
    for (auto key : {std::make_pair(0.0f, 0.2f), {0.5f, 1.0f}, {0.9f, 1.0f}, {1.0f, 1.1f}})
        scaleCurve.AddKey(key.first, key.second);
    scaleCurve.CalculateTangents(false);
    for (float key : {0.0f, 2.0f, 0.0f})
        alphaCurve.addKey(key);
    alphaCurve.CalculateGradient(false);
}

BoomTextEffect::~BoomTextEffect() = default;

const std::string& BoomTextEffect::GetText() const
{
    return printer->text;
}

void BoomTextEffect::Update(float dt)
{
    if (IsFinished())
        return;
    time += dt;
    const float b = time / duration;
    drift = b <= 0.0f ? 0.0f : (b >= 1.0f ? driftRange : b * driftRange);
}

void BoomTextEffect::Draw()
{
    if (IsFinished() || !Render::device)
        return;
    const float b = time / duration;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(x, y + drift, 0.0f));
    // The middle key of 2 is cut to 1 here, so the caption stays opaque for a while around its
    // middle instead of only touching full alpha.
    Render::PushAlpha(std::min(alphaCurve.getGlobalFrame(b), 1.0f));
    printer->scale = scaleCurve.GetValue(b) * scaleFactor;
    printer->Draw();
    Render::PopAlpha();
    Render::device->PopMatrix();
}

bool BoomTextEffect::AcceptMessage(const Message& message)
{
    if (!message.is("SetBombCounter"))
        return false;
    const int newCounter = message.getIntegerParam();
    if (newCounter > counter) {
        counter = newCounter;
        printer->text = prefix + std::to_string(counter);
        time = duration * 0.5f;
        // A counter of 2 gives about 1.13; 3 or more gives 1.3, the largest.
        scaleFactor = float(std::min(counter, 3)) / 3.0f * 0.5f + 0.8f;
    }
    // A counter that is not higher is still consumed but changes nothing.
    return true;
}
