/*
 * Builds and plays a title whose two lines of letters gather, hold and then fly into the
 * characters of a caption. The constructor works the motion out in advance: BuildLine gives each
 * letter a caption character and fills its curves with keys over 0 to 1. After that Update
 * advances the clocks and Draw samples the curves at time / kDuration. The title and its letters
 * keep separate clocks, which lets Skip finish the letters while the screen's fade-in still has to
 * run.
 */
#include "statistics/LevelCompleteEffect.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "statistics/StatisticsLetter.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kCaptionId = "Match3LevelComplete_Statistics";

float Sign(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

FPoint Rotated(const FPoint& p, float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    return FPoint(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
}

template <class T>
void SetKeys(KeyFrameSpline<T>& curve, std::initializer_list<std::pair<float, T>> keys)
{
    for (const auto& key : keys)
        curve.addKey(key.first, key.second);
    // Runs after the last key is in, since the gradients depend on the whole key list.
    curve.CalculateGradient(false);
}

// A printer of one character, centred on its anchor's x at (0, 0).
std::shared_ptr<TextPrinter> CentredPrinter(const std::string& styleId, const std::string& character)
{
    auto printer = std::make_shared<TextPrinter>(styleId, character, FPoint());
    printer->position.x = PrinterAnchorShift(*printer) - printer->GetTextWidth() * 0.5f;
    return printer;
}

}  // namespace

// One line of the title laid out in its text's style.
struct LevelCompleteEffect::Caption {
    explicit Caption(const std::string& id)
        : styleId(id), characters(SplitCharacters(Core::resourceManager.GetText(id)->GetPlainText()))
    {
        std::string all;
        for (const std::string& character : characters)
            all += character;
        width = StyleTextWidth(id, all);
        lineHeight = float(TextPrinter(id, "", FPoint()).GetLineHeight());
    }
    // Distance of the character's centre from the centre of the line.
    float CenterOffset(int index) const
    {
        // The mean of the text widths before and through the character is its centre. With three
        // characters 10 wide, index 0 gives (0 + 10) / 2 - 15 = -10 and index 1 gives 0.
        std::string before;
        for (int i = 0; i < index; ++i)
            before += characters[i];
        return (StyleTextWidth(styleId, before) + StyleTextWidth(styleId, before + characters[index])) / 2.0f -
               width / 2.0f;
    }
    std::string styleId;
    std::vector<std::string> characters;
    float width = 0.0f;
    float lineHeight = 0.0f;
};

// Shape of one line's entrance. The constructor fills it by position in braces, so reordering the
// fields would silently change the motion.
struct LevelCompleteEffect::LineConstants {
    FPoint centre;
    // A letter d pixels from the line's centre gets s = 1; e bends how s grows with distance.
    float d, e;
    // Height of the starting point above the line's centre: y0 in the middle, nearing y0 + fy *
    // width towards the ends.
    float y0, fy;
    float swing;                     // degrees per unit of s
    float angleStart, angleSettled;  // degrees per unit of s
};

// Looks for unused characters first, then for those used once. Counts {1, 0, 2} can only give
// index 1; the next call, with {1, 1, 2}, picks between 0 and 1. The caller's counts are updated
// here.
int PickTargetLetter(std::vector<int>& useCounts)
{
    for (int uses = 0; uses < 2; ++uses) {
        std::vector<int> free;
        for (int i = 0; i < int(useCounts.size()); ++i)
            if (useCounts[i] == uses)
                free.push_back(i);
        if (free.empty())
            continue;
        // Truncation turns the random value into an index, which needs a value below 1; exactly 1
        // would run past the end.
        const int chosen = free[int(Core::RandUnit() * float(free.size()))];
        ++useCounts[chosen];
        return chosen;
    }
    return -1;
}

LevelCompleteEffect::LevelCompleteEffect(const FPoint& titlePosition_) : titlePosition(titlePosition_)
{
    SetKeys(screenFade, {{0.0f, 0.0f}, {0.8f, 0.0f}, {0.9f, 0.0f}, {1.0f, 1.0f}});
    const Caption caption(kCaptionId);
    // Both lines share these counts, so with a caption of ten characters, lines of five and eight
    // letters make ten first uses and three second ones.
    std::vector<int> useCounts(caption.characters.size(), 0);
    BuildLine("Match3LevelComplete_Level", {FPoint(512, 450), 50.0f, 0.33f, 80.0f, 1.0f / 3.0f, -20.0f, 20.0f, -3.0f},
              caption, useCounts, firstLineLetters);
    BuildLine("Match3LevelComplete_Complete", {FPoint(512, 350), 100.0f, 0.5f, 50.0f, -0.5f, 10.0f, -20.0f, 3.0f},
              caption, useCounts, secondLineLetters);
}

void LevelCompleteEffect::BuildLine(const std::string& textId, const LineConstants& line, const Caption& caption,
                                    std::vector<int>& useCounts, std::vector<std::shared_ptr<Letter>>& letters)
{
    const Caption text(textId);
    // A font of no height on either side keeps the letters at their own size.
    const float ratio = caption.lineHeight > 0.0f && text.lineHeight > 0.0f ? text.lineHeight / caption.lineHeight
                                                                            : 1.0f;
    for (int i = 0; i < int(text.characters.size()); ++i) {
        // Gives each letter its own moment to leave: r is 0.21 to 0.31, so h below is 0.69 to 0.79
        // of the animation.
        const float r = Core::RandUnit() * 0.1f - 0.05f + 0.26f;
        const int k = PickTargetLetter(useCounts);
        if (k < 0) {
            Core::LogError("Level complete title: \"" + textId + "\" has more letters than twice \"" + kCaptionId +
                           "\"; the rest of the line is left out");
            return;
        }
        auto letter = std::make_shared<Letter>();
        letter->targetIndex = k;
        // PickTargetLetter has already counted this letter, so 1 means it is the first to land
        // there.
        letter->firstForTarget = useCounts[k] == 1;
        letter->sourcePrinter = CentredPrinter(textId, text.characters[i]);
        letter->targetPrinter = CentredPrinter(kCaptionId, caption.characters[k]);
        const FPoint rest = titlePosition + FPoint(caption.CenterOffset(k), 0.0f);
        const FPoint s0(std::round(rest.x), std::round(rest.y));
        const float x = text.CenterOffset(i);
        const FPoint p(x, 0.0f);
        // Signed distance from the centre, reshaped by the power. In the second line (d 100, e
        // 0.5) x = 400 gives 2 and x = -25 gives -0.5.
        const float s = Sign(x) * std::pow(std::fabs(x / line.d), line.e);
        const float spread = text.width > 0.0f ? std::clamp(2.0f * std::fabs(x) / text.width, 0.0f, 1.0f) : 0.0f;
        const float e = spread * spread;
        const FPoint q(1.5f * x * std::fabs(s), line.y0 + line.fy * text.width * e);
        const FPoint a = line.centre + p;
        const float u = Core::RandUnit() * 0.1f;
        const float turn = int(Core::RandUnit() * 2.0f) != 0 ? -1.0f : 1.0f;
        // The settling keys lie between 0.26 and h. With r = 0.26: h is 0.74, b1 0.332, b2 0.572
        // and f 0.818. f - h is 0.3 * r, at least 0.063, so the key at h + 0.02 stays before f.
        const float h = 1.0f - r, b1 = 0.26f + 0.15f * (h - 0.26f), b2 = 0.26f + 0.65f * (h - 0.26f),
                    f = 1.0f - 0.7f * r;
        // From its scattered start the letter swings in, overshoots by 10, 3 and 1 percent of q on
        // alternating sides, rests at a until h + 0.02, draws back slightly from its target and
        // then flies to s0.
        SetKeys(letter->path, {{0.0f, line.centre + q}, {0.091f, a + Rotated((q - p) * 0.5f, line.swing * s)},
                               {0.182f, a - q * 0.1f}, {b1, a + q * 0.03f}, {b2, a - q * 0.01f}, {h, a},
                               {h + 0.02f, a}, {f, a + (a - s0) * u}, {1.0f, s0}});
        // The two printers cross-fade at matching sizes: with a ratio of 2 the source shrinks to
        // 0.5 while the target starts at 2 and ends at 1.
        SetKeys(letter->sourceScaleX, {{0.0f, 0.0f}, {0.182f, 0.95f}, {0.26f, 1.0f}, {h, 1.0f}, {f, 1.0f}, {1.0f, 1.0f / ratio}});
        SetKeys(letter->sourceScaleY, {{0.0f, 0.0f}, {0.182f, 1.05f}, {0.26f, 1.0f}, {h, 1.0f}, {f, 1.0f}, {1.0f, 1.0f / ratio}});
        SetKeys(letter->sourceAlpha, {{0.0f, 0.0f}, {0.182f, 1.0f}, {h, 1.0f}, {f, 1.0f}, {1.0f, 0.0f}});
        for (auto* scale : {&letter->targetScaleX, &letter->targetScaleY})
            SetKeys(*scale, {{0.0f, ratio}, {h, ratio}, {f, ratio}, {1.0f, 1.0f}});
        SetKeys(letter->targetAlpha, {{0.0f, 0.0f}, {h, 0.0f}, {f, 0.0f}, {1.0f, 1.0f}});
        SetKeys(letter->angle, {{0.0f, line.angleStart * s}, {0.182f, line.angleSettled * s}, {0.26f, 0.0f},
                                {h, 0.0f}, {f, 0.0f}, {1.0f, 360.0f * turn}});
        SetKeys(letter->shadowAlpha, {{0.0f, 0.5f}, {0.26f, 0.5f}, {h, 0.5f}, {f, 0.5f}, {1.0f, 0.0f}});
        const FPoint v(18.0f * s, -30.0f);
        SetKeys(letter->shadowOffset, {{0.0f, FPoint()}, {0.091f, FPoint()}, {0.182f, v * 1.05f}, {0.26f, v},
                                       {h, v}, {f, v}, {1.0f, FPoint()}});
        letters.push_back(letter);
    }
}

void LevelCompleteEffect::Update(float dt)
{
    time += dt;
    for (const auto* letters : {&firstLineLetters, &secondLineLetters})
        for (const auto& letter : *letters)
            letter->time += dt;
}

void LevelCompleteEffect::Draw() const
{
    // The shadows of both lines go first, so none falls on top of a letter.
    for (bool shadow : {true, false})
        for (const auto* letters : {&firstLineLetters, &secondLineLetters})
            for (const auto& letter : *letters)
                letter->Draw(shadow);
}

float LevelCompleteEffect::GetScreenAlpha() const
{
    if (!IsNearlyDone())
        return 0.0f;  // the fade keys are 0 up to 90 %
    return std::clamp(screenFade.getGlobalFrame(std::clamp(time / kDuration, 0.0f, 1.0f)), 0.0f, 1.0f);
}

void LevelCompleteEffect::Skip()
{
    // IsNearlyDone stays false until the next Update moves the clock past this value; the fade-in
    // then takes the remaining 0.35 s. A call later than 3.15 s would set the clock back.
    time = kSkipTime;
    for (const auto* letters : {&firstLineLetters, &secondLineLetters})
        for (const auto& letter : *letters)
            letter->time = kDuration;
}

namespace {

void DrawScaled(const TextPrinter& printer, float scaleX, float scaleY, float alpha)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Scale(scaleX, scaleY, 1.0f);
    Render::PushAlpha(std::clamp(alpha, 0.0f, 1.0f));
    printer.Draw();
    Render::PopAlpha();
    device.PopMatrix();
}

}  // namespace

