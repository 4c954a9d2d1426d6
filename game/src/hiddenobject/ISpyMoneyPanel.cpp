/*
 * Keeps and draws the level's winnings, the stage caption and the shell slots. Load places the
 * parts; Reset, AddMoney, AddShell and SetStage then change the state, and DrawContent shows it in
 * the pass that drawBackgroundOnly selects. The money has two values: AddMoney works on the
 * glide's target, while the drawn text, the coin and the digit positions use the moving value that
 * Update advances. Shells have two records as well: shellsSent counts the positions handed out,
 * shellSlots the shells that have arrived.
 */
#include "hiddenobject/ISpyMoneyPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "widgets/TextPrinter.h"

#include <algorithm>

namespace {

const char* const kPanelName = "ISpyMoneyPanel";
constexpr int kSlotSpacing = 23;  // pixels between the shell slots
constexpr int kSlotMiddle = 10;  // from a slot's corner to its middle

// A straight one-second glide at rest on 0.
SmoothChangable<int> RestingMoney()
{
    return SmoothChangable<int>(0, 1.0f, 0.0f, 0.0f, false);
}

// A missing texture is logged here, at construction, and returned as null; the methods that draw
// or measure check the pointer before using it.
Render::Texture* PanelTexture(const char* id)
{
    Render::Texture* texture = Core::resourceManager.GetTexture(id);
    if (!texture)
        Core::LogError(std::string(kPanelName) + ": no texture " + id);
    return texture;
}

IPoint ChildPoint(const rapidxml::xml_node<char>* child)
{
    // The conversion to int cuts the fraction: an "x" of 12.9 gives 12.
    return IPoint(int(Xml::ReadFloat(child, "x")), int(Xml::ReadFloat(child, "y")));
}

// The width of the text in the printer's style.
int TextWidth(const TextPrinter& printer, const std::string& text)
{
    // Measuring on a copy leaves the printer's own text as it was.
    TextPrinter measured = printer;
    measured.text = text;
    return measured.GetTextWidth();
}

}  // namespace

ISpyMoneyPanel::ISpyMoneyPanel(int id)
    : Panel(id),
      coinTexture(PanelTexture("CoinWithShade")),
      effects(std::make_unique<EffectsContainer>()),
      money(RestingMoney()),
      backgroundTexture(PanelTexture("ISpyMoneyPanelBackground")),
      topTexture(PanelTexture("ISpyMoneyPanelTop")),
      shellLitTexture(PanelTexture("ISpyShellActive")),
      shellUnlitTexture(PanelTexture("ISpyShell_Inactive"))
{
    name = kPanelName;
}

ISpyMoneyPanel::~ISpyMoneyPanel() = default;

void ISpyMoneyPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = kPanelName;
    // The panel's position is the middle of the background, so drawing and hit tests both need
    // this half size. Odd sizes round down: a width of 101 gives 50.
    if (backgroundTexture)
        backgroundCenter = IPoint(backgroundTexture->GetImageRect().width / 2,
                                  backgroundTexture->GetImageRect().height / 2);
    const rapidxml::xml_node<char>* stage = element ? element->first_node("stage") : nullptr;
    stageTextId = Xml::ReadString(stage, "textId");
    // The stage caption is placed relative to the panel's position as it stands after the base
    // load; the money and shell coordinates are used as screen positions without that offset.
    stagePrinter = std::make_shared<TextPrinter>(
        stageTextId, "",
        FPoint(Xml::ReadFloat(stage, "x") + float(position.x), Xml::ReadFloat(stage, "y") + float(position.y)));
    const rapidxml::xml_node<char>* moneyElement = element ? element->first_node("money") : nullptr;
    moneyPrinter = std::make_shared<TextPrinter>(Xml::ReadString(moneyElement, "textId"), "0", FPoint());
    moneyPosition = ChildPoint(moneyElement);
    const rapidxml::xml_node<char>* shells = element ? element->first_node("shells") : nullptr;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    shellSlots.assign(std::size_t(std::max(0, Xml::ReadIntOr(shells, "count", 3))), false);
    if (shells)
        shellsPosition = ChildPoint(shells);
}

void ISpyMoneyPanel::Reset()
{
    money = RestingMoney();
    moneyVisible = true;
    shellSlots.assign(shellSlots.size(), false);
    shellsSent = 0;
}

void ISpyMoneyPanel::AddMoney(int amount)
{
    // The sum starts from the target, not from the number shown: with a target of 100 and 40 on
    // screen, adding 50 glides to 150. A loss larger than the total is ignored whole, so 30 less
    // 50 stays 30.
    const int total = money.GetTarget() + amount;
    if (total < 0)
        return;
    money.SetTarget(total);
}

void ISpyMoneyPanel::AddShell()
{
    // Slots fill from the left. When all are lit the loop changes nothing, but the tutorial calls
    // below still run.
    for (std::size_t slot = 0; slot < shellSlots.size(); ++slot) {
        if (shellSlots[slot])
            continue;
        shellSlots[slot] = true;
        if (ParticleEffect* effect = effects->AddEffect("GetShell")) {
            const IPoint corner = SlotCorner(int(slot));
            effect->SetPos(FPoint(float(corner.x + kSlotMiddle), float(corner.y + kSlotMiddle)));
            effect->Reset();
        }
        break;
    }
    ShowTutorialHelper(6, {}, true);
    SwitchOffTutorialHelper(7, true);
    SwitchOffTutorialHelper(13, true);
}

