/*
 * Shows the board that introduces a level, waits for a click and then asks the screen to remove
 * it. The constructor reads the layout once; after that Update runs the clocks appearTime,
 * closeTime and blinkTime, and the opacity, board scale and click-line alpha are computed from
 * them at drawing time. A click only sets closing, which switches Update from the first clock to
 * the second, and the removal message is sent a single time when the second has run out. Parts
 * absent from the settings stay null and are skipped.
 */
#include "hiddenobject/ISpyStartPopup.h"

#include "core/Log.h"
#include "core/math/Color.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "widgets/GameUtilities.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAppearDuration = 0.7f;
constexpr float kBlinkThreshold = 0.7f;  // of the appearance, after which the click line blinks
constexpr float kCloseSpeed = 1.5f;      // closing time per second
constexpr std::uint8_t kShadeAlpha = 128;

// Kept as floats, so a width of 101 gives 50.5; without a texture both halves are 0.
FPoint HalfSize(const Render::Texture* texture)
{
    if (!texture)
        return FPoint();
    const IRect size = texture->GetImageRect();
    return FPoint(float(size.width) / 2.0f, float(size.height) / 2.0f);
}

FPoint ReadPoint(const rapidxml::xml_node<char>* element)
{
    return FPoint(Xml::ReadFloat(element, "x"), Xml::ReadFloat(element, "y"));
}
}  // namespace

ISpyStartPopup::ISpyStartPopup(const rapidxml::xml_node<char>* settingsRoot, int kind, int stage) : kind(kind)
{
    const Element* popup = settingsRoot ? settingsRoot->first_node("StartPopup") : nullptr;
    if (!popup)
        Core::LogError("ISpySettings.xml: no \"StartPopup\"; the start popup shows only its shade");
    // With no "StartPopup" both readers get null and Child returns null without logging, so the
    // error above is the one message.
    ReadBoard(popup);
    ReadTexts(popup, stage);
}

ISpyStartPopup::~ISpyStartPopup() = default;

// The word completes the element names "icon_" and "footer_", which must match the settings; a
// kind not listed here looks for the bare prefix.
std::string ISpyStartPopup::KindWord(int kind)
{
    switch (kind) {
    case ISpyLevelKind::GoldRush: return "goldrush";
    case ISpyLevelKind::Diver: return "diver";
    case ISpyLevelKind::Silhouette: return "silhouette";
    case ISpyLevelKind::Dark: return "dark";
    default: return "";
    }
}

const ISpyStartPopup::Element* ISpyStartPopup::Child(const Element* popup, const std::string& name) const
{
    if (!popup)
        return nullptr;
    const Element* element = popup->first_node(name.c_str());
    if (!element)
        Core::LogError("ISpySettings.xml: the start popup of kind " + std::to_string(kind) + " has no \"" + name +
                       "\"; that part is not drawn");
    return element;
}

void ISpyStartPopup::ReadBoard(const Element* popup)
{
    if (const Element* background = Child(popup, "background")) {
        boardTexture = Core::resourceManager.GetTexture(Xml::ReadString(background, "textureId"));
        boardPosition = ReadPoint(background);
    }
    if (const Element* icon = Child(popup, "icon_" + KindWord(kind)))
        iconTexture = Core::resourceManager.GetTexture(Xml::ReadString(icon, "textureId"));
    // Measured after both lookups, since a texture not yet set would count as size 0.
    boardHalfSize = HalfSize(boardTexture);
    iconHalfSize = HalfSize(iconTexture);
    ReadCurve(Child(popup, "appearanceSize"), appearanceSize);
    ReadCurve(Child(popup, "disappearanceSize"), disappearanceSize);
}

void ISpyStartPopup::ReadTexts(const Element* popup, int stage)
{
    if (const Element* element = Child(popup, "header")) {
        const std::string textId = Xml::ReadString(element, "textId");
        // The stage number is added to the text once, here; a popup for another stage has to be
        // built anew.
        header = std::make_shared<TextPrinter>(textId, PlainTextOf(textId) + " " + std::to_string(stage),
                                               ReadPoint(element));
    }
    if (const Element* element = Child(popup, "footer_" + KindWord(kind))) {
        footer = Core::resourceManager.GetText(Xml::ReadString(element, "textId"));
        footerPosition = ReadPoint(element);
    }
    if (const Element* element = Child(popup, "clickToContinue")) {
        const std::string textId = Xml::ReadString(element, "textId");
        clickToContinue = std::make_shared<TextPrinter>(textId, PlainTextOf(textId), ReadPoint(element));
    }
}

// Every child is a key: its "value" at its "time".
void ISpyStartPopup::ReadCurve(const Element* element, KeyFrameSpline<float>& curve)
{
    if (!element)
        return;
    for (const Element* key = element->first_node(); key; key = key->next_sibling())
        curve.addKey(Xml::ReadFloat(key, "time"), Xml::ReadFloat(key, "value"));
    // Computed once all keys are in, as a key's gradient depends on its neighbours.
    curve.CalculateGradient(false);
}

