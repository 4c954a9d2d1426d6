// The sample levels of the game played on the field by fed mouse input: the
// field's own data, its own effects, a player who clicks the hint move (or
// sets off a bonus chip when the board offers no move).

#include "PlayRulesFixture.h"

#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "match3fx/Match3FxRegistration.h"
#include "support/TempDir.h"

#include <functional>
#include <map>
#include <string>

namespace {

// Ground a match can wear away: any but none and granite.
bool IsDiggable(int ground)
{
    return ground != GROUND_ABSENCE && ground != GROUND_WITH_GRANITE;
}

int DiggableCells(const RifGameFieldWidget& field)
{
    int count = 0;
    for (int x = 0; x < field.fieldWidth; ++x)
        for (int y = 0; y < field.fieldHeight; ++y)
            if (field.IsOnField(x, y) && field.pieces[x][y] && IsDiggable(field.pieces[x][y]->GetGroundType()))
                ++count;
    return count;
}

// The field of the game, on top of the screen, counting the sounds of its
// steps by name.
class SampleLevelField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;

    std::map<std::string, int> batchedSounds;

protected:
    bool IsOnTopLayer() const override { return true; }
    void PlayBatchedSample(const std::string& name, float, float, float) override { ++batchedSounds[name]; }
};

}  // namespace

class SampleLevelPlayTest : public PlayRulesTest {
protected:
    SampleLevelPlayTest()
    {
        for (const char* name : {"Match3Description.xml", "ChipSets.xml", "Artefacts.xml"})
            Install(name, TestSupport::ReadWholeFile(SampleData() + "/" + name));
        gameInfo.LoadChipSets();
        RegisterMatch3FxTypes();
        // No tutorial panel waits for a click.
        gameInfo.setLocalBool("OptionsShowHints", false);
    }

    ~SampleLevelPlayTest() override { Core::guiManager.ClearLayers(); }

    // The field on its layer, which the messages it sends itself by name
    // reach, with the sample level on the board.
    SampleLevelField* StartSample(const std::string& id)
    {
        Install("Match3Levels/" + id + ".xml", TestSupport::ReadWholeFile(SampleData() + "/Match3Levels/" + id + ".xml"));
        Core::RegisterWidgetType("SampleLevelField", [](const Xml::TiXmlElement& element) -> GUI::Widget* {
            return new SampleLevelField(RifGameFieldWidget::kWidgetName, element);
        });
        Install("FieldLayer.xml", "<Layers><Layer name='RifGameFieldLayer'><Controls>"
                                  "<SampleLevelField name='RifGameFieldWidget'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(install.File("FieldLayer.xml"));
        Layer* layer = Core::guiManager.getLayer(RifGameFieldWidget::kLayerName);
        auto* field = layer ? static_cast<SampleLevelField*>(layer->getWidget(RifGameFieldWidget::kWidgetName)) : nullptr;
        if (!field)
            return nullptr;
        field->levelId = id;
        field->StartLevel(false);
        return field;
    }

    // One move of the player when the board is ready for it: the hint move,
    // else a bonus chip swapped with a neighbour. False when none was made.
    static bool PlayOneMove(RifGameFieldWidget& field)
    {
        const bool ready = field.fieldShown && field.boardIdle && field.selection.empty() && field.idleTime > 0.2f;
        if (!ready)
            return false;
        if (field.hintMoveFound && field.hintMove.size() == 2) {
            field.MouseDown(Centre(field, field.hintMove[0].x, field.hintMove[0].y));
            field.MouseDown(Centre(field, field.hintMove[1].x, field.hintMove[1].y));
            return true;
        }
        for (int x = 0; x < field.fieldWidth; ++x)
            for (int y = 0; y < field.fieldHeight; ++y) {
                if (!field.IsOnField(x, y) || field.cells[x][y].bonusKind == 0)
                    continue;
                for (const IPoint& n : {IPoint(x + 1, y), IPoint(x - 1, y), IPoint(x, y + 1), IPoint(x, y - 1)})
                    if (field.IsPlainPieceCell(n.x, n.y)) {
                        field.MouseDown(Centre(field, x, y));
                        field.MouseDown(Centre(field, n.x, n.y));
                        return true;
                    }
            }
        return false;
    }

    // Plays in steps of 1/60 s until done answers true or the game time
    // runs out; the number of moves made.
    static int PlayUntil(RifGameFieldWidget& field, const std::function<bool()>& done, float seconds)
    {
        int moves = 0;
        for (int step = 0; step < int(seconds * 60.0f) && !done(); ++step) {
            field.Update(1.0f / 60.0f);
            if (PlayOneMove(field))
                ++moves;
        }
        return moves;
    }
};

TEST_F(SampleLevelPlayTest, TheEarthLevelIsDugOutMoveByMoveAndEachEarthCellCracksOnce)
{
    SampleLevelField* field = StartSample("st004");
    ASSERT_TRUE(field);
    const int diggable = DiggableCells(*field);
    ASSERT_GT(diggable, 20);
    field->moneyCellsLeft += 1;  // the level stays open until its earth is gone
    const int moves = PlayUntil(*field, [&] { return DiggableCells(*field) == 0; }, 30.0f * 60.0f);
    EXPECT_EQ(DiggableCells(*field), 0) << moves << " moves";
    // A crack starts once per cell of earth (stones turn into earth first).
    const int cracks = field->batchedSounds["ground_destroy"];
    EXPECT_GT(cracks, 0);
    EXPECT_LE(cracks, diggable);
    // Once still, a board without bonus chips is not busy: the no-moves
    // reshuffle may run again.
    for (int step = 0; step < 300; ++step)
        field->Update(1.0f / 60.0f);
    bool bonusChip = false;
    for (int x = 0; x < field->fieldWidth; ++x)
        for (int y = 0; y < field->fieldHeight; ++y)
            bonusChip = bonusChip || field->cells[x][y].bonusKind != 0;
    EXPECT_TRUE(bonusChip || !field->IsBoardBusy());
}

TEST_F(SampleLevelPlayTest, LevelsOfRandomChipsAppearWithoutALineAndPayNothingBeforeTheFirstSwap)
{
    for (const char* level : {"st002", "st003", "st005"})
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(level) + " seed " + std::to_string(seed));
            Core::SeedRand(seed);
            Core::guiManager.ClearLayers();
            SampleLevelField* field = StartSample(level);
            ASSERT_TRUE(field);
            const int moneyCells = field->moneyCellsLeft;
            // The first frame of the appearance shows the board as it stays.
            auto appearing = [&] { return field->appearTimer && field->appearTimer->IsRunning(); };
            for (int step = 0; step < 20 * 60 && !appearing(); ++step)
                field->Update(1.0f / 60.0f);
            ASSERT_TRUE(appearing());
            EXPECT_FALSE(HasLine(*field));
            for (int step = 0; step < 20 * 60 && !field->fieldShown; ++step)
                field->Update(1.0f / 60.0f);
            ASSERT_TRUE(field->fieldShown);
            // The board waits for the player: nothing clears, nothing pays.
            for (int step = 0; step < 3 * 60; ++step)
                field->Update(1.0f / 60.0f);
            EXPECT_FALSE(HasLine(*field));
            EXPECT_EQ(field->levelChipsDestroyed, 0);
            EXPECT_EQ(field->moneyCellsLeft, moneyCells);
            EXPECT_TRUE(field->clockHeld);
        }
}
