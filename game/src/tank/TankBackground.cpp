/*
 * Reads a tank's scenery from an XML file and runs it as a stack: a rear layer, a list of upgrades
 * and a front layer. Draw, Update and the mouse methods pass their call through that stack, and
 * both layers receive one shared list of hidden sprite names, so an upgrade can take the place of
 * the default sprite of its name. Upgrade messages change an upgrade and that list together. The
 * transition methods are a separate path that uses the render target and curve made by the
 * constructor and the picture from SetTransitionPicture.
 */
#include "tank/TankBackground.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/messages/Message.h"
#include "core/xml/XmlShape.h"
#include "decor/BackgroundBasic.h"
#include "decor/BackgroundUpgrades.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLongestBackgroundStep = 0.05f;  // seconds
constexpr float kBackgroundGlowAlpha = 0.2f;
constexpr float kOverlayScale = 1024.0f / 300.0f;  // a 300-pixel-wide preview over the screen
constexpr int kStageMultiplyColourKeepAlpha = 0x200;
constexpr int kBackgroundReloadKey = 'R';

// The part [margin, 1 - margin] of a picture in the coordinates of its surface.
FRect BackgroundWindowOnSurface(const Render::Texture& texture, float margin)
{
    // Texture coordinates count across the whole surface, which can be larger than the picture on
    // it. A picture 300 wide on a surface of 512 gives u = 0.586, so margin 0.1 selects 0.059 to
    // 0.527 across. An empty surface counts as factor 1, which avoids a division by zero.
    const IRect image = texture.GetImageRect();
    const IRect surface = texture.GetSurfaceRect();
    const float u = surface.width > 0 ? float(image.width) / float(surface.width) : 1.0f;
    const float v = surface.height > 0 ? float(image.height) / float(surface.height) : 1.0f;
    return FRect(margin * u, (1.0f - margin) * u, margin * v, (1.0f - margin) * v);
}

void BackgroundCentre(const Render::Texture& texture)
{
    const IRect image = texture.GetImageRect();
    // Puts the picture's middle on the current origin, so a scale set before this call zooms about
    // the centre and not the corner. It changes the current matrix, so the caller pushes and pops
    // around it.
    Render::device->Translate(math::Vector3(-0.5f * float(image.width), -0.5f * float(image.height), 0.0f));
}

}  // namespace

TankBackground::TankBackground(const std::string& name, bool withRenderTarget)
    : name(name), descriptionFile(gameInfo.getGlobalString("TankBackgrounds", ""))
{
    // Without a name both layers stay null, which is why the other methods test them before use.
    if (name.empty())  // a tank not loaded yet has no background
        return;
    Load();
    // Leaving here keeps renderTarget null and the scale curve without keys; the scenery itself is
    // already loaded.
    if (gameInfo.IsScreensaver() || gameInfo.getGlobalBool("match3_only", false))
        return;
    if (withRenderTarget && Render::device)
        renderTarget = Render::device->CreateRenderTarget(Render::device->GetWidth(), Render::device->GetHeight(),
                                                          false, true, true);
    // The zoom of the purchase effects: size 1 at the start, 1.1 at 80% of the way and back to 1
    // at the end.
    for (const auto& [time, value] : {std::pair{0.0f, 1.0f}, {0.8f, 1.1f}, {1.0f, 1.0f}})
        scaleCurve.AddKey(time, value);
    scaleCurve.CalculateTangents(false);
}

TankBackground::~TankBackground()
{
    // The target belongs to this object and goes back to the device that made it;
    // transitionPicture is only borrowed.
    if (renderTarget && Render::device)
        Render::device->DeleteRenderTarget(renderTarget);
}

