#pragma once

#include "core/math/Matrix4.h"
#include "extras/ArcBall.h"
#include "gui/Widget.h"

#include <memory>

class Eyes;
class Face;
class Fins;
class GlobalAnimations;
class Tail;
struct FishDescription;
namespace Render {
class ModelAnimation;
class ShaderProgram;
class Target;
}  // namespace Render

// The fish atlas's full-screen view of one fish kind ("FishAtlasWidget" on
// "FishAtlasLayer"): the kind's model, alive, drawn large through a picture
// of the back buffer's size; the mouse turns it like a ball, the layer's
// "ScaleSlider" zooms it, "AdultFishButton" and "FryFishButton" pick the
// size, and a click on the fish plays its "onFishClick" animation. The
// screen's script chooses the kind with ("set-current-fish", index).
class FishAtlasWidget : public GUI::Widget {
public:
    FishAtlasWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~FishAtlasWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    // Draws the fish flat into the device's pick target and reads it under
    // the mouse: overFish is 1 exactly where the fish covers that pixel.
    void PickFish(const IPoint& mouse);

    float GetKindScale() const { return kindScale; }
    float GetUserScale() const { return userScale; }
    int GetOverFish() const { return overFish; }
    bool IsClickAnimationRunning() const { return clickAnimation; }
    const FishDescription* GetFishDescription() const { return fishDescription; }
    const std::shared_ptr<Render::ModelAnimation>& GetModel() const { return model; }
    const std::shared_ptr<GlobalAnimations>& GetGlobalAnimations() const { return globalAnimations; }
    // The orientation reached: the saved one followed by the drag under way.
    math::Matrix4 GetRotation() const;

    static constexpr float kAdultFactor = 3.0f;
    static constexpr float kFryFactor = 1.0f;

private:
    void SetCurrentFish(int index);
    void ReadSlider();
    void ResetSlider();
    void PlaceModel();
    void RenderPicture();
    void MakePicture();
    void ReleasePicture();

    math::Matrix4 startOrientation;
    std::shared_ptr<Render::ModelAnimation> model;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    std::shared_ptr<GlobalAnimations> globalAnimations;
    ArcBall arcball;
    math::Matrix4 savedRotation;
    math::Matrix4 modelOffset;
    float kindScale = 0.0f;
    float userScale = 1.0f;
    Render::Target* picture = nullptr;
    Render::ShaderProgram* pickShader = nullptr;
    int overFish = 0;
    const FishDescription* fishDescription = nullptr;
    bool clickAnimation = false;
    bool pressedOnFish = false;
};
