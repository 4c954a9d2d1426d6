// The move hint over the board: two pulsing arrows over the chips whose swap
// makes a match, fading in after the idle time and out after a move; and the
// first-match tutorial panel, raised once per player.
#include "match3/RifGameFieldWidget.h"

#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <cmath>

namespace {


void TranslateArrow(float x, float y)
{
    Render::device->Translate(math::Vector3(x, y, 0.0f));
}

// The picture with its lower-left corner at the origin, squashed and
// stretched by (scaleX, scaleY) about the pivot; nothing when the resources
// lack it.
void DrawArrow(const char* id, float pivotX, float pivotY, float scaleX, float scaleY)
{
    if (!Core::resourceManager.HasTexture(id))
        return;
    Render::device->PushMatrix();
    TranslateArrow(pivotX, pivotY);
    Render::device->Scale(scaleX, scaleY, 1.0f);
    TranslateArrow(-pivotX, -pivotY);
    Core::resourceManager.GetTexture(id)->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
}

}  // namespace

void RifGameFieldWidget::DrawHintArrows()
{
    const bool due = hintTimer >= settings.TIME_BEFORE_HELP || hintTimer < 0.0f;
    if (due && !IsLevelGoalReached() && playerTime != 0)
        DrawHint(position.x, position.y);
}

void RifGameFieldWidget::DrawHint(int originX, int originY)
{
    if (!hintMoveFound || hintMove.size() != 2 || IsLevelGoalReached())
        return;
    auto player = gameInfo.GetActivePlayerInfo();
    if (!isBonusLevel && player && player->NeedShowHint("first_hint") && hintTimer != settings.TIME_BEFORE_HELP &&
        hintTimer != 0.0f && !IsTutorialShowing() && fieldShown) {
        ShowFirstMatchTutorial(*player);
    }
    // The frame's drawing plays "show_help" once it sees the arrows appear.
    hintShown = true;
    if (!Render::device)
        return;

    float a = 1.0f;
    if (hintTimer < 0.0f)
        a = std::fabs(hintTimer / settings.HIDE_HELP);
    else if (hintTimer >= settings.TIME_BEFORE_HELP && hintTimer < settings.TIME_BEFORE_HELP + settings.HIDE_HELP)
        a = (hintTimer - settings.TIME_BEFORE_HELP) / settings.HIDE_HELP;
    const float gap = 5.0f + 12.0f * (1.0f - std::fabs(std::cos(math::kPi * hintAnimTime)));
    const float squash = std::fabs(std::sin(math::kPi * hintAnimTime));

    Render::device->PushMatrix();
    Render::PushAlpha(a);
    const IPoint& first = hintMove[0];
    TranslateArrow(float(originX + CELL_SIZE * first.x), float(originY + CELL_SIZE * (fieldHeight - 1 - first.y)));
    DrawHintPair(gap, squash);
    Render::PopAlpha();
    Render::device->PopMatrix();
}

void RifGameFieldWidget::DrawHintPair(float d, float s)
{
    const IPoint& first = hintMove[0];
    const IPoint& second = hintMove[1];
    if (first.y == second.y) {
        // From the left cell's corner: one arrow points right, one left.
        if (second.x == first.x - 1)
            TranslateArrow(-float(CELL_SIZE), 0.0f);
        TranslateArrow(d + 8.0f, 11.0f);
        DrawArrow("right_arrow", 34.0f, 24.0f, 1.0f - 0.1f * s, 1.0f + 0.2f * s);
        TranslateArrow(61.0f - 2.0f * d, -11.0f);
        DrawArrow("left_arrow", 8.0f, 24.0f, 1.0f - 0.1f * s, 1.0f + 0.2f * s);
    } else {
        // From the lower cell's corner: one arrow points up, one down.
        if (second.y == first.y + 1)
            TranslateArrow(0.0f, -float(CELL_SIZE));
        TranslateArrow(15.0f, d + 6.0f);
        DrawArrow("up_arrow", 21.0f, 37.0f, 1.0f + 0.2f * s, 1.0f - 0.1f * s);
        TranslateArrow(-9.0f, 62.0f - 2.0f * d);
        DrawArrow("down_arrow", 21.0f, 10.0f, 1.0f + 0.2f * s, 1.0f - 0.1f * s);
    }
}
