#pragma once

#include "extras/CreditsBubble.h"

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "render/text/Font.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// What every credits page shares: the shadow and bubble pictures with their
// texture-coordinate rectangles, the curved paths the letter bubbles float
// in along, and the curve a picture line grows by. One set for the program.
struct CreditsSharedResources {
    struct BubblePath {
        SplinePath<FPoint> path;
        float alphaScale = 10;  // "alpha_scale": how fast the letter shows, and the path's step
    };

    static constexpr float kDefaultAlphaScale = 10;

    // Looks up "#CreditsShadow" and "#BubbleBigAlpha".
    void FetchTextures();
    // Replaces the bubble paths by those of "BubbleInfo" (at most its
    // "count") and the picture curve by the keys of "texture_scale". A path
    // whose "alpha_scale" is not above 0 is logged and takes 10.
    void Load(const rapidxml::xml_node<char>* content);
    // The picture scale at progress 0 .. 1; 1 without keys.
    float PictureScale(float progress) const;

    Render::Texture* shadow = nullptr;  // owned by the resource manager
    Render::Texture* bubble = nullptr;
    FRect shadowUV{0, 1, 0, 1};
    FRect bubbleUV{0, 1, 0, 1};
    std::vector<BubblePath> paths;
    SplinePath<float> pictureScale;
};

CreditsSharedResources& CreditsShared();

// One line of a credits page: a picture with its floor shadow that grows in,
// or a text whose letters arrive in bubbles. States: 1 appearing, 2 shown,
// 3 leaving, 4 done (a text line takes its letters' smallest state).
class CreditsLine {
public:
    enum State { kAppearing = 1, kShown = 2, kLeaving = 3, kDone = 4 };

    // Reads a "text" element; answers its reading time in seconds. A picture
    // line ("textureId") without "time_scale" never finishes appearing: logged.
    float Load(const rapidxml::xml_node<char>* element);
    // Starts with the running delay; answers the delay for the next line.
    float Start(float delay, int pathIndex);
    void StartLeaving();
    void Update(float dt, const CreditsSharedResources& shared);
    void Draw(bool shadowPass, const CreditsSharedResources& shared);

    int GetState() const { return state; }
    bool IsPicture() const { return picture != nullptr; }
    float GetProgress() const { return progress; }
    float GetScale() const { return scale; }
    float GetAlpha() const { return alpha; }
    const std::vector<std::unique_ptr<CreditsBubble>>& GetLetters() const { return letters; }

    static constexpr float kLineDelay = 1.5f;    // seconds between the lines' starts
    static constexpr float kLetterDelay = 0.01f; // between a line's letters

private:
    float LoadPicture(const rapidxml::xml_node<char>* element);
    float LoadText(const rapidxml::xml_node<char>* element);
    void UpdatePicture(float dt, const CreditsSharedResources& shared);
    void DrawPicture(bool shadowPass);
    void DrawLetters(bool shadowPass, const CreditsSharedResources& shared);
    void SortLettersByProgress();

    Render::Texture* picture = nullptr;  // owned by the resource manager
    Render::Texture* shadow = nullptr;
    FPoint position;
    FPoint pictureHalfSize, shadowHalfSize;
    float progress = 0;
    float scale = 1;
    float pause = 0;
    float alpha = 0;
    float timeScale = 0;
    Render::FontRef font;
    std::vector<std::unique_ptr<CreditsBubble>> letters;
    std::vector<CreditsBubble*> drawOrder;  // letters by progress, kept between frames
    int state = kDone;
};

// A page of credits: idle (0), appearing (1), showing (2) for half its
// lines' reading time, leaving (3). It asks for its successor one second
// into leaving, or when all its lines have left if that is sooner.
class CreditsPage {
public:
    enum State { kIdle = 0, kAppearing = 1, kShowing = 2, kLeaving = 3 };

    // A "page" element: "count" lines (default 1), the first ones read from
    // its "text" children. Null: a page without lines.
    void Load(const rapidxml::xml_node<char>* element);
    void Reset() { state = kIdle; }
    // Ignored unless idle.
    void Start();
    // True when the successor should start.
    bool Update(float dt, const CreditsSharedResources& shared);
    void Draw(bool shadowPass, const CreditsSharedResources& shared);

    int GetState() const { return state; }
    float GetDuration() const { return duration; }
    float GetProgress() const { return progress; }
    const std::vector<CreditsLine>& GetLines() const { return lines; }

private:
    bool AnyLineIn(int lineState) const;
    bool UpdateLeaving(float dt);

    std::vector<CreditsLine> lines;
    float progress = 0;
    bool nextStarted = false;
    int state = kIdle;
    float duration = 0;  // seconds
};
