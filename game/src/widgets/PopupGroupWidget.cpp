/*
 * Runs one popup request from start to answer. An "Init" message makes OpenPopup build and fill
 * the popup, after which mouse input and most messages go to the top of the popups stack. The
 * message of an "Ok" or "Cancle" button, or "Escape", becomes a "Close" answer, which Deliver
 * hands to the calling widget and then posts. Two flags keep separate things: isActive says
 * whether messages still reach the popup, isOpening says which way Update moves appearance. The
 * stack is kept after the answer, so Draw still has something to show while it shrinks.
 */
#include "widgets/PopupGroupWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"
#include "widgets/Popup.h"

#include <algorithm>

namespace {

constexpr char kLayerName[] = "PopupGroupLayer";
constexpr char kFadingPopup[] = "TankIsVerySmall";
constexpr char kNewPlayerPopup[] = "NewPlayerNamePopup";

// A request variable that must be a string; logged and empty otherwise.
std::string RequestString(const Message& message, const std::string& variable)
{
    std::string value;
    if (!TryGetString(message.getVariables(), variable, value))
        Core::LogError("Popup request " + message.ToString() + " has no string \"" + variable + "\"");
    return value;
}

}  // namespace

PopupGroupWidget::PopupGroupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : GUI::Widget(name_, element), increasingScale(Xml::TiReadFloatOr(&element, "increasingScale", 2.0f))
{
    SetCurveKeys({0.7f, 0.9f, 1.01f, 1.0f});
}

PopupGroupWidget::~PopupGroupWidget() = default;

GUI::Widget* PopupGroupWidget::Create(const Xml::TiXmlElement& element)
{
    return new PopupGroupWidget(Xml::TiReadString(&element, "name"), element);
}

// Old keys are cleared first, so a second call replaces the curve instead of lengthening it.
// Gradients depend on the whole set of keys and are therefore computed last.
void PopupGroupWidget::SetCurveKeys(std::initializer_list<float> keys)
{
    scaleCurve.Clear();
    for (float key : keys)
        scaleCurve.addKey(key);
    scaleCurve.CalculateGradient(false);
}

bool PopupGroupWidget::MouseDown(const IPoint& point)
{
    if (Popup* top = TopPopup())
        top->MouseDown(point);
    return false;
}

bool PopupGroupWidget::MouseDoubleClick(const IPoint&)
{
    Core::inputSystem.OnLeftButtonDown();
    Core::inputSystem.OnLeftButtonUp();
    return false;
}

void PopupGroupWidget::MouseUp(const IPoint& point)
{
    Popup* top = TopPopup();
    if (!top)
        return;
    top->MouseUp(point);
    // The state is read after the popup has handled the release. State 0 leaves the cursor
    // untouched here.
    const int state = GetCursorState(point);
    if (Core::cursor && state == 1)
        Core::cursor->SetActive();
    else if (Core::cursor && state == 2)
        Core::cursor->SetPressed();
}

void PopupGroupWidget::MouseMove(const IPoint& point)
{
    Popup* top = TopPopup();
    if (!top)
        return;
    top->MouseMove(point);
    const int state = GetCursorState(point);
    if (Core::cursor && state == 1)
        Core::cursor->SetActive();
    else if (Core::cursor && state == 2)
        Core::cursor->SetPressed();
}

bool PopupGroupWidget::MouseWheel(int)
{
    return false;
}

void PopupGroupWidget::Update(float dt)
{
    // Appearance moves linearly and is clamped to 0..1. With a speed of 2 and a dt of 0.1 the step
    // is 0.2, so a full opening takes half a second; the curve turns this into the visible scale.
    const float step = increasingScale * dt;
    if (isOpening)
        appearance = std::min(appearance + step, 1.0f);
    else
        appearance = std::max(appearance - step, 0.0f);
    UpdateTopPopup(dt);
}

void PopupGroupWidget::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Moving to the centre, scaling and moving back keeps the centre fixed on screen. At scale 0.7
    // about x = 512, a point at x = 412 is drawn at 512 - 100 * 0.7 = 442.
    device.Translate(scaleCenter);
    device.ScaleUniform(GetCurrentScale());
    device.Translate(math::Vector3(-scaleCenter.x, -scaleCenter.y, -scaleCenter.z));
    if (popupName == kFadingPopup) {
        Render::PushAlpha(appearance);
        DrawPopups();
        Render::PopAlpha();
    } else {
        DrawPopups();
    }
    device.PopMatrix();
}