void TankBackground::Load()
{
    int size = 0;
    fileBytes = descriptionFile.empty() ? nullptr : Core::ReadFileToMemory(descriptionFile, &size, 1);
    document.clear();
    if (!fileBytes) {
        Core::LogError("Tank background \"" + name + "\": the backgrounds file \"" + descriptionFile +
                       "\" cannot be read");
    } else {
        // The parser needs text that ends in a zero. It works in place, so names and values in the
        // document point into fileBytes, and the buffer must live as long as the document is used.
        fileBytes[size] = '\0';
        try {
            Core::ParseXmlInPlace(document, fileBytes.get(), descriptionFile);
        } catch (const rapidxml::parse_error& error) {
            Core::LogError("Tank background \"" + name + "\": " + descriptionFile + " does not parse (" +
                           error.what() + ")");
            // A failed parse can leave half a tree; clearing it makes Root() null, so a broken
            // file is handled like an unreadable one from here on.
            document.clear();
        }
    }
    const Element* root = Root();
    backgroundLayer = std::make_shared<BackgroundBasic>(root, name, "DefaultBackground");
    backgroundLayer->Load();
    foregroundLayer = std::make_shared<BackgroundBasic>(root, name, "DefaultForeground");
    if (root && root->first_node(name.c_str()))  // the missing element is logged once
        foregroundLayer->Load();
    const Element* own = root ? root->first_node(name.c_str()) : nullptr;
    const Element* list = own ? own->first_node("UpgradesList") : nullptr;
    for (const Element* entry = list ? list->first_node("Upgrade") : nullptr; entry;
         entry = entry->next_sibling("Upgrade")) {
        const rapidxml::xml_attribute<char>* upgradeName = entry->first_attribute("name");
        if (!upgradeName)
            continue;
        auto upgrade = std::make_shared<BackgroundUpgrades>(root, name, upgradeName->value(), false);
        upgrade->Load();
        // A bought upgrade stands in for the default sprite of the same name, so that sprite is
        // hidden from the start.
        if (upgrade->IsBought())
            hiddenSprites.push_back(upgrade->GetName());
        upgrades.push_back(std::move(upgrade));
    }
}

std::size_t TankBackground::GetSpriteCount() const
{
    return (backgroundLayer ? backgroundLayer->GetSprites().size() : 0u) +
           (foregroundLayer ? foregroundLayer->GetSprites().size() : 0u);
}

std::vector<std::string> TankBackground::GetUpgradeNames() const
{
    std::vector<std::string> names;
    for (const auto& upgrade : upgrades)
        names.push_back(upgrade->GetName());
    return names;
}

void TankBackground::ClearUpgrades()
{
    upgrades.clear();
}

void TankBackground::AddUpgrade(const std::string& upgradeName)
{
    auto upgrade = std::make_shared<BackgroundUpgrades>(Root(), name, upgradeName, true);
    upgrade->Load();
    upgrades.push_back(std::move(upgrade));
    hiddenSprites.push_back(upgradeName);
}

void TankBackground::Draw()
{
    if (GetSpriteCount() == 0 && upgrades.empty()) {
        DrawPreview();
        return;
    }
    if (backgroundLayer)
        backgroundLayer->Draw(hiddenSprites);
    DrawUpgrades(false);
    if (foregroundLayer)
        foregroundLayer->Draw(hiddenSprites);
    DrawUpgrades(true);
    DrawGlow();
}

void TankBackground::DrawUpgrades(bool front)
{
    for (const auto& upgrade : upgrades)
        if (upgrade->IsInFront() == front)
            upgrade->Draw();
}

void TankBackground::DrawGlow()
{
    if (!glowOn || !renderTarget || !Render::device)
        return;
    Render::device->SetBlendMode(Render::kBlendAdd);
    // The brightness follows half a sine wave: 0 at phase 0, the full 0.2 at phase 0.5 and 0 again
    // at phase 1, so the wrap in Update causes no jump.
    Render::PushAlpha(std::clamp(std::fabs(std::sin(3.14159265f * glowPhase)) * kBackgroundGlowAlpha, 0.0f, 1.0f));
    renderTarget->Draw(FPoint(0.0f, 0.0f));
    Render::PopAlpha();
    Render::device->SetBlendMode(Render::kBlendAlpha);
}

