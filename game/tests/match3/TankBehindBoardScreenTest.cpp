// End-to-end check of the tank behind the match-3 board: the game's
// application runs on a copy of data/ in a test process of its own, the main
// menu's Play opens level 1, and two pictures half a second apart are read
// back while level 1's fish swim behind the board.
#include "aquarium/BaseTankItem.h"
#include "aquarium/ThreeD.h"
#include "core/math/Random.h"
#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TwiceDrawnFrame.h"
#include "fish/FishPath.h"
#include "fish/SatietyProgressBar.h"
#include "match3/RifGameFieldWidget.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

std::uint32_t TankPixel(const std::vector<std::uint32_t>& picture, int x, int y)
{
    return picture.at(static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) & 0xFFFFFF;
}

int Brightest(std::uint32_t rgb)
{
    return std::max({int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)});
}

int ChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// The board's cells with a margin for the effects drawn around them.
struct BoardBox {
    int left = 0, bottom = 0, right = 0, top = 0;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

BoardBox BoxOf(const RifGameFieldWidget& field)
{
    constexpr int kMargin = 40;
    const IPoint first = CellCentre(field, IPoint(0, 0));
    const IPoint last = CellCentre(field, IPoint(field.fieldWidth - 1, field.fieldHeight - 1));
    return {std::min(first.x, last.x) - CELL_SIZE / 2 - kMargin, std::min(first.y, last.y) - CELL_SIZE / 2 - kMargin,
            std::max(first.x, last.x) + CELL_SIZE / 2 + kMargin, std::max(first.y, last.y) + CELL_SIZE / 2 + kMargin};
}

struct FishSpot {
    IPoint point;
    float depth = 0.0f;
    std::uint32_t pickId = 0;
};

// Where the fish of the tank behind the board are on the screen.
std::vector<FishSpot> FishOnScreen(RifGameFieldWidget& field)
{
    std::vector<FishSpot> spots;
    for (Fish* fish : field.tank.GetFishes()) {
        const FPoint p = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
        spots.push_back({IPoint(int(p.x), int(p.y)), fish->GetPosition().z, fish->GetPickId()});
    }
    return spots;
}

bool OnScreenOutside(const BoardBox& board, const IPoint& p)
{
    constexpr int kBorder = 8;
    return p.x >= kBorder && p.y >= kBorder && p.x < kScreenWidth - kBorder && p.y < kScreenHeight - kBorder &&
           !board.Holds(p.x, p.y);
}

// The fish outside the board nearest to the viewer, or null.
const FishSpot* NearestFishOutside(const std::vector<FishSpot>& fish, const BoardBox& board)
{
    const FishSpot* nearest = nullptr;
    for (const FishSpot& spot : fish)
        if (OnScreenOutside(board, spot.point) && (!nearest || spot.depth > nearest->depth))
            nearest = &spot;
    return nearest;
}

// A point of open water outside the board, far from every fish.
IPoint WaterPoint(const std::vector<FishSpot>& fish)
{
    for (const IPoint candidate : {IPoint(80, 380), IPoint(860, 660), IPoint(150, 640), IPoint(880, 200)}) {
        bool clear = true;
        for (const FishSpot& spot : fish)
            clear = clear && std::abs(spot.point.x - candidate.x) + std::abs(spot.point.y - candidate.y) > 160;
        if (clear)
            return candidate;
    }
    return IPoint(-1, -1);
}

void MoveMouse(const IPoint& p)
{
    Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(p)});
}

TEST(TankBehindBoardScreen, PlayShowsTheBoardOverLevelOnesTankWhoseFishSwimInColourAndArePicked)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(3000);
        app.fixedStep = 1.0f / 30.0f;
        BoardBox board;
        std::size_t fishCount = 0;
        std::vector<FishSpot> fish;
        FishSpot target;
        IPoint water(-1, -1);
        std::uint32_t pickedOnFish = 0, pickedOnWater = 0;
        int shownFrame = 0;
        PlayFromMainMenu(app, copy, [] {
            gameInfo.setLocalBool("OptionsShowHints", false);
            Core::SeedRand(11);
        });
        auto settled = [] {
            RifGameFieldWidget* field = ScreenField();
            return field && field->fieldShown && field->boardIdle && field->idleTime > 0.5f;
        };
        app.steps.push_back({settled, [&] {
                                 RifGameFieldWidget* field = ScreenField();
                                 board = BoxOf(*field);
                                 fishCount = field->tank.GetFishes().size();
                                 fish = FishOnScreen(*field);
                                 if (const FishSpot* nearest = NearestFishOutside(fish, board))
                                     target = *nearest;
                                 water = WaterPoint(fish);
                                 MoveMouse(target.point);
                                 shownFrame = app.frame;
                                 app.capture = true;
                             }});
        // The pointer rests on the fish, then on open water, a frame each.
        app.steps.push_back({[&] { return app.frame >= shownFrame + 2; }, [&] {
                                 pickedOnFish = BaseTankItem::GetPickedId();
                                 MoveMouse(water);
                             }});
        app.steps.push_back({[&] { return app.frame >= shownFrame + 4; },
                             [&] { pickedOnWater = BaseTankItem::GetPickedId(); }});
        // Half a second after the first picture at the fixed step of 1/30 s.
        app.steps.push_back({[&] { return app.frame >= shownFrame + 15; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[0], "tank-behind-board-first.png");
        KeepPicture(app.captured[1], "tank-behind-board-later.png");
        EXPECT_EQ(fishCount, 7u) << "level 1's tank file holds seven fish";

        // The fish move: the pictures differ outside the board.
        int changed = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (!board.Holds(x, y) &&
                    ChannelDifference(TankPixel(app.captured[0], x, y), TankPixel(app.captured[1], x, y)) > 30)
                    ++changed;
        EXPECT_GT(changed, 200);

        // Each fish in the front half of the tank outside the board is drawn
        // where the tank places it, in its own colours: around its centre
        // the pixels are neither dark nor the blue of the water and its fog.
        int fishSeen = 0;
        for (const FishSpot& spot : fish) {
            if (!OnScreenOutside(board, spot.point) || spot.depth < -700.0f)
                continue;
            ++fishSeen;
            int wrong = 0, all = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx, ++all) {
                    const std::uint32_t rgb = TankPixel(app.captured[0], spot.point.x + dx, spot.point.y + dy);
                    const int red = int((rgb >> 16) & 0xFF), blue = int(rgb & 0xFF);
                    if (Brightest(rgb) < 60 || blue > red + 40)
                        ++wrong;
                }
            EXPECT_LT(wrong, all / 4) << "fish at " << spot.point.x << ", " << spot.point.y << ": " << std::hex
                                      << TankPixel(app.captured[0], spot.point.x, spot.point.y);
        }
        EXPECT_GE(fishSeen, 1) << "no fish in front outside the board to look at";

        // The picking pass finds the fish under the pointer, and none over water.
        ASSERT_NE(target.pickId, 0u);
        EXPECT_EQ(pickedOnFish, target.pickId);
        ASSERT_NE(water.x, -1);
        EXPECT_EQ(pickedOnWater, BaseTankItem::kNoPickedId);
    });
}

