#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "widgets/Panel.h"
#include "widgets/SmoothChangable.h"

#include <memory>
#include <string>

class EffectsContainer;
class TextPrinter;
namespace Render {
class Texture;
}

// The money won in the current match-3 level: digits that glide to each new
// total while a counting loop plays, a coin left of them, the stage caption
// and a particle effect. Drawn in two passes around the board: the
// background before, the rest after. Flying treasure heads for the money
// position and adds its value on arrival.
class Match3MoneyPanel : public Panel {
public:
    explicit Match3MoneyPanel(int id);
    ~Match3MoneyPanel() override;

    // The Panel's part, then the children "stage" (textId, x, y), "money"
    // (textId, x, y) and "effect" (name, x, y).
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint&) override { return false; }
    void MouseMove(const IPoint&) override {}
    void MouseUp(const IPoint&) override {}
    // The glide and its counting loop, which plays only while the digits
    // move and the panel is shown.
    void Update(float dt) override;
    void OnIdle() override {}
    // The opaque pixels of the background while the panel is not hiding.
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int) override {}
    void UpdateContent(float) override {}

    // Level start: the counter at 0, the effect started afresh.
    void Reset();
    // The total grows at once; the digits glide there over a second from
    // what they show now.
    void AddMoney(int amount);
    // The money after every glide, not the number shown.
    int GetMoney() const { return counter.GetTarget(); }
    int GetShownMoney() const { return counter.GetValue(); }
    FPoint GetMoneyPosition() const { return FPoint(float(moneyPosition.x), float(moneyPosition.y)); }
    // The stage caption: the stage text and the number.
    void SetStage(int number);
    const std::string& GetStageText() const;
    void DrawBackground();
    void DrawForeground();

    int GetCounterSample() const { return counterSample; }
    float GetCounterVolume() const { return counterVolume; }

protected:
    // The sound of the counting loop, overridden by tests.
    virtual int StartCounterSound();
    virtual bool IsCounterSoundPlaying(int handle);
    virtual void SetCounterSoundVolume(int handle, float volume);
    virtual void StopCounterSound(int handle);

private:
    void StopCounting();

    int counterSample = -1;
    float counterVolume = 0.0f;
    std::unique_ptr<EffectsContainer> effects;
    bool moneyTextVisible = true;
    bool backgroundPass = false;
    Render::Texture* coinIcon = nullptr;
    SmoothChangable<int> counter;
    IPoint moneyPosition;
    std::string stageTextId;
    std::shared_ptr<TextPrinter> stagePrinter;
    std::shared_ptr<TextPrinter> moneyPrinter;
    Render::Texture* background = nullptr;
    Render::Texture* top = nullptr;
    IPoint halfSize;
    IPoint effectPosition;
    std::string effectName;
};
