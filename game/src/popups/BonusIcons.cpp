/*
 * Moves the level icons and page buttons of a paged list by one shared slide progress.
 * "CalculateOffset" fixes an icon's start and target x, and Update then places it between them
 * while listProgress runs from 0 to 1. Locking also arrives by message; it decides whether the
 * number and stars are drawn and how a press is answered. Page buttons refuse presses until the
 * slide has ended.
 */
#include "popups/BonusIcons.h"

#include "MM/Manager.h"
#include "core/math/Easing.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <algorithm>
#include <cmath>

// Starts at 1, so a list is at rest and takes input before its first slide.
float BonusListShared::listProgress = 1.0f;
std::string BonusListShared::iconFont;
IPoint BonusListShared::starOffset;
Render::Texture* BonusListShared::earnedStar = nullptr;
Render::Texture* BonusListShared::emptyStar = nullptr;
int BonusListShared::starStep = 0;

namespace {

constexpr float kBonusHighlightRate = 4.0f;  // per second
const IPoint kBonusIconPivot(63, 69);
const IPoint kBonusNumberPlace(64, 84);
constexpr int kBonusStarsPerLevel = 3;

// The player's list is indexed by the level number itself, not by number minus one. No player, or
// a level outside the list, counts as 0 stars.
int BonusStarsOf(int level)
{
    auto player = gameInfo.GetActivePlayerInfo();
    if (!player || level < 0 || std::size_t(level) >= player->bonusLevels.size())
        return 0;
    return player->bonusLevels[std::size_t(level)].stars;
}

}  // namespace

BonusIcon::BonusIcon(const std::string& iconName, const Xml::TiXmlElement& element)
    : GUI::SmoothButton(iconName, element), moveCommand(Xml::TiReadStringOr(&element, "move_command", ""))
{
    PlaceAt(position);
}

// Base, start and target change together. With setPosition alone the icon would keep its old base,
// and the next "CalculateOffset" would aim it from there.
void BonusIcon::PlaceAt(const IPoint& place)
{
    setPosition(place);
    basePosition = place;
    startX = float(place.x);
    targetX = float(place.x);
}

void BonusIcon::MoveToX(int x)
{
    setPosition(IPoint(x, position.y));
}

void BonusIcon::Update(float dt)
{
    GUI::SmoothButton::Update(dt);
    if (BonusListShared::listProgress < 1.0f) {
        const float e = ease(BonusListShared::listProgress, 0.3f, 0.3f);
        // The ends are taken exactly, not interpolated, so rounding in the blend cannot leave the
        // icon beside its start or target.
        const float x = e <= 0.0f ? startX : e >= 1.0f ? targetX : startX + e * (targetX - startX);
        MoveToX(int(x));
    } else if (targetX != startX) {
        // The update that finds the progress at 1 lands here: the icon snaps to its target, and
        // making start equal target keeps later updates from moving it again.
        MoveToX(int(targetX));
        startX = targetX;
    }
}

void BonusIcon::AcceptMessage(const Message& message)
{
    if (message.is("CalculateOffset", moveCommand)) {
        // The start is where the icon stands now, so a slide begun during another goes on without
        // a jump. The target counts from the base, so offsets do not add up: base 1040 with offset
        // -960 gives 80, however often it is sent.
        startX = float(position.x);
        targetX = float(basePosition.x + message.getIntegerParam());
    }
}

BonusContentIcon::BonusContentIcon(int level, const Xml::TiXmlElement& element)
    : BonusIcon("BonusLevel_" + std::to_string(level), element), levelNumber(level)
{
}

bool BonusContentIcon::MouseDown(const IPoint& p)
{
    // A press on a locked icon is used up here by returning true, and the base button does not see
    // it. Misses and unlocked icons take the usual path.
    if (enabled || !HitTest(p))
        return GUI::SmoothButton::MouseDown(p);
    MM::manager.PlaySample("LockClick", false);
    return true;
}

void BonusContentIcon::Update(float dt)
{
    BonusIcon::Update(dt);
    const float change = kBonusHighlightRate * dt;
    // At 4 per second the highlight needs a quarter of a second for the whole way, in either
    // direction.
    highlight = mouseOver ? std::min(highlight + change, 1.0f) : std::max(highlight - change, 0.0f);
}

void BonusContentIcon::AcceptMessage(const Message& message)
{
    if (message.is("ActivateBonusButtons")) {
        // The parameter is the highest playable level: with 6, icon 6 is enabled and icon 7
        // disabled.
        GUI::SmoothButton::AcceptMessage(Message(message.getIntegerParam() < levelNumber ? "Disable" : "Enable"));
        return;
    }
    BonusIcon::AcceptMessage(message);
}

void BonusContentIcon::Draw()
{
    GUI::SmoothButton::Draw();
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // The button picture is already drawn, so the swelling affects only the number and stars.
    // Shifting to the pivot and back keeps that point still and leaves the icon's corner as the
    // origin for what follows.
    device.Translate(math::Vector3(float(position.x + kBonusIconPivot.x), float(position.y + kBonusIconPivot.y), 0.0f));
    // At full highlight this is 1 + 0.05 x sin(0.3 pi), about 1.04.
    device.ScaleUniform(1.0f + 0.05f * std::sin(0.3f * float(M_PI) * highlight));
    device.Translate(math::Vector3(float(-kBonusIconPivot.x), float(-kBonusIconPivot.y), 0.0f));
    if (enabled)
        DrawNumberAndStars();
    device.PopMatrix();
}

void BonusContentIcon::DrawNumberAndStars() const
{
    Render::BindFont(BonusListShared::iconFont);
    Render::PrintStringIPoint(kBonusNumberPlace, std::to_string(levelNumber), 1.0f, Render::AlignCenter, true);
    const int earned = BonusStarsOf(levelNumber);
    for (int star = 0; star < kBonusStarsPerLevel; ++star) {
        Render::Texture* picture = star < earned ? BonusListShared::earnedStar : BonusListShared::emptyStar;
        // A picture may be null when the panel's element names none; that star is left out and the
        // others keep their places.
        if (!picture)
            continue;
        picture->Bind(0, 0);
        picture->Draw(BonusListShared::starOffset + IPoint(star * BonusListShared::starStep, 0));
    }
}

BonusCheckButton::BonusCheckButton(int page, const Xml::TiXmlElement& element)
    : GUI::CheckButton("Page_" + std::to_string(page), element)
{
}

bool BonusCheckButton::MouseDown(const IPoint& p)
{
    if (!BonusListShared::AtRest() || QueryState(Message("GetState")).getData() == "1")
        return false;
    return GUI::CheckButton::MouseDown(p);
}

void BonusCheckButton::AcceptMessage(const Message& message)
{
    if (message.is("SetStateByName")) {
        // Sent to the whole row, this also clears the old page: for "Page_2" that button gets "1"
        // and the others "0".
        GUI::CheckButton::AcceptMessage(Message("SetState", message.getData() == name ? "1" : "0"));
        return;
    }
    GUI::CheckButton::AcceptMessage(message);
}
