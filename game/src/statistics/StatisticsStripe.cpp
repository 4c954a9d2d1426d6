/*
 * Builds one row of a statistics screen from its XML element and plays it as progress advances.
 * The constructor sets the windows of the stripe, the caption and the money figure in that order,
 * and the shared offset it moves on the way decides when the next row starts, so rows must be
 * constructed in the order they play. Update turns progress into column alphas and letter
 * positions and starts the row's sound once; Draw only shows what the last Update left.
 */
#include "statistics/StatisticsStripe.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsTiming.h"
#include "widgets/GameUtilities.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cmath>

namespace {

// Each letter takes 0.3 of its group's window. The last caption letter starts before 0.6 and so
// ends before 0.9, which keeps the key times that Letter::Make receives inside 0..1.
constexpr float kLetterLength = 0.3f;
constexpr float kOvershoot = 1.1f;

float CaptionLetterStart(int i, int n)
{
    // Five letters start at 0.1, 0.2, 0.3, 0.4 and 0.5. MakeLine calls this only for existing
    // letters, so n is at least 1.
    return 0.1f + float(i) * 0.49999996f / float(n);
}

float MoneyLetterStart(int i, int n)
{
    // Figures start closer together than caption letters: four digits start at 0.1, 0.15, 0.2 and
    // 0.25, and the last is done at 0.55.
    return 0.1f + float(i) * 0.2f / float(n);
}

// A level variable; one that is missing or of another kind reads as 0.
int RowValue(const Message& statisticsInformation, const std::string& name)
{
    int value = 0;
    TryGetInt(statisticsInformation.getVariables(), name, value);
    return value;
}

}  // namespace

bool StatisticsRowShowsMoney(const std::string& variableName, int value)
{
    if (variableName == "totalArtefactMoney" || variableName == "totalCellsMoney" ||
        variableName == "totalDiamondsMoney" || variableName == "totalGoldMoney")
        return value != 0;
    // A time bonus of 0 is still shown; only -1 hides it.
    if (variableName == "timeBonus")
        return value != -1;
    return true;
}

bool ISpyStatisticsRowShowsMoney(const std::string& variableName, int value)
{
    if (variableName == "totalArtefactMoney" || variableName == "totalCellsMoney" ||
        variableName == "totalDiamondsMoney" || variableName == "totalGoldMoney")
        return false;
    if (variableName == "noHintBonus")
        return value != 0;
    return variableName != "timeBonus" || value != -1;
}

Statistics::Stripe::Stripe(rapidxml::xml_node<char>* element, const Message& statisticsInformation,
                           const FPoint& rowPosition_, float* offset, const std::string& soundName_, Screen screen_)
    : screen(screen_), soundName(soundName_), rowPosition(rowPosition_)
{
    // Without an element the row stays empty and the offset is not touched; with one, offset must
    // not be null.
    if (!element)
        return;
    BuildStripe(element, *offset);
    BuildCaption(element, statisticsInformation, offset);
    BuildMoney(element, statisticsInformation, offset);
}

Statistics::Stripe::~Stripe() = default;

void Statistics::Stripe::BuildStripe(rapidxml::xml_node<char>* element, float offset)
{
    // A row without a picture keeps columnAlpha empty, which makes UpdateGrid return at once.
    if (!Xml::HasAttribute(element, "textureId"))
        return;
    texture = Core::resourceManager.GetTexture(Xml::ReadString(element, "textureId"));
    const rapidxml::xml_node<char>* position = element->first_node("texturePos");
    if (position)
        texturePos = FPoint(Xml::ReadFloatOr(position, "x", 0.0f), Xml::ReadFloatOr(position, "y", 0.0f));
    stripeStart = Xml::ReadFloatOr(element, "startProgress", 0.0f) + offset;
    stripeEnd = Xml::ReadFloatOr(element, "endProgress", 0.0f) + offset;
    // Sized before the texture check, so the column alphas are still worked out when the texture
    // is null and there is no grid to colour.
    columnAlpha.assign(kColumns, 0);
    if (!texture)
        return;
    grid = std::make_shared<Distortion>(kColumns, 2, true);
    grid->SetRectUV(texture->GetImageRect(), 0.0f, 1.0f, 0.0f, 1.0f);
    // White with zero alpha keeps the stripe invisible until the first Update.
    grid->SetColor(0x00ffffffu);
}

