/*
 * Runs a clip as a small state machine: AcceptMessage changes the state, Update moves time on and
 * Draw shows the result. "Play" goes through Load and LoadScenes to StartScene, and Update then
 * chains scene to scene until the last one ends in Stop. clipTime runs over the whole clip and
 * drives subtitles and voices, while the fades use the current scene's own time. currentScene is a
 * bare pointer into scenes, so it is cleared before they are. Stop keeps the scenes, so the last
 * picture can stay under the photograph until a release or the next load.
 */
#include "gui/movie/MoviePlayerWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/movie/MovieResources.h"
#include "gui/movie/MovieScene.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace GUI {

namespace {

// Tied to the kTwoPi factor in FadeOpacity: a quarter of a second is a quarter of a sine period,
// which takes the opacity exactly between 0 and 1. Changing one without the other makes the fade
// jump.
constexpr float kFadeTime = 0.25f;
constexpr float kSubtitleFade = 0.3f;
// In units of photoProgress, not seconds: progress grows by half the step, so at speed 1 the end
// comes after 6 seconds.
constexpr float kPhotoEnd = 3.0f;
constexpr float kStopFadeTime = 1.0f;

// Reads a leading number and ignores what follows it, so "1.5x" gives 1.5. Text without a number
// gives 0, which as a time scale makes the clip stand still.
float ScanFloat(const std::string& text)
{
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) != 1)
        return 0.0f;
    return value;
}

