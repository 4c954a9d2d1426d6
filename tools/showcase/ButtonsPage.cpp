/*
 * Puts a set of special buttons, a ribbon and flying texts on one page, each part present only if
 * the page's element describes it. The constructor keeps pointers to the child nodes and copies
 * the numbers for the coins and the ribbon; Open makes fresh widgets from them and Close drops
 * them. Pointer events go to the widgets, whose messages come back through AcceptMessage, where
 * two of the buttons cause something further: one makes the store button blink, the other lets a
 * text fly. An absent part is a null pointer, so each use is tested.
 */
#include "ButtonsPage.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/BubbleButton.h"
#include "widgets/FlyText.h"
#include "widgets/HandButton.h"
#include "widgets/StripEffect.h"
#include "widgets/TankInterfaceButton.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

using Element = rapidxml::xml_node<char>;

constexpr float kButtonSpeed = 3.0f;
constexpr float kLongestThrow = 2000.0f;  // x units after which a throw starts again anyway

// A missing coordinate counts as 0.
IPoint Place(const Element* element)
{
    return IPoint(Xml::ReadIntOr(element, "x", 0), Xml::ReadIntOr(element, "y", 0));
}

}  // namespace

ButtonsPage::ButtonsPage(const Element* element)
    : ShowcasePage(element), layersFile(Xml::ReadStringOr(element, "layers", "")),
      layerName(Xml::ReadStringOr(element, "layer", "")), textsFile(Xml::ReadStringOr(element, "texts", ""))
{
    ReadElement(element);
}

ButtonsPage::~ButtonsPage() = default;

// The element stays alive with the pages file, so the children are read
// again whenever the page opens.
void ButtonsPage::ReadElement(const Element* element)
{
    bubbleElement = element->first_node("bubble");
    storeElement = element->first_node("store");
    blinkElement = element->first_node("blink");
    handElement = element->first_node("hand");
    // Without this child coins.textureBase stays empty, and that is what tells Open to make no
    // coin button.
    if (const Element* child = element->first_node("coins")) {
        coins.name = Xml::ReadStringOr(child, "name", "ShowcaseAddCoin");
        coins.textureBase = Xml::ReadStringOr(child, "textureBase", "");
        coins.icon = Xml::ReadStringOr(child, "icon", "");
        coins.position = Place(child);
        coins.amount = Xml::ReadIntOr(child, "amount", 50);
        coins.origin = FPoint(Xml::ReadFloatOr(child, "originX", 0.0f), Xml::ReadFloatOr(child, "originY", 0.0f));
        coins.flight = FPoint(Xml::ReadFloatOr(child, "flightX", 0.0f), Xml::ReadFloatOr(child, "flightY", 0.0f));
    }
    if (const Element* child = element->first_node("strip")) {
        // The ribbon's description is one level further down; if it is missing, stripElement stays
        // null and ThrowStrip does nothing.
        stripElement = child->first_node("Strip");
        // The current value serves as the default, so an attribute that is left out keeps the
        // number given in the header.
        throwing.a = Xml::ReadFloatOr(child, "a", throwing.a);
        throwing.b = Xml::ReadFloatOr(child, "b", throwing.b);
        throwing.c = Xml::ReadFloatOr(child, "c", throwing.c);
        throwing.x0 = Xml::ReadFloatOr(child, "x0", throwing.x0);
        throwing.step = Xml::ReadFloatOr(child, "step", throwing.step);
        throwing.scale = Xml::ReadFloatOr(child, "scale", throwing.scale);
        throwing.speed = Xml::ReadFloatOr(child, "speed", throwing.speed);
    }
}

