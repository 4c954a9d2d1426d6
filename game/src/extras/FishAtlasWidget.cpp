/*
 * Shows one fish kind as a live model, turned, scaled and animated by the user. Messages pick the
 * kind and its two scales, mouse events feed the arcball and a colour pick that tells whether the
 * pointer is on the fish, and Update poses the model and renders it into an off-screen picture,
 * which Draw then puts on screen. The model pointer is the shared switch: while it is null nothing
 * is rendered or picked, and while it is set the face, fins, tail, eyes and global animations
 * exist too.
 */
#include "extras/FishAtlasWidget.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Quaternion.h"
#include "core/messages/Message.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"
#include "core/xml/XmlReaders.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kLayerName = "FishAtlasLayer";
const char* const kSliderName = "ScaleSlider";
// The eyes get this same direction at creation and in every update, so turning the fish does not
// change it.
const math::Vector3 kEyesForward(0.0f, 0.0f, -1.0f);

int BackBufferWidth() { return Render::device ? Render::device->GetBackBufferWidth() : 0; }
int BackBufferHeight() { return Render::device ? Render::device->GetBackBufferHeight() : 0; }

// Looked up on each call instead of being kept, so unloading the layer leaves no stale pointer
// here. Callers must accept null.
GUI::Widget* Slider()
{
    if (!Core::guiManager.isLayerLoaded(kLayerName))
        return nullptr;
    Layer* layer = Core::guiManager.getLayer(kLayerName);
    return layer ? layer->getWidget(kSliderName) : nullptr;
}

}  // namespace

FishAtlasWidget::FishAtlasWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    // SetCurrentFish copies this pose into savedRotation, so each newly chosen kind starts from
    // the same view.
    math::Quaternion().FromYawPitchRoll(-0.6f, -0.3f, 0.2f).ToMatrix(startOrientation);
    arcball.SetBounds(float(BackBufferWidth()), float(BackBufferHeight()));
    // Without GPU skinning the pointer stays null, and PickFish falls back to a plain vertex
    // colour with texturing off.
    if (Render::device && Render::device->SupportsGpuSkinning(1))
        pickShader = Core::resourceManager.GetShader("FishPick");
}

FishAtlasWidget::~FishAtlasWidget() { ReleasePicture(); }

GUI::Widget* FishAtlasWidget::Create(const Xml::TiXmlElement& element)
{
    return new FishAtlasWidget(Xml::TiReadString(&element, "name"), element);
}

void FishAtlasWidget::AcceptMessage(const Message& message)
{
    // The size buttons assign kindScale afresh from the description, so repeated presses do not
    // add up: a size of 0.5 gives 1.5 for the adult and 0.5 for the fry. Before a kind is chosen
    // they do nothing.
    const std::string& name = message.getPublisher();
    if (name == "set-current-fish")
        SetCurrentFish(message.getIntegerParam());
    else if (name == "AdultFishButton" && fishDescription)
        kindScale = fishDescription->size * kAdultFactor;
    else if (name == "FryFishButton" && fishDescription)
        kindScale = fishDescription->size * kFryFactor;
    else if (name == kSliderName)
        ReadSlider();
    else if (name == "Screen" && message.getData() == "activate" && message.getIntegerParam() == 1)
        ResetSlider();
}

