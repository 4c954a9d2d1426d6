// The end-to-end runs' poll for the match-3 field: asked on every frame
// before the field's layer is loaded, it answers null without logging the
// missing layer, so that a run's log holds only real lookups.

#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "match3/RifGameFieldWidget.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(ScreenFieldPoll, AnswersNullAndLogsNothingWhileTheFieldsLayerIsNotLoaded)
{
    ASSERT_FALSE(Core::guiManager.isLayerLoaded(RifGameFieldWidget::kLayerName));
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(ScreenField(), nullptr);
    EXPECT_EQ(log.Text().find(RifGameFieldWidget::kLayerName), std::string::npos) << log.Text();
}
