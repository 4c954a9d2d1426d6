/*
 * Fills a row with jewel pieces up to a length set by a ratio, and lets them pop up from left to
 * right with a flash and later sparkles. The constructor reads the timing and the kinds of pieces
 * from the XML, then repeats them in groups along the row through MakePiece. UpdateSparkles runs
 * on time and DrawPiece on the panel's progress; they meet in the sparkle clock and period that
 * each piece carries. Draw passes both lists to DrawPiece, which plays the row's sound once.
 */
#include "statistics/StatisticsJewelsLine.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "statistics/StatisticsTiming.h"

#include <algorithm>
#include <cmath>

namespace {

using StatisticsTiming::kRowLength;
constexpr float kGroupLength = 40.0f;
constexpr float kPieceLength = 0.25f;

void DrawCentred(Render::Texture* texture)
{
    if (!texture)
        return;
    const IRect image = texture->GetImageRect();
    texture->DrawF(FPoint(-image.width * 0.5f, -image.height * 0.5f));
}

}  // namespace

Statistics::JewelsLine::JewelsLine(rapidxml::xml_node<char>* root, const char* lineName, const char* flightName,
                                   const char* doubleName, const char* singleName, float ratio,
                                   const FPoint& rowPosition, float* offset)
{
    rapidxml::xml_node<char>* statistics = root ? root->first_node("Statistics") : nullptr;
    rapidxml::xml_node<char>* line = statistics ? statistics->first_node(lineName) : nullptr;
    if (!line)
        Core::LogError(std::string("Match3Description.xml: no \"Statistics\"/\"") + lineName + "\"; its row starts at once");
    lineStart = Xml::ReadFloatOr(line, "startProgress", 0.0f) + *offset;
    lineEnd = Xml::ReadFloatOr(line, "endProgress", 0.0f) + *offset;
    std::vector<Kind> doubleKinds, singleKinds;
    rapidxml::xml_node<char>* flight = root ? root->first_node(flightName) : nullptr;
    if (!flight)
        Core::LogError(std::string("Match3Description.xml: no \"") + flightName + "\"; its row shows no pieces");
    // Without the flight element the loop does not run, both lists of kinds stay empty and the
    // groups below add no pieces.
    for (auto* child = flight ? flight->first_node() : nullptr; child; child = child->next_sibling()) {
        const std::string name(child->name(), child->name_size());
        if (name != doubleName && name != singleName)
            continue;
        Kind kind{Core::resourceManager.GetTexture(Xml::ReadStringOr(child, "textureId", "")),
                  Core::resourceManager.GetTexture(Xml::ReadStringOr(child, "glowTextureId", "")),
                  FPoint(Xml::ReadFloatOr(child, "x", 0.0f), Xml::ReadFloatOr(child, "y", 0.0f))};
        (name == doubleName ? doubleKinds : singleKinds).push_back(kind);
    }
    // The minimum of 41 leaves room for one group of 40 even at a ratio of zero, and keeps the
    // divisor in MakePiece above zero.
    rowLength = std::max(ratio * kRowLength, 41.0f);
    // A length of 130 gives three groups: double pieces around 20, 60 and 100, single ones around
    // 40 and 80.
    const int groups = int(rowLength / kGroupLength);
    for (int k = 0; k < groups; ++k) {
        const float x0 = kGroupLength * float(k);
        for (const Kind& kind : doubleKinds)
            doublePieces.push_back(MakePiece(kind, rowPosition + FPoint(x0 + 20.0f, 0.0f), x0, 20.0f));
        // Single pieces sit on the border between two groups, so the last group has none.
        if (k == groups - 1)
            continue;
        for (const Kind& kind : singleKinds) {
            // The jitter moves only the place; the time window is worked out from the unshifted
            // position.
            const FPoint jitter(-5.0f + Core::RandUnit() * 10.0f, 0.0f);
            singlePieces.push_back(MakePiece(kind, rowPosition + FPoint(x0 + 40.0f, 0.0f) + jitter, x0, 40.0f));
        }
    }
}

