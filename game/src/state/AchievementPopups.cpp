/*
 * Shows achievement popups one after another, each on a board stretched from one picture. Show
 * builds a popup, which reads the shared settings afresh and measures its board, then queues it
 * and notifies a screen. Update advances the popup at the front of the queue and hands it to
 * "current" shortly before its end, so two can be on screen during the change. A popup's phase
 * follows from its time and the shared settings, which is why closing one early only moves its
 * time forward.
 */
#include "state/AchievementPopups.h"

#include "MM/Manager.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/FRect.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <algorithm>
#include <cmath>

AchievementPopups achievementPopups;
AchievementPopups::Settings AchievementPopups::settings;

namespace {

const char* const kSettingsFile = "Achievments_Settings.xml";
const char* const kBoardTexture = "#StretchBoard";
// Strings made once: a popup draws its caption every frame.
const std::string kAchievementCaptionFont = "Floraless22_yellow";
const std::string kAchievementCaption = "New Achievement!";

// The board picture's fixed borders; the parts between them stretch.
constexpr float kBorderLeft = 38.0f;
constexpr float kBorderRight = 38.0f;
constexpr float kBorderTop = 36.0f;
constexpr float kBorderBottom = 36.0f;

// Without the file or its node the built-in defaults stay. Their totalTime is 0, so a popup then
// lasts only as long as its text takes to read.
AchievementPopups::Settings ReadSettings()
{
    AchievementPopups::Settings read;
    std::shared_ptr<XmlFile> file = XmlFile::Open(kSettingsFile);
    rapidxml::xml_node<>* root = file ? file->GetRoot() : nullptr;
    rapidxml::xml_node<>* popup = root ? root->first_node("AchievementPopup") : nullptr;
    if (!popup) {
        if (file)
            Core::LogError(std::string(kSettingsFile) + " has no \"AchievementPopup\"; popups use their defaults");
        return read;
    }
    read.yInitialShift = Xml::ReadFloatOr(popup, "yInitialShift", 50.0f);
    read.totalTime = Xml::ReadFloatOr(popup, "totalTime", 0.0f);
    read.appearanceTime = Xml::ReadFloatOr(popup, "appearanceTime", 0.4f);
    read.captionOffset = IPoint::FromXmlNode(popup->first_node("Caption"));
    read.textOffset = IPoint::FromXmlNode(popup->first_node("Text"));
    read.iconOffset = IPoint::FromXmlNode(popup->first_node("Icon"));
    return read;
}

// One axis of the stretched board: the edges of its three parts on screen
// (length units) and in the picture (fractions of its size). Borders wider
// than the board shrink in proportion.
struct BoardAxis {
    float screen[4];
    float picture[4];

    BoardAxis(float length, float pictureLength, float low, float high)
    {
        // With borders of 36 + 36 on a length of 48 the fit is 48 / 72, so the edges fall at 0,
        // 24, 24 and 48 and the middle part vanishes. Only the screen edges shrink; the picture is
        // still cut at its full borders.
        float fit = low + high > length && low + high > 0.0f ? length / (low + high) : 1.0f;
        screen[0] = 0.0f;
        screen[1] = low * fit;
        screen[2] = length - high * fit;
        screen[3] = length;
        float size = pictureLength > 0.0f ? pictureLength : 1.0f;
        picture[0] = 0.0f;
        picture[1] = low / size;
        picture[2] = (pictureLength - high) / size;
        picture[3] = 1.0f;
    }

    // The picture coordinate (pixels) under a board coordinate.
    float ToPicture(float p, float pictureLength) const
    {
        // The last part also takes points beyond the end, so the loop always returns. For a length
        // of 200, a picture of 100 and borders of 36, p = 100 gives t = 64 / 128 in the middle
        // part and the result 50.
        for (int i = 0; i < 3; ++i) {
            if (p <= screen[i + 1] || i == 2) {
                float span = screen[i + 1] - screen[i];
                float t = span > 0.0f ? (p - screen[i]) / span : 0.0f;
                return (picture[i] + t * (picture[i + 1] - picture[i])) * pictureLength;
            }
        }
        return p;
    }
};

void DrawBoard(Render::Texture& board, int width, int height)
{
    BoardAxis across(float(width), float(board.imageWidth), kBorderLeft, kBorderRight);
    // Vertical coordinates grow upward, so the bottom border is the low end of this axis.
    BoardAxis up(float(height), float(board.imageHeight), kBorderBottom, kBorderTop);
    board.Bind(0, 0);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            FRect position(across.screen[column], across.screen[column + 1], up.screen[row], up.screen[row + 1]);
            FRect uv(across.picture[column], across.picture[column + 1], up.picture[row], up.picture[row + 1]);
            board.ScaleUVRect(position, uv);
            Render::DrawFRect(position, uv);
        }
    }
}

