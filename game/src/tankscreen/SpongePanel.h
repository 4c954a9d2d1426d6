#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "scene/particles/EffectsContainer.h"
#include "tankscreen/CursorToolPanel.h"
#include "tankscreen/PollutionBlot.h"

#include <memory>
#include <string>
#include <vector>

class Distortion;
class ParticleEffect;
namespace Render {
class Target;
class Texture;
}

// The tank screen's cleaning tool ("sponge") and the dirt it cleans. Its
// button's press ("down", or "SpongePanelRestore") puts the sponge in the
// hand: it grows out of the button, glides to the mouse, squashes along
// the drag through a 15 x 15 grid, carries foam drawn into a target of its
// own and scrubs with two looped sounds. The dirt is a full-screen picture
// whose opacity follows the pollution and blots placed at random, each with
// its own pixels; the sponge clears them along the cursor's path, the
// tank's pollution follows the pixels left, every "opaquePixelsWeight"
// pixels pay an experience star, and the last blot starts the all-clean
// celebration, after which the sponge is put back. The other cursor-tool
// rules are CursorToolPanel's.
class SpongePanel : public CursorToolPanel {
public:
    static constexpr int kGridSide = 15;         // vertices a side of the sponge and foam grids
    static constexpr float kWipeStep = 30.0f;    // pixels between wipes along the path
    static constexpr float kCleanEffectStep = 60.0f;  // pixels of travel between "SpongeClean" effects
    static constexpr int kDirtyPollution = 60;   // "ShowPollution" rebuilds shown blots from here up (and at 0)
    static constexpr int kStarExperience = 2;

    explicit SpongePanel(int id);
    ~SpongePanel() override;

    // Attributes "minYToPlaceBlot", "maxYToPlaceBlot", "allClearedPercent",
    // "timeOfDisappearance"; children "sponge" ("textureId", "angle"),
    // "spongeRotated" ("path"), "xpStar" ("opaquePixelsWeight"), "bigDirt"
    // ("textureId"), "blot" ("weight", "textureId", "opaquePixels"; kinds
    // whose weight is not in [1, "maxPollution") or whose picture is empty
    // are logged and dropped) and "button". Missing values are logged and
    // read as 0 or empty. Then shows the current pollution.
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void MouseMove(const IPoint& point) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Places blots for the current tank's pollution (none without blot
    // kinds or with "maxPollution" 0 or below) and shows the dirt.
    void GenerateBlots();
    // One blot of the first kind where the script "GetPollutionPos" says,
    // from pollution 60 up.
    void ShowFirstBlot();
    // Wipes every blot at the screen point while the sponge is in the hand;
    // counts the pixels wiped so far in any case.
    void WipeAt(const IPoint& point);
    // Draws the dirt and the blots, wiping along the cursor's path since the
    // last call; nothing while the dirt is blocked.
    void DrawPollution();
    void ClearBlots();

    const std::vector<PollutionBlot>& GetBlotKinds() const { return blotKinds; }
    const std::vector<PollutionBlot>& GetBlots() const { return blots; }
    static const SpongeMask& GetMask();
    float GetTotalPixels() const { return totalPixels; }
    float GetWipedPixels() const { return wipedPixels; }
    float GetStarPixels() const { return starPixels; }
    bool IsBlocked() const { return blocked; }
    bool IsCelebrating() const { return celebrating; }
    float GetScale() const { return scale.GetValue(); }
    float GetLineSlope() const { return lineSlope; }
    float GetLineIntercept() const { return lineIntercept; }
    float GetLineSide() const { return lineSide; }
    float GetLeftVolume() const { return leftVolume; }
    float GetRightVolume() const { return rightVolume; }
    int GetLeftSound() const { return leftSound; }
    int GetRightSound() const { return rightSound; }
    float GetSquishOffset(int column, int row) const { return squishOffsets[std::size_t(kGridSide * column + row)]; }
    bool HasFoamTarget() const { return foamTarget != nullptr; }

private:
    void ReadSponge(const rapidxml::xml_node<char>* element);
    void ReadDirt(const rapidxml::xml_node<char>* element);
    void ReadBlotKinds(const rapidxml::xml_node<char>* element);
    void ChooseLightestKinds();
    void TakeSponge();
    void HandleDirtMessage(const Message& message);
    void HandleDeveloperKey(const Message& message);

    void UpdateFoam();
    void UpdateSquash();
    void SquashVertex(int column, int row, const IPoint& mouse);
    void UpdateScrubSounds(float dt);
    void DrawSponge();
    void CreateFoamTarget();
    void DeleteFoamTarget();

    float CurrentPollution() const;
    void SetPollution(float value);
    void ResetCounters();
    const PollutionBlot& DrawBlotKind(int remaining) const;
    FPoint FindPlace(PollutionBlot& kind) const;
    bool PlaceIsFree(const PollutionBlot& kind, const FPoint& candidate) const;
    FPoint DrawCandidate(const PollutionBlot& kind) const;
    void PlaceBlot(PollutionBlot blot, const FPoint& at);
    void WipeAlongPath(const IPoint& to);
    void DrawBlots();
    void PayStar();
    void FadeBlots(float dt);
    void FollowWipedPixels(float dt);
    void StartCelebration();
    void UpdateCelebration(float dt);
    void PutSpongeDown();

    // The tool.
    Render::Texture* spongeTexture = nullptr;
    float spongeAngle = 0.0f;
    IRect spongeRect;
    std::shared_ptr<Distortion> spongeMesh, foamMesh;
    std::unique_ptr<ParticleEffect> foamEffect;
    Render::Target* foamTarget = nullptr;
    int foamTargetWidth = 1, foamTargetHeight = 1;
    SmoothChangable<float> scale;
    float activity = 0.0f, previousActivity = 0.0f;
    std::vector<float> squishOffsets, squishTargets;
    float squishBlend = 0.0f;
    bool squishLineUsed = true;
    float lineSlope = 0.0f, lineIntercept = 0.0f, lineSide = 0.0f;
    IPoint lastSamplePoint{-1, -1};
    int moveCounter = 0;
    int leftSound = -1, rightSound = -1;
    float leftVolume = 0.0f, rightVolume = 0.0f;
    IPoint lastSoundMouse{-1, -1};

    // The dirt.
    float minYToPlaceBlot = 0.0f, maxYToPlaceBlot = 0.0f, timeOfDisappearance = 0.0f;
    Render::Texture* bigDirtTexture = nullptr;
    std::vector<PollutionBlot> blotKinds;
    PollutionBlot lightestKind, secondKind;
    std::vector<PollutionBlot> blots;
    float totalPixels = 0.0f, wipedPixels = 0.0f, wipedAtLastWrite = 0.0f;
    float initialPollution = 0.0f, pollutionFraction = 0.0f, cleanFade = 0.0f;
    float starPixels = 0.0f, opaquePixelsWeight = 0.0f, travel = 0.0f;
    IPoint lastWipePoint{-1, -1};
    bool blocked = true;
    bool celebrating = false;
    float celebrationProgress = 1.0f;
    ParticleEffect* celebrationEffect = nullptr;
    SplinePath<FPoint> celebrationPath;
    EffectsContainer effects;
};