Statistics::JewelsLine::Piece Statistics::JewelsLine::MakePiece(const Kind& kind, const FPoint& place, float x0,
                                                                float along) const
{
    Piece piece;
    piece.texture = kind.texture;
    piece.glowTexture = kind.glowTexture;
    piece.offset = kind.offset;
    const float span = lineEnd - lineStart - kPieceLength;
    // This is the piece's distance along the row, using the same 30 and 0.66 as DrawPiece, so the
    // values must change together. For offset.x = 30, along = 20, x0 = 40 and a row length of 120
    // the share is 0.5. The clamp keeps pieces that hang over the row's ends inside the line's
    // window.
    const float share = std::clamp(((kind.offset.x - 30.0f) * 0.66f + along + x0) / rowLength, 0.0f, 1.0f);
    piece.start = lineStart + share * span;
    piece.end = piece.start + kPieceLength;
    // Both keys hold the same place: these pieces grow where they stand instead of sliding in.
    piece.position.addKey(0.0f, place);
    piece.position.addKey(1.0f, place);
    piece.position.CalculateGradient(false);
    piece.scale.addKey(0.0f, 0.0f);
    piece.scale.addKey(1.0f, 1.0f);
    piece.scale.CalculateGradient(false);
    // Both curves rise to 1 at the half; the alpha then stays there, while the glow falls back to
    // 0 and makes the flash of the arrival.
    for (auto [curve, middleEnd] : {std::pair{&piece.alpha, 1.0f}, std::pair{&piece.glow, 0.0f}}) {
        curve->addKey(0.0f, 0.0f);
        curve->addKey(0.5f, 1.0f);
        curve->addKey(1.0f, middleEnd);
        curve->CalculateGradient(false);
    }
    piece.sparkle = PeriodicEvent(0.0f, 12.0f, Core::RandUnit() * 7.0f);
    return piece;
}

void Statistics::JewelsLine::UpdateSparkles(float dt)
{
    for (auto* pieces : {&doublePieces, &singlePieces})
        for (Piece& piece : *pieces) {
            piece.sparkleClock += dt;
            // The event is updated first so that it advances even while a sparkle is running;
            // swapping the two conditions would halt it. An event that comes before the current
            // period is over starts nothing.
            if (piece.sparkle.Update(dt) > 0 && piece.sparkleClock > piece.sparklePeriod) {
                piece.sparkleClock = 0.0f;
                piece.sparklePeriod = 1.0f + Core::RandUnit() * 0.5f;
            }
        }
}

void Statistics::JewelsLine::DrawPiece(const Piece& piece, float progress)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const float t = StatisticsTiming::WindowShare(progress, piece.start, piece.end);
    if (t > 0.0f && !linePlayed) {
        linePlayed = true;
        StatisticsTiming::PlaySample("StatLine");
    }
    Render::PushAlpha(std::clamp(piece.alpha.getGlobalFrame(t), 0.0f, 1.0f));
    device.PushMatrix();
    const FPoint at = piece.position.getGlobalFrame(t);
    device.Translate(math::Vector3(at.x, at.y, 0.0f));
    // The reduction comes before the offset, so the distances between a group's pieces shrink
    // along with the pictures. The piece's own scale comes last and lets it grow about its own
    // centre.
    device.ScaleUniform(0.66f);
    device.Translate(math::Vector3(piece.offset.x - 30.0f, piece.offset.y - 30.0f, 0.0f));
    device.ScaleUniform(piece.scale.getGlobalFrame(t));
    // A period of zero counts as a finished sparkle: s is 1 and the triangle gives 0.
    const float s = piece.sparklePeriod > 0.0f ? std::clamp(piece.sparkleClock / piece.sparklePeriod, 0.0f, 1.0f) : 1.0f;
    // Rises and falls evenly: 0.5 at s = 0.25, 1 at s = 0.5 and 0.5 again at s = 0.75.
    const float triangle = s < 0.5f ? 2.0f * s : 1.0f - 2.0f * (s - 0.5f);
    const float sparkle = ease(std::clamp(triangle, 0.0f, 1.0f), 0.5f, 0.5f) * 0.7f;
    // The stronger of sparkle and arrival flash wins, so the two never add up.
    const float glow = std::max(sparkle, piece.glow.getGlobalFrame(t));
    Render::PushAlpha(glow * 0.35f);
    // The inner matrix confines the halo's extra growth, up to 1.3 at a glow of 1, to the glow
    // texture.
    device.PushMatrix();
    device.ScaleUniform(1.0f + 0.3f * glow);
    DrawCentred(piece.glowTexture);
    device.PopMatrix();
    Render::PopAlpha();
    DrawCentred(piece.texture);
    // Drawing the same picture again additively brightens it by the glow; the blend mode is set
    // back afterwards so that later drawing is not additive as well.
    device.SetBlendMode(Render::kBlendAdd);
    Render::PushAlpha(std::clamp(glow, 0.0f, 1.0f));
    DrawCentred(piece.texture);
    Render::PopAlpha();
    device.SetBlendMode(Render::kBlendAlpha);
    device.PopMatrix();
    Render::PopAlpha();
}

void Statistics::JewelsLine::Draw(float progress)
{
    // All double pieces are drawn before the single ones, which therefore lie on top where they
    // overlap.
    for (const auto* pieces : {&doublePieces, &singlePieces})
        for (const Piece& piece : *pieces)
            DrawPiece(piece, progress);
}
