#pragma once

#include "core/Xml.h"
#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "gui/movie/MovieTrack.h"
#include "scene/particles/ParticleEffect.h"

#include <map>
#include <memory>
#include <string>

struct lua_State;
class MoviePlayerAnimationResource;
class MoviePlayerObject;
namespace MoviePlayer {
class ResourceManager;
}
namespace Render {
class Texture;
}

// A command on an object's time line ("show", "hide", "start", "stop"),
// fired when the scene's progress passes its time.
class Trigger {
public:
    Trigger(const Xml::TiXmlElement* element, MoviePlayerObject* owner);
    // Marks the trigger fired and hands the command to the owner.
    bool Fire();
    std::string GetCommand() const { return command; }

    bool fired = false;

private:
    MoviePlayerObject* owner;
    std::string command;
};

// What an object's script function may change, afresh every frame: the
// script class "Object".
struct MoviePlayerLuaObject {
    float x = 0.0f;
    float y = 0.0f;
    float xZoom = 1.0f;
    float yZoom = 1.0f;
    float angle = 0.0f;
    std::string id;  // read-only for scripts
};

// The tracks and triggers of one object, read at the progress of the last
// update.
class ObjectInterpolator {
public:
    ObjectInterpolator(const Xml::TiXmlElement* element, int frameCount, MoviePlayerObject* owner);
    virtual ~ObjectInterpolator() = default;
    virtual void OnTime(float) {}

    // Fires the triggers in (previous progress, t], in time order (file order
    // at equal times); a backward jump fires nothing.
    void Update(float t);
    // Re-arms the triggers: time -1, fired flags cleared.
    void ResetTriggers();

    FPoint GetPosition() const;
    FPoint GetCenter() const;
    float GetAngle() const;
    float GetXZoom() const;  // at least 0.001
    float GetYZoom() const;
    float GetAlpha() const;  // 0..1
    Color GetColor() const;  // opaque
    float GetTime() const { return time; }

protected:
    float time = -1.0f;
    int frameCount;

private:
    void LoadTriggers(const Xml::TiXmlElement* element);

    std::multimap<float, std::shared_ptr<Trigger>> triggers;
    MoviePlayerObject* owner;
    MoviePlayerTrack angle, x, y, xZoom, yZoom, centerX, centerY, alpha, red, green, blue;
};

class PictureInterpolator : public ObjectInterpolator {
public:
    using ObjectInterpolator::ObjectInterpolator;
};

class AnimationInterpolator : public ObjectInterpolator {
public:
    AnimationInterpolator(const Xml::TiXmlElement* element, int frameCount, MoviePlayerObject* owner);
    float GetFps() const { return fps.Evaluate(time); }

private:
    MoviePlayerTrack fps;
};

class EffectInterpolator : public ObjectInterpolator {
public:
    EffectInterpolator(const Xml::TiXmlElement* element, int frameCount, MoviePlayerObject* owner);
    FPoint GetEmitterPosition() const { return FPoint(emitterPosX.Evaluate(time), emitterPosY.Evaluate(time)); }

private:
    MoviePlayerTrack emitterPosX, emitterPosY;
};

// An object of a cut-scene: a picture, a frame animation or a particle
// effect placed by its tracks.
class MoviePlayerObject {
public:
    virtual void Reset();
    virtual ~MoviePlayerObject() = default;
    MoviePlayerObject(const MoviePlayerObject&) = delete;
    MoviePlayerObject& operator=(const MoviePlayerObject&) = delete;

    // "picture", "animation" or "effect"; null for other element names.
    static std::unique_ptr<MoviePlayerObject> Create(const Xml::TiXmlElement* element, int frameCount,
                                                     MoviePlayer::ResourceManager& resources);

