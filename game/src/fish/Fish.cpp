/*
 * Builds a fish from its row in the kind table and draws it. Create looks up the row and calls the
 * private constructor, which loads the model and makes the path first, because the animated parts,
 * the satiety bar and the panels are built on them. Drawing is split into separate passes: shadow
 * and model, two overlay passes for the panels, and a flat-coloured silhouette for picking. The
 * parts share one model, and the fish is known to the scripts from its construction until its
 * destructor runs.
 */
#include "Fish.h"

#include "Eyes.h"
#include "Face.h"
#include "Fins.h"
#include "FishPanelsManager.h"
#include "FishPath.h"
#include "FishScriptCalls.h"
#include "GlobalAnimations.h"
#include "SatietyProgressBar.h"
#include "Tail.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "common/XmlFile.h"
#include "state/GameInfo.h"
#include "widgets/PeriodicEvent.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/ResourceCatalog.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"

// The destructor of the fish it points to resets it, so it does not outlive that fish.
Fish* fishForSell = nullptr;

namespace {

constexpr const char* kCommonFile = "CommonForFish.xml";
constexpr const char* kIdleBehaviour = "BEHAVIOUR_IDLE_SWIMMING";

// A null root gives null without a log line; only an element missing from a file that did open is
// reported.
const rapidxml::xml_node<char>* CommonChild(const rapidxml::xml_node<char>* root, const char* name)
{
    const rapidxml::xml_node<char>* child = root ? root->first_node(name) : nullptr;
    if (root && !child)
        Core::LogError(std::string(kCommonFile) + ": no element \"" + name + "\"");
    return child;
}

float CommonFloat(const rapidxml::xml_node<char>* element, const char* name)
{
    // Stays silent, because CommonChild has already reported a missing element.
    if (!element)
        return 0.0f;
    if (!Xml::HasAttribute(element, name))
        Core::LogError(std::string(kCommonFile) + ": satietyProgressBarShift has no \"" + name + "\"; 0 is used");
    return Xml::ReadFloat(element, name);
}

// Every track of the model weighs nothing.
void SilenceAnimations(Render::ModelAnimation* model)
{
    if (!model || !model->GetModel())
        return;
    for (auto& [name, track] : model->GetModel()->GetAnimations())
        track->SetWeight(0.0f);
}

}  // namespace

void Fish::Behaviour::Begin() const
{
    // The idle behaviour, for example, calls "Init_BEHAVIOUR_IDLE_SWIMMING".
    CallLuaFunctionWithVariables("Init_" + name, params);
}

void Fish::Behaviour::Finish() const
{
    CallLuaFunctionWithVariables("Finish_" + name, params);
}

