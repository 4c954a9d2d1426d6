/*
 * Runs a live tank as a picture that the first real input ends. Messages choose the tank:
 * "StartGame" or the layer's "Init" fills it from a player's record and calls ShowTank, which
 * restarts the zoom and arms canClose. From then on Update moves the zoom, the tank and the
 * sounds, and Draw puts the tank and the logos under the zoom's matrix. The mouse handlers and the
 * key message lead to Close, which disarms itself until a tank is shown again.
 */
#include "tank/ScreensaverTankWidget.h"

#include "app/Application.h"
#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"

#include <algorithm>

namespace {

constexpr float kScreensaverZoomSpeed = 1.3f;  // the zoom takes 1 / 1.3 s
const FPoint kScreensaverZoomStart(615.0f, 502.0f);
const FPoint kScreensaverScreenCentre(512.0f, 384.0f);

}  // namespace

ScreensaverTankWidget::ScreensaverTankWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    // Each key pairs a zoom time with a scale. The scale is 1 at the last key, so the picture does
    // not jump when the zoom ends and Draw stops using the matrix.
    zoomCurve.AddKey(0.0f, 0.4f);
    zoomCurve.AddKey(0.7f, 1.0f);
    zoomCurve.AddKey(1.0f, 1.0f);
    zoomCurve.CalculateTangents(false);
    ambience.Load("TankAmbience.txt");
    ambience.UploadSounds();
    ambience.Start();
    for (const Xml::TiXmlElement* logo = element.FirstChildElement("Logo"); logo;
         logo = logo->NextSiblingElement("Logo")) {
        const std::string texture = Xml::TiReadString(logo, "texture");
        // An undeclared texture costs only its own logo; the loop goes on with the next one.
        if (!Core::resourceManager.HasTexture(texture)) {
            Core::LogError("ScreensaverTankWidget: logo texture \"" + texture + "\" is not declared; skipped");
            continue;
        }
        logos.push_back({Core::resourceManager.GetTexture(texture),
                         IPoint(Xml::TiReadIntOr(logo, "x", 0), Xml::TiReadIntOr(logo, "y", 0))});
    }
}

ScreensaverTankWidget::~ScreensaverTankWidget()
{
    logos.clear();
    // The groups are given back here because the detached tank releases none itself.
    ReleaseGroups();
    ambience.Stop();
    ambience.ReleaseSounds();
}

GUI::Widget* ScreensaverTankWidget::Create(const Xml::TiXmlElement& element)
{
    return new ScreensaverTankWidget(Xml::TiReadString(&element, "name"), element);
}

bool ScreensaverTankWidget::MouseDown(const IPoint&)
{
    Close();
    return false;
}

void ScreensaverTankWidget::MouseUp(const IPoint&)
{
    Close();
}

bool ScreensaverTankWidget::MouseWheel(int)
{
    Close();
    return false;
}

// The first move only records where the pointer rests, and so does each
// move during the zoom; after it, the distance from that place alone counts,
// not the speed, which would depend on how many moves a frame carries.
void ScreensaverTankWidget::MouseMove(const IPoint& p)
{
    // ShowTank clears the flag, so a newly shown tank never measures from the place where the
    // pointer rested over the former one.
    if (!hasRestingMousePos || zooming) {
        hasRestingMousePos = true;
        restingMousePos = p;
        return;
    }
    const IPoint d = restingMousePos - p;
    // Squares are compared, so no root is needed: a distance of (4, 4) gives 32, which is not
    // above 36, and the tank stays; (5, 4) gives 41 and closes it.
    if (d.x * d.x + d.y * d.y > kNudgeDistance * kNudgeDistance)
        Close();
}

void ScreensaverTankWidget::Update(float dt)
{
    if (zooming) {
        // zoomTime is a fraction of the zoom, not seconds: a frame of 0.1 s adds 0.13. It is held
        // at 1 so that the curve is not read past its last key.
        zoomTime += kScreensaverZoomSpeed * dt;
        if (zoomTime >= 1.0f) {
            zoomTime = 1.0f;
            zooming = false;
        }
    }
    if (tankShown)
        tank.Update(dt);
    // The sounds advance even before a tank is shown, since the constructor has already started
    // them.
    ambience.Update(dt);
}

// The tank grows from 0.4 to full size about a point that moves from
// (615, 502) to the screen's centre.
void ScreensaverTankWidget::Draw()
{
    Render::RenderDeviceInterface* device = Render::device;
    // The answer is kept in a variable so that the pop at the end matches the push exactly.
    const bool zoomed = zooming && device;
    if (zoomed) {
        // Halfway through, the point is (563.5, 443). Moving to it, scaling and moving back keeps
        // that point still on the screen while everything else grows away from it.
        const FPoint t = kScreensaverZoomStart + (kScreensaverScreenCentre - kScreensaverZoomStart) * zoomTime;
        device->PushMatrix();
        device->Translate(math::Vector3(t.x, t.y, 0.0f));
        device->ScaleUniform(zoomCurve.GetValue(zoomTime));
        device->Translate(math::Vector3(-t.x, -t.y, 0.0f));
    }
    if (tankShown)
        tank.Draw();
    // The logos are drawn before the pop, so they grow together with the tank.
    if (device)
        for (const Logo& logo : logos)
            logo.texture->Draw(logo.position);
    if (zoomed)
        device->PopMatrix();
}

