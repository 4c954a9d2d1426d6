/*
 * Builds, animates and hit-tests the row of artefact pictures in the statistics panel. The
 * constructor turns the names found in the message into entries, each with its own slice of the
 * row's progress window. Draw takes the panel's progress and stores each entry's share of its
 * slice in lastT. MouseMove reads that share, so an entry reacts to the pointer only after it has
 * been drawn. MouseMove merely records a hover point; Update turns it into a tooltip and also
 * advances the clock behind the shine sweeps.
 */
#include "statistics/StatisticsArtefactsLine.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/GameInfo.h"
#include "statistics/StatisticsTiming.h"
#include "widgets/MessageVariables.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kArtefactLength = 0.25f;
// kMostArtefacts in the header is worked out from this step (273 / 35), so the two have to change
// together.
constexpr float kArtefactStep = 35.0f;
constexpr float kTooltipDelay = 0.25f;

}  // namespace

Statistics::ArtefactsLine::ArtefactsLine(rapidxml::xml_node<char>* element, const Message& statisticsInformation,
                                         const FPoint& rowPosition, float* offset)
{
    lineStart = Xml::ReadFloatOr(element, "startProgress", 0.0f) + *offset;
    lineEnd = Xml::ReadFloatOr(element, "endProgress", 0.0f) + *offset;
    // One artefact's length is taken off so that the last one still ends inside the row's window.
    // With a window of 0 to 1.65 the span is 1.4, and the third artefact (k = 2) runs from 0.4 to
    // 0.65.
    const float span = lineEnd - lineStart - kArtefactLength;
    const auto& table = gameInfo.GetArtefacts();
    std::string name;
    // The names are numbered without gaps: the first missing index ends the loop.
    for (int i = 0; TryGetString(statisticsInformation.getVariables(), "artefact" + std::to_string(i), name); ++i) {
        if (int(artefacts.size()) == kMostArtefacts)
            break;
        const auto entry = table.find(name);
        if (entry == table.end()) {
            Core::LogError("Level statistics: unknown artefact \"" + name + "\" is not shown");
            continue;
        }
        Artefact artefact;
        artefact.texture = entry->second.texture;
        artefact.nameTextId = entry->second.nameTextId;
        if (artefact.texture)
            artefact.imageSize = FPoint(float(artefact.texture->GetImageRect().width),
                                        float(artefact.texture->GetImageRect().height));
        // The place counts the artefacts accepted so far, not the message index, so a skipped
        // unknown name leaves no hole in the row.
        const float k = float(artefacts.size());
        const FPoint place = rowPosition + FPoint(10.0f + kArtefactStep * k, 0.0f);
        artefact.start = lineStart + k * span / float(kMostArtefacts);
        artefact.end = artefact.start + kArtefactLength;
        artefact.position.addKey(0.0f, place + FPoint(20.0f, 0.0f));
        artefact.position.addKey(1.0f, place);
        artefact.position.CalculateGradient(false);
        artefact.scale.addKey(0.0f, 0.99f);
        artefact.scale.addKey(1.0f, 0.66f);
        artefact.scale.CalculateGradient(false);
        artefact.alpha.addKey(0.0f, 0.0f);
        artefact.alpha.addKey(1.0f, 1.0f);
        artefact.alpha.CalculateGradient(false);
        artefacts.push_back(std::move(artefact));
    }
}

void Statistics::ArtefactsLine::Update(float dt)
{
    clock += dt;
    const float n = float(artefacts.size() + 2);
    for (std::size_t i = 0; i < artefacts.size(); ++i) {
        Artefact& artefact = artefacts[i];
        const float k = float(i + 1);
        // The first sweep passes from left to right: the phase is 0.35 when the wrapped clock
        // equals k, one clock unit later for each next artefact. The two extra units in n leave a
        // pause before the sweep wraps round.
        artefact.phase1 = (std::fmod(clock, n) - k) * 0.3f + 0.35f;
        // The second sweep runs the other way and 1.634 times as fast. With three artefacts n is
        // 5, so the third (k = 3) reaches 0.35 at a wrapped time of 1 and the first at 3.
        artefact.phase2 = (n - std::fmod(clock * 1.634f + 0.5f, n) - 1.0f - k) * 0.3f + 0.35f;
        if (artefact.hoverPoint.x != -1.0f || artefact.hoverPoint.y != -1.0f)
            Tooltip::EnsureGlobal().ShowText(artefact.nameTextId,
                                             IPoint(int(artefact.hoverPoint.x), int(artefact.hoverPoint.y) + 25), 3,
                                             kTooltipDelay, "", IPoint(0, 0), 1.0f);
    }
}

void Statistics::ArtefactsLine::Draw(float progress)
{
    Render::RenderDeviceInterface& device = *Render::device;
    for (Artefact& artefact : artefacts) {
        const float t = StatisticsTiming::WindowShare(progress, artefact.start, artefact.end);
        // Stored before the texture check, because MouseMove works from the share of the last
        // drawing.
        artefact.lastT = t;
        if (t > 0.0f && !linePlayed) {
            linePlayed = true;
            StatisticsTiming::PlaySample("StatLine");
        }
        if (!artefact.texture)
            continue;
        Render::PushAlpha(std::clamp(artefact.alpha.getGlobalFrame(t), 0.0f, 1.0f));
        device.PushMatrix();
        const FPoint at = artefact.position.getGlobalFrame(t);
        device.Translate(math::Vector3(at.x, at.y, 0.0f));
        device.ScaleUniform(artefact.scale.getGlobalFrame(t));
        // Applied inside the scaling, this shift keeps the picture centred on its place at
        // whatever size it has.
        device.Translate(math::Vector3(-artefact.imageSize.x / 2.0f, -artefact.imageSize.y / 2.0f, 0.0f));
        artefact.texture->DrawF(FPoint());
        const Color white;
        // The negative half of the sine is clamped to zero, so this shine shows during one half of
        // its period and is hidden during the other.
        Render::PushAlpha(std::clamp(std::sin(clock), 0.0f, 1.0f));
        Render::DrawDiagonalShine(*artefact.texture, 10, 10, 5.0f, artefact.phase1, 255, white, false);
        Render::PopAlpha();
        Render::PushAlpha(std::clamp(std::sin(2.0f * clock), 0.0f, 1.0f));
        Render::DrawDiagonalShine(*artefact.texture, 10, -10, 5.0f, artefact.phase2, 255, white, false);
        Render::PopAlpha();
        device.PopMatrix();
        Render::PopAlpha();
    }
}

void Statistics::ArtefactsLine::MouseMove(const IPoint& point, const FPoint& panelOrigin)
{
    for (Artefact& artefact : artefacts) {
        // Below a share of 0.8 the artefact is passed over and its hover point keeps its value.
        if (artefact.lastT < 0.8f)
            continue;
        const FPoint at = artefact.position.getGlobalFrame(artefact.lastT);
        // Draw works relative to the panel, while the pointer is compared after panelOrigin has
        // been added.
        const FPoint centre(std::round(at.x) + panelOrigin.x, std::round(at.y) + panelOrigin.y);
        const float scale = artefact.scale.getGlobalFrame(artefact.lastT);
        const float halfWidth = artefact.imageSize.x * scale / 2.0f, halfHeight = artefact.imageSize.y * scale / 2.0f;
        const bool inside = std::fabs(float(point.x) - centre.x) <= halfWidth &&
                            std::fabs(float(point.y) - centre.y) <= halfHeight;
        // The pair (-1, -1) stands for "not hovered"; Update tests for exactly these values.
        artefact.hoverPoint = inside ? centre : FPoint(-1.0f, -1.0f);
    }
}
