/*
 * Runs the options popup as a live editor. Opening it copies the values in force into a set of
 * kept values; from then on check boxes act on messages and sliders are polled each frame, both
 * writing straight into the stored options. Cancelling is therefore an undo that writes the kept
 * values back and applies them again, so the copy has to be taken before a control can write.
 * Relax mode and hints live in two stores, local to the player and global, which are written
 * together.
 */
#include "popups/OptionsPopupWidget.h"


#include "MM/Manager.h"
#include "app/Application.h"
#include "app/Window.h"
#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "match3fx/LoseLifePopupWidget.h"
#include "popups/PopupLayerOnScreen.h"
#include "state/GameInfo.h"
#include "widgets/HandSlider.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kOptionsLayer[] = "OptionsPopupLayer";
constexpr char kMatch3FieldLayer[] = "RifGameFieldLayer";

// A player's option mirrored into the global value, which the game reads.
void SetPlayerOption(const std::string& name, bool value)
{
    gameInfo.setLocalBool(name, value);
    gameInfo.setGlobalBool(name, value);
}

}  // namespace

OptionsPopupWidget::OptionsPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element), aquarium(PopupAquarium::kOptionsLook)
{
}

OptionsPopupWidget::~OptionsPopupWidget() = default;

GUI::Widget* OptionsPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new OptionsPopupWidget(Xml::TiReadString(&element, "name"), element);
}

// Rounds instead of cutting off: 0.556 becomes 55.6 and then 56, where a plain cast would give 55.
int OptionsPopupWidget::ToPercent(float sliderValue)
{
    return static_cast<int>(std::lround(sliderValue * 100.0f));
}

void OptionsPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // The base class decides whether the popup opens. If it did not, the kept values, pictures and
    // sliders of the last opening stay as they are.
    if (!isActive)
        return;
    const int mode = gameInfo.GetGameMode();
    const PopupsFileElement popup(popupName, "OptionsPopupWidget");
    aquarium.Open(popup.Get(), popup.FileName(), mode);
    KeepOptions();
    images = ReadPopupImages(popup.Get(), mode, true);
    MakeSliders(popup.Get(), popup.FileName());
}

// Besides reading, this copies the player's relax and hints values into the global ones. A player
// without a hints value takes over the global one, or true if that is missing too; a missing relax
// value counts as false and overwrites the global.
void OptionsPopupWidget::KeepOptions()
{
    kept.fullScreen = gameInfo.getGlobalBool("OptionsFullScreen", false);
    kept.relax = gameInfo.getLocalBool("OptionsRelax", false);
    gameInfo.setGlobalBool("OptionsRelax", kept.relax);
    kept.showHints = gameInfo.getLocalBool("OptionsShowHints", gameInfo.getGlobalBool("OptionsShowHints", true));
    gameInfo.setGlobalBool("OptionsShowHints", kept.showHints);
    // The tips box switches the global value, so that is the one kept.
    kept.showTips = gameInfo.getGlobalBool("OptionsShowTips", false);
    kept.customCursor = gameInfo.getGlobalBool("OptionsCustomCursor", false);
    // Kept with the sliders' own default, so that "Cancle" never mutes.
    kept.sound = gameInfo.getGlobalInt("OptionsSound", 100);
    kept.music = gameInfo.getGlobalInt("OptionsMusic", 100);
}

void OptionsPopupWidget::MakeSliders(const rapidxml::xml_node<char>* popup, const std::string& fileName)
{
    // The file gives slider places relative to the popup. The popup's corner is added once, here,
    // so the sliders hold screen positions and do not follow a popup that moves later.
    const FPoint origin = popups.empty() ? FPoint() : popups.front()->GetPosition();
    auto make = [&](const char* element, int percent) -> std::shared_ptr<HandSlider> {
        const rapidxml::xml_node<char>* node = popup ? popup->first_node(element) : nullptr;
        if (!node) {
            Core::LogError(std::string("OptionsPopupWidget: the popup \"") + popupName + "\" of " + fileName +
                           " has no \"" + element + "\"; it has no such slider");
            // A null slider is a valid state: its option keeps the stored value, and each use of
            // the sliders below tests the pointer first.
            return nullptr;
        }
        // The stored 0 to 100 becomes the slider's 0 to 1: 55 gives 0.55, which ToPercent turns
        // back into 55.
        auto slider = std::make_shared<HandSlider>(node, float(percent) / 100.0f);
        const FPoint at = slider->GetPosition();
        slider->SetPosition(at.x + origin.x, at.y + origin.y);
        return slider;
    };
    soundSlider = make("soundSlider", gameInfo.getGlobalInt("OptionsSound", 100));
    musicSlider = make("musicSlider", gameInfo.getGlobalInt("OptionsMusic", 100));
}

