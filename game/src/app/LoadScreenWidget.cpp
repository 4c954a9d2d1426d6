/*
 * Runs the loading screen as a small state machine driven from three sides. Messages feed the
 * progress bar and announce the end of loading, Update advances the timers and makes the state
 * changes, and Draw turns the resulting fade values into pictures. The flags active and fading
 * split its life in two: while active it takes messages and clicks, and once the closing fade
 * starts only the fade goes on. It also holds a slot in the shared screen frame overlay, which it
 * gives up on leaving.
 */
#include "app/LoadScreenWidget.h"

#include "MM/Manager.h"
#include "app/Application.h"
#include "app/CoreLoadScreen.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/IRect.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/ProgressBarEx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const float kFadeSpeed = 1.3f;  // the closing fade lasts 1 / 1.3 s
const FPoint kScreenCentre(512.0f, 384.0f);
const FPoint kLoadingBlockCentre(512.0f, 126.0f);
const FPoint kTipPosition(512.0f, 45.0f);
const float kBackgroundX = -208.0f;
const int kSpaceKey = 32;

using Node = rapidxml::xml_node<>;

FPoint ReadPoint(const Node* node)
{
    return node ? FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f)) : FPoint();
}

// Null when the element or its textureId is missing; the drawing code tests for that and skips the
// picture.
Render::Texture* ReadTexture(const Node* node)
{
    if (!node || !Xml::HasAttribute(node, "textureId"))
        return nullptr;
    return Core::resourceManager.GetTexture(Xml::ReadString(node, "textureId"), true);
}

// Leaves the text as it was when the element or its textId is missing.
void ReadText(const Node* node, TText& text)
{
    if (node && Xml::HasAttribute(node, "textId"))
        text = *Core::resourceManager.GetText(Xml::ReadString(node, "textId"));
}

void PostLoadScreen(const char* data)
{
    Message message("LoadScreen", data);
    message.getVariables().setString("callingLayerName", "LoadScreenLayer");
    message.getVariables().setString("callingWidgetName", "LoadScreenWidget");
    Core::messageManager.putMessage(message);
}

int LoadedResources()
{
    return Core::application ? Core::application->resourcesLoaded : 0;
}

}  // namespace

// The tips must be counted before one is chosen, since the choice wraps round their number. The
// resource total comes from the slot of this run's configuration, whose numbers start at 1 while
// the slots start at 0.
LoadScreenWidget::LoadScreenWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    screenFrameOverlay.currentWidget = this;
    ReadLook();
    totalResources = gameInfo.GetResourceTotal(ConfigurationNumber() - 1);
    CountTips();
    // The fixed first-start tip is used until the end of loading clears this flag, so a run that
    // never gets that far leaves it set.
    if (gameInfo.getGlobalBool("first_start_for_ls", true)) {
        currentTipId = "FirstLoadScreenTips";
        currentTip = *Core::resourceManager.GetText(currentTipId);
    } else {
        tipIndex = gameInfo.getLocalInt("CurrentLSTips", 0);
        CalculateTips();
        // Stores the next index for the next loading screen. It is not wrapped here and may grow
        // past the number of tips; CalculateTips takes the remainder.
        gameInfo.setLocalInt("CurrentLSTips", tipIndex + 1);
    }
    // Scale of the loading block as it fades out: full size at the start, nothing at the end.
    // DrawLoadingBlock samples the curve with loadingBlockFade.
    for (float key : {1.0f, 1.0f, 0.0f})
        loadingBlockScale.addKey(key);
    loadingBlockScale.CalculateGradient(false);
}

LoadScreenWidget::~LoadScreenWidget()
{
    // Clears the slot only if it still holds this widget, so that another one that has taken it
    // since is not thrown out.
    if (screenFrameOverlay.currentWidget == this)
        screenFrameOverlay.currentWidget = nullptr;
}

GUI::Widget* LoadScreenWidget::Create(const Xml::TiXmlElement& element)
{
    return new LoadScreenWidget(Xml::TiReadStringOr(&element, "name", ""), element);
}

int LoadScreenWidget::ConfigurationNumber()
{
    if (gameInfo.SpeedUpLoading())
        return 5;
    // Game mode 1 with the screensaver gives 1 + 2 + 1 = 4. The modes have to stay 0 and 1, or the
    // numbers would collide with each other or with the 5 above.
    return static_cast<int>(gameInfo.GetGameMode()) + (gameInfo.IsScreensaver() ? 2 : 0) + 1;
}

