#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class Message;
class TText;
namespace Render {
class Texture;
}

// The tutorial panel of the match-3 field: one hint text at a time in a
// nine-slice frame, popping in and out about its centre, optionally with a
// bobbing arrow pointing at a screen point. The field stands still while it
// shows ("Pause"); the first press once it is at rest closes it ("Continue").
class Match3Tutorial {
public:
    // The four arrow pictures, by the direction they point in.
    enum Arrow { kArrowLeft, kArrowUp, kArrowRight, kArrowDown };

    static constexpr float kDuration = 0.4f;

    // sendToField takes "Pause" and "Continue"; playSample plays "hint_show".
    Match3Tutorial(std::function<void(const Message&)> sendToField,
                   std::function<void(const std::string&)> playSample);
    ~Match3Tutorial();
    Match3Tutorial(const Match3Tutorial&) = delete;
    Match3Tutorial& operator=(const Match3Tutorial&) = delete;

    // Shows the text pointing at target (screen point, angle in degrees);
    // nothing while a hint shows. withArrow draws the arrow, its shadow and
    // glow.
    void Show(const std::string& textId, const IPoint& target, float angle, bool withArrow);
    void Update(float dt);
    // True when the press is swallowed (the panel is still coming in).
    bool MouseDown();
    bool IsShowing() const { return text != nullptr && timer >= 0.0f; }
    // A hint still coming in turns and goes out the same way.
    void HideIfAppearing()
    {
        if (text && timer > 0.0f)
            timer = -timer;
    }
    // Goes out at once, still coming in or at rest, and lets the field go on.
    void Close();
    void Draw();

    // The panel frame and the arrows; null pictures draw nothing.
    void SetPictures(Render::Texture* panel, const std::array<Render::Texture*, 4>& arrows);

    Render::Texture* panelPicture = nullptr;
    IPoint panelSize;
    float sliceScale = 1.0f;
    // Border widths of the frame in the panel picture: left, right, top, bottom.
    std::array<int, 4> sliceInsets{{32, 32, 36, 36}};
    float duration = kDuration;
    IPoint textPosition;
    // >= 0 while shown (counting down to rest at 0), < 0 while hiding.
    float timer = 0.0f;
    float alpha = 0.0f;
    float scale = 0.0f;
    SplinePath<float> scaleCurve;
    std::shared_ptr<TText> text;
    std::string textId;
    Render::Texture* arrow = nullptr;
    std::array<Render::Texture*, 4> arrowPictures{};
    IPoint target;
    float arrowAngle = 0.0f;  // degrees, as drawn
    float elapsed = 0.0f;
    bool withArrow = false;

private:
    void ChooseArrow(float angle);
    void PlaceText();
    void DrawFrame(int textWidth, int textHeight);
    void DrawArrow(const IPoint& at, float pulse, float bob);

    std::function<void(const Message&)> sendToField;
    std::function<void(const std::string&)> playSample;
};
