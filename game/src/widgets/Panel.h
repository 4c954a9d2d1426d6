#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <set>
#include <string>

class Message;

// One element of a game screen's heads-up display or menu (a counter, a
// tool bar, a menu column). Not a widget: its owner creates it, loads it
// from a panel element, advances, draws and feeds it. The base holds the
// position, the rectangle and the show and hide animation: four optional
// curves (position offset, angle, size, alpha) for coming into view and four
// for disappearing, each timed by its own description, chosen by a small
// state machine that the messages "Set_STATE_APPEARANCE",
// "Reset_STATE_APPEARANCE", "Set_STATE_DISAPPEARANCE" and "Set_DISAPPEARED"
// drive. Subclasses draw in DrawContent; Draw applies the animation around it.
class Panel {
public:
    enum State { kAppearing = 1, kShown = 2, kDisappearing = 3, kGoingBack = 4 };

    // How elapsed time runs one curve through its parameter 0..1.
    struct SplineDescription {
        // The attributes of a curve element: "duration" (required: a missing
        // one is logged and reads 0), "shiftX", "shiftY", "useEasing",
        // "delay", and with easing "easeA", "easeB" (required, clamped to [0, 1]).
        void Load(const rapidxml::xml_node<char>* element);
        // clamp((time - delay) / duration, 0, 1), eased when asked. A
        // duration of 0 or less gives 0 before the delay has passed, 1 after.
        float GetProgress() const;

        float duration = 0.0f;  // seconds
        float time = 0.0f;      // elapsed in the current run
        bool useEasing = false;
        float easeA = 0.0f;
        float easeB = 0.0f;
        float shiftX = 0.0f;  // the content turns and scales about (-shiftX, -shiftY)
        float shiftY = 0.0f;
        float delay = 0.0f;  // seconds of the run before the curve moves
    };

    // The curves of one direction, each with its description (null when the
    // element does not describe that curve). Both size splines share one.
    struct SplineSet {
        SplinePath<FPoint> position;  // offsets in pixels
        std::shared_ptr<SplineDescription> positionDescription;
        SplinePath<float> angle;  // degrees
        std::shared_ptr<SplineDescription> angleDescription;
        SplinePath<float> sizeX;  // scale factors
        SplinePath<float> sizeY;
        std::shared_ptr<SplineDescription> sizeDescription;
        SplinePath<float> alpha;  // 0..1
        std::shared_ptr<SplineDescription> alphaDescription;
    };

    explicit Panel(int id);
    virtual ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // State 1, the position ("x", "y" when both are present, else (0, 0)),
    // the rectangle of the child "rect" (its "x", "y" are the centre), and
    // both curve sets. Subclasses call it first, then read their content.
    virtual void Load(const rapidxml::xml_node<char>* element);
    // The content, moved, turned, scaled and faded by the running curves.
    virtual void Draw(const IPoint& offset, float factor);
    virtual void DrawContent(const IPoint& offset, float factor);
    virtual bool MouseDown(const IPoint& point);
    virtual void MouseMove(const IPoint& point);
    virtual void MouseUp(const IPoint& point);
    // Advances the running curves. Subclasses call it first.
    virtual void Update(float dt);
    // What an owner calls instead of Update in a frame it does not advance the panel.
    virtual void OnIdle();
    virtual bool HitTest(const IPoint& point);
    virtual void MouseWheel(int steps);
    // The four state messages, by name. Subclasses call it first.
    virtual void AcceptMessage(const Message& message);
    virtual void UpdateContent(float dt);
    // The hiding has ended (states 3 and 4); owners poll it while the panel hides.
    virtual bool IsDisappeared();
    virtual int GetCursorState(const IPoint& point);
    // The value of the running position curve, else (0, 0).
    virtual FPoint GetCurrentPosition();

    std::string GetName() const { return name; }
    int GetState() const { return state; }
    int GetId() const { return id; }
    const IPoint& GetPosition() const { return position; }
    const IRect& GetRect() const { return rect; }
    const SplineSet& GetAppearance() const { return appearance; }
    const SplineSet& GetDisappearance() const { return disappearance; }
    // The transform Draw applies to the content, for row vectors (p x M).
    math::Matrix4 GetTransform() const;
    // A point of the content where Draw puts it on the screen.
    FPoint TransformPoint(const FPoint& p) const;

    std::string appearSound;     // played when the appearance starts; empty: silent
    std::string disappearSound;  // played when the disappearance starts
    std::set<std::string> stateNames;  // the owner's screen states the panel takes part in

protected:
    // Plays a sound id once (MM::Manager::PlaySample, not looped).
    virtual void PlaySound(const std::string& id);
    // For a panel that loads straight into a state instead of appearing.
    void SetState(State value) { state = value; }

    IPoint position;
    std::string name;                // set by each subclass's constructor
    IRect rect{-100, -100, 10, 10};  // hit tests and layout; this until loaded

private:
    // The set of the current state: the appearance in states 1 and 4, the
    // disappearance in state 3; null otherwise.
    const SplineSet* RunningSet() const;
    void ReadSplines(const rapidxml::xml_node<char>* element, const std::string& prefix, SplineSet& set);
    void StartAppearance();
    void DrawAnimated(const SplineSet& set, const IPoint& offset, float factor);

    SplineSet appearance;
    SplineSet disappearance;
    int state = kAppearing;
    int id;
};
