/*
 * Plays one cut-scene movie file: Load builds the objects from the file's elements, Update moves
 * the time line and hands the objects a progress from 0 to 1, and Draw paints them. The object
 * list is kept in reverse file order, which drawing undoes and lookup by id relies on. Updates and
 * drawing happen only while the scene is active, and a paused scene does not advance. Stop deletes
 * the objects, so playing again after it takes another load, not just Start.
 */
#include "gui/movie/MovieScene.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "gui/movie/MovieBindings.h"
#include "gui/movie/MovieObjects.h"
#include "gui/movie/MovieResources.h"

#include <lua.hpp>

MoviePlayerScene::MoviePlayerScene(std::shared_ptr<MoviePlayer::ResourceManager> resources)
    : resources(std::move(resources)), scriptState(GUI::CreateMovieScriptState())
{
}

MoviePlayerScene::~MoviePlayerScene()
{
    // The objects were created from *resources and are handed scriptState during updates, so they
    // go before this reference is dropped and the Lua state is closed.
    DeleteObjects();
    resources.reset();
    if (scriptState)
        lua_close(scriptState);
}

void MoviePlayerScene::DeleteObjects()
{
    objects.clear();
}

void MoviePlayerScene::LoadFile(const std::string& path)
{
    fileName = path;
    if (!Core::FileExists(path)) {
        Core::LogError("Movie file not found: " + path);
        return;
    }
    Xml::TiXmlDocument document;
    if (!Core::LoadXmlDocument(document, path) || !document.RootElement()) {
        Core::LogError("Movie file could not be read: " + path);
        return;
    }
    Load(document.RootElement());
}

void MoviePlayerScene::Load(const Xml::TiXmlElement* element)
{
    time = 0.0f;
    progress = 0.0f;
    active = false;
    DeleteObjects();
    scriptNotReady = true;
    scriptLoaded = false;
    active = true;
    if (!element || std::string(element->Value()) != "movie")
        return;
    if (resources)
        resources->LoadResources(element->FirstChildElement("Resources"), fileName);
    // Without a duration attribute none of these values is read, and each keeps what it had: 0 for
    // duration and frameCount in a new scene.
    if (Xml::TiHasAttribute(element, "duration")) {
        duration = Xml::TiReadFloat(element, "duration");
        originX = Xml::TiReadIntOr(element, "x", 0);
        originY = Xml::TiReadIntOr(element, "y", 0);
        width = Xml::TiReadIntOr(element, "width", 800);
        height = Xml::TiReadIntOr(element, "height", 600);
        frameCount = Xml::TiReadIntOr(element, "frameCount", 0);
    }
    if (frameCount < 2)
        Core::LogError("Movie file \"" + fileName + "\": frameCount " + std::to_string(frameCount) +
                 " is below 2; key and trigger times are read as fractions of 1 frame");
    if (duration <= 0.0f)
        Core::LogError("Movie file \"" + fileName + "\": the duration is not positive; the scene ends at once");
    const Xml::TiXmlElement* list = element->FirstChildElement("objects");
    if (!list)
        Core::LogError("Movie file \"" + fileName + "\" has no \"objects\" element");
    for (const Xml::TiXmlElement* child = list ? list->FirstChildElement() : nullptr; child && resources;
         child = child->NextSiblingElement()) {
        // Pushing to the front puts the last object of the file first; an element for which Create
        // gives null is skipped.
        if (auto object = MoviePlayerObject::Create(child, frameCount, *resources))
            objects.push_front(std::move(object));
    }
    if (const char* script = element->Attribute("bindedLua"))
        LoadScript(script);
    Advance(0.0f);
}

// scriptLoaded records that a script was requested, while scriptNotReady is cleared only when it
// ran successfully; Update needs both before it calls the objects' scripts.
void MoviePlayerScene::LoadScript(const std::string& path)
{
    scriptLoaded = true;
    if (GUI::RunMovieScript(scriptState, path))
        scriptNotReady = false;
}

void MoviePlayerScene::Start()
{
    time = 0.0f;
    progress = 0.0f;
    for (auto& object : objects)
        object->Reset();
}

void MoviePlayerScene::Stop()
{
    active = false;
    time = 0.0f;
    progress = 0.0f;
    DeleteObjects();
}

void MoviePlayerScene::Advance(float dt)
{
    if (!paused)
        Update(dt);
}

void MoviePlayerScene::Update(float dt)
{
    if (!active)
        return;
    // The exact comparison works because the clamp below sets time to duration itself. With
    // duration 2, time 1.9 and dt 0.3, time becomes 2 and progress 1, so the objects reach their
    // final state; the next update then stops, or restarts from 0 and adds its own dt.
    if (time == duration && !paused) {
        if (!looped) {
            Stop();
            return;
        }
        time = 0.0f;
        progress = 0.0f;
    }
    time += dt;
    if (time > duration)
        time = duration;
    progress = duration > 0.0f ? time / duration : 0.0f;  // a scene without length stays at its start
    for (auto& object : objects) {
        object->Update(progress, dt);
        if (scriptLoaded && !scriptNotReady)
            object->CallScript(scriptState, progress);
    }
}

void MoviePlayerScene::Draw()
{
    if (!active)
        return;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        (*it)->Draw(originX, originY);
}

bool MoviePlayerScene::FindObjectPosition(const std::string& id, FPoint& position) const
{
    for (const auto& object : objects) {
        if (object->GetId() != id)
            continue;
        const FPoint track = object->GetPosition();
        const FPoint offset = object->GetScriptOffset();
        position = FPoint(track.x + offset.x + float(originX), track.y + offset.y + float(originY));
        return true;
    }
    return false;
}

FPoint MoviePlayerScene::GetObjectPosition(const std::string& id) const
{
    FPoint position;
    if (!FindObjectPosition(id, position))
        Core::LogError("Movie object not found: " + id);
    return position;
}