void TankBackground::StartGlow()
{
    glowOn = true;
    glowPhase = 0.0f;
}

// Drawn in the tank's frame, which is already scaled to the screen's width.
void TankBackground::DrawPreview()
{
    if (!Render::device)
        return;
    const std::string& id = gameInfo.GetBackgroundDescription(name).previewTextureId;
    if (Render::Texture* picture = id.empty() ? nullptr : Core::resourceManager.GetTexture(id)) {
        picture->Bind(0, 0);
        picture->DrawIn(IPoint(0, 0), IRect(0, 0, 1024, 768));
    }
}

void TankBackground::Update(float dt)
{
    dt = std::min(dt, kLongestBackgroundStep);
    // The key must be released before it reloads again: reloadArmed falls at the first frame of a
    // press and rises only when the key is up or devMode is off, so a held key does not read the
    // file every frame.
    if (gameInfo.getGlobalBool("devMode", false) && Core::inputSystem.IsKeyDown(kBackgroundReloadKey)) {
        if (reloadArmed) {
            // Load appends to this list, so the old upgrades must go first or each would be there
            // twice.
            upgrades.clear();
            Load();
            reloadArmed = false;
        }
    } else {
        reloadArmed = true;
    }
    if (glowOn)  // one flash a second
        glowPhase = std::fmod(glowPhase + dt, 1.0f);
    if (backgroundLayer)
        backgroundLayer->Update(dt, hiddenSprites);
    for (const auto& upgrade : upgrades)
        upgrade->Update(dt);
    if (foregroundLayer)
        foregroundLayer->Update(dt, hiddenSprites);
}

void TankBackground::UnhideSprite(const std::string& spriteName)
{
    // Removes one entry at most. A name that was hidden twice stays hidden until a second call.
    const auto found = std::find(hiddenSprites.begin(), hiddenSprites.end(), spriteName);
    if (found != hiddenSprites.end())
        hiddenSprites.erase(found);
}

void TankBackground::AcceptMessage(const Message& message)
{
    for (const auto& upgrade : upgrades)
        upgrade->AcceptMessage(message);
    if (message.getData() != name)
        return;
    if (!message.is("UpgradeAppear") && !message.is("UpgradeDisappear") && !message.is("UpgradeBought"))
        return;
    VariableSet variables = message.getVariables();
    if (!variables.findName("UpgradeName")) {
        Core::LogError("Tank background \"" + name + "\": \"" + message.getPublisher() + "\" without \"UpgradeName\"");
        return;
    }
    AcceptUpgradeMessage(message, variables.getString("UpgradeName"));
}

void TankBackground::AcceptUpgradeMessage(const Message& message, const std::string& upgradeName)
{
    for (const auto& upgrade : upgrades) {
        if (upgrade->GetName() != upgradeName)
            continue;
        if (message.is("UpgradeAppear")) {
            upgrade->Appear();
            UnhideSprite(upgradeName);
            // This one keeps its default sprite hidden during the preview. Removing the name
            // before adding it keeps the list from growing: one entry goes to none and back to
            // one, however often the upgrade appears.
            if (upgradeName == "Palisade")
                hiddenSprites.push_back(upgradeName);
        } else if (message.is("UpgradeDisappear")) {
            upgrade->Disappear();
            UnhideSprite(upgradeName);
        } else {
            // Only "UpgradeBought" can get here, because AcceptMessage lets just three messages
            // through. The default sprite now gives way to the upgrade.
            upgrade->SetBought();
            hiddenSprites.push_back(upgradeName);
        }
    }
}