void PopupGroupWidget::OpenPopup(const Message& message)
{
    MM::manager.PlaySample("PanelMoveIn", false);
    popups.clear();
    popupName = RequestString(message, "name");
    if (!gameInfo.getGlobalBool("match3_only", false))
        CallLuaFunctionWithString("FishPanelOnScreen", popupName);
    callingLayerName = RequestString(message, "callingLayerName");
    callingWidgetName = RequestString(message, "callingWidgetName");
    IPoint centre;
    // With a given centre the curve starts at 0.1 instead of 0.7, so the popup seems to grow out
    // of that point. Both curves pass 1.01 before settling at 1.
    if (TryGetPoint(message.getVariables(), "scaleCenter", centre)) {
        scaleCenter = math::Vector3(static_cast<float>(centre.x), static_cast<float>(centre.y), 0.0f);
        SetCurveKeys({0.1f, 0.4f, 0.7f, 0.9f, 1.01f, 1.0f});
    }
    auto popup = std::make_shared<Popup>(popupName, false);
    popups.push_back(popup);
    // The popup loads on an "Init" under its own name, so the request is repackaged with all its
    // variables. This must happen before IsFilled is asked.
    Message init(popupName, "Init");
    init.getVariables() = message.getVariables();
    popup->AcceptMessage(init);
    isActive = true;
    if (!popup->IsFilled()) {
        // Nothing to show: the caller gets a refusal at once instead of
        // waiting; the request's variables stay with the request.
        Core::LogError("Popup \"" + popupName + "\" cannot be shown; it is answered \"Cancle\"");
        // The stack holds exactly one popup here, so Answer delivers at once and Deliver clears
        // isActive again. The empty message leaves "result" as the only variable.
        Answer(Message(), "Cancle");
        return;
    }
    isOpening = true;
    if (popupName == kFadingPopup)
        increasingScale = 3.0f;
}

void PopupGroupWidget::AcceptMessage(const Message& message)
{
    if (message.is(kLayerName, "Init")) {
        // A request that arrives while a popup is active is dropped, so the waiting caller keeps
        // its popup and its answer.
        if (!isActive)
            OpenPopup(message);  // opening unless the popup was refused at once
        return;
    }
    // Handled before the isActive test and sent to each popup of that name, wherever it is in the
    // stack.
    if (message.is("EnableScreensaverSetState")) {
        for (const auto& popup : popups)
            if (popup->GetName() == "EnableScreensaver")
                popup->AcceptMessage(Message("SetState", message.getData()));
        return;
    }
    Popup* top = TopPopup();
    if (!isActive || !top)
        return;
    top->AcceptMessage(message);
    // Button messages are named popup name + button name: a popup "Shop" is confirmed by
    // ("ShopOk", "up").
    const std::string topName = top->GetName();
    if (message.is(kLayerName, "SetInactive")) {
        isActive = false;
    } else if (message.is(std::string(kNewPlayerPopup) + "Ok", "up")) {
        Message answer = MakeAnswer(message, "Ok");
        std::string newName;
        TryGetString(answer.getVariables(), "NewName", newName);
        // An empty name gives no answer: the popup stays open and active until a name is entered
        // or it is cancelled.
        if (newName.empty())
            return;
        MM::manager.PlaySample("PanelMoveOut", false);
        Deliver(answer);
    } else if (message.is(topName + "Ok", "up")) {
        Answer(message, "Ok");
    } else if (message.is(topName + "Cancle", "up") || message.is("Escape")) {
        Answer(message, "Cancle");
    } else if (message.is("ClosePopup")) {
        // Removes the top popup without any answer; the one below it, if there is one, takes input
        // next.
        popups.pop_back();
    }
}

Message PopupGroupWidget::MakeAnswer(const Message& closing, const std::string& result) const
{
    // "result" is written last, after the closing message's variables and the text boxes. Text
    // boxes are collected for "Ok" only.
    Message answer("Close", popupName);
    answer.getVariables() = closing.getVariables();
    if (result == "Ok")
        if (Popup* top = TopPopup())
            top->CollectEditTexts(answer);
    answer.getVariables().setString("result", result);
    return answer;
}

void PopupGroupWidget::Answer(const Message& closing, const std::string& result)
{
    MM::manager.PlaySample("PanelMoveOut", false);
    // With stacked popups only the top one closes and the caller hears nothing yet. The group
    // drops it when its "ClosePopup" arrives.
    if (popups.size() != 1) {
        TopPopup()->StartClosing();
        return;
    }
    Deliver(MakeAnswer(closing, result));
}

void PopupGroupWidget::Deliver(const Message& answer)
{
    // Cleared before the caller is told. The caller is called directly, while the posted copy goes
    // through the message queue.
    isActive = false;
    SendToCallingWidget(answer);
    Core::messageManager.putMessage(answer);
    isOpening = false;
}

void PopupGroupWidget::SendToCallingWidget(const Message& message)
{
    // The caller is kept by name and looked up only now, so a layer unloaded since the request is
    // noticed instead of being reached through a stale pointer.
    Layer* layer = Core::guiManager.isLayerLoaded(callingLayerName) ? Core::guiManager.getLayer(callingLayerName)
                                                                     : nullptr;
    GUI::Widget* widget = layer ? layer->getWidget(callingWidgetName) : nullptr;
    if (!widget) {
        Core::LogError("Popup \"" + popupName + "\": no widget \"" + callingWidgetName + "\" on the layer \"" +
                       callingLayerName + "\" takes the answer " + message.ToString());
        return;
    }
    widget->AcceptMessage(message);
}

int PopupGroupWidget::GetCursorState(const IPoint& point)
{
    Popup* top = TopPopup();
    return top ? top->GetCursorState(point) : 0;
}

void PopupGroupWidget::DrawPopups()
{
    for (const auto& popup : popups)
        popup->Draw(false);
}

void PopupGroupWidget::UpdateTopPopup(float dt)
{
    if (Popup* top = TopPopup())
        top->Update(dt);
}