void Statistics::Stripe::BuildCaption(rapidxml::xml_node<char>* element, const Message& statisticsInformation,
                                      float* offset)
{
    if (!Xml::HasAttribute(element, "textId"))
        return;
    const float lettersEndProgress = Xml::ReadFloatOr(element, "lettersEndProgress", 0.0f);
    lettersStart = Xml::ReadFloatOr(element, "lettersStartProgress", 0.0f) + *offset;
    lettersEnd = lettersEndProgress + *offset;
    const std::string variableName = Xml::ReadStringOr(element, "moneyVariableName", "");
    // A time bonus of -1 shows no figure, so BuildMoney will not move the offset; the caption's
    // length is added here instead, and the next row waits for it. The row's own caption window is
    // already set and does not shift.
    if (variableName == "timeBonus" && RowValue(statisticsInformation, variableName) == -1)
        *offset += lettersEndProgress;
    const std::string textId = Xml::ReadString(element, "textId");
    const FPoint origin(Xml::ReadFloatOr(element, "textX", 0.0f), Xml::ReadFloatOr(element, "textY", 0.0f));
    captionLetters = Letter::MakeLine(textId, Core::resourceManager.GetText(textId)->GetPlainText(), origin,
                                      kOvershoot, CaptionLetterStart, kLetterLength);
}

void Statistics::Stripe::BuildMoney(rapidxml::xml_node<char>* element, const Message& statisticsInformation,
                                    float* offset)
{
    if (!Xml::HasAttribute(element, "moneyTextId"))
        return;
    const std::string variableName = Xml::ReadStringOr(element, "moneyVariableName", "");
    int value = RowValue(statisticsInformation, variableName);
    const bool shown = screen == Screen::Match3 ? StatisticsRowShowsMoney(variableName, value)
                                                : ISpyStatisticsRowShowsMoney(variableName, value);
    // A hidden figure leaves the offset as it is, so it takes up no time.
    if (!shown)
        return;
    const float arrival = Xml::ReadFloatOr(element, "endProgress", 0.0f);
    // The figure's window counts from the stripe's endProgress. With an offset of 2.0, endProgress
    // 0.5, moneyStartProgress 0.2 and moneyEndProgress 1.0 it runs from 2.7 to 3.5, and 3.5
    // becomes the next row's offset.
    moneyStart = Xml::ReadFloatOr(element, "moneyStartProgress", 0.0f) + *offset + arrival;
    moneyEnd = Xml::ReadFloatOr(element, "moneyEndProgress", 0.0f) + *offset + arrival;
    *offset = moneyEnd;
    // In a row that shows its figure, -1 is printed as 0.
    if (value == -1)
        value = 0;
    const std::string figure =
        Xml::ReadBoolOr(element, "formatMoney", false) ? FormatNumberWithCommas(value) : std::to_string(value);
    const std::string styleId = Xml::ReadString(element, "moneyTextId");
    const FPoint anchor(Xml::ReadFloatOr(element, "moneyTextX", 0.0f), Xml::ReadFloatOr(element, "moneyTextY", 0.0f));
    // moneyTextX is the figure's right edge: a figure 80 wide at 300 starts at 220, so figures of
    // different lengths line up on the right.
    const FPoint origin = anchor - FPoint(StyleTextWidth(styleId, figure), 0.0f);
    moneyLetters = Letter::MakeLine(styleId, figure, origin, kOvershoot, MoneyLetterStart, kLetterLength);
}

FRect Statistics::Stripe::GetPictureRect() const
{
    if (!texture)
        return FRect();
    const FPoint corner = rowPosition + texturePos;
    const IRect size = texture->GetImageRect();
    return FRect(corner.x, corner.x + float(size.width), corner.y, corner.y + float(size.height));
}