    // Fires the triggers passed, then steps the object's own content.
    void Update(float progress, float dt);
    // Nothing while hidden; the offset is the scene's origin.
    void Draw(int offsetX, int offsetY);
    // "show" and "hide" here, anything else to HandleCommand.
    bool ExecuteCommand(const Trigger& trigger);
    // The object's script function with its freshly reset record and the
    // progress; an error stops further calls until Reset.
    void CallScript(lua_State* L, float progress);

    FPoint GetPosition() const { return interpolator->GetPosition(); }
    FPoint GetScriptOffset() const { return FPoint(script.x, script.y); }
    const std::string& GetId() const { return id; }
    ObjectInterpolator& Interpolator() { return *interpolator; }

    bool visible = true;
    bool scriptError = false;
    MoviePlayerLuaObject script;

protected:
    explicit MoviePlayerObject(const Xml::TiXmlElement* element);
    virtual void DrawContent() = 0;
    virtual void Step(float dt) = 0;
    virtual bool HandleCommand(const Trigger&) { return false; }

    std::unique_ptr<ObjectInterpolator> interpolator;
    std::string id;
    std::string luaFunction;
};

class MoviePlayerStaticObject : public MoviePlayerObject {
protected:
    using MoviePlayerObject::MoviePlayerObject;
    void Step(float) override {}
};

class MoviePlayerPicture : public MoviePlayerStaticObject {
public:
    MoviePlayerPicture(const Xml::TiXmlElement* element, int frameCount, MoviePlayer::ResourceManager& resources);

protected:
    void DrawContent() override;

private:
    Render::Texture* texture;
};

class MoviePlayerDynamicObject : public MoviePlayerObject {
protected:
    using MoviePlayerObject::MoviePlayerObject;
    void Step(float dt) override { StepDynamic(dt); }
    bool HandleCommand(const Trigger& trigger) override;
    virtual void StepDynamic(float dt) = 0;
    virtual void StartPlaying() = 0;
    virtual void StopPlaying() = 0;
    virtual bool HandleOtherCommand(const Trigger&) { return false; }
};

// The frame player of an animation object: frames advance at a rate that may
// change every step (the mean of the previous and the new rate is used).
class MoviePlayerVariableSpeedAnimation {
public:
    MoviePlayerVariableSpeedAnimation(MoviePlayerAnimationResource* frames, float fps);
    // 0 once, 2 ping-pong once, 4 loop, 6 ping-pong loop; a recognised mode
    // also rewinds to the first frame.
    void SetMode(int mode);
    void Step(float dt, float fps);
    void Rewind();
    Render::Texture* CurrentFrame() const;

    int current = 0;
    int first = 0;
    int last = 0;
    float speed = 0.0f;
    float fraction = 0.0f;
    bool playing = true;
    bool forward = true;
    bool loop = false;
    bool pingpong = false;

private:
    MoviePlayerAnimationResource* frames;
};

class MoviePlayerAnimation : public MoviePlayerDynamicObject {
public:
    MoviePlayerAnimation(const Xml::TiXmlElement* element, int frameCount, MoviePlayer::ResourceManager& resources);
    void Reset() override;
    const MoviePlayerVariableSpeedAnimation& Player() const { return *player; }

protected:
    void DrawContent() override;
    void StepDynamic(float dt) override;
    void StartPlaying() override { player->playing = true; }
    void StopPlaying() override { player->playing = false; }

private:
    std::shared_ptr<MoviePlayerVariableSpeedAnimation> player;
    bool pingpong;
};

class MoviePlayerEffect : public MoviePlayerDynamicObject {
public:
    MoviePlayerEffect(const Xml::TiXmlElement* element, int frameCount, MoviePlayer::ResourceManager& resources);
    void Reset() override;
    const ParticleEffect& Effect() const { return effect; }

protected:
    void DrawContent() override;
    void StepDynamic(float dt) override;
    void StartPlaying() override { effect.Reset(); }
    void StopPlaying() override { effect.Finish(); }

private:
    ParticleEffect effect;
};
