#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class TText;
class TextPrinter;
namespace Render {
class Texture;
}

// The board that introduces a level of a special kind (gold rush, diver,
// silhouette, dark): it grows in over a darkened screen with the kind's
// icon, the stage and a footer that explains the kind, and a blinking line
// asks for a click. The first press closes it: the board shrinks and fades,
// and two thirds of a second later "RemoveStartPopup" goes to the screen,
// which has the field let go of the popup. Main thread only.
class ISpyStartPopup {
public:
    // settingsRoot: the root of "ISpySettings.xml", whose child "StartPopup"
    // describes the board; a missing element is logged and its part is not
    // drawn. stage: the number the header shows.
    ISpyStartPopup(const rapidxml::xml_node<char>* settingsRoot, int kind, int stage);
    ~ISpyStartPopup();
    ISpyStartPopup(const ISpyStartPopup&) = delete;
    ISpyStartPopup& operator=(const ISpyStartPopup&) = delete;

    // May send "RemoveStartPopup", which drops the field's hold on the
    // popup: callers keep a shared pointer of their own across the call.
    void Update(float dt);
    void Draw();
    // True, once: the press that closes the popup.
    bool MouseDown(const IPoint& point);

    bool IsClosing() const { return closing; }
    bool IsRemovalSent() const { return removalSent; }
    // The whole popup's opacity, 0 to 1.
    float GetOpacity() const;
    float GetBoardScale() const;
    float GetClickTextAlpha() const;
    const std::string& GetHeaderText() const;
    // The kind's word in the element names: "goldrush", "diver",
    // "silhouette", "dark"; empty for the other kinds.
    static std::string KindWord(int kind);

private:
    using Element = rapidxml::xml_node<char>;
    // The element, or null with a log line naming it.
    const Element* Child(const Element* popup, const std::string& name) const;
    void ReadBoard(const Element* popup);
    void ReadTexts(const Element* popup, int stage);
    static void ReadCurve(const Element* element, KeyFrameSpline<float>& curve);
    static float ReadCurveAt(const KeyFrameSpline<float>& curve, float time);
    void DrawBoard();
    void DrawClickText();

    int kind;
    float appearTime = 0.0f;  // seconds since built, held at 1
    bool closing = false;
    bool removalSent = false;
    float appearProgress = 0.0f;
    KeyFrameSpline<float> appearanceSize;
    KeyFrameSpline<float> disappearanceSize;
    Render::Texture* boardTexture = nullptr;  // the pictures belong to the resource manager
    Render::Texture* iconTexture = nullptr;
    FPoint boardPosition;  // top left
    FPoint boardHalfSize;
    FPoint iconHalfSize;
    std::shared_ptr<TextPrinter> header;  // relative to the board's centre
    std::shared_ptr<TText> footer;
    FPoint footerPosition;  // relative to the board's centre
    std::shared_ptr<TextPrinter> clickToContinue;  // at a screen position
    float closeTime = 0.0f;  // seconds since the click, times 1.5
    float blinkTime = 0.0f;  // seconds since the board was mostly grown
};
