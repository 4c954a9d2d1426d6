#pragma once

#include "core/Xml.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <list>
#include <memory>
#include <string>

struct lua_State;
class MoviePlayerObject;
namespace MoviePlayer {
class ResourceManager;
}

// One scene of a cut-scene clip: the objects, tracks, triggers and script of
// one movie file on the scene's own time line. Made paused; the clip widget
// starts, advances, pauses and draws it.
class MoviePlayerScene {
public:
    explicit MoviePlayerScene(std::shared_ptr<MoviePlayer::ResourceManager> resources);
    ~MoviePlayerScene();
    MoviePlayerScene(const MoviePlayerScene&) = delete;
    MoviePlayerScene& operator=(const MoviePlayerScene&) = delete;

    // A file that cannot be read leaves the scene inactive, empty, of duration 0.
    void LoadFile(const std::string& path);
    void Load(const Xml::TiXmlElement* element);
    // Time 0 and every object reset; the paused flag stays.
    void Start();
    // Inactive, time 0, every object deleted.
    void Stop();
    // Nothing while paused.
    void Advance(float dt);
    // Objects in file order (later ones on top), offset by the origin.
    void Draw();

    void SetOrigin(const IPoint& p) { originX = p.x, originY = p.y; }
    void SetLooped(bool value) { looped = value; }
    bool IsLooped() const { return looped; }
    void SetPaused(bool value) { paused = value; }
    bool IsPaused() const { return paused; }
    bool IsActive() const { return active; }
    float GetDuration() const { return duration; }
    float GetTime() const { return time; }
    float GetProgress() const { return progress; }
    // The object of that id that comes last in the file: its track position,
    // script offset and the origin; false when no object has the id.
    bool FindObjectPosition(const std::string& id, FPoint& position) const;
    FPoint GetObjectPosition(const std::string& id) const;
    // Front of the list first: the last object of the file first.
    const std::list<std::unique_ptr<MoviePlayerObject>>& Objects() const { return objects; }
    bool IsScriptReady() const { return scriptLoaded && !scriptNotReady; }

private:
    void Update(float dt);
    void LoadScript(const std::string& path);
    void DeleteObjects();

    bool active = false;
    std::shared_ptr<MoviePlayer::ResourceManager> resources;
    std::list<std::unique_ptr<MoviePlayerObject>> objects;
    float duration = 0.0f;
    float time = 0.0f;
    float progress = 0.0f;
    int originX = 0, originY = 0;
    int width = 800, height = 600;
    int frameCount = 0;
    bool paused = true;
    bool looped = false;
    lua_State* scriptState = nullptr;
    bool scriptLoaded = false;
    bool scriptNotReady = true;
    std::string fileName;
};
