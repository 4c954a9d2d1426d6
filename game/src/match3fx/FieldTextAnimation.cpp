/*
 * Lays a string out as separate letters and moves each one through popping out, hovering and
 * drifting away. The constructor measures the text and builds the letters. Update first counts a
 * negative clock up to zero, plays the sound there, and only from the next call on steps the
 * letters; Draw shows nothing while the clock is negative. The letters put their puffs into one
 * shared effects container, which is drawn over them.
 */
#include "match3fx/FieldTextAnimation.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/text/Utf8.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"

#include <cmath>

std::string FieldTextFont = "LetterFont32";

namespace {


// A vector of the given length in a random direction: the random unit value is spread over a full
// turn.
FPoint RandomVector(float length)
{
    const float a = Core::RandUnit() * 2.0f * math::kPi;
    return FPoint(std::cos(a), std::sin(a)) * length;
}

std::string TextOf(const std::string& textId)
{
    std::shared_ptr<TText> text = Core::resourceManager.GetText(textId);
    if (!text) {
        Core::LogError("FieldTextAnimation: no text \"" + textId + "\"");
        // An empty string gives no letters, so the animation still waits out its delay and then
        // finishes on the first update after it.
        return std::string();
    }
    return text->GetPlainText();
}

}  // namespace

FieldTextAnimation::Letter::Letter(EffectsContainer* effects_, const std::string& character_, const FPoint& home_,
                                   const KeyFrameSpline<FPoint>& source)
    : effects(effects_), character(character_), home(home_)
{
    // The swing lies between -60 and 60 degrees. The clock starts at a random value so that
    // neighbouring letters do not sway in step.
    swing = 120.0f * Core::RandUnit() - 60.0f;
    clock = 10.0f * Core::RandUnit();
    const float startLength = 5.0f + 15.0f * Core::RandUnit();
    wobbleStart = RandomVector(startLength);
    const float endLength = 4.0f + 21.0f * Core::RandUnit();
    wobbleEnd = RandomVector(endLength);
    // Twenty samples at i / 19 cover the path from 0 to 1 with both ends included, so the last
    // key, 19 / 19, is the landing point that Draw and the puff read.
    for (int i = 0; i < 20; ++i)
        path.addKey(i / 19.0f, source.getGlobalFrame(i / 19.0f));
    path.CalculateGradient(false);
}

bool FieldTextAnimation::Letter::Update(float dt)
{
    clock += dt;
    // Progress runs from 0 to 1 within each state. At the first speed of 1.3 per second the
    // popping out takes about 0.77 s; what runs over 1 is dropped when the state changes.
    progress += dt * speed;
    if (progress <= 1.0f)
        return false;
    switch (state) {
    case 0:
        // The puff goes where the letter lands: its home offset alone would
        // put it near the screen's corner.
        if (ParticleEffect* puff = effects->AddEffect("Hlop")) {
            puff->SetPos(path.getGlobalFrame(1.0f) + home);
            puff->Reset();
        }
        state = 1;
        progress = 0.0f;
        // A hover of 1.1 to 1.4 s, different for each letter, so the line breaks up unevenly.
        speed = 0.7f + 0.2f * Core::RandUnit();
        return false;
    case 1:
        state = 2;
        progress = 0.0f;
        speed = 0.3f;
        return false;
    // The drift at 0.3 per second lasts about 3.3 s. A done letter keeps answering true on later
    // updates that advance time, so it does not hold up the check that all are done.
    case 2:
        progress = 1.0f;
        state = 3;
        return true;
    default:
        return true;
    }
}