// A look file that cannot be read is logged by XmlFile and leaves the
// screen without pictures and texts (the bar still works).
void LoadScreenWidget::ReadLook()
{
    const char* file = gameInfo.GetGameMode() == GameInfo::MODE_ISPY ? "ISpyLoadScreen.xml" : "LoadScreen.xml";
    std::shared_ptr<XmlFile> look = XmlFile::Open(file);
    const Node* root = look ? look->GetRoot() : nullptr;
    // Gives null when the file has no root, which the read helpers accept. The nodes belong to the
    // opened file, so they are used only while "look" is alive.
    auto child = [root](const char* childName) { return root ? root->first_node(childName) : nullptr; };
    background = ReadTexture(child("background"));
    const Node* tankNode = child("tank");
    tank = ReadTexture(tankNode);
    tankPosition = ReadPoint(tankNode);
    // Eases each new share of the resources over half a second.
    progressBar = std::make_shared<ProgressBarEx>(child("progressBar"), 0.0f, true, 0.5f, 0.5f, 0.5f);
    ReadText(child("loading"), loadingText);
    loadingPosition = ReadPoint(child("loading"));
    ReadText(child("clickToContinue"), clickText);
    clickPosition = ReadPoint(child("clickToContinue"));
    introPoint = ReadPoint(child("introPoint"));
}

// Counts up from 0 and stops at the first gap: with texts 0, 1 and 3 the result is 2 and the last
// one is not shown.
void LoadScreenWidget::CountTips()
{
    numberOfTips = 0;
    while (Core::resourceManager.HasText(tipPrefix + std::to_string(numberOfTips)))
        ++numberOfTips;
}

void LoadScreenWidget::CalculateTips()
{
    if (numberOfTips <= 0) {
        // No tip texts: the tip line stays empty.
        currentTipId.clear();
        currentTip = TText();
        return;
    }
    // With 5 tips, index 7 shows tip 2. The remainder of a negative index is negative, so -1
    // becomes 4 by the addition below.
    int index = tipIndex % numberOfTips;
    if (index < 0)
        index += numberOfTips;
    currentTipId = tipPrefix + std::to_string(index);
    currentTip = *Core::resourceManager.GetText(currentTipId);
}

void LoadScreenWidget::AcceptMessage(const Message& message)
{
    // Its layer leaving takes its pictures: it stops being drawn over the
    // frame even while its closing zoom plays, when it takes nothing else.
    if (message.is("ClearLoadScreen")) {
        if (screenFrameOverlay.currentWidget == this)
            screenFrameOverlay.currentWidget = nullptr;
        return;
    }
    // After the closing fade has begun, the messages below are ignored, saving the resource total
    // included.
    if (!active)
        return;
    if (message.is("CalculateTips")) {
        CalculateTips();
    } else if (message.is("KeyPress")) {
        // In developer mode the space key steps to the next tip and restarts the cross-fade from
        // the loading block to the click text.
        if (gameInfo.getGlobalBool("devMode", false) && std::atoi(message.getData().c_str()) == kSpaceKey) {
            ++tipIndex;
            loadingBlockFade = 0.0f;
            clickTextAlpha = 0.0f;
            CalculateTips();
        }
    } else if (message.is("ShutDown")) {
        if (Core::application) {
            Core::application->EndStartup();
            Core::application->Stop();
        }
    } else if (message.is("NewResourceLoaded")) {
        // Once the scripts have said that loading is over, the bar runs to
        // full and stays so, whatever a later load makes of the share.
        if (finishing || state != kLoading)
            return;
        // A total not measured yet (0) shows the bar full.
        progressBar->SetProgress(totalResources > 0 ? static_cast<float>(LoadedResources()) / totalResources : 1.0f,
                                 false);
    } else if (message.is("Draw")) {
        Draw();
    } else if (message.is("SetStateClickToContinue")) {
        MM::manager.PlaySample("LoadResEnd", false);
        // Only requests the change of state; Update makes it when the bar has reached the end.
        finishing = true;
        progressBar->SetProgress(1.0f, false);
        gameInfo.setGlobalBool("first_start_for_ls", false);
    } else if (message.is("SaveTotalResourcesQuantity")) {
        // Writes the count into the same slot the constructor reads, so it becomes the full-bar
        // measure for a later loading screen of this configuration.
        gameInfo.SetResourceTotal(ConfigurationNumber() - 1, LoadedResources());
    }
}

// Clearing active shuts out further clicks, so the fade cannot be started twice, while fading
// keeps Update moving it.
void LoadScreenWidget::StartFade(const char* data)
{
    active = false;
    fading = true;
    PostLoadScreen(data);
}