// Draws the compared frame first as the game draws it, then with the name
// labels of the board's fish taken away at once.
class LabelComparingApplication : public TwiceDrawnFrameApplication {
public:
    explicit LabelComparingApplication(FramePair& pictures) : TwiceDrawnFrameApplication(pictures, 3000, 1, false, "")
    {
    }

    void DrawAsBefore() override {}
    void DrawAsNow() override
    {
        for (Fish* fish : ScreenField()->tank.GetFishes()) {
            fish->GetSatietyBar()->Hide();
            fish->GetSatietyBar()->UpdatePanel(1000.0f, fish->GetPath()->CurrentPoint());
        }
    }
};

// The pointer rests on a fish swimming behind the board, following it, for
// two seconds: in the tank screen a fish near the pointer shows its name, but
// the board's tank is only its backdrop, and no name shows through the board:
// the picture of the board is the same with the fish's labels taken away.
// (Without post effects, so that the board is drawn in the frame itself.)
TEST(TankBehindBoardScreen, NoFishNameShowsThroughTheBoardWhileThePointerRestsOnAFishBehindIt)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        FramePair pictures;
        LabelComparingApplication app(pictures);
        app.fixedStep = 1.0f / 30.0f;
        BoardBox board;
        std::uint32_t followed = 0;
        int restFrame = -1;
        PlayFromMainMenu(app, copy, [] {
            gameInfo.setLocalBool("OptionsShowHints", false);
            // The first start's speed test chooses it by the machine's speed.
            gameInfo.setGlobalBool("ShowPostEffect", false);
            Core::SeedRand(11);
        });
        auto underBoard = [&](const IPoint& p) { return board.Holds(p.x, p.y) && board.Holds(p.x, p.y + 60); };
        // The followed fish's screen point this frame; (-1, -1) once it left the board.
        auto followedFish = [&] {
            for (const FishSpot& spot : FishOnScreen(*ScreenField()))
                if (spot.pickId == followed && underBoard(spot.point))
                    return spot.point;
            return IPoint(-1, -1);
        };
        // A fish behind the board is chosen and the hand follows it a frame
        // at a time; two seconds later (its name comes in after 0.7 s and
        // takes 0.5 s) the frame is drawn twice. A fish that leaves the board
        // before is given up for another.
        app.steps.push_back({[&] {
                                 RifGameFieldWidget* field = ScreenField();
                                 if (!field || !field->fieldShown || !field->boardIdle || field->idleTime < 0.5f)
                                     return false;
                                 board = BoxOf(*field);
                                 if (followed == 0) {
                                     for (const FishSpot& spot : FishOnScreen(*field))
                                         if (underBoard(spot.point))
                                             followed = spot.pickId;
                                     restFrame = app.frame;
                                 }
                                 const IPoint at = followedFish();
                                 if (at.x < 0) {
                                     followed = 0;
                                     return false;
                                 }
                                 MoveMouse(at);
                                 return app.frame >= restFrame + 60;
                             },
                             [&] { app.comparing = true; }});
        app.steps.push_back({[&] { return !app.comparing; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_FALSE(pictures.shown.empty());
        KeepPicture(pictures.before, "fish-behind-board-pointed.png");
        int changed = 0;
        for (int y = board.bottom; y <= board.top; ++y)
            for (int x = board.left; x <= board.right; ++x)
                changed += TankPixel(pictures.before, x, y) != TankPixel(pictures.shown, x, y);
        EXPECT_EQ(changed, 0) << "pixels of the board that a fish's name label changes";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "Resource not found", "Bind Error"}), "");
    });
}

}  // namespace
