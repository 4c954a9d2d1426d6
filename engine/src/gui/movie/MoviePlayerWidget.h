#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

class MoviePlayerScene;
class TText;
namespace MoviePlayer {
class ResourceManager;
}
namespace Render {
class Texture;
}

// A spoken and shown line of a clip, on the clip's time.
struct MoviePlayerSubtitle {
    std::string soundName;
    bool soundStarted = false;
    float startSound = 0.0f;
    TText* text = nullptr;  // the resource manager's
    std::shared_ptr<TText> textHolder;
    float start = 0.0f, end = 0.0f;  // shown strictly between the two
    IPoint position;
    int soundHandle = -1;
};

// A music track started at a clip time.
struct MoviePlayerFonSound {
    std::string name;
    float timeSound = 0.0f;
    float remaining = 0.0f;
    bool started = false;
};

namespace GUI {

// Plays a cut-scene clip ("clips/" + name + ".xml"): its scenes one after
// the other with fades to black between them, subtitles with their voice
// samples, music cues and, when a clip has run to its end, a closing
// photograph animation. Commanded by named messages ("Play", "Pause",
// "Stop", "SkipScene", "PlayFromScene", "SetFading", "SetToPauseOnFinish",
// "SetLooped", "SetTimeScale", "ReleaseResource"); reports by putting
// messages carrying the clip's name ("NextScene", "PlayedToFinish",
// "Finished", "Stopped", "EndSkipMult").
class MoviePlayerWidget : public Widget {
public:
    MoviePlayerWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~MoviePlayerWidget() override;

    static Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // The clip file a "Play" data names.
    static std::string ClipPath(const std::string& name);

    int GetState() const { return state; }
    int GetSceneIndex() const { return sceneIndex; }
    float GetClipTime() const { return clipTime; }
    bool IsPhotoActive() const { return photoActive; }
    float GetPhotoProgress() const { return photoProgress; }
    MoviePlayerScene* GetCurrentScene() const { return currentScene; }
    const std::vector<MoviePlayerSubtitle>& GetSubtitles() const { return subtitles; }
    // The fade to black over the current scene at its time, 0 when none.
    float FadeOpacity() const;
    // The subtitle's opacity at the clip time; 0 when it is not shown.
    static float SubtitleAlpha(const MoviePlayerSubtitle& subtitle, float clipTime);

    enum { kStopped = 0, kPlaying = 1, kPaused = 2 };

private:
    struct SceneEntry {
        std::string path;
        float speed = 1.0f;
    };

    void Load(const std::string& name, bool looped);
    void Resume(bool looped);
    void Pause();
    bool LoadScenes(const std::string& path, bool looped);
    void StartScene(int index, bool looped);
    void Stop(bool finished);
    void ReleaseResource();
    void DrawFrameTexture();
    void DrawFade();
    void DrawPhotograph();
    void DrawSubtitles();
    void Post(const std::string& name, int parameter = 0);
    void UpdateCue(MoviePlayerFonSound& cue, float step);

    float scale = 1.0f;
    Render::Texture* frameTexture = nullptr;
    Render::Texture* photoTexture = nullptr;
    bool photoActive = false;
    float photoProgress = 0.0f;
    SplinePath<FPoint> photoPath;
    SplinePath<float> photoScale;
    SplinePath<float> photoAngle;
    int sceneIndex = -1;
    std::vector<SceneEntry> sceneEntries;
    std::string clipName;
    float clipTime = 0.0f;
    bool fading = true;
    bool pauseOnFinish = false;
    std::vector<MoviePlayerSubtitle> subtitles;
    std::vector<MoviePlayerFonSound> fonSounds;
    std::shared_ptr<MoviePlayer::ResourceManager> resources;
    std::vector<std::unique_ptr<MoviePlayerScene>> scenes;
    MoviePlayerScene* currentScene = nullptr;
    int state = kStopped;
    float sceneDuration = 0.0f;
    float speed = 1.0f;
};

}  // namespace GUI