std::shared_ptr<Fish> Fish::Create(const FishCreateInfo& info)
{
    const FishDescription* description = gameInfo.FindFishDescription(info.kindIndex);
    if (!description) {
        Core::LogError("Fish: there is no fish kind " + std::to_string(info.kindIndex) + " (\"" + info.name +
                       "\"); no fish is made");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Fish>(new Fish(info, *description));
}

// Keeps the address of the description in kind, so the table row must outlive the fish.
Fish::Fish(const FishCreateInfo& info, const FishDescription& description)
    : BaseTankItem("fish", info.itemName, info.backgroundName),
      panelFish(info.panelFish),
      backdropFish(info.backdropFish),
      kindIndex(info.kindIndex),
      kind(&description),
      blinkTimer(std::make_shared<PeriodicEvent>(1.5f, 5.0f, 0.0f)),
      gender(info.gender),
      name(info.name),
      satiety(info.satiety),
      age(info.age),
      stage(info.stage),
      animationId(info.animationId),
      gregarious(description.gregarious),
      group(info.group),
      wanderPhase(5.0f * Core::RandUnit())
{
    const std::shared_ptr<XmlFile> common = XmlFile::Open(kCommonFile);
    const rapidxml::xml_node<char>* root = common ? common->GetRoot() : nullptr;
    shadowTexture = Core::resourceManager.GetTexture("FishShadow");
    model = Core::resourceManager.GetModelAnimation(animationId);
    if (!model)
        Core::LogError("Fish: the resources have no model \"" + animationId + "\"; the fish draws nothing");
    // appearingSpeed already holds its initial value from the class, so an entering fish starts at
    // 1200 and any other at 100.
    velocity = std::make_shared<Velocity>(info.appearing ? appearingSpeed : 100.0f, 0.0f, 2000.0f);
    const math::Vector3 facing =
        info.appearing ? math::Vector3(0.0f, 0.0f, -1.0f) : TankView().GetRandomFishDirection();
    path = std::make_shared<FishPath>(kindIndex, info.position, facing, false);
    path->UseRandomArea(panelFish);
    // Needs model and path to be set: the parts take the one, and the satiety bar, eyes and panels
    // read the other.
    MakeParts(info, root);
    // Comes after MakeParts, so any track weight set while the parts were being built is
    // overwritten with 0.
    if (gameInfo.getGlobalBool("fish:TurnOffAllAnimations", false))
        SilenceAnimations(model.get());
    // The last argument differs from fish to fish, 5 for a random draw of 0.5, so fish made
    // together do not share one value.
    eyesTimer = std::make_shared<PeriodicEvent>(3.0f, 7.0f, 3.0f + 4.0f * Core::RandUnit());
    // Must precede Begin below, which calls into Lua, so that the script can already find the
    // fish.
    PublishToScripts(*this);
    behaviour = std::make_shared<Behaviour>(kIdleBehaviour, VariableSet());
    if (!info.appearing)
        behaviour->Begin();
    // If any of these conditions fails, lightShader stays null and DrawModel never takes the lit
    // branch.
    if (gameInfo.getGlobalBool("ShowPostEffect", false) && Render::device &&
        Render::device->SupportsGpuSkinning(0) && Render::GetResourceCatalog())
        lightShader = Render::GetResourceCatalog()->GetShader("TutorialLight");
    // With a maximum of 100, a fish made at satiety 80 counts as full and one made at 60 does not.
    satietyFull = kind->maxSatiety * 0.7f <= satiety;
}

math::Vector3 Fish::SatietyBarShift(const rapidxml::xml_node<char>* root) const
{
    // The seahorse's shift is fixed: it is neither read from the file nor scaled.
    if (animationId == "seahorse")
        return math::Vector3(0.0f, 70.0f, 1.0f);
    const rapidxml::xml_node<char>* shift = CommonChild(root, "satietyProgressBarShift");
    const math::Vector3 read(CommonFloat(shift, "x"), CommonFloat(shift, "y"), CommonFloat(shift, "z"));
    // The file's numbers fit a path scale of 5; at 2.5 a shift of 40 becomes 20.
    return read * path->GetScale() / 5.0f;
}

void Fish::MakeParts(const FishCreateInfo& info, const rapidxml::xml_node<char>* root)
{
    // Satiety 30 of 120 gives 0.25. A maximum of 0 gives 0 instead of a division by zero, and the
    // result is not capped at 1.
    const float fraction = kind->maxSatiety > 0.0f ? satiety / kind->maxSatiety : 0.0f;
    satietyBar = std::make_shared<SatietyProgressBar>(path->CurrentPoint(), CommonChild(root, "satietyProgressBar"),
                                                      fraction, SatietyBarShift(root), false, info.name, 0.3f, 0.5f,
                                                      1.0f);
    face = std::make_shared<Face>(model);
    fins = std::make_shared<Fins>(animationId, model);
    tail = std::make_shared<Tail>(animationId, model);
    eyes = std::make_shared<Eyes>(model, path->FaceDirection(), animationId);
    // Made after the four parts because it is handed all of them.
    globalAnimations = std::make_shared<GlobalAnimations>(model, face, fins, tail, eyes, kindIndex);
    panels = std::make_shared<FishPanelsManager>(path);
    // From here the bar is drawn with the other panels, through DrawOverlay and DrawTopOverlay.
    panels->AddPanel(satietyBar);
}

Fish::~Fish()
{
    // Another fish may be the one picked for sale, so only a pointer to this one is cleared.
    if (fishForSell == this)
        fishForSell = nullptr;
    ForgetInScripts(*this);
}

math::Vector3 Fish::GetPosition()
{
    return path->Pos();
}

float Fish::ShadowAlpha() const
{
    // A point below the floor counts as height 0. At height 150 the factor is 0.5, which with
    // shadowAlpha at 0.5 gives an opacity of 0.25.
    const float height = math::Clamp(0.0f, kShadowFadeHeight, path->Pos().y);
    return math::Clamp(0.0f, 1.0f, 1.0f - height / kShadowFadeHeight) * shadowAlpha;
}

void Fish::Draw()
{
    // Does not depend on the model: a fish without one still casts its shadow.
    DrawShadow();
    if (model && model->GetModel())
        DrawModel();
}

void Fish::DrawShadow()
{
    if (!shadowTexture)
        return;
    Render::PushAlpha(ShadowAlpha());
    DrawFloorShadow(*shadowTexture, path->Pos(), 0.7f);
    Render::PopAlpha();
}

void Fish::DrawFloorShadow(Render::Texture& shadow, const math::Vector3& position, float scale)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Height is dropped, so the shadow stays on the floor however high the fish swims.
    device.Translate(math::Vector3(position.x, 0.0f, position.z));
    device.ScaleUniform(scale);
    const IRect picture = shadow.GetImageRect();
    // Applied inside the scaling, so it is in picture units: a picture 64 wide moves by 32, which
    // at scale 0.7 is 22.4 in the tank.
    device.Translate(math::Vector3(-float(picture.width) / 2.0f, -float(picture.height) / 2.0f, 0.0f));
    shadow.Draw(IPoint(0, 0));
    device.PopMatrix();
}