void ButtonsPage::Open()
{
    // Also puts the option back if the page was open with a bubble or store button, so that the
    // value saved further down is the one from before the page and not the page's own.
    Close();
    // The flag is set before the attempts, so the texts and the layer are tried once in the page's
    // life, even if they fail.
    if (!loaded) {
        loaded = true;
        if (!textsFile.empty() && !Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
        if (!layerName.empty() && !Core::guiManager.isLayerLoaded(layerName))
            Core::guiManager.LoadLayers(layersFile);
    }
    // The layer is pushed only if it has a name, did load and is not on screen yet, so an opening
    // never stacks it twice.
    if (!layerName.empty() && Core::guiManager.isLayerLoaded(layerName) && !Core::screen.IsLayerOnScreen(layerName))
        Core::screen.PushLayer(layerName);
    // The old value has to be read before the option is overwritten, and the option is on before
    // the buttons that follow are made.
    multitexturingBefore = gameInfo.getGlobalBool("UseMultitexturing", false);
    gameInfo.setGlobalBool("UseMultitexturing", true);

    if (bubbleElement)
        bubble = std::make_shared<BubbleButton>(
            Xml::ReadStringOr(bubbleElement, "name", "ShowcaseBubble"), Xml::ReadStringOr(bubbleElement, "textureBase", ""),
            Place(bubbleElement),
            FPoint(Xml::ReadFloatOr(bubbleElement, "textX", 0.0f), Xml::ReadFloatOr(bubbleElement, "textY", 0.0f)),
            Xml::ReadFloatOr(bubbleElement, "speed", 1.0f));
    if (storeElement)
        store = std::make_shared<StoreTankInterfaceButton>(
            Xml::ReadStringOr(storeElement, "name", "ShowcaseStore"), Place(storeElement),
            Xml::ReadStringOr(storeElement, "background", ""), Xml::ReadStringOr(storeElement, "main", ""),
            Xml::ReadStringOr(storeElement, "shadow", ""), Xml::ReadStringOr(storeElement, "light", ""), "StorePanel");
    if (blinkElement)
        blink = std::make_shared<UsualButton>(Xml::ReadStringOr(blinkElement, "name", "ShowcaseBlinkStore"),
                                              Place(blinkElement), kButtonSpeed,
                                              Xml::ReadStringOr(blinkElement, "textureBase", ""), false, -1);
    if (handElement) {
        hand = std::make_shared<HandButtonSimple>(Xml::ReadStringOr(handElement, "name", "ShowcaseHand"), nullptr,
                                                  Place(handElement),
                                                  Xml::ReadStringOr(handElement, "textureBase", ""), false);
        hand->SetPulse(true, Xml::ReadFloatOr(handElement, "speed", 2.0f), Xml::ReadFloatOr(handElement, "pause", 1.0f),
                       0.0f);
    }
    if (!coins.textureBase.empty())
        coinButton = std::make_shared<UsualButton>(coins.name, coins.position, kButtonSpeed, coins.textureBase, false, -1);
    ThrowStrip();
}

void ButtonsPage::Close()
{
    if (!layerName.empty() && Core::screen.IsLayerOnScreen(layerName))
        Core::screen.RemoveLayer(layerName);
    // Either button shows that Open has run and saved a value. Without the test, the Close at the
    // start of the first Open would write the initial false over the player's setting. It must
    // stand before the resets, which clear what it looks at.
    if (bubble || store)
        gameInfo.setGlobalBool("UseMultitexturing", multitexturingBefore);
    bubble.reset();
    store.reset();
    blink.reset();
    hand.reset();
    coinButton.reset();
    flyTexts.clear();
    strip.reset();
}

// Begins a throw, both at opening and when Update finds the last one over. The head's place and
// the ribbon are renewed together, since Update measures the distance flown from x0.
void ButtonsPage::ThrowStrip()
{
    if (!stripElement)
        return;
    headX = throwing.x0;
    strip = std::make_shared<StripEffect>(stripElement, throwing.a, throwing.b, throwing.c, throwing.x0, throwing.step,
                                          throwing.scale);
}

void ButtonsPage::Update(float dt)
{
    if (bubble)
        bubble->Update(dt);
    if (store)
        store->Update(dt);
    if (blink)
        blink->Update(dt);
    if (hand)
        hand->Update(dt);
    if (coinButton)
        coinButton->Update(dt);
    for (const auto& text : flyTexts)
        text->Update(dt);
    // Runs after the texts have moved, so one that has just finished is not drawn again.
    flyTexts.erase(std::remove_if(flyTexts.begin(), flyTexts.end(),
                                  [](const std::shared_ptr<FlyText>& text) { return text->IsFinished(); }),
                   flyTexts.end());
    if (strip) {
        // The page moves the head and the ribbon follows. With the default speed of 200 and x0 of
        // 60, the limit is passed when the head goes beyond 2060, a little over 10 seconds after
        // the throw, unless the ribbon finishes sooner.
        headX += throwing.speed * dt;
        strip->SetHead(headX);
        if (strip->IsFinished() || headX - throwing.x0 > kLongestThrow)
            ThrowStrip();
    }
}

void ButtonsPage::Draw()
{
    // Drawn first so that the ribbon passes behind the buttons; the flying texts come last and lie
    // on top.
    if (strip) {
        // Set at each drawing because every throw brings a new ribbon object.
        strip->SetAlpha(1.0f);
        strip->Draw();
    }
    if (bubble)
        bubble->Draw();
    if (store)
        store->Draw();
    if (blink)
        blink->Draw();
    if (hand)
        hand->Draw(IPoint(0, 0), 1.0f);
    if (coinButton)
        coinButton->Draw();
    for (const auto& text : flyTexts)
        text->Draw();
}

void ButtonsPage::MouseMove(const IPoint& point)
{
    // Each button is told of the move, even when the pointer is over another one, so that the one
    // just left can notice it.
    if (bubble)
        bubble->MouseMove(point);
    if (store)
        store->MouseMove(point);
    if (blink)
        blink->MouseMove(point);
    if (hand)
        hand->MouseMove(point);
    if (coinButton)
        coinButton->MouseMove(point);
}

void ButtonsPage::MouseDown(const IPoint& point)
{
    // The first button that takes the press keeps it from the rest, so the order here decides
    // between buttons that overlap.
    if (bubble && bubble->MouseDown(point))
        return;
    if (store && store->MouseDown(point))
        return;
    if (blink && blink->MouseDown(point))
        return;
    if (hand && hand->MouseDown(point))
        return;
    if (coinButton)
        coinButton->MouseDown(point);
}

void ButtonsPage::MouseUp(const IPoint& point)
{
    // Unlike a press, a release goes to each button, so the one that was pressed hears of it
    // wherever the pointer is by then.
    if (bubble)
        bubble->MouseUp(point);
    if (store)
        store->MouseUp(point);
    if (blink)
        blink->MouseUp(point);
    if (hand)
        hand->MouseUp(point);
    if (coinButton)
        coinButton->MouseUp(point);
}

bool ButtonsPage::Owns(const Message& message) const
{
    // A message is matched by its sender's name, so the names in the page's element should differ.
    // A button that was not made is skipped by the null test in front of it.
    return (bubble && message.is(bubble->GetName())) || (store && message.is(store->GetName())) ||
           (blink && message.is(blink->GetName())) || (hand && message.is(hand->GetName())) ||
           (coinButton && message.is(coinButton->GetName()));
}

void ButtonsPage::AcceptMessage(const Message& message)
{
    // Messages from elsewhere, such as other widgets' posts, are neither logged nor acted on.
    if (!Owns(message))
        return;
    Core::LogWrite("Showcase: \"" + message.getPublisher() + "\" " + message.getData());
    // It is the release message that counts as the click, so the press is just logged. Without a
    // store button there is nothing to blink.
    if (blink && store && blink->IsUpMessage(message))
        store->AcceptMessage(Message("BlinkStore"));
    // Each click adds a text of its own, so several can be in the air at once; Update removes them
    // one by one as they finish.
    if (coinButton && coinButton->IsUpMessage(message))
        flyTexts.push_back(std::make_shared<FlyText>(coins.origin, coins.amount, coins.flight, coins.icon, 0.0f));
}