// A missing or empty attribute gives null without asking the resource manager; the drawing code
// tests for that. The widget keeps the bare pointer and never releases it.
Render::Texture* OptionalTexture(const Xml::TiXmlElement& element, const char* attribute)
{
    const std::string id = Xml::TiReadStringOr(&element, attribute, "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

}  // namespace

MoviePlayerWidget::MoviePlayerWidget(const std::string& name, const Xml::TiXmlElement& element)
    : Widget(name, element),
      scale(Xml::TiReadFloatOr(&element, "scale", 1.0f)),
      frameTexture(OptionalTexture(element, "frameTexture")),
      photoTexture(OptionalTexture(element, "multPhoto"))
{
    // The three curves are read at the same progress, so their keys belong together: the
    // photograph starts at (640, 40), scale 0.34 and angle 15, and settles at (400, 300), full
    // size and upright. Gradients are calculated once all the keys of a curve are in.
    photoPath.addKey(FPoint(640.0f, 40.0f));
    photoPath.addKey(FPoint(400.0f, 330.0f));
    photoPath.addKey(FPoint(400.0f, 300.0f));
    photoPath.CalculateGradient(false);
    photoScale.addKey(0.34f);
    photoScale.addKey(0.73f);
    photoScale.addKey(1.0f);
    photoScale.CalculateGradient(false);
    photoAngle.addKey(15.0f);
    photoAngle.addKey(0.0f);
    photoAngle.addKey(0.0f);
    photoAngle.CalculateGradient(false);
}

MoviePlayerWidget::~MoviePlayerWidget()
{
    // A virtual call in a destructor resolves to this class's version, so an override in a derived
    // class would not see this message.
    AcceptMessage(Message("ReleaseResource"));
}

Widget* MoviePlayerWidget::Create(const Xml::TiXmlElement& element)
{
    return new MoviePlayerWidget(Xml::TiReadStringOr(&element, "name", ""), element);
}

// "intro" becomes "clips/intro.xml", while "maps/intro.xml" is taken as a full path. The size test
// comes first because the subtraction would wrap around for names shorter than the suffix.
std::string MoviePlayerWidget::ClipPath(const std::string& name)
{
    const std::string suffix = ".xml";
    const bool hasSuffix = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return hasSuffix ? name : "clips/" + name + suffix;
}

void MoviePlayerWidget::Post(const std::string& messageName, int parameter)
{
    Core::messageManager.putMessage(Message(messageName, clipName, parameter));
}

// Commands

void MoviePlayerWidget::AcceptMessage(const Message& message)
{
    const int parameter = message.getIntegerParam();
    if (message.is("Play")) {
        Load(message.getData(), false);
        photoProgress = 0.0f;
        photoActive = false;
    } else if (message.is("Pause")) {
        Pause();
    } else if (message.is("Stop")) {
        Stop(false);
    } else if (message.is("SkipScene")) {
        // Ends the whole clip, not just the current scene, as if it had run out: "Finished" is
        // posted and the photograph starts.
        if (state != kStopped)
            Stop(true);
    } else if (message.is("PlayFromScene")) {
        StartScene(parameter, message.getData() == "looped");
    } else if (message.is("SetFading")) {
        fading = parameter != 0;
    } else if (message.is("SetToPauseOnFinish")) {
        pauseOnFinish = parameter != 0;
    } else if (message.is("SetLooped")) {
        if (currentScene)
            currentScene->SetLooped(parameter != 0);
    } else if (message.is("SetTimeScale")) {
        // Lasts until the next StartScene, which sets the speed from the scene's own entry.
        speed = ScanFloat(message.getData());
    } else if (message.is("ReleaseResource")) {
        ReleaseResource();
    }
}

Message MoviePlayerWidget::QueryState(const Message& message)
{
    if (!message.is("GetObjPosition"))
        return Widget::QueryState(message);
    // Without a scene the answer is still a "Position" message, carrying this default point, so
    // the asker needs no separate failure case.
    FPoint position;
    if (!currentScene)
        Core::LogError("Movie player \"" + name + "\": no scene to find the object \"" + message.getData() + "\" in");
    else
        position = currentScene->GetObjectPosition(message.getData());
    Message answer("Position");
    answer.getVariables().setFPoint("pos", position);
    return answer;
}

void MoviePlayerWidget::Load(const std::string& clip, bool looped)
{
    color = Color();
    // While a clip is playing or paused the requested name is ignored: a paused clip continues, a
    // playing one just gets its colour reset. Another clip can be loaded only after a stop.
    if (state != kStopped) {
        Resume(looped);
        return;
    }
    // Set before loading, because the "Finished" posted by a failed load carries this name.
    clipName = clip;
    if (LoadScenes(ClipPath(clip), looped))
        state = kPlaying;
}

void MoviePlayerWidget::Resume(bool looped)
{
    color = Color();
    if (state != kPaused)
        return;
    state = kPlaying;
    if (currentScene) {
        currentScene->SetLooped(looped);
        currentScene->SetPaused(false);
    }
}

void MoviePlayerWidget::Pause()
{
    if (state != kPlaying)
        return;
    if (currentScene)
        currentScene->SetPaused(true);
    state = kPaused;
}

bool MoviePlayerWidget::LoadScenes(const std::string& path, bool looped)
{
    // The scenes of an earlier clip that was not released go first, so the
    // new clip plays instead of a stopped scene.
    if (currentScene || !scenes.empty())
        ReleaseResource();

    Xml::TiXmlDocument document;
    const bool loaded = Core::FileExists(path) && Core::LoadXmlDocument(document, path);
    // Each clip gets a fresh manager. The lists below are cleared before the file is checked, so a
    // failed load leaves no lines or cues of the earlier clip behind.
    resources = std::make_shared<MoviePlayer::ResourceManager>();
    sceneEntries.clear();
    subtitles.clear();
    fonSounds.clear();
    clipTime = 0.0f;

    const Xml::TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (!root || std::string(root->Value()) != "scenes" || !root->FirstChildElement("scene")) {
        Core::LogError("Movie clip \"" + path + "\" is missing, unreadable or lists no scene; it is skipped");
        Post("Finished");  // whoever waits for the clip goes on
        return false;
    }
    for (const Xml::TiXmlElement* scene = root->FirstChildElement("scene"); scene;
         scene = scene->NextSiblingElement("scene")) {
        SceneEntry entry;
        entry.path = Xml::TiReadStringOr(scene, "path", "");
        entry.speed = Xml::TiReadFloatOr(scene, "speed", 1.0f);
        sceneEntries.push_back(entry);
        // All scenes are loaded up front and share one manager, in which the first definition of
        // an id wins within its kind.
        scenes.push_back(std::make_unique<MoviePlayerScene>(resources));
        scenes.back()->LoadFile(entry.path);
    }
    for (const Xml::TiXmlElement* line = root->FirstChildElement("subtitle"); line;
         line = line->NextSiblingElement("subtitle")) {
        MoviePlayerSubtitle subtitle;
        subtitle.soundName = Xml::TiReadStringOr(line, "nameSound", "");
        subtitle.startSound = Xml::TiReadFloatOr(line, "startSound", 0.0f);
        // The holder keeps the text alive for as long as the subtitle exists; the bare pointer
        // beside it is what gets drawn. A null text shows nothing, but its voice still plays.
        subtitle.textHolder = Core::resourceManager.GetText(Xml::TiReadStringOr(line, "textId", ""));
        subtitle.text = subtitle.textHolder.get();
        subtitle.start = Xml::TiReadFloat(line, "start");
        subtitle.end = Xml::TiReadFloat(line, "end");
        subtitle.position = IPoint(Xml::TiReadIntOr(line, "x", 0), Xml::TiReadIntOr(line, "y", 0));
        subtitles.push_back(subtitle);
    }
    for (const Xml::TiXmlElement* sound = root->FirstChildElement("fonSound"); sound;
         sound = sound->NextSiblingElement("fonSound")) {
        MoviePlayerFonSound cue;
        cue.name = Xml::TiReadStringOr(sound, "nameSound", "");
        cue.timeSound = Xml::TiReadFloat(sound, "timeSound");
        cue.remaining = cue.timeSound;
        // A zero step starts a cue due at time 0 right away. It must precede the push_back, which
        // copies the cue: otherwise the stored copy would stay unstarted and play the track again.
        UpdateCue(cue, 0.0f);
        fonSounds.push_back(cue);
    }
    StartScene(0, looped);
    return true;
}

void MoviePlayerWidget::StartScene(int index, bool looped)
{
    // Both sizes are tested because Stop empties sceneEntries but keeps scenes; after a stop each
    // index is therefore refused.
    if (index < 0 || index >= int(scenes.size()) || index >= int(sceneEntries.size())) {
        Core::LogError("Movie player \"" + name + "\": scene " + std::to_string(index) + " is not in the clip \"" +
                 clipName + "\" (" + std::to_string(sceneEntries.size()) + " scenes)");
        return;
    }
    // The clip time is rebuilt from the durations of the scenes before this one: with scenes of 4
    // and 6 seconds, index 2 starts at 10. Any overshoot of the previous scene is dropped.
    clipTime = 0.0f;
    for (int i = 0; i < index; ++i)
        clipTime += scenes[size_t(i)]->GetDuration();
    sceneIndex = index;
    speed = sceneEntries[size_t(index)].speed;
    currentScene = scenes[size_t(index)].get();
    currentScene->SetOrigin(position);
    currentScene->SetLooped(looped);
    currentScene->Start();
    currentScene->SetPaused(false);
    sceneDuration = currentScene->GetDuration();
    state = kPlaying;
}

void MoviePlayerWidget::Stop(bool finished)
{
    if (state == kStopped)
        return;
    for (MoviePlayerSubtitle& subtitle : subtitles) {
        // The handle is -1 until the voice has been played, so lines not yet spoken are passed
        // over.
        if (subtitle.soundHandle > 0) {
            subtitle.soundStarted = false;
            MM::Manager::Instance().FadeSample(subtitle.soundHandle, kStopFadeTime, 0.0f);
        }
    }
    for (size_t i = 0; i < fonSounds.size(); ++i)
        MM::Manager::Instance().FadeOutTrack(kStopFadeTime);
    sceneEntries.clear();
    sceneIndex = -1;
    state = kStopped;
    if (finished) {
        Post("Finished");
        // With the state now kStopped, Update takes its photograph branch and runs this progress
        // up to kPhotoEnd.
        photoProgress = 0.0f;
        photoActive = true;
    } else {
        Post("Stopped");
    }
}

void MoviePlayerWidget::ReleaseResource()
{
    // The order matters: the pointer goes before the scenes it points into, and the scenes before
    // the textures, since movie objects keep bare texture pointers. The state is left alone;
    // Update and Draw test currentScene instead.
    currentScene = nullptr;
    scenes.clear();
    if (resources)
        resources->ReleaseAll();
}

// Time

void MoviePlayerWidget::UpdateCue(MoviePlayerFonSound& cue, float step)
{
    if (cue.started)
        return;
    // Counts down in scaled time: a cue at 2 seconds starts after 4 real seconds when the speed is
    // 0.5.
    cue.remaining -= step;
    if (cue.remaining <= 0.0f) {
        cue.started = true;
        MM::Manager::Instance().PlayTrack(cue.name, false, 1.0f);
    }
}

void MoviePlayerWidget::Update(float dt)
{
    const float step = speed * dt;
    if (state == kPlaying) {
        clipTime += step;
        for (MoviePlayerFonSound& cue : fonSounds)
            UpdateCue(cue, step);
        if (!currentScene)
            return;
        // The end test below compares floats exactly, so it depends on the scene's time coming to
        // rest at precisely its duration.
        currentScene->Advance(step);
        // A scene stopped by itself (unreadable, or resumed past its end) ends too.
        const bool ended = !currentScene->IsActive() ||
                           (currentScene->GetTime() == sceneDuration && !currentScene->IsLooped());
        if (!ended)
            return;
        if (sceneIndex >= int(sceneEntries.size()) - 1) {
            // Pausing first lets pauseOnFinish leave the clip in kPaused with its last scene in
            // place; otherwise Stop accepts the paused state and finishes the clip.
            Pause();
            if (pauseOnFinish)
                Post("PlayedToFinish");
            else
                Stop(true);
        } else {
            // Runs before the message is posted, so "NextScene" carries the index of the scene
            // that has just started.
            StartScene(sceneIndex + 1, false);
            Post("NextScene", sceneIndex);
        }
    } else if (photoActive && photoProgress < kPhotoEnd) {
        // Uses the speed left by the clip. "EndSkipMult" goes out once, because the branch is no
        // longer entered when the progress has reached the end.
        photoProgress += step * 0.5f;
        if (photoProgress >= kPhotoEnd)
            Post("EndSkipMult");
    }
}

// Drawing

float MoviePlayerWidget::FadeOpacity() const
{
    if (!currentScene || !fading)
        return 0.0f;
    // The first scene does not fade in and the last does not fade out. With 0.125 seconds gone the
    // fade-in gives 1 - sin(pi/4), about 0.29; with 0.125 left the fade-out gives cos(pi/4), about
    // 0.71.
    const float t = currentScene->GetTime();
    if (t < kFadeTime && sceneIndex != 0)
        return 1.0f - std::sin(math::kTwoPi * t);
    if (sceneDuration - t < kFadeTime && sceneIndex != int(sceneEntries.size()) - 1)
        return std::cos(math::kTwoPi * (t - sceneDuration));
    return 0.0f;
}

float MoviePlayerWidget::SubtitleAlpha(const MoviePlayerSubtitle& subtitle, float time)
{
    if (!(subtitle.start < time && time < subtitle.end))
        return 0.0f;
    // For a line from 2 to 5, time 2.15 gives 0.5 and time 4.85 also 0.5. The fade-in is tested
    // first, so it wins where a short line makes the two ramps overlap.
    if (time < subtitle.start + kSubtitleFade)
        return math::Clamp(0.0f, 1.0f, (time - subtitle.start) / kSubtitleFade);
    if (time > subtitle.end - kSubtitleFade)
        return math::Clamp(0.0f, 1.0f, (subtitle.end - time) / kSubtitleFade);
    return 1.0f;
}

void MoviePlayerWidget::DrawFrameTexture()
{
    if (frameTexture)
        frameTexture->Draw(IPoint(0, 0));
}

void MoviePlayerWidget::DrawFade()
{
    // Repeats the conditions of FadeOpacity and must stay in step with them; returning here leaves
    // the device state untouched.
    const bool fadeIn = currentScene->GetTime() < kFadeTime && sceneIndex != 0;
    const bool fadeOut = sceneDuration - currentScene->GetTime() < kFadeTime &&
                         sceneIndex != int(sceneEntries.size()) - 1;
    if (!fading || !(fadeIn || fadeOut))
        return;
    const float opacity = FadeOpacity();
    // A square of the longer side covers the screen in either orientation. The device size stands
    // in when the back buffer reports none.
    int side = std::max(Render::device->GetBackBufferWidth(), Render::device->GetBackBufferHeight());
    if (side <= 0)
        side = std::max(Render::device->GetWidth(), Render::device->GetHeight());
    Render::device->SetTexturing(false);
    Render::PushColor(Color::FromRGBA(0, 0, 0, uint8_t(math::ClampInt(0, 255, int(opacity * 255.0f)))));
    Render::DrawRect(IRect(0, 0, side, side));
    Render::PopColor();
    Render::device->SetTexturing(true);
}

void MoviePlayerWidget::DrawPhotograph()
{
    if (!photoActive) {
        DrawFrameTexture();
        return;
    }
    // The movement is complete at 1; from there to kPhotoEnd the photograph just rests in its
    // final place.
    const float p = std::min(photoProgress, 1.0f);
    const FPoint centre = photoPath.getGlobalFrame(p);
    const float s = photoScale.getGlobalFrame(p);
    // The frame lies beneath the photograph once that has grown past 0.6, and on top of it while
    // it is smaller.
    if (s > 0.6f)
        DrawFrameTexture();
    if (photoTexture) {
        const float angle = photoAngle.getGlobalFrame(p);
        // Fully opaque from progress 0.1, which is 0.2 seconds at speed 1.
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, p * 10.0f));
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(centre.x, centre.y, 0.0f));
        Render::device->ScaleUniform(s);
        Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
        // Drawn around the origin, so that scaling and rotation act about the middle of the
        // picture.
        photoTexture->Draw(IPoint(-(photoTexture->imageWidth / 2), -(photoTexture->imageHeight / 2)));
        Render::device->PopMatrix();
        Render::PopAlpha();
    }
    if (s < 0.6f)
        DrawFrameTexture();
}

