/*
 * Shows a time-limited offer button and keeps its state in the player's record, so that Load can
 * pick it up again. The local flag "ShowFreeCoinButton" says whether the button should be visible,
 * while the member shown also stays true during the disappearing animation. Showing, clicking,
 * loading and appearance messages all go through UpdateTimer, which compares the player's play
 * time with the stored start and sends "HideFreeCoinButton" to this same object when there is no
 * offer left. In between, Update counts secondsLeft down by dt.
 */
#include "tankscreen/FreeCoinButton.h"

#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/text/Font.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/UsualButton.h"

#include <sstream>

namespace {

constexpr float kFreeCoinTooltipDelay = 0.7f;
const char* const kFreeCoinFont = "Floraless12_green";

// The button whose countdown GetFreeCoinSecondsLeft reports; cleared when it goes.
const FreeCoinButton* newestFreeCoinButton = nullptr;

// Without an active player the play time counts as 0.
float FreeCoinPlayTime()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    return player ? player->totalPlayerTime : 0.0f;
}

bool IsAppearanceMessage(const Message& message)
{
    return message.is("Set_STATE_APPEARANCE") || message.is("Set_STATE_DISAPPEARANCE") ||
           message.is("Set_DISAPPEARED");
}

}  // namespace

int GetFreeCoinSecondsLeft()
{
    return newestFreeCoinButton ? int(newestFreeCoinButton->GetSecondsLeft()) : -1;
}

FreeCoinButton::FreeCoinButton(int id) : UsualButtonPanel("FreeCoinButton", id, false)
{
    newestFreeCoinButton = this;
}

FreeCoinButton::~FreeCoinButton()
{
    // A newer button may have been constructed before this one is destroyed; the check keeps its
    // registration.
    if (newestFreeCoinButton == this)
        newestFreeCoinButton = nullptr;
}

std::shared_ptr<Button> FreeCoinButton::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    return std::make_shared<UsualButton>(Xml::ReadStringOr(node, "name", ""), at, 3.0f, "FreeCoinButtonBase", false,
                                         -1);
}

void FreeCoinButton::Load(const rapidxml::xml_node<char>* element)
{
    UsualButtonPanel::Load(element);
    shown = gameInfo.getLocalBool("ShowFreeCoinButton", false);
    // The link stays empty when the button is not shown or "need_mtg" is off. In the second case
    // UpdateTimer is not called here, but the next appearance message calls it and the empty link
    // hides the button.
    link.clear();
    if (shown && gameInfo.getGlobalBool("need_mtg", true)) {
        link = gameInfo.getLocalString("CurrentFreeCoinLink", "");
        UpdateTimer();
    }
}

void FreeCoinButton::UpdateTimer()
{
    if (link.empty()) {
        AcceptMessage(Message("HideFreeCoinButton"));
        return;
    }
    const float start = gameInfo.getLocalFloat(link, -1.0f);
    // A negative start means that nobody has clicked yet, so the offer stays open without a
    // countdown.
    if (start < 0.0f)
        return;
    // With a start of 5000 s and a play time of 5300 s, 1200 - 300 = 900 s are left; from just
    // after 6200 s on the result is negative and the offer ends.
    secondsLeft = kOfferSeconds - (FreeCoinPlayTime() - start);
    if (secondsLeft >= 0.0f)
        return;
    // The start time remains stored under the link's name, so offering the same link again finds
    // the old countdown already run out.
    link.clear();
    gameInfo.setLocalString("CurrentFreeCoinLink", "");
    secondsLeft = -1.0f;
    AcceptMessage(Message("HideFreeCoinButton"));
}