// An index outside the fish table is logged and ignored: the default
// description has no model to show.
void FishAtlasWidget::SetCurrentFish(int index)
{
    const FishDescription* description = gameInfo.FindFishDescription(index);
    if (!description) {
        Core::LogError("FishAtlasWidget: set-current-fish " + std::to_string(index) +
                       " is outside the fish table; the shown fish stays");
        return;
    }
    fishDescription = description;
    // GetRotation combines these two, so both are set back together; otherwise the last drag of
    // the previous fish would turn the new one.
    savedRotation = startOrientation;
    arcball.Reset();
    model = Core::resourceManager.GetModelAnimation(description->animationId);
    modelOffset = math::Matrix4::Translation(description->modelOffset);
    kindScale = description->size * kAdultFactor;
    // The old parts go before the model is checked. A kind whose model is missing thus ends with
    // neither model nor parts, which Update and MouseUp rely on.
    face.reset();
    fins.reset();
    tail.reset();
    eyes.reset();
    globalAnimations.reset();
    clickAnimation = false;
    if (!model || !model->GetModel()) {
        Core::LogError("FishAtlasWidget: no model \"" + description->animationId + "\" for fish kind " +
                       std::to_string(index));
        model.reset();
        return;
    }
    // No track may keep a weight or go on playing from before, or it would blend into the poses
    // that the parts below set.
    for (auto& [trackName, track] : model->GetModel()->GetAnimations()) {
        track->SetWeight(0.0f);
        track->Stop();
    }
    face = std::make_shared<Face>(model);
    fins = std::make_shared<Fins>(description->animationId, model);
    tail = std::make_shared<Tail>(description->animationId, model);
    eyes = std::make_shared<Eyes>(model, kEyesForward, description->animationId);
    // Built last because it is handed the four parts above and works on the same objects.
    globalAnimations = std::make_shared<GlobalAnimations>(model, face, fins, tail, eyes, index);
    face->Set_STATE_BIG_SMILE(1.0f, 0.0f, 0.0f, -1.0f);
    fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
}

// The slider's rounded percentage: 0..100 gives 0.5..1.5.
void FishAtlasWidget::ReadSlider()
{
    GUI::Widget* slider = Slider();
    if (!slider)
        return;
    const Message answer = slider->QueryState(Message("GetPos"));
    // "50" gives 1.0, the same as ResetSlider, and "80" gives 1.3. Text that is not a number reads
    // as 0 and so gives the smallest zoom, 0.5.
    userScale = float(std::atoi(answer.getData().c_str())) * 0.01f + 0.5f;
}

void FishAtlasWidget::ResetSlider()
{
    if (GUI::Widget* slider = Slider())
        slider->AcceptMessage(Message("SetPos", "50"));
    // Set directly as well, so the zoom returns to 1 even when the slider's layer is not loaded.
    userScale = 1.0f;
}

bool FishAtlasWidget::MouseDown(const IPoint& p)
{
    // A press is refused while the click animation plays. Otherwise it is taken anywhere, on the
    // fish or beside it, so a turn can start from the background.
    if (clickAnimation)
        return false;
    PickFish(p);
    if (overFish == 1)
        pressedOnFish = true;
    // Folds the turn reached so far into the saved one. This has to come before Click, because
    // GetRotation still needs the arcball matrix of the previous drag.
    savedRotation = GetRotation();
    arcball.Click(FPoint(float(p.x), float(p.y)));
    return true;
}

// Changes neither matrix, so calling it in every frame does not add the drag up.
math::Matrix4 FishAtlasWidget::GetRotation() const
{
    math::Matrix4 reached;
    savedRotation.Multiply(arcball.GetMatrix(), reached);
    return reached;
}

void FishAtlasWidget::MouseMove(const IPoint& p)
{
    if (clickAnimation)
        return;
    arcball.Drag(FPoint(float(p.x), float(p.y)));
    PickFish(p);
    if (overFish == 1 && Core::cursor)
        Core::cursor->SetActive();
}

void FishAtlasWidget::MouseUp(const IPoint& p)
{
    // A click counts only if both press and release hit the fish. The pick is repeated here
    // because the fish may have turned or moved since the last mouse move.
    if (pressedOnFish) {
        PickFish(p);
        if (overFish == 1 && fishDescription && globalAnimations) {
            auto click = fishDescription->specificAnimations.find("onFishClick");
            // A kind without an "onFishClick" entry ignores the click, and the mouse stays usable.
            if (click != fishDescription->specificAnimations.end()) {
                globalAnimations->SetState(click->second, 1.0f, 1.0f);
                clickAnimation = true;
            }
        }
    }
    pressedOnFish = false;
    arcball.Release();
}