int ISpyMoneyPanel::GetShells()
{
    return int(std::count(shellSlots.begin(), shellSlots.end(), true));
}

void ISpyMoneyPanel::SetStage(int number)
{
    if (stagePrinter)
        stagePrinter->text = Core::resourceManager.GetText(stageTextId)->GetPlainText() + " " + std::to_string(number);
}

const std::string& ISpyMoneyPanel::GetStageText() const
{
    static const std::string none;
    return stagePrinter ? stagePrinter->text : none;
}

void ISpyMoneyPanel::AcceptMessage(const Message& message)
{
    if (message.is("GetNextShellPos")) {
        Message answer("ItemSetNextShellPos");
        // Counting the positions handed out, not the lit slots, gives two shells in flight
        // different targets. With the first corner at (215, 736), the third request is answered
        // with (271, 746).
        const IPoint corner = SlotCorner(shellsSent);
        answer.getVariables().setFPoint("pos", FPoint(float(corner.x + kSlotMiddle), float(corner.y + kSlotMiddle)));
        SendToISpyWidget(answer);
        ++shellsSent;
    }
    Panel::AcceptMessage(message);
}

void ISpyMoneyPanel::Update(float dt)
{
    Panel::Update(dt);
    money.Update(dt);
}

bool ISpyMoneyPanel::HitTest(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack || !backgroundTexture)
        return false;
    // Moves the screen point into the picture's own pixels: a click exactly on position lands on
    // backgroundCenter.
    const IPoint inPicture = point + backgroundCenter - position;
    return !backgroundTexture->IsPixelTransparent(inPicture.x, inPicture.y);
}

void ISpyMoneyPanel::DrawBackground()
{
    // DrawContent reads this flag, and it keeps its value after the call, so each pass sets it
    // before drawing.
    drawBackgroundOnly = true;
    Draw(IPoint(0, 0), 1.0f);
}

void ISpyMoneyPanel::DrawForeground()
{
    drawBackgroundOnly = false;
    Draw(IPoint(0, 0), 1.0f);
}

IPoint ISpyMoneyPanel::SlotCorner(int slot) const
{
    return IPoint(shellsPosition.x + kSlotSpacing * slot, shellsPosition.y);
}

IPoint ISpyMoneyPanel::GetCoinCorner() const
{
    const std::string shown = std::to_string(money.GetValue());
    // The width of zeros depends only on the number of digits, so the coin stands still while the
    // money glides from 100 to 999 and shifts when a fourth digit appears.
    const int zerosWidth = moneyPrinter ? TextWidth(*moneyPrinter, std::string(shown.size(), '0')) : 0;
    const IRect coin = coinTexture ? coinTexture->GetImageRect() : IRect();
    return moneyPosition - IPoint(zerosWidth / 2 + coin.width + 10, coin.height / 2 + 2);
}

std::vector<std::pair<std::string, FPoint>> ISpyMoneyPanel::GetMoneyDigits() const
{
    std::vector<std::pair<std::string, FPoint>> digits;
    if (!moneyPrinter)
        return digits;
    const std::string shown = std::to_string(money.GetValue());
    const int halfWidth = TextWidth(*moneyPrinter, shown) / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A character's middle is the mean of the text widths before and after it: prefixes 10 and
        // 20 pixels wide put it at 15 from the text's left edge.
        const float middle = float(TextWidth(*moneyPrinter, shown.substr(0, i)) +
                                   TextWidth(*moneyPrinter, shown.substr(0, i + 1))) / 2.0f;
        digits.emplace_back(shown.substr(i, 1), FPoint(float(moneyPosition.x - halfWidth) + middle,
                                                        float(moneyPosition.y)));
    }
    return digits;
}

void ISpyMoneyPanel::DrawContent(const IPoint&, float)
{
    if (drawBackgroundOnly) {
        if (backgroundTexture)
            backgroundTexture->Draw(position - backgroundCenter);
        return;
    }
    if (moneyPrinter) {
        moneyPrinter->text = std::to_string(money.GetValue());
        if (coinTexture)
            coinTexture->Draw(GetCoinCorner());
        // The printer was built at the origin, so it gets its place here before it draws.
        moneyPrinter->position = FPoint(float(moneyPosition.x), float(moneyPosition.y));
        // Hiding the money leaves the coin in view.
        if (moneyVisible)
            moneyPrinter->Draw();
    }
    // The order matters: the top picture covers the coin and the money, and the slots, caption and
    // effects lie above it.
    if (topTexture)
        topTexture->Draw(position - backgroundCenter);
    DrawShellSlots();
    if (stagePrinter)
        stagePrinter->Draw();
    effects->Draw();
}

void ISpyMoneyPanel::DrawShellSlots()
{
    for (std::size_t slot = 0; slot < shellSlots.size(); ++slot) {
        Render::Texture* texture = shellSlots[slot] ? shellLitTexture : shellUnlitTexture;
        if (texture)
            texture->Draw(SlotCorner(int(slot)));
    }
}