// The countdown starts with the first click and is never restarted.
void FreeCoinButton::OnClick()
{
    // The start is written only while it is still negative; later clicks leave it alone.
    if (!link.empty() && gameInfo.getLocalFloat(link, -1.0f) < 0.0f)
        gameInfo.setLocalFloat(link, FreeCoinPlayTime());
    // Must follow the write, so the first click starts the countdown at once. It may also clear
    // the link, and then the popup is not opened.
    UpdateTimer();
    if (link.empty())
        return;
    SendToTankScreen("ActivateCursorMode");
    SendToTankScreen("WidgetOnScreen");
    Message open("OtherGamesPopupWidget", "Init");
    open.getVariables().setString("name", "OtherGamesPopup");
    open.getVariables().setString("callingLayerName", "TankLayer");
    open.getVariables().setString("callingWidgetName", "TankWidget");
    open.getVariables().setString("link", link);
    CallLuaFunctionWithMessage("TankWidgetFunc", open);
}

void FreeCoinButton::AcceptMessage(const Message& message)
{
    // While hidden, the panel gets no messages from here; "ShowFreeCoinButton" below is handled
    // regardless and brings it back.
    if (shown) {
        Panel::AcceptMessage(message);
        if (IsAppearanceMessage(message)) {
            shown = gameInfo.getLocalBool("ShowFreeCoinButton", false);
            UpdateTimer();
        }
    }
    if (GetButton() && GetButton()->IsUpMessage(message))
        OnClick();
    if (message.is("ShowFreeCoinButton")) {
        shown = true;
        gameInfo.setLocalBool("ShowFreeCoinButton", true);
        Panel::AcceptMessage(Message("Set_STATE_APPEARANCE"));
        // Tells the button that the mouse is elsewhere, so it does not reappear with an old hover.
        if (GetButton())
            GetButton()->MouseMove(IPoint(-1, -1));
        link = gameInfo.getLocalString("CurrentFreeCoinLink", "");
        UpdateTimer();
    } else if (message.is("HideFreeCoinButton")) {
        // Goes straight to Panel. Through this class's own AcceptMessage, the disappearance
        // message would call UpdateTimer, which with an empty link would send "HideFreeCoinButton"
        // again without end.
        Panel::AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        gameInfo.setLocalBool("ShowFreeCoinButton", false);
    }
}

void FreeCoinButton::Update(float dt)
{
    if (!shown)
        return;
    // The stored flag is taken over once the panel has finished disappearing, so the button is
    // still updated and drawn until then.
    if (Panel::IsDisappeared())
        shown = gameInfo.getLocalBool("ShowFreeCoinButton", false);
    ShowTooltipOverButton(GetButton(), "FreeCoin", "FreeCoinButtonTooltip", kFreeCoinTooltipDelay);
    UsualButtonPanel::Update(dt);
    if (secondsLeft > 0.0f) {
        secondsLeft -= dt;
        // The play time has the last word: UpdateTimer recomputes the rest, and if some time is
        // still left the countdown goes on from that value.
        if (secondsLeft < 0.0f)
            UpdateTimer();
    }
}

bool FreeCoinButton::IsDisappeared()
{
    return !shown || Panel::IsDisappeared();
}

bool FreeCoinButton::MouseDown(const IPoint& point)
{
    return shown && UsualButtonPanel::MouseDown(point);
}

void FreeCoinButton::MouseMove(const IPoint& point)
{
    if (shown)
        UsualButtonPanel::MouseMove(point);
}

void FreeCoinButton::MouseUp(const IPoint& point)
{
    if (shown)
        UsualButtonPanel::MouseUp(point);
}

bool FreeCoinButton::HitTest(const IPoint& point)
{
    return shown && UsualButtonPanel::HitTest(point);
}

void FreeCoinButton::DrawContent(const IPoint& offset, float factor)
{
    if (!shown)
        return;
    UsualButtonPanel::DrawContent(offset, factor);
    // In developer mode the remaining seconds are printed over the button, provided that the font
    // is loaded.
    if (!gameInfo.getGlobalBool("devMode", false) || !Render::IsFontLoaded(kFreeCoinFont) || !GetButton())
        return;
    std::ostringstream seconds;
    seconds << secondsLeft;
    const FPoint at = GetButton()->GetPosition() + FPoint(20.0f, 20.0f);
    Render::BindFont(kFreeCoinFont);
    Render::PrintStringAt(at, seconds.str(), 1.0f, Render::AlignLeft, false);
}
