#include "statistics/ISpyStatistics.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/GameUtilities.h"
#include "widgets/MessageVariables.h"
#include "widgets/TextPrinter.h"

namespace {

constexpr float kRowStep = 51.0f;  // pixels between rows
constexpr float kPanelLeft = 237.0f;
constexpr const char* kTotalTextId = "Match3StatisticsTotalMoney";
constexpr const char* kClickTextId = "Match3StatisticsClickToContinue";

// A result the record does not hold counts as 0.
int ResultInt(const Message& results, const std::string& name)
{
    int value = 0;
    TryGetInt(results.getVariables(), name, value);
    return value;
}
}  // namespace

ISpyStatistics::ISpyStatistics(const rapidxml::xml_node<char>* settingsRoot, const Message& results)
    : backgroundTexture(Core::resourceManager.GetTexture("Match3StatisticsBackground"))
{
    const rapidxml::xml_node<char>* layout = settingsRoot ? settingsRoot->first_node("Statistics") : nullptr;
    if (!layout)
        Core::LogError("ISpySettings.xml: no \"Statistics\" layout; the statistics screen shows its results unnamed");
    const int noHint = ResultInt(results, "noHintBonus");
    totalMoney = ResultInt(results, "totalItemsMoney") + ResultInt(results, "timeBonus") +
                 ResultInt(results, "levelBonus") + noHint;
    height = noHint > 0 ? 456.0f : 405.0f;
    position = FPoint(kPanelLeft, 384.0f - height / 2.0f);
    rowPosition = FPoint(20.0f, height - 127.0f);
    AddRow(layout, "FoundItemsStripe", results);
    AddRow(layout, "TimeBonusStripe", results);
    AddRow(layout, "LevelBonusStripe", results);
    if (noHint > 0)
        AddRow(layout, "NoHintBonus", results);
    const float middle = backgroundTexture ? float(backgroundTexture->GetImageRect().width) / 2.0f : 275.0f;
    AddLine(kTotalTextId, PlainTextOf(kTotalTextId) + " " + FormatNumberWithCommas(totalMoney),
            position + FPoint(middle, 112.0f));
    const rapidxml::xml_node<char>* click = layout ? layout->first_node("clickToContinue") : nullptr;
    AddLine(kClickTextId, PlainTextOf(kClickTextId), click ? FPoint(click) : position + FPoint(middle, 40.0f));
}

ISpyStatistics::~ISpyStatistics() = default;

void ISpyStatistics::AddRow(const rapidxml::xml_node<char>* layout, const char* element, const Message& results)
{
    const rapidxml::xml_node<char>* row = layout ? layout->first_node(element) : nullptr;
    const std::string textId = row ? Xml::ReadString(row, "textId") : std::string();
    const std::string variable = row ? Xml::ReadString(row, "moneyVariableName") : std::string();
    if (!row)
        Core::LogError(std::string("ISpySettings.xml: no statistics row \"") + element + "\"; its line is left blank");
    std::string text = PlainTextOf(textId);
    if (!variable.empty())
        text += " " + FormatNumberWithCommas(ResultInt(results, variable));
    AddLine(textId, text, position + rowPosition);
    rowPosition.y -= kRowStep;
}

void ISpyStatistics::AddLine(const std::string& styleId, const std::string& text, const FPoint& at)
{
    lines.push_back(std::make_shared<TextPrinter>(styleId, text, at));
}

void ISpyStatistics::Draw()
{
    if (backgroundTexture)
        backgroundTexture->Draw(position.ToIPoint());
    for (const auto& line : lines)
        line->Draw();
}

bool ISpyStatistics::MouseDown(const IPoint&)
{
    if (closing)
        return false;
    Core::messageManager.putMessage(Message("Statistics", "Close"));
    closing = true;
    return true;
}

std::vector<std::string> ISpyStatistics::GetLines() const
{
    std::vector<std::string> texts;
    for (const auto& line : lines)
        texts.push_back(line->text);
    return texts;
}