bool TankBackground::MouseDown(const IPoint& point)
{
    bool taken = backgroundLayer && backgroundLayer->MouseDown(point, hiddenSprites);
    // The call stands before "|| taken" so that it is made in any case; the other way round, the
    // first taker would keep the press from the upgrades after it.
    for (const auto& upgrade : upgrades)
        taken = upgrade->MouseDown(point) || taken;
    return (foregroundLayer && foregroundLayer->MouseDown(point, hiddenSprites)) || taken;
}

void TankBackground::MouseUp(const IPoint& point)
{
    if (backgroundLayer)
        backgroundLayer->MouseUp(point, hiddenSprites);
    for (const auto& upgrade : upgrades)
        upgrade->MouseUp(point);
    if (foregroundLayer)
        foregroundLayer->MouseUp(point, hiddenSprites);
}

void TankBackground::MouseMove(const IPoint& point)
{
    if (backgroundLayer)
        backgroundLayer->MouseMove(point, hiddenSprites);
    for (const auto& upgrade : upgrades)
        upgrade->MouseMove(point);
    if (foregroundLayer)
        foregroundLayer->MouseMove(point, hiddenSprites);
}

void TankBackground::MouseWheel(int steps)
{
    if (backgroundLayer)
        backgroundLayer->MouseWheel(steps, hiddenSprites);
    for (const auto& upgrade : upgrades)
        upgrade->MouseWheel(steps);
    if (foregroundLayer)
        foregroundLayer->MouseWheel(steps, hiddenSprites);
}

bool TankBackground::HitTest(const IPoint& point)
{
    bool hit = backgroundLayer && backgroundLayer->ContainsPoint(point, hiddenSprites);
    for (const auto& upgrade : upgrades)
        hit = upgrade->ContainsPoint(point) || hit;
    return (foregroundLayer && foregroundLayer->ContainsPoint(point, hiddenSprites)) || hit;
}

int TankBackground::GetCursorKind(const IPoint& point)
{
    int kind = backgroundLayer ? backgroundLayer->GetCursorState(point, hiddenSprites) : 0;
    // The highest state among all parts wins, and the last line turns a negative answer into 0.
    for (const auto& upgrade : upgrades)
        kind = std::max(kind, upgrade->GetCursorState(point));
    if (foregroundLayer)
        kind = std::max(kind, foregroundLayer->GetCursorState(point, hiddenSprites));
    return std::max(kind, 0);
}

void TankBackground::DrawScreenOverlay(float k)
{
    const std::string& id = gameInfo.GetBackgroundDescription(name).previewTextureId;
    Render::Texture* preview = id.empty() || !Render::device ? nullptr : Core::resourceManager.GetTexture(id);
    if (!preview)
        return;
    Render::PushAlpha(std::clamp(1.0f - k, 0.0f, 1.0f));
    Render::device->PushMatrix();
    Render::device->ScaleUniform(kOverlayScale);
    preview->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
    Render::PopAlpha();
}

float TankBackground::TransitionMargin(float t)
{
    // v runs from 0 at t = 0.7 to 1 at t = 1 and is squared for a soft start: t = 0.85 gives v =
    // 0.5 and a margin of 0.225, leaving the middle 55% of the picture. The limit 0.45, reached
    // near t = 0.91, keeps a tenth in view, so the window cannot turn inside out.
    const float v = std::clamp(std::clamp(t, 0.0f, 1.0f) - 0.7f, 0.0f, 0.3f) / 0.3f;
    return std::clamp(0.9f * v * v, 0.0f, 0.45f);
}

float TankBackground::MultitexturedMargin(float t)
{
    // t = 0.9 gives 0.1 and t = 1 gives 0.2, where the middle 60% is left.
    return std::clamp(t - 0.8f, 0.0f, 0.2f);
}