void Fish::DrawModel()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const bool lit = tutorialFish && animationId == "turtle" && lightShader;
    // With animations turned off an unlit model is drawn plainly, with neither fog nor shader.
    const bool fogged = !lit && !gameInfo.getGlobalBool("fish:TurnOffAllAnimations", false);
    if (lit) {
        const float light[4] = {0.0f, -1.0f, 0.0f, 0.0f};
        // The shader gets the device's current colour scaled from 0..255 to 0..1, so a tint or
        // fade set by the caller still applies.
        const Color current = device.GetCurrentColor();
        const float colour[4] = {current.red / 255.0f, current.green / 255.0f, current.blue / 255.0f,
                                 current.alpha / 255.0f};
        lightShader->SetPixelConstant("mLight", light, 4);
        lightShader->SetPixelConstant("mColor", colour, 4);
        lightShader->Bind();
    } else if (fogged) {
        DrawInTank(GetType(), path->Pos(), math::Matrix4().SetIdentity());
    }
    model->Draw();
    // Mirrors the branches above, so that whichever state was opened is closed, and a plain draw
    // closes nothing.
    if (lit)
        lightShader->Unbind();
    else if (fogged)
        EndFogDraw();
    // Whatever is drawn next is not hidden by this model's depth; the drawing order alone decides
    // what covers what.
    device.ClearDepth();
}

void Fish::DrawOverlay()
{
    panels->DrawPanels();
    if (gameInfo.getGlobalBool("devMode", false))
        DrawAttachmentPoints();
}

void Fish::DrawAttachmentPoints() const
{
    struct Dot {
        char key;
        math::Vector3 point;
        Color colour;
    };
    const math::Vector3 centre = inspectionMode ? path->GetInspectPoint() : path->Pos();
    // In inspection mode the model stands away from its path position; the mouth and throat points
    // are moved by the same difference. Outside it this is zero.
    const math::Vector3 moved = centre - path->Pos();
    const math::Vector3 eyes = path->GetEyesPosition() - (inspectionMode ? path->GetWanderOffset() : math::Vector3());
    const Dot dots[] = {{'C', centre, Color::FromRGB(0, 0, 0)},
                        {'E', eyes, Color::FromRGB(255, 0, 0)},
                        {'M', path->GetMouthPosition() + moved, Color::FromRGB(0, 0, 255)},
                        {'T', path->GetThroatPosition() + moved, Color::FromRGB(255, 255, 255)},
                        {'B', centre + path->GetBalloonShift().Transform(path->GetOrientation()),
                         Color::FromRGB(0, 255, 0)}};
    const bool all = Core::inputSystem.IsKeyDown('X');
    bool shifts = all;
    for (const Dot& dot : dots) {
        const bool own = inspectionMode && Core::inputSystem.IsKeyDown(dot.key);
        // "B" shows its dot alone, while the other point keys, held in inspection mode, also bring
        // up the shifts overlay.
        shifts = shifts || (own && dot.key != 'B');
        if (!all && !own)
            continue;
        Render::device->PushMatrix();
        Render::device->Translate(dot.point);
        Render::PushColor(dot.colour);
        // The dot is a plain square, 4 units a side, so texturing goes off around it and must come
        // back on for later draws.
        Render::device->SetTexturing(false);
        Render::DrawRectF(-2.0f, -2.0f, 2.0f, 2.0f);
        Render::device->SetTexturing(true);
        Render::PopColor();
        Render::device->PopMatrix();
    }
    if (shifts)
        path->DrawShiftsOverlay();
}

void Fish::DrawTopOverlay()
{
    panels->DrawQueueFront();
}

void Fish::DrawForPicking(const IPoint& mouse)
{
    // Only a fish whose box the ray through the mouse meets can cover the
    // pixel the pass reads: the others are not drawn.
    if (!model || !model->GetModel() || !model->GetModel()->HitTest(mouse))
        return;
    const Color pick = GetPickColour();
    if (LoadPickShader()) {
        Render::ShaderProgram* shader = GetPickShader();
        // Alpha is forced to 1, so blending cannot alter the colour that identifies the fish.
        const float colour[4] = {pick.red / 255.0f, pick.green / 255.0f, pick.blue / 255.0f, 1.0f};
        shader->Bind();
        shader->SetPixelConstant("mColor", colour, 4);
        model->Draw();
        shader->Unbind();
        return;
    }
    // Used when the pick shader does not load. Texturing is off so that the model's picture does
    // not change the pick colour, and it is switched back on afterwards.
    Render::device->SetTexturing(false);
    Render::PushColor(pick);
    model->Draw();
    Render::PopColor();
    Render::device->SetTexturing(true);
}