void OptionsPopupWidget::AcceptMessage(const Message& message)
{
    // Asked ahead of the base class, which gets the same message and may close the popup; isActive
    // could then be false and the undo would be skipped.
    if (isActive && message.is(popupName + "Cancle", "up"))
        RestoreOptions();
    PopupGroupWidget::AcceptMessage(message);
    // A second request while the popup is open must not reach OpenPopup: KeepOptions would then
    // keep the changed values, and "Cancle" could no longer bring back the first ones.
    if (message.is(kOptionsLayer, "Init") && !isActive)
        OpenPopup(message);
    if (isActive && message.is(popupName + "Screensaver", "up")) {
        Message request("ScreensaverOptionsLayer", "Init");
        request.getVariables().setString("name", "SSOptionsPopup");
        // The tank widget is named as the caller, so the answer goes there and not to this popup.
        request.getVariables().setString("callingLayerName", "TankLayer");
        request.getVariables().setString("callingWidgetName", "TankWidget");
        Core::messageManager.putMessage(request);
    }
    if (isActive && message.is(popupName + "Credits", "up"))
        Core::messageManager.putMessage(Message("Credits", "press"));
    // The message's data is the name of the option's variable. Unlike the buttons above, this does
    // not ask whether the popup is open.
    if (message.is("SwitchCheckbox"))
        SwitchCheckbox(message.getData());
}

void OptionsPopupWidget::RestoreOptions()
{
    gameInfo.setGlobalBool("OptionsFullScreen", kept.fullScreen);
    // Relax and hints are written directly, because SwitchCheckbox would invert them instead of
    // restoring them.
    SetPlayerOption("OptionsRelax", kept.relax);
    TellFieldRelaxChanged();
    SetPlayerOption("OptionsShowHints", kept.showHints);
    gameInfo.setGlobalBool("OptionsShowTips", kept.showTips);
    gameInfo.setGlobalBool("OptionsCustomCursor", kept.customCursor);
    gameInfo.setGlobalInt("OptionsSound", kept.sound);
    gameInfo.setGlobalInt("OptionsMusic", kept.music);
    // For these two variables SwitchCheckbox only applies the stored value, so the globals have to
    // be written before these calls.
    SwitchCheckbox("OptionsFullScreen");
    SwitchCheckbox("OptionsCustomCursor");
    MM::manager.SetSoundVolume(float(kept.sound));
    MM::manager.SetMusicVolume(float(kept.music));
}

// Handles two kinds of option. Full screen and cursor are applied as the global value stands;
// hints and relax are inverted here from the player's local value, so a local true ends as false
// in both stores. Other names are ignored.
void OptionsPopupWidget::SwitchCheckbox(const std::string& variable)
{
    if (variable == "OptionsFullScreen") {
        SetFullScreen(gameInfo.getGlobalBool("OptionsFullScreen", false));
    } else if (variable == "OptionsCustomCursor") {
        SetCustomCursor(gameInfo.getGlobalBool("OptionsCustomCursor", false));
    } else if (variable == "OptionsShowHints") {
        SetPlayerOption("OptionsShowHints", !gameInfo.getLocalBool("OptionsShowHints", true));
        if (gameInfo.GetGameMode() == GameInfo::MODE_ISPY) {
            // The global was written just above, so the tutorial gets the new state: 1 if hints
            // are now on, 0 if off.
            Message tutorial("ISpyTutorial", "Visible", gameInfo.getGlobalBool("OptionsShowHints", true) ? 1 : 0);
            SendToLayerHandler("ISpyLayer", tutorial);
        }
    } else if (variable == "OptionsRelax") {
        SetPlayerOption("OptionsRelax", !gameInfo.getLocalBool("OptionsRelax", false));
        TellFieldRelaxChanged();
    }
}