void LoadScreenWidget::Update(float dt)
{
    // Stands before the test of active, because StartFade has already cleared that flag.
    if (fading) {
        if (firstFadeStep) {
            firstFadeStep = false;
            MM::manager.PlaySample("TankFadeIn", false);
        }
        fadeProgress += kFadeSpeed * dt;
        // Passed after about 0.77 s. Clearing fading makes "Remove" go out once, and the clamp
        // keeps the last drawn zoom within its range.
        if (fadeProgress > 1.0f) {
            if (screenFrameOverlay.currentWidget == this)
                screenFrameOverlay.currentWidget = nullptr;
            fading = false;
            fadeProgress = 1.0f;
            PostLoadScreen("Remove");
        }
    }
    if (!active)
        return;
    // The bar is updated below, after this test: what it shows now is what
    // the last frame drew. The words wait for a bar drawn full, however long
    // the frames are.
    if (finishing) {
        if (progressBar->GetProgress() > 0.99f) {
            // The screensaver goes straight to the fade and its state stays kLoading, so the click
            // text is not drawn.
            if (gameInfo.IsScreensaver()) {
                StartFade("BeginFadeSS");
            } else {
                state = kClickToContinue;
                finishing = false;
            }
        }
    }
    if (state == kClickToContinue) {
        // The phase wraps once a second and swings the text's scale between 0.94 and 1.06. The
        // loading block takes one second to fade out, and only then does the click text take
        // another to appear; clicks already count from the change of state.
        clickPhase += dt;
        clickPhase -= std::floor(clickPhase);
        clickPulse = 1.0f + 0.06f * math::Sin(math::kTwoPi * clickPhase);
        if (loadingBlockFade < 1.0f)
            loadingBlockFade = std::min(1.0f, loadingBlockFade + dt);
        else
            clickTextAlpha = std::min(1.0f, clickTextAlpha + dt);
    }
    progressBar->Update(dt, true);
}

bool LoadScreenWidget::MouseDown(const IPoint&)
{
    if (active && state == kClickToContinue)
        StartFade("BeginFade");
    return false;
}

void LoadScreenWidget::Draw()
{
    // The script is called once, in the first drawing after Update has moved the fade off zero.
    if (fadeProgress > 0.0f && !leaveScriptCalled) {
        leaveScriptCalled = true;
        CallLuaFunction(gameInfo.IsScreensaver() ? "FromLoadScreenToScreensaver" : "FromLoadScreenToTank");
    }
    const float e = ease(fadeProgress, 1.0f, 0.0f);
    // The tank fades twice as fast as the zoom runs: at e = 0.25 its alpha is 0.5, and from e =
    // 0.5 on it is gone.
    const float tankAlpha = std::clamp(1.0f - 2.0f * e, 0.0f, 1.0f);
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Read from the last transform to the first: introPoint moves to the origin, the picture is
    // scaled about it, and the point is then placed on its way to the screen centre. The scale
    // runs from 1 to 11 as the easing goes from 0 to 1.
    device.Translate(math::Vector3(introPoint.x + e * (kScreenCentre.x - introPoint.x),
                                   introPoint.y + e * (kScreenCentre.y - introPoint.y), 0.0f));
    device.ScaleUniform(ease(e, 0.95f, 0.0f) * 10.0f + 1.0f);
    device.Translate(math::Vector3(-introPoint.x, -introPoint.y, 0.0f));
    if (background)
        background->DrawF(FPoint(kBackgroundX, 0.0f));
    if (tank) {
        Render::PushAlpha(tankAlpha);
        tank->DrawF(tankPosition);
        Render::PopAlpha();
    }
    if (loadingBlockFade < 1.0f)
        DrawLoadingBlock();
    currentTip.Draw(kTipPosition.x, kTipPosition.y);
    if (state == kClickToContinue) {
        device.PushMatrix();
        device.Translate(math::Vector3(clickPosition.x, clickPosition.y, 0.0f));
        device.ScaleUniform(clickPulse);
        Render::PushAlpha(clickTextAlpha);
        clickText.Draw(0.0f, 0.0f);
        Render::PopAlpha();
        device.PopMatrix();
    }
    device.PopMatrix();
}

bool LoadScreenWidget::CoversScreen() const
{
    if (!background || fadeProgress > 0.0f || !background->DrawsOpaque())
        return false;
    Render::RenderDeviceInterface& device = *Render::device;
    // The picture starts left of the screen, so a screen 1024 wide needs one at least 1232 wide.
    // It is drawn from y = 0, so for the height a plain comparison is enough.
    const float right = kBackgroundX + static_cast<float>(background->imageWidth);
    return kBackgroundX <= 0.0f && right >= static_cast<float>(device.GetWidth()) &&
           background->imageHeight >= device.GetHeight() && (device.GetCurrentColorArgb() >> 24) == 0xFF;
}

// Shrinks the bar and its text together about the block's centre while their alpha falls. The
// matrix and alpha pushed here are popped before returning, so the tip drawn next is unaffected.
void LoadScreenWidget::DrawLoadingBlock()
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(1.0f - loadingBlockFade);
    device.PushMatrix();
    device.Translate(math::Vector3(kLoadingBlockCentre.x, kLoadingBlockCentre.y, 0.0f));
    device.ScaleUniform(loadingBlockScale.getGlobalFrame(loadingBlockFade));
    device.Translate(math::Vector3(-kLoadingBlockCentre.x, -kLoadingBlockCentre.y, 0.0f));
    progressBar->Draw(FPoint(), Color(), 0.0f);
    loadingText.Draw(loadingPosition.x, loadingPosition.y);
    device.PopMatrix();
    Render::PopAlpha();
}
