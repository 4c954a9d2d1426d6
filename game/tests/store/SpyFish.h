/*
 * Lets store tests see what is asked of a fish without a real model. Animation calls go through
 * the Record overloads into one list of text entries in call order, which Calls filters by prefix,
 * while facing, position, size and label places are kept as plain values. The answers a fish gives
 * back are either fixed or read from public fields that a test can set beforehand.
 */
#pragma once

#include "store/StoreFishBody.h"

#include <sstream>
#include <string>
#include <vector>

// A store fish that records each call by name with its first number (the
// step of the updates), answers the state it is given, and keeps the
// facing it was given.
class SpyFish : public StoreFishBody {
public:
    math::Vector3 GetDrawPos() override { return math::Vector3(0.0f, 0.0f, 0.0f); }
    math::Vector3 FaceDirection() override
    {
        // Normalizes a copy, so the stored facing keeps the exact vector that was set.
        math::Vector3 unit = facing;
        return unit.Normalize();
    }
    void SetFaceDirection(const math::Vector3& direction) override { facing = direction; }
    // Kept as a value and not entered in the call list; the size multiplier is treated the same
    // way.
    void SetPosition(const math::Vector3& position) override { placed = position; }
    void SetModelTransform(const math::Matrix4&) override { Record("SetModelTransform"); }
    void SetSizeMultiplier(float multiplier) override { size = multiplier; }
    void UpdateModelTransform(float dt) override { Record("UpdateModelTransform", dt); }
    bool FaceIsNormal() override { return true; }
    bool FaceIsSad() override { return sad; }
    void FaceNormal(float, float) override { Record("FaceNormal"); }
    void FaceBlink(float, float) override { Record("FaceBlink"); }
    // Records the hold time, which is the second argument, not the first.
    void FaceSad(float, float hold, float, float) override { Record("FaceSad", hold); }
    void FaceBigSmile(float, float, float, float) override { Record("FaceBigSmile"); }
    void UpdateFace(float dt) override { Record("UpdateFace", dt); }
    void SetFinsNormalMove(bool, float, float) override { Record("SetFinsNormalMove"); }
    void AddFinsNormalMove(bool, float, float) override { Record("AddFinsNormalMove"); }
    void SetFinsWaitPose(bool, float, float) override { Record("SetFinsWaitPose"); }
    void AddFinsWaitPose(bool, float, float) override { Record("AddFinsWaitPose"); }
    int FinsQueueSize() override { return finsQueue; }
    void UpdateFins(float dt) override { Record("UpdateFins", dt); }
    void SetTailSpeed(float speed) override { Record("SetTailSpeed", speed); }
    void UpdateTail(float dt) override { Record("UpdateTail", dt); }
    void EyesTurn(float, const math::Vector3&, float, float) override { Record("EyesTurn"); }
    void EyesQueueDirection(const math::Vector3&, float) override { Record("EyesQueueDirection"); }
    void EyesLookAtPoint(float, const math::Vector3& point, float, float) override
    {
        // Only the z of the point is written down, so a check on this entry cannot tell apart
        // points that differ in x or y.
        Record("EyesLookAtPoint", point.z);
    }
    void EyesSetPoint(const math::Vector3& point) override { Record("EyesSetPoint", point.z); }
    int EyesState() override { return 0; }
    void UpdateEyes(const math::Vector3&, const math::Vector3&, float dt) override { Record("UpdateEyes", dt); }
    void UpdateGlobalAnimations(float dt) override { Record("UpdateGlobalAnimations", dt); }
    void MultiplySize(float factor) override { Record("MultiplySize", factor); }
    // The method is const, which is why the list of labels is mutable.
    void DrawDebugLabel(const FPoint& at) const override { labels.push_back(at); }

    // The calls whose name starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                kept.push_back(call);
        return kept;
    }

    std::vector<std::string> calls;
    mutable std::vector<FPoint> labels;  // where the developer labels were printed
    math::Vector3 facing{0.0f, 0.0f, -1.0f};
    math::Vector3 placed;
    // Holds the last multiplier set. MultiplySize is only recorded and leaves this number alone.
    float size = 0.0f;
    bool sad = false;
    int finsQueue = 5;

private:
    void Record(const std::string& name) { calls.push_back(name); }
    void Record(const std::string& name, float value)
    {
        // A default stream writes up to six significant digits, so 1 / 1.1 is recorded as
        // "MultiplySize(0.909091)". Expected strings have to use that form.
        std::ostringstream text;
        text << name << "(" << value << ")";
        calls.push_back(text.str());
    }
};
