#pragma once

#include "ShowcasePage.h"

#include "core/math/FPoint.h"

#include <memory>
#include <string>
#include <vector>

class BubbleButton;
class FlyText;
class HandButtonSimple;
class StoreTankInterfaceButton;
class StripEffect;
class UsualButton;

// Shows the switch group, the special buttons, the flying text and the
// strip effect. The layer "layer" of the file "layers" holds a switch group
// whose layer script logs the chosen tab. The children of the page's
// element place the rest:
// - "bubble": a bubble button ("name", "textureBase", "x", "y", "textX",
//   "textY", "speed"); the page turns the option "UseMultitexturing" on
//   while it is shown;
// - "store": a store button ("name", "x", "y", "background", "main",
//   "shadow", "light") and "blink": a button ("name", "textureBase", "x",
//   "y") whose click sends the store button "BlinkStore";
// - "hand": a pulsing hand button ("name", "textureBase", "x", "y",
//   "speed", "pause");
// - "coins": a button ("name", "textureBase", "x", "y") each click of which
//   flies "amount" with the picture "icon" from ("originX", "originY") by
//   ("flightX", "flightY");
// - "strip": a ribbon ("a", "b", "c", "x0", "step", "scale", "speed" in x
//   units a second) thrown again and again, its "Strip" child the strip
//   element.
// The texts (for the flying text's style) come from the sheet "texts". The
// page logs the messages of its buttons.
class ButtonsPage : public ShowcasePage {
public:
    explicit ButtonsPage(const rapidxml::xml_node<char>* element);
    ~ButtonsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

private:
    struct Coins {
        std::string name, textureBase, icon;
        IPoint position;
        int amount = 50;
        FPoint origin, flight;
    };
    struct Throw {
        float a = -0.004f, b = 2.0f, c = 30.0f, x0 = 60.0f, step = -1.0f, scale = 1.0f, speed = 200.0f;
    };

    void ReadElement(const rapidxml::xml_node<char>* element);
    void ThrowStrip();
    // The page's own buttons (the ones posting Button messages).
    bool Owns(const Message& message) const;

    std::string layersFile, layerName, textsFile;
    const rapidxml::xml_node<char>* bubbleElement = nullptr;
    const rapidxml::xml_node<char>* storeElement = nullptr;
    const rapidxml::xml_node<char>* blinkElement = nullptr;
    const rapidxml::xml_node<char>* handElement = nullptr;
    const rapidxml::xml_node<char>* stripElement = nullptr;
    Coins coins;
    Throw throwing;

    std::shared_ptr<BubbleButton> bubble;
    std::shared_ptr<StoreTankInterfaceButton> store;
    std::shared_ptr<UsualButton> blink;
    std::shared_ptr<HandButtonSimple> hand;
    std::shared_ptr<UsualButton> coinButton;
    std::vector<std::shared_ptr<FlyText>> flyTexts;
    std::shared_ptr<StripEffect> strip;
    float headX = 0.0f;
    bool loaded = false;
    bool multitexturingBefore = false;
};