void LevelCompleteEffect::Letter::Draw(bool shadowPass) const
{
    const float t = std::clamp(time / kDuration, 0.0f, 1.0f);
    // When two letters share a caption character, only the first keeps it once landed; otherwise
    // the same character would be drawn twice in one place.
    const bool targetHidden = time > kDuration && !firstForTarget;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    const FPoint at = path.getGlobalFrame(t);
    device.Translate(math::Vector3(at.x, at.y, 0.0f));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle.getGlobalFrame(t));
    if (shadowPass) {
        Render::PushAlpha(std::clamp(shadowAlpha.getGlobalFrame(t), 0.0f, 1.0f));
        Render::PushColor(Color::FromRGB(0, 0, 0));
        const FPoint shadow = shadowOffset.getGlobalFrame(t);
        // The shadow keeps its offset on screen, whatever the letter's turn.
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), -angle.getGlobalFrame(t));
        device.Translate(math::Vector3(shadow.x, shadow.y, 0.0f));
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle.getGlobalFrame(t));
    }
    DrawScaled(*sourcePrinter, sourceScaleX.getGlobalFrame(t), sourceScaleY.getGlobalFrame(t),
               sourceAlpha.getGlobalFrame(t));
    if (!targetHidden)
        DrawScaled(*targetPrinter, targetScaleX.getGlobalFrame(t), targetScaleY.getGlobalFrame(t),
                   targetAlpha.getGlobalFrame(t));
    if (shadowPass) {
        Render::PopColor();
        Render::PopAlpha();
    }
    device.PopMatrix();
}