int Statistics::Stripe::GetColumnAlpha(int column) const
{
    return column >= 0 && column < int(columnAlpha.size()) ? columnAlpha[column] : 0;
}

void Statistics::Stripe::Update(float progress)
{
    UpdateGrid(progress);
    if (screen == Screen::Match3)
        PlayCaptionSample(progress);
    lettersT = StatisticsTiming::WindowShare(progress, lettersStart, lettersEnd);
    moneyT = StatisticsTiming::WindowShare(progress, moneyStart, moneyEnd);
    // Must come after lettersT is set. The first caption letter starts growing at 0.1 of the
    // window, so the sound goes with it; soundPlayed is shared with PlayCaptionSample and limits
    // the row to one sound.
    if (screen == Screen::HiddenObject && lettersT > 0.1f && !soundPlayed) {
        soundPlayed = true;
        StatisticsTiming::PlaySample("ispy_line_appear");
    }
}

void Statistics::Stripe::UpdateGrid(float progress)
{
    if (columnAlpha.empty())
        return;
    // The stripe grows from the centre column outward: on the match-3 screen
    // it is whole after the first fifth of its window, on the hidden-object
    // screen at its end.
    const float length = screen == Screen::Match3 ? (stripeEnd - stripeStart) / 5.0f : stripeEnd - stripeStart;
    // On the match-3 screen a window from 2.0 to 4.5 gives a length of 0.5, so c covers the span
    // from 2.0 to 2.5.
    const float c = StatisticsTiming::WindowShare(progress, stripeStart, stripeStart + length);
    constexpr int half = kColumns / 2 + 1;
    constexpr float step = 2.0f / float(half);
    for (int i = 0; i < kColumns; ++i) {
        // The distance from the middle column: 0 for column 10 and 10 / 12 = 0.83 for columns 0
        // and 20. A column starts to show once c passes its distance and takes a further 2 / 11 =
        // 0.18 to become opaque. At c = 0.5 column 10 is opaque, column 5 has (0.5 - 0.417) /
        // 0.182 = 0.46, or alpha 117, and column 3 is still hidden. At c = 1 the two outermost
        // columns stand at 234.
        const float d = float(std::abs(half - i - 1)) / float(half + 1);
        const float a = std::clamp((c - d) / step, 0.0f, 1.0f);
        columnAlpha[i] = std::clamp(int(std::lround(a * 255.0f)), 0, 255);
        if (grid) {
            // Alpha sits in the top byte over white. Both vertices of a column get the same
            // colour, so the fade runs only along the row.
            const std::uint32_t colour = (std::uint32_t(columnAlpha[i]) << 24) | 0x00ffffffu;
            grid->SetVertexColor(i, 0, colour);
            grid->SetVertexColor(i, 1, colour);
        }
    }
}

void Statistics::Stripe::PlayCaptionSample(float progress)
{
    if (progress > lettersStart && !soundPlayed) {
        // Set even when the row has no sound name, so the check is over after the first time.
        soundPlayed = true;
        if (!soundName.empty())
            StatisticsTiming::PlaySample(soundName);
    }
}

void Statistics::Stripe::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(rowPosition.x, rowPosition.y, 0.0f));
    if (grid) {
        device.PushMatrix();
        device.Translate(math::Vector3(texturePos.x, texturePos.y, 0.0f));
        // The grid is created only with a texture present, so the texture needs no check of its
        // own.
        texture->Bind(0, 0);
        grid->Draw();
        device.PopMatrix();
    }
    // Within a group all the shadows are drawn before the glyphs, so no shadow falls over a
    // neighbouring letter. Each group is drawn at its own t.
    for (const auto* letters : {&captionLetters, &moneyLetters}) {
        const float t = letters == &captionLetters ? lettersT : moneyT;
        for (const auto& letter : *letters)
            letter->Draw(true, t);
        for (const auto& letter : *letters)
            letter->Draw(false, t);
    }
    device.PopMatrix();
}
