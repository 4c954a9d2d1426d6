#pragma once

#include "core/math/FPoint.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

#include <memory>
#include <string>

class Eyes;
class Face;
class Fins;
class FishPath;
class GlobalAnimations;
class Tail;
namespace Render {
class ModelAnimation;
}

// The live fish of a store tile as the store's preview drives it: its path
// and its body-part controllers, reached through the calls the preview makes
// of them. LiveStoreFish is the aquarium's own fish parts behind it.
class StoreFishBody {
public:
    virtual ~StoreFishBody() = default;

    // The path.
    virtual math::Vector3 GetDrawPos() = 0;
    virtual math::Vector3 FaceDirection() = 0;
    virtual void SetFaceDirection(const math::Vector3& direction) = 0;
    virtual void SetPosition(const math::Vector3& position) = 0;
    virtual void SetModelTransform(const math::Matrix4& transform) = 0;
    virtual void SetSizeMultiplier(float multiplier) = 0;
    // Places, sizes and turns the model for this frame.
    virtual void UpdateModelTransform(float dt) = 0;

    // The face.
    virtual bool FaceIsNormal() = 0;
    virtual bool FaceIsSad() = 0;
    virtual void FaceNormal(float blend, float rest) = 0;
    virtual void FaceBlink(float speed, float rest) = 0;
    virtual void FaceSad(float speed, float hold, float rest, float fade) = 0;
    virtual void FaceBigSmile(float speed, float hold, float rest, float fade) = 0;
    virtual void UpdateFace(float dt) = 0;

    // The fins (never updated for a turtle).
    virtual void SetFinsNormalMove(bool repeat, float speed, float hold) = 0;
    virtual void AddFinsNormalMove(bool repeat, float speed, float hold) = 0;
    virtual void SetFinsWaitPose(bool repeat, float speed, float hold) = 0;
    virtual void AddFinsWaitPose(bool repeat, float speed, float hold) = 0;
    virtual int FinsQueueSize() = 0;
    virtual void UpdateFins(float dt) = 0;

    // The tail.
    virtual void SetTailSpeed(float speed) = 0;
    virtual void UpdateTail(float dt) = 0;

    // The eyes; their state 1 looks at a point.
    virtual void EyesTurn(float duration, const math::Vector3& direction, float turnTime, float holdTime) = 0;
    virtual void EyesQueueDirection(const math::Vector3& direction, float holdTime) = 0;
    virtual void EyesLookAtPoint(float duration, const math::Vector3& point, float turnTime, float holdTime) = 0;
    virtual void EyesSetPoint(const math::Vector3& point) = 0;
    virtual int EyesState() = 0;
    virtual void UpdateEyes(const math::Vector3& fishPoint, const math::Vector3& facing, float dt) = 0;

    // The whole-body animations.
    virtual void UpdateGlobalAnimations(float dt) = 0;

    // Draws the model where the last step placed it (nothing without a model).
    virtual void DrawModel() {}

    // Developer tools: the fish's size times the factor; its model id and
    // size printed right-aligned at the point.
    virtual void MultiplySize(float) {}
    virtual void DrawDebugLabel(const FPoint&) const {}
};

// A fish kind's model with the aquarium's path (in the store view) and
// body-part controllers.
class LiveStoreFish : public StoreFishBody {
public:
    // kindIndex: the fish kind; modelId: its model and animation id.
    LiveStoreFish(int kindIndex, const std::string& modelId, const std::shared_ptr<Render::ModelAnimation>& model);
    ~LiveStoreFish() override;

    math::Vector3 GetDrawPos() override;
    math::Vector3 FaceDirection() override;
    void SetFaceDirection(const math::Vector3& direction) override;
    void SetPosition(const math::Vector3& position) override;
    void SetModelTransform(const math::Matrix4& transform) override;
    void SetSizeMultiplier(float multiplier) override;
    void UpdateModelTransform(float dt) override;
    bool FaceIsNormal() override;
    bool FaceIsSad() override;
    void FaceNormal(float blend, float rest) override;
    void FaceBlink(float speed, float rest) override;
    void FaceSad(float speed, float hold, float rest, float fade) override;
    void FaceBigSmile(float speed, float hold, float rest, float fade) override;
    void UpdateFace(float dt) override;
    void SetFinsNormalMove(bool repeat, float speed, float hold) override;
    void AddFinsNormalMove(bool repeat, float speed, float hold) override;
    void SetFinsWaitPose(bool repeat, float speed, float hold) override;
    void AddFinsWaitPose(bool repeat, float speed, float hold) override;
    int FinsQueueSize() override;
    void UpdateFins(float dt) override;
    void SetTailSpeed(float speed) override;
    void UpdateTail(float dt) override;
    void EyesTurn(float duration, const math::Vector3& direction, float turnTime, float holdTime) override;
    void EyesQueueDirection(const math::Vector3& direction, float holdTime) override;
    void EyesLookAtPoint(float duration, const math::Vector3& point, float turnTime, float holdTime) override;
    void EyesSetPoint(const math::Vector3& point) override;
    int EyesState() override;
    void UpdateEyes(const math::Vector3& fishPoint, const math::Vector3& facing, float dt) override;
    void UpdateGlobalAnimations(float dt) override;
    void DrawModel() override;
    void MultiplySize(float factor) override;
    void DrawDebugLabel(const FPoint& at) const override;

    const std::shared_ptr<Render::ModelAnimation>& GetModel() const { return model; }
    const std::shared_ptr<FishPath>& GetPath() const { return path; }

private:
    std::string modelId;
    std::shared_ptr<Render::ModelAnimation> model;
    std::shared_ptr<FishPath> path;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    std::shared_ptr<GlobalAnimations> globalAnimations;
};