// A curve without keys leaves the board at its full size.
float ISpyStartPopup::ReadCurveAt(const KeyFrameSpline<float>& curve, float time)
{
    return curve.getKeys().empty() ? 1.0f : curve.getGlobalFrame(time);
}

void ISpyStartPopup::Update(float dt)
{
    // Closing freezes appearTime where it stands, so a click during the appearance fades out from
    // the opacity reached so far.
    if (closing) {
        closeTime += kCloseSpeed * dt;
    } else {
        appearTime = std::clamp(appearTime + dt, 0.0f, 1.0f);
        // appearTime runs on to 1, so the progress passes 1 and ends near 1.43.
        appearProgress = appearTime / kAppearDuration;
    }
    // The progress passes 0.7 after about 0.49 seconds (0.7 x 0.7), and the click line stays
    // invisible until then. A click before that moment keeps it hidden, because the progress no
    // longer grows.
    if (appearProgress > kBlinkThreshold)
        blinkTime += dt;
    // At 1.5 per second closeTime passes 1 after about 0.67 seconds. The flag keeps later updates
    // from sending the message again.
    if (!removalSent && closeTime > 1.0f) {
        removalSent = true;
        SendToISpyWidget(Message("RemoveStartPopup"));
    }
}

bool ISpyStartPopup::MouseDown(const IPoint&)
{
    // The first click counts wherever it lands; later ones are refused, so closing cannot start
    // over.
    if (closing)
        return false;
    closing = true;
    return true;
}

float ISpyStartPopup::GetOpacity() const
{
    // A popup closed at appearTime 0.5 is fully transparent once closeTime reaches 0.5, after a
    // third of a second, though its removal still waits for closeTime to pass 1.
    return std::clamp(appearTime - closeTime, 0.0f, 1.0f);
}

float ISpyStartPopup::GetBoardScale() const
{
    // The curves are multiplied, so a click during the appearance shrinks the board from its
    // current size without a jump as long as the closing curve starts at 1.
    return ReadCurveAt(appearanceSize, std::clamp(appearTime, 0.0f, 1.0f)) *
           ReadCurveAt(disappearanceSize, std::clamp(closeTime, 0.0f, 1.0f));
}

// Fades in within a third of a second, then dims to half and back 0.75
// times a second.
float ISpyStartPopup::GetClickTextAlpha() const
{
    const float beat = std::sin(1.5f * math::kPi * blinkTime);
    const float fadeIn = std::clamp(math::kPi * blinkTime, 0.0f, 1.0f);
    // Only the negative half of the wave dims the text: at blinkTime 1 the sine is -1 and the
    // alpha 0.5, while at one third it is 1 and the alpha stays full.
    return std::clamp(fadeIn * (1.0f + std::clamp(0.5f * beat, -1.0f, 0.0f)), 0.0f, 1.0f);
}

const std::string& ISpyStartPopup::GetHeaderText() const
{
    static const std::string none;
    return header ? header->text : none;
}

void ISpyStartPopup::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(GetOpacity());
    // The shade is a plain rectangle, so texturing is off for it and must be on again before the
    // pictures are drawn.
    device.SetTexturing(false);
    Render::PushColor(Color::FromRGBA(0, 0, 0, kShadeAlpha));
    Render::DrawRect(IRect(0, 0, kISpyScreenWidth, kISpyScreenHeight));
    Render::PopColor();
    device.SetTexturing(true);
    DrawBoard();
    DrawClickText();
    Render::PopAlpha();
}

void ISpyStartPopup::DrawBoard()
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Moving the origin to the board's middle before scaling makes the board grow and shrink about
    // that point instead of its corner.
    const FPoint centre = boardPosition + boardHalfSize;
    const float scale = GetBoardScale();
    device.PushMatrix();
    device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
    device.Scale(scale, scale, 1.0f);
    if (boardTexture)
        boardTexture->Draw(IPoint(int(-boardHalfSize.x), int(-boardHalfSize.y)));
    if (iconTexture)
        iconTexture->Draw(IPoint(int(-iconHalfSize.x), int(-iconHalfSize.y)));
    // Drawn inside the same matrix, so the header and footer positions count from the board's
    // middle and scale with it.
    if (header)
        header->Draw();
    if (footer)
        footer->Draw(footerPosition.x, footerPosition.y);
    device.PopMatrix();
}

void ISpyStartPopup::DrawClickText()
{
    if (!clickToContinue)
        return;
    Render::PushAlpha(GetClickTextAlpha());
    // Drawn after the board's matrix is popped, so the line has a screen position and keeps its
    // size.
    clickToContinue->Draw();
    Render::PopAlpha();
    // The additive glow brightens the other half of the beat.
    Render::device->SetBlendMode(Render::kBlendAdd);
    // Peaks at 0.3 when blinkTime is one third; the negative half of the wave is cut to 0.
    Render::PushAlpha(std::clamp(0.3f * std::sin(1.5f * math::kPi * blinkTime), 0.0f, 1.0f));
    clickToContinue->Draw();
    Render::PopAlpha();
    // Put back so that whatever is drawn next is not added to the picture as light.
    Render::device->SetBlendMode(Render::kBlendAlpha);
}
