#pragma once

#include "core/math/IPoint.h"
#include "gui/CheckButton.h"
#include "gui/SmoothButton.h"

#include <string>

namespace Render {
class Texture;
}

// What every bonus-levels panel shares with its icons and page buttons: the
// progress of the current page slide (1 at rest; one for all panels) and
// the icons' look, set by the newest panel.
struct BonusListShared {
    static float listProgress;
    static std::string iconFont;
    static IPoint starOffset;
    static Render::Texture* earnedStar;
    static Render::Texture* emptyStar;
    static int starStep;

    static bool AtRest() { return listProgress == 1.0f; }
};

// A button of the bonus-levels panel that slides sideways with its page:
// ("CalculateOffset", its move command, offset) aims it at its base x plus
// the offset; the slide follows the shared progress, eased.
class BonusIcon : public GUI::SmoothButton {
public:
    // The element's "move_command"; the base is its present position.
    BonusIcon(const std::string& name, const Xml::TiXmlElement& element);

    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Moves the icon and takes the place as its base, start and target.
    void PlaceAt(const IPoint& place);
    float GetStartX() const { return startX; }
    float GetTargetX() const { return targetX; }
    const IPoint& GetBasePosition() const { return basePosition; }

private:
    void MoveToX(int x);

    float startX = 0.0f;
    float targetX = 0.0f;
    IPoint basePosition;
    std::string moveCommand;
};

// A level's icon ("BonusLevel_" + level number): its number and its stars
// while it is unlocked, swelling a little under the mouse; a press on a
// locked icon plays "LockClick". ("ActivateBonusButtons", highest playable
// level) locks or unlocks it.
class BonusContentIcon : public BonusIcon {
public:
    BonusContentIcon(int levelNumber, const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    int GetLevelNumber() const { return levelNumber; }
    float GetHighlight() const { return highlight; }

private:
    void DrawNumberAndStars() const;

    float highlight = 0.0f;
    int levelNumber;
};

// A page button ("Page_" + page index): ("SetStateByName", name) turns on
// exactly the named one; a press reaches the check button only at rest and
// while it is off, so the page shown cannot be switched off.
class BonusCheckButton : public GUI::CheckButton {
public:
    BonusCheckButton(int page, const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void AcceptMessage(const Message& message) override;
};