void MoviePlayerWidget::DrawSubtitles()
{
    for (MoviePlayerSubtitle& subtitle : subtitles) {
        // Comes before the visibility test, so a voice may start outside the time its text is
        // shown. The flag makes it play once.
        if (!subtitle.soundName.empty() && !subtitle.soundStarted && subtitle.startSound < clipTime) {
            subtitle.soundStarted = true;
            subtitle.soundHandle = MM::Manager::Instance().PlaySample(subtitle.soundName, false);
        }
        if (!subtitle.text || !(subtitle.start < clipTime && clipTime < subtitle.end))
            continue;
        // Kept in a variable so that the push and the pop of the alpha stay paired.
        const bool fades = clipTime < subtitle.start + kSubtitleFade || clipTime > subtitle.end - kSubtitleFade;
        if (fades)
            Render::PushAlpha(SubtitleAlpha(subtitle, clipTime));
        subtitle.text->Draw(float(subtitle.position.x), float(subtitle.position.y));
        if (fades)
            Render::PopAlpha();
    }
}

void MoviePlayerWidget::Draw()
{
    if (!currentScene)
        return;
    const bool scaled = scale != 1.0f;
    if (scaled) {
        Render::device->PushMatrix();
        Render::device->Scale(scale, scale, 1.0f);
    }
    Render::PushColor(color);
    if (!(photoActive && photoProgress >= 1.0f))
        currentScene->Draw();
    // The scale covers the scene alone; fade, photograph and subtitles are drawn unscaled, and the
    // fade darkens neither of the latter two.
    if (scaled)
        Render::device->PopMatrix();
    DrawFade();
    DrawPhotograph();
    // Stop clears soundStarted on voices it fades, so drawing the subtitles in the stopped state
    // would start those voices again.
    if (state != kStopped)
        DrawSubtitles();
    Render::PopColor();
}

}  // namespace GUI