bool BoardTransparentAt(Render::Texture& board, const IPoint& size, float x, float y)
{
    // These axes must match DrawBoard's, or clicks would be tested against other pixels than the
    // ones drawn.
    BoardAxis across(float(size.x), float(board.imageWidth), kBorderLeft, kBorderRight);
    BoardAxis up(float(size.y), float(board.imageHeight), kBorderBottom, kBorderTop);
    return board.IsPixelTransparent(int(across.ToPicture(x, float(board.imageWidth))),
                                    int(up.ToPicture(y, float(board.imageHeight))));
}

Render::Texture* TextureOrNull(const std::string& id)
{
    return Render::device ? Core::resourceManager.GetTexture(id) : nullptr;
}

}  // namespace

AchievementPopups::AchievementPopup::AchievementPopup(std::shared_ptr<TText> shown, const std::string& iconId)
    : text(std::move(shown))
{
    // Starting from the file's value keeps the reading times of successive popups from piling up:
    // 1 s in the file and 2 s of reading give 3 s, whatever the popup before left there. Popups
    // already queued run by the new total too.
    const float fileTotalTime = (settings = ReadSettings()).totalTime;
    settings.totalTime = fileTotalTime + (text ? gameInfo.GetReadingTimeForText(*text) : 0.0f);

    scaleCurve.addKey(0.5f);
    scaleCurve.addKey(1.01f);
    scaleCurve.addKey(1.0f);
    scaleCurve.CalculateGradient(false);

    icon = TextureOrNull(iconId);
    yShift = settings.yInitialShift;
    int textHeight = text ? text->GetSize().y : 0;
    int iconHeight = icon ? icon->imageHeight : 0;
    size.x = settings.textOffset.x + 250 + settings.iconOffset.x;
    // The y offsets count from the board's top edge, negative ones pointing down into it. Text 60
    // high at -50 with an icon offset of -20 needs 60 + 50 + 20 = 130; an icon 80 high needs 80 +
    // 40 = 120, so the board is 130 high.
    size.y = std::max(textHeight - settings.textOffset.y - settings.iconOffset.y,
                      iconHeight - 2 * settings.iconOffset.y);
}

void AchievementPopups::AchievementPopup::Update(float dt)
{
    // The sound waits for the first Update, so a popup queued behind another stays silent until
    // its turn.
    if (firstUpdate) {
        firstUpdate = false;
        MM::manager.PlaySample("AchieveIn", false);
    }
    time += dt;
    const float total = settings.totalTime;
    const float appear = settings.appearanceTime;
    const float remaining = total - time;
    // Cutting the raised sine at 1 makes a plateau: alpha is full from about 8% to 92% of the
    // total time and fades at both ends.
    alpha = total > 0.0f ? std::clamp(std::sin(time / total * math::kPi) * 4.0f, 0.0f, 1.0f) : 0.0f;
    if (appear <= 0.0f) {
        scale = 1.0f;
        yShift = 0.0f;
    } else if (time <= appear) {
        scale = scaleCurve.getGlobalFrame(time / appear);
        // The shift runs on doubled time, so the slide ends halfway through the growth: after 0.2
        // s of a 0.4 s appearance.
        yShift = (1.0f - ease(std::clamp(2.0f * time / appear, 0.0f, 1.0f), 0.0f, 1.0f)) * settings.yInitialShift;
    } else if (remaining > appear) {
        scale = 1.0f;
        yShift = 0.0f;
    } else if (remaining > 0.0f) {
        scale = scaleCurve.getGlobalFrame(remaining / appear);
        yShift = -ease(1.0f - std::clamp(2.0f * remaining / appear, 0.0f, 1.0f), 1.0f, 0.0f) * settings.yInitialShift;
    }
}