void OptionsPopupWidget::TellFieldRelaxChanged()
{
    // The field is told only while its layer is on screen.
    if (!IsPopupLayerOnScreen(kMatch3FieldLayer))
        return;
    Message changed("OnShangeStateGame");
    gameInfo.SendToWidget(kMatch3FieldLayer, "RifGameFieldWidget", changed);
}

void OptionsPopupWidget::SetFullScreen(bool fullScreen)
{
    if (Core::application)
        Core::application->SetWindowMode(fullScreen ? Core::Window::FullScreen : Core::Window::Windowed);
}

void OptionsPopupWidget::SetCustomCursor(bool own)
{
    if (!Core::application)
        return;
    Core::application->useOwnCursor = own;
    Core::application->UpdateCursorMode();
}

void OptionsPopupWidget::SendToLayerHandler(const std::string& layer, const Message& message)
{
    if (!LoseLifePopupWidget::HandOver(layer, message))
        Core::LogError("OptionsPopupWidget: no layer \"" + layer + "\" is loaded for " + message.ToString());
}

void OptionsPopupWidget::UpdateTopPopup(float dt)
{
    aquarium.Update(dt);
    PopupGroupWidget::UpdateTopPopup(dt);
    // Asked after the base update, so that a popup closed during it no longer writes the volumes.
    if (isActive)
        FollowSliders(dt);
}

void OptionsPopupWidget::FollowSliders(float dt)
{
    // One row per slider, with the manager's getter and setter as member pointers, lets both
    // channels share the loop below.
    struct Channel {
        HandSlider* slider;
        const char* variable;
        float (MM::Manager::*current)();
        void (MM::Manager::*set)(float);
    };
    const Channel channels[] = {
        {soundSlider.get(), "OptionsSound", &MM::Manager::GetSoundVolume, &MM::Manager::SetSoundVolume},
        {musicSlider.get(), "OptionsMusic", &MM::Manager::GetMusicVolume, &MM::Manager::SetMusicVolume},
    };
    for (const Channel& channel : channels) {
        if (!channel.slider)
            continue;
        channel.slider->Update(dt);
        const int percent = ToPercent(channel.slider->GetProgress());
        gameInfo.setGlobalInt(channel.variable, percent);
        // The setter is called only on a difference. Whole numbers up to 100 are exact in a float,
        // so comparing with != is sound here.
        if ((MM::manager.*channel.current)() != float(percent))
            (MM::manager.*channel.set)(float(percent));
    }
}

void OptionsPopupWidget::DrawPopups()
{
    aquarium.Draw();
    PopupGroupWidget::DrawPopups();
    if (const Popup* top = TopPopup())
        DrawPopupImages(images, top->GetPosition());
    // Drawn last, over the popup and its pictures, and with no offset because MakeSliders already
    // added the popup's corner.
    for (HandSlider* slider : {soundSlider.get(), musicSlider.get()})
        if (slider)
            slider->Draw(FPoint());
}

bool OptionsPopupWidget::MouseDown(const IPoint& point)
{
    // The base class's answer is not passed on: the result is true only if a slider took the
    // press. The sound slider is asked first, so one press is never taken by both.
    PopupGroupWidget::MouseDown(point);
    if (!isActive)
        return false;
    if (soundSlider && soundSlider->MouseDown(point))
        return true;
    return musicSlider && musicSlider->MouseDown(point);
}

void OptionsPopupWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    if (!isActive)
        return;
    // Both sliders hear of the release wherever the pointer is, so a drag can end away from its
    // slider.
    for (HandSlider* slider : {soundSlider.get(), musicSlider.get()})
        if (slider)
            slider->MouseUp(point);
}

void OptionsPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    if (!isActive)
        return;
    for (HandSlider* slider : {soundSlider.get(), musicSlider.get()})
        if (slider)
            slider->MouseMove(point);
}

int OptionsPopupWidget::GetCursorState(const IPoint& point)
{
    int state = PopupGroupWidget::GetCursorState(point);
    // The largest state wins, so a slider can raise the base class's answer but not lower it.
    for (HandSlider* slider : {soundSlider.get(), musicSlider.get()})
        if (slider)
            state = std::max(state, slider->GetCursorState(point));
    return state;
}