void ScreensaverTankWidget::AcceptMessage(const Message& message)
{
    // The messages handled here do not reach the tank, a key press included; the others are passed
    // on only once a tank is shown.
    if (message.is("StartGame"))
        StartScreensaverTank();
    else if (message.is("ScreensaverLayer", "Init"))
        OpenPreview(message.getIntegerParam());
    else if (message.is("ScreensaverLayer", "Release"))
        ReleaseGroups();
    else if (message.is("KeyPress"))
        Close();
    else if (tankShown)
        tank.AcceptMessage(message);
}

// The configured player's tank n (from 1), else the active player's
// current tank.
void ScreensaverTankWidget::StartScreensaverTank()
{
    const std::string& playerName = gameInfo.GetScreensaverPlayer();
    const int number = gameInfo.GetScreensaverTankId();
    bool shown = false;
    if (!playerName.empty() && number >= 1 && gameInfo.isPlayerExist(playerName)) {
        // The switch comes before the number is checked, so a number that is too high falls back
        // to the current tank of the configured player, not of the one active before.
        gameInfo.setActivePlayer(playerName);
        std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
        if (player && number <= int(player->tanks.size())) {
            // The number counts from 1, so 3 reads tanks[2]. The local copy stays valid whatever
            // the build does to the player's list.
            const TankInfo record = player->tanks[std::size_t(number - 1)];
            tank.InitFromTankInfo(record, true, false);
            UploadGroups(record.background, false);
            shown = true;
        } else {
            Core::LogError("ScreensaverTankWidget: player \"" + playerName + "\" has no tank " +
                           std::to_string(number) + "; the current tank is shown");
        }
    }
    // Reached when no player is named, the number is below 1, the player does not exist or the
    // number is past the last tank.
    if (!shown)
        tank.LoadTank(true);
    tank.RefreshScriptView();
    tank.ShareFoodAmongFish(10);
    ShowTank();
}

// The options' preview: the active player's tank of that index (from 0).
void ScreensaverTankWidget::OpenPreview(int tankIndex)
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player || player->tanks.empty()) {
        Core::LogError("ScreensaverTankWidget: no active player's tank to preview");
        return;
    }
    // A negative index becomes 0, which exists because an empty list has returned above. With
    // three tanks, index 5 is logged and replaced by the current tank's index.
    int index = std::max(0, tankIndex);
    if (index >= int(player->tanks.size())) {
        Core::LogError("ScreensaverTankWidget: the player has no tank " + std::to_string(index) +
                       "; the current tank is shown");
        index = player->GetCurrentTankId();
    }
    // The tank on the tank screen writes its live state into its record.
    if (index == player->GetCurrentTankId())
        SendToTankScreen("SaveTankInfo");
    // The copy has to follow the save request: one made earlier could not hold what the save
    // writes.
    const TankInfo record = player->tanks[std::size_t(index)];
    tank.InitFromTankInfo(record, true, false);
    ShowTank();
    UploadGroups(record.background, true);
}

// A detached tank uploads no group: the widget holds the background's (a
// counted hold, so the tank screen's tank keeps its own) and, for the
// preview, uploads its own pictures.
void ScreensaverTankWidget::UploadGroups(const std::string& background, bool preview)
{
    // Letting go first keeps a second preview from adding another upload of "Screensaver" to the
    // one already held.
    ReleaseGroups();
    backgroundName = background;
    backgroundGroup.Take(background);
    screensaverGroupUploaded = preview;
    if (preview)
        Core::resourceManager.UploadGroup("Screensaver");
}

void ScreensaverTankWidget::ReleaseGroups()
{
    backgroundGroup.Take("");
    if (screensaverGroupUploaded)
        Core::resourceManager.ReleaseGroup("Screensaver");
    // Clearing the flag lets this run twice, as with a "Release" message followed by the
    // destructor, without giving the group back a second time.
    screensaverGroupUploaded = false;
}

void ScreensaverTankWidget::ShowTank()
{
    // Called while a tank is already on, this starts the zoom again and lets Close work once more.
    zoomTime = 0.0f;
    tankShown = true;
    zooming = true;
    canClose = true;
    hasRestingMousePos = false;
}

void ScreensaverTankWidget::Close()
{
    if (!canClose)
        return;
    // Disarmed before acting, so a press and the release that follows it end the tank once. The
    // flag also starts false, so input before the first tank does nothing.
    canClose = false;
    if (gameInfo.IsScreensaver()) {
        if (Core::application)
            Core::application->CloseMainWindow();
    } else {
        Core::messageManager.putMessage(Message("ScreensaverLayer", "Close"));
    }
}
