#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "widgets/Panel.h"
#include "widgets/SmoothChangable.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class EffectsContainer;
class TextPrinter;
namespace Render {
class Texture;
}

// The hidden-object screen's panel of the money won in the level, the stage
// caption and a row of shell slots that light as shells arrive; the panel of
// the panels file named "ISpyMoneyPanel". Drawn after every other panel, in
// two passes: the background, then the rest. The screen's counters are
// virtual so that tests can count them.
class ISpyMoneyPanel : public Panel {
public:
    explicit ISpyMoneyPanel(int id);
    ~ISpyMoneyPanel() override;

    // The Panel's part, then the children "stage" (textId, x, y), "money"
    // (textId, x, y) and "shells" (count, default 3; x, y of the first slot).
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint&) override { return false; }
    void MouseMove(const IPoint&) override {}
    void MouseUp(const IPoint&) override {}
    // The Panel's update, then the money's glide.
    void Update(float dt) override;
    // The opaque pixels of the background while the panel is not hiding.
    bool HitTest(const IPoint& point) override;
    // Answers "GetNextShellPos" with the middle of the next slot to fill
    // ("ItemSetNextShellPos" to the screen); every message then goes to the
    // Panel's handling.
    void AcceptMessage(const Message& message) override;

    // Money 0 at once, the money shown, every slot unlit, no slot handed out.
    virtual void Reset();
    // The total moves by the amount, unless it would go below 0; the digits
    // glide there in a second from what they show now.
    virtual void AddMoney(int amount);
    // The money after every glide, not the number shown.
    virtual int GetMoney() { return money.GetTarget(); }
    // Lights the first unlit slot with the effect "GetShell" and tells the
    // tutorial that a shell arrived.
    virtual void AddShell();
    // The lit slots.
    virtual int GetShells();
    // The stage caption: the stage text and the number.
    virtual void SetStage(int number);
    virtual void DrawBackground();
    virtual void DrawForeground();

    int GetShownMoney() const { return money.GetValue(); }
    int GetShellsSent() const { return shellsSent; }
    const std::string& GetStageText() const;
    // The coin's corner of least x and y: left of the money text by the
    // width of as many "0" as the money shown has digits.
    IPoint GetCoinCorner() const;
    // Each character of the money shown, with its middle on the screen.
    std::vector<std::pair<std::string, FPoint>> GetMoneyDigits() const;

private:
    IPoint SlotCorner(int slot) const;
    void DrawShellSlots();

    Render::Texture* coinTexture = nullptr;  // owned by the resource manager, like the others
    std::unique_ptr<EffectsContainer> effects;  // "GetShell"
    SmoothChangable<int> money;
    std::shared_ptr<TextPrinter> moneyPrinter;
    IPoint moneyPosition;  // the middle of the money text
    std::string stageTextId;
    std::shared_ptr<TextPrinter> stagePrinter;
    std::vector<bool> shellSlots;  // lit
    int shellsSent = 0;  // slot positions handed to flying shells since the reset
    IPoint shellsPosition{215, 736};  // corner of the first slot
    Render::Texture* backgroundTexture = nullptr;
    Render::Texture* topTexture = nullptr;
    Render::Texture* shellLitTexture = nullptr;
    Render::Texture* shellUnlitTexture = nullptr;
    IPoint backgroundCenter;  // half the background picture's size
    bool drawBackgroundOnly = false;
    bool moneyVisible = true;
};