void FieldTextAnimation::Letter::Draw(const Render::FontRef& font, Render::Texture* bubble) const
{
    const float p = progress;
    if (p < 0.0f || state >= 3)
        return;
    const FPoint landing = path.getGlobalFrame(1.0f);
    FPoint position;
    float angle = 0.0f, scale = 1.0f, glow = 0.0f;
    const float arc = std::sin(math::kPi * p);
    if (state == 0) {
        // The cosine eases the letter from the landing point to its home, and the wobble is
        // multiplied by an arc that is zero at both ends, so it neither starts nor arrives off its
        // place. At p = 0.5 it is half way home with the full mean of the two wobble vectors
        // added.
        position = landing + home * (0.5f - 0.5f * std::cos(math::kPi * p)) + (wobbleStart + (wobbleEnd - wobbleStart) * p) * arc;
        angle = swing * arc;
        scale = p;
        glow = 1.0f;
    } else if (state == 1) {
        position = landing + home;
        // The second sine grows from 0 to 1 over the hover, so the sway sets in without a jump.
        // The glow is gone at p = 1 / 1.4, about 0.71.
        position.x += 0.5f * std::sin(7.0f * clock + 2.2342f) * std::sin(math::kPi * p / 2.0f);
        glow = math::Clamp(0.0f, 1.0f, 1.0f - 1.4f * p);
    } else {
        // The home offset shrinks to nothing in the first sixth, drawing the line together. The
        // sideways sway reaches its full 15 units at half way: at p = 0.25 the offset is gone, the
        // sway is at most 7.5 and the letter has moved 50 along y.
        position = landing + home * (1.0f - math::Clamp(0.0f, 1.0f, 6.0f * p)) +
                   FPoint(15.0f * math::Clamp(0.0f, 1.0f, 2.0f * p) * std::sin(5.0f * clock), 200.0f * p);
    }
    Render::device->PushMatrix();
    Render::device->Translate(position.ToVector3());
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    Render::device->ScaleUniform(0.7f * scale);
    Render::BindFontRef(font);
    Render::PrintString(0, 0, character, 1.0f, Render::AlignCenter, true);
    if (glow > 0.0f && bubble) {
        Render::PushAlpha(0.8f * glow);
        // This multiplies the letter's own scale, so the glow grows and turns with the letter and
        // ends at 0.7 x 0.45 = 0.315 of its picture's size.
        Render::device->ScaleUniform(0.45f);
        const IRect image = bubble->GetImageRect();
        bubble->Draw(IPoint(-image.width / 2, -image.height / 2));
        Render::PopAlpha();
    }
    Render::device->PopMatrix();
}

FieldTextAnimation::FieldTextAnimation(const std::string& textId, float flightTime, float rise,
                                       const KeyFrameSpline<FPoint>& path, const std::string& soundName_)
    : soundName(soundName_),
      effects(std::make_unique<EffectsContainer>()),
      clock(-(rise + 0.95f * flightTime)),
      font(FieldTextFont),
      bubble(Core::resourceManager.GetTexture("#BubbleBigAlpha"))
{
    const std::string text = TextOf(textId);
    const int width = Render::GetStringWidthRef(text, font);
    const int count = Core::Utf8Length(text);
    letters.reserve(count);
    float pen = 0.0f;
    for (int i = 0; i < count; ++i) {
        const std::string character = Core::Utf8Substr(text, i, 1);
        const float w = float(Render::GetStringWidthRef(character, font));
        // Each home is the middle of the character's slot in a line centred on zero: widths 10 and
        // 20 give -10 and 5. The letter keeps the raw container pointer, so the container must
        // outlive the letters.
        letters.emplace_back(effects.get(), character, FPoint(pen - width / 2.0f + w / 2.0f, -40.0f), path);
        pen += w;
    }
}

FieldTextAnimation::~FieldTextAnimation() = default;

void FieldTextAnimation::PlaySound(const std::string& name)
{
    MM::manager.PlaySample(name, false);
}

void FieldTextAnimation::Update(float dt)
{
    if (clock < 0.0f) {
        clock += dt;
        // The time left over past zero is dropped, so the letters start from progress 0 on the
        // next update, and the sound plays only once.
        if (clock >= 0.0f) {
            clock = 0.0f;
            if (!soundName.empty())
                PlaySound(soundName);
        }
        return;
    }
    elapsed += dt;
    clock += dt;
    bool allDone = true;
    // The letter's update stands before the &&, so every letter is stepped even after one has
    // answered false.
    for (Letter& letter : letters)
        allDone = letter.Update(dt) && allDone;
    finished = allDone;
}

void FieldTextAnimation::Draw()
{
    if (clock < 0.0f || !Render::device)
        return;
    for (const Letter& letter : letters)
        letter.Draw(font, bubble);
    effects->Draw();
}