// The installed background: the store's picture zooms into its centre while
// the new scene shows through the installation mask.
void TankBackground::DrawTransition(float t)
{
    if (!Render::device)
        return;
    const float progress = std::clamp(t, 0.0f, 1.0f);
    const float margin = TransitionMargin(progress);
    Render::device->PushMatrix();
    Render::device->ScaleUniform(TransitionScale(progress));
    if (transitionPicture) {
        Render::device->PushMatrix();
        BackgroundCentre(*transitionPicture);
        transitionPicture->Bind(0, 0);
        Render::DrawRectFUV(0.0f, 0.0f, float(transitionPicture->GetImageRect().width),
                            float(transitionPicture->GetImageRect().height),
                            BackgroundWindowOnSurface(*transitionPicture, margin));
        Render::device->PopMatrix();
    }
    Render::Texture* mask = Core::resourceManager.GetTexture("BackgroundBuyTank");
    if (mask && renderTarget) {
        Render::device->PushMatrix();
        BackgroundCentre(*mask);
        const FRect window = BackgroundWindowOnSurface(*mask, margin);
        // Corners go left to right, then top to bottom. Both lists must keep the same order, since
        // entry i of each belongs to the same corner.
        const FPoint stage0[4] = {{window.xStart, window.yStart}, {window.xEnd, window.yStart},
                                  {window.xStart, window.yEnd}, {window.xEnd, window.yEnd}};
        // The second texture is taken whole at any margin, so the mask is enlarged while the scene
        // behind it keeps its size.
        const FPoint stage1[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
        mask->Bind(0, 0);
        renderTarget->Bind(1, kStageMultiplyColourKeepAlpha);
        Render::PushAlpha(std::pow(progress, 0.7f));
        Render::DrawRectTwoTexturesCorners(0.0f, 0.0f, float(mask->GetImageRect().width),
                                           float(mask->GetImageRect().height), stage0, stage1);
        Render::PopAlpha();
        // Frees the stages, else the render target would stay on stage 1 for the drawing that
        // follows.
        Render::device->UnbindTextures();
        Render::device->PopMatrix();
    }
    Render::device->PopMatrix();
}

// The new tank: its scene through the preview mask (or alone without
// multitexturing), then the store's picture, both zooming in over the last 20%.
void TankBackground::DrawTransitionMultitextured(float t)
{
    if (!Render::device)
        return;
    const float margin = MultitexturedMargin(t);
    Render::device->PushMatrix();
    Render::device->ScaleUniform(TransitionScale(t));
    Render::Texture* mask = Core::resourceManager.GetTexture("BackgroundPreviewBackground");
    if (mask && renderTarget) {
        Render::device->PushMatrix();
        BackgroundCentre(*mask);
        const bool multitexturing = gameInfo.getGlobalBool("UseMultitexturing", false);
        // Used alone, the render target is sampled directly by margin, with no correction for a
        // surface larger than its picture. The rectangle drawn below has the mask's size in both
        // cases.
        FRect window(margin, 1.0f - margin, margin, 1.0f - margin);
        if (multitexturing) {
            window = BackgroundWindowOnSurface(*mask, margin);
            mask->Bind(0, 0);
            renderTarget->Bind(1, kStageMultiplyColourKeepAlpha);
        } else {
            renderTarget->Bind(0, 0);
        }
        Render::DrawRectTwoTextures(0.0f, 0.0f, float(mask->GetImageRect().width),
                                    float(mask->GetImageRect().height), window.xStart, window.xEnd, window.yStart,
                                    window.yEnd, 0.0f, 1.0f, 0.0f, 1.0f);
        if (multitexturing)
            Render::device->UnbindTextures();
        Render::device->PopMatrix();
    }
    if (transitionPicture) {
        // Nothing else is drawn under this matrix, so the shift needs no push of its own; the
        // outer pop removes it.
        BackgroundCentre(*transitionPicture);
        transitionPicture->Bind(0, 0);
        Render::DrawRectFUV(0.0f, 0.0f, float(transitionPicture->GetImageRect().width),
                            float(transitionPicture->GetImageRect().height),
                            BackgroundWindowOnSurface(*transitionPicture, margin));
    }
    Render::device->PopMatrix();
}