void AchievementPopups::AchievementPopup::Draw()
{
    if (!Render::device)
        return;
    Render::Texture* board = Core::resourceManager.GetTexture(kBoardTexture);
    const int width = size.x;
    const int height = size.y;
    Render::PushAlpha(alpha);
    Render::device->PushMatrix();
    // Moving to the centre, scaling, then moving back by half the size makes the board grow around
    // its centre instead of its corner; the order matters.
    Render::device->Translate(math::Vector3(float(x), float(y + int(yShift)), 0.0f));
    Render::device->ScaleUniform(scale);
    Render::device->Translate(math::Vector3(float(-(width / 2)), float(-(height / 2)), 0.0f));
    DrawBoard(*board, width, height);
    Render::BindFont(kAchievementCaptionFont);
    Render::PrintString(settings.captionOffset.x, height + settings.captionOffset.y, kAchievementCaption, 0.9f, 0,
                        false);
    if (text)
        text->Draw(float(settings.textOffset.x), float(height + settings.textOffset.y));
    if (icon)
        icon->Draw(IPoint(settings.iconOffset.x, height - icon->imageHeight + settings.iconOffset.y));
    Render::device->PopMatrix();
    Render::PopAlpha();
}

bool AchievementPopups::AchievementPopup::Takes(const IPoint& point) const
{
    const float appear = settings.appearanceTime;
    // Both limits are strict, so a popup that is growing or leaving ignores the mouse. The scale
    // test also guards the divisions by scale below.
    if (!(time > appear && time < settings.totalTime - appear) || scale <= 0.0f)
        return false;
    float width = float(size.x) * scale;
    float height = float(size.y) * scale;
    float left = float(x) - width / 2.0f;
    float bottom = float(y) + yShift - height / 2.0f;
    if (point.x < left || point.x > left + width || point.y < bottom || point.y > bottom + height)
        return false;
    if (!Render::device)
        return true;
    Render::Texture* board = Core::resourceManager.GetTexture(kBoardTexture);
    return !BoardTransparentAt(*board, size, (float(point.x) - left) / scale, (float(point.y) - bottom) / scale);
}

bool AchievementPopups::AchievementPopup::MouseDown(const IPoint& point)
{
    pressed = Takes(point);
    return pressed;
}

void AchievementPopups::AchievementPopup::MouseUp(const IPoint& point)
{
    // The jump lands on the start of the leaving phase, where Takes already refuses the point, so
    // a second click cannot restart the exit.
    if (pressed && Takes(point))
        time = settings.totalTime - settings.appearanceTime;
    pressed = false;
}

void AchievementPopups::Show(std::shared_ptr<TText> text, const std::string& iconId, const std::string& data)
{
    auto popup = std::make_shared<AchievementPopup>(std::move(text), iconId);
    queue.push_back(popup);
    const GameInfo::ScreenHooks& screens = gameInfo.GetScreenHooks();
    // The position is chosen here, by the screen on view when the popup is queued, and is not
    // chosen again when its turn comes.
    if (screens.isLayerOnScreen && screens.isLayerOnScreen("RifGameFieldLayer")) {
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->IncreaseInt("AchievmentsInMatch3", 1);
        Message message("OnNewAchievment", data);
        gameInfo.SendToWidget("RifGameFieldLayer", "RifGameFieldWidget", message);
        popup->x = 770;
        popup->y = 650;
    } else {
        Message message("GetNewAchievment");
        gameInfo.SendToWidget("TankLayer", "TankWidget", message);
        popup->x = 830;
        popup->y = 620;
    }
}

void AchievementPopups::Update(float dt)
{
    // The leaving popup goes first, so one handed over below is not advanced twice in the same
    // call.
    if (current) {
        current->Update(dt);
        if (current->time >= settings.totalTime)
            current.reset();
    }
    if (!queue.empty()) {
        std::shared_ptr<AchievementPopup> front = queue.front();
        front->Update(dt);
        // The hand-over comes half an appearance time before the end, letting the next popup grow
        // while this one shrinks: with 4 s in total and 0.4 s of appearance, at 3.8 s.
        if (front->time >= settings.totalTime - settings.appearanceTime / 2.0f) {
            current = front;
            queue.pop_front();
        }
    }
}

void AchievementPopups::Draw()
{
    if (!queue.empty())
        queue.front()->Draw();
    if (current)
        current->Draw();
}

bool AchievementPopups::MouseDown(const IPoint& point)
{
    return !queue.empty() && queue.front()->MouseDown(point);
}

void AchievementPopups::MouseUp(const IPoint& point)
{
    if (!queue.empty())
        queue.front()->MouseUp(point);
}

void AchievementPopups::LeaveNow()
{
    // A front popup with time 0 has not been updated yet and is dropped with the rest. The max
    // below keeps one that is already leaving from being set back.
    if (!queue.empty() && queue.front()->time > 0.0f) {
        const std::shared_ptr<AchievementPopup> front = queue.front();
        front->time = std::max(front->time, settings.totalTime - settings.appearanceTime);
        current = front;
    }
    queue.clear();
}

void AchievementPopups::Clear()
{
    queue.clear();
    current.reset();
}