void FishAtlasWidget::Update(float dt)
{
    // Only this check and SetCurrentFish clear the flag, and until then presses and moves are
    // ignored. The fins need no null check, as they exist whenever globalAnimations does.
    if (clickAnimation && globalAnimations && globalAnimations->Finished()) {
        fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
        clickAnimation = false;
    }
    // With no fish to show, the screen-sized picture is given back instead of being held.
    if (!model) {
        ReleasePicture();
        return;
    }
    PlaceModel();
    face->Update(dt);
    fins->Update(dt);
    tail->Update(dt);
    eyes->Update(kEyesForward, math::Vector3(0.0f, 0.0f, 0.0f), dt);
    globalAnimations->Update(dt);
    model->Update(dt);
    // Rendered last, so that the picture holds the placement and pose of this update.
    RenderPicture();
}

// Offset first, then the turn, the two scalings and the move to the centre
// of the picture. The device's targets keep rows bottom-up and project over
// the target's own width and height, so the centre is the screen's.
void FishAtlasWidget::PlaceModel()
{
    const float w = float(BackBufferWidth());
    const float h = float(BackBufferHeight());
    SceneGraph::ModelNode& root = *model->GetModel();
    // SetLocalTransform replaces last frame's transform, so nothing builds up. Each later call
    // puts its step in front of those already there, hence the reversed order in the code. On a
    // 1024 x 768 buffer the centre is (512, 384); scales of 1.5 and 1.2 together give 1.8.
    root.SetLocalTransform(math::Matrix4::Translation(w / 2.0f, h / 2.0f, 0.0f));
    root.PreMultiplyTransform(math::Matrix4::Scaling(kindScale, kindScale, kindScale));
    root.PreMultiplyTransform(math::Matrix4::Scaling(userScale, userScale, userScale));
    root.PreMultiplyTransform(GetRotation());
    root.PreMultiplyTransform(modelOffset);
}

void FishAtlasWidget::MakePicture()
{
    // Made on first need and then reused, so both RenderPicture and Draw may call this in every
    // frame.
    if (!picture && Render::device)
        picture = Render::device->CreateRenderTarget(BackBufferWidth(), BackBufferHeight(), true, false, true);
}

void FishAtlasWidget::ReleasePicture()
{
    if (picture && Render::device)
        Render::device->DeleteRenderTarget(picture);
    // Cleared so that a second release does nothing and MakePicture can create a new target.
    picture = nullptr;
}

void FishAtlasWidget::RenderPicture()
{
    MakePicture();
    if (!picture)
        return;
    Render::device->BeginRenderToTarget(picture, Color::FromRGBA(0, 0, 0, 0));
    model->Draw();
    Render::device->EndRenderToTarget();
}

void FishAtlasWidget::Draw()
{
    if (!model)
        return;
    MakePicture();
    if (!picture)
        return;
    // Drawn upright: the device's pictures are not stored top-down.
    picture->Draw(FPoint(0.0f, 0.0f));
}

void FishAtlasWidget::PickFish(const IPoint& mouse)
{
    // Cleared first, so without a model or device the answer is "not on the fish".
    overFish = 0;
    if (!model || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginPickTarget();
    device.SetMatrixMode(Render::kMatrixProjection);
    device.PushMatrix();
    // The same width and height that PlaceModel centres on, so the flat fish lies where the
    // visible one is drawn.
    device.SetOrthoProjection(float(BackBufferWidth()), float(BackBufferHeight()), -1000.0f, 1000.0f);
    device.SetMatrixMode(Render::kMatrixWorld);
    if (pickShader) {
        // Blue at 1/255 is stored as the byte 1, the same value as 0xFF000001 in the other branch,
        // so both ways give overFish the value 1.
        const float colour[4] = {0.0f, 0.0f, 1.0f / 255.0f, 1.0f};
        pickShader->Bind();
        pickShader->SetPixelConstant("mColor", colour, 4);
    } else {
        device.SetTexturing(false);
        device.SetCurrentColorArgb(0xFF000001u);
    }
    model->Draw();
    if (pickShader)
        pickShader->Unbind();
    // Texturing, colour, projection and matrix mode are put back, or later drawing would inherit
    // the flat pick state.
    device.SetTexturing(true);
    device.SetCurrentColorArgb(0xFFFFFFFFu);
    device.SetMatrixMode(Render::kMatrixProjection);
    device.PopMatrix();
    device.SetMatrixMode(Render::kMatrixWorld);
    overFish = int(device.ReadPickPixel(mouse));
}
