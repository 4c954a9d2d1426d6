/*
 * Checks the board shown before a level, both alone and inside the field of a started screen. The
 * tests build popups from the XML parsed in SetUp and move them on with explicit Update steps, so
 * results depend on summed time and not on a clock. The closing test puts its popup into the field
 * by hand and lets the field pass on clicks and time; the others call the popup directly and read
 * load complaints from the log.
 */
#include "ScreenFixture.h"

#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyStartPopup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A popup description with a header, a click line, the diver's footer and
// size curves.
class StartPopupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        text = "<ISpySettings><StartPopup>"
               "<background textureId='NoBoard' x='262' y='184'/><icon_diver textureId='NoIcon'/>"
               "<appearanceSize><k time='0' value='0.2'/><k time='1' value='1'/></appearanceSize>"
               "<disappearanceSize><k time='0' value='1'/><k time='1' value='0.5'/></disappearanceSize>"
               "<header textId='NoHeader' x='0' y='120'/><footer_diver textId='NoFooter' x='-150' y='-60'/>"
               "<clickToContinue textId='NoClick' x='512' y='150'/></StartPopup></ISpySettings>";
        // The parse works in place: it writes into text, and the nodes point into that buffer. So
        // text must stay unchanged while document is in use.
        document.parse<0>(&text[0]);
    }

    static void Frames(ISpyStartPopup& popup, float dt, int frames)
    {
        for (int i = 0; i < frames; ++i)
            popup.Update(dt);
    }

    std::string text;
    rapidxml::xml_document<char> document;
};

TEST_F(StartPopupTest, TheFirstClickClosesItAndTheRemovalComesOnceTwoThirdsOfASecondLater)
{
    Start(ISpyLevelKind::Diver, 60, 0, 10);
    auto popup = std::make_shared<ISpyStartPopup>(document.first_node(), ISpyLevelKind::Diver, 4);
    ISpyField& field = *screen->field;
    // The test keeps its own reference, because the field drops its one at the removal and the
    // popup is still queried after that.
    field.startPopup = popup;
    field.startPopupShown = true;
    EXPECT_EQ(screen->timer->GetState(), ISpyTimer::Paused);
    field.Update(0.3f);  // a click while the board still grows
    // The opacity at the click is the ceiling: a close during the growth must not brighten the
    // popup first.
    const float opacity = popup->GetOpacity();
    EXPECT_TRUE(field.MouseDown(IPoint(10, 10)));
    EXPECT_EQ(screen->timer->GetState(), ISpyTimer::Running);
    EXPECT_FALSE(field.MouseDown(IPoint(10, 10)));  // a second click is not taken
    float closed = 0.0f;
    // The 2 s bound ends the loop if the removal never comes. It is due after 1 / 1.5 = 0.667 s,
    // so steps of 0.01 s stop near 0.67, within the tolerance.
    while (field.startPopupShown && closed < 2.0f) {
        field.Update(0.01f);
        closed += 0.01f;
        EXPECT_LE(popup->GetOpacity(), opacity);
    }
    EXPECT_NEAR(closed, 1.0f / 1.5f, 0.015f);
    EXPECT_EQ(field.startPopup, nullptr);
    EXPECT_TRUE(popup->IsRemovalSent());
    Frames(*popup, 0.1f, 10);  // nothing more is sent
    EXPECT_EQ(popup->GetOpacity(), 0.0f);
}

TEST_F(StartPopupTest, TheKindNamesItsIconAndFooterAndMissingPartsAreLoggedAndLeftOut)
{
    ISpyStartPopup diver(document.first_node(), ISpyLevelKind::Diver, 4);
    EXPECT_THAT(Logged(), Not(HasSubstr("has no")));
    EXPECT_NE(diver.GetHeaderText().find(" 4"), std::string::npos) << diver.GetHeaderText();
    EXPECT_FLOAT_EQ(diver.GetBoardScale(), 0.2f);
    Frames(diver, 0.1f, 10);
    EXPECT_FLOAT_EQ(diver.GetBoardScale(), 1.0f);

    ISpyStartPopup silhouette(document.first_node(), ISpyLevelKind::Silhouette, 1);
    EXPECT_THAT(Logged(), HasSubstr("no \"icon_silhouette\""));
    EXPECT_THAT(Logged(), HasSubstr("no \"footer_silhouette\""));

    // Without a description: only the shade, at full size.
    ISpyStartPopup bare(nullptr, ISpyLevelKind::Dark, 1);
    EXPECT_THAT(Logged(), HasSubstr("no \"StartPopup\""));
    EXPECT_EQ(bare.GetHeaderText(), "");
    EXPECT_FLOAT_EQ(bare.GetBoardScale(), 1.0f);
    EXPECT_TRUE(bare.MouseDown(IPoint()));
}

TEST_F(StartPopupTest, TheClickLineFadesInThenDimsToHalfOnTheBeat)
{
    ISpyStartPopup popup(document.first_node(), ISpyLevelKind::GoldRush, 1);
    popup.Update(0.45f);
    EXPECT_EQ(popup.GetClickTextAlpha(), 0.0f);  // the board is not yet mostly grown
    // Blinking had not begun at 0.45 s, so its time lags the popup's: 0.55 s here, and 1.0 s after
    // the next step, when the popup is 1.45 s old.
    popup.Update(0.55f);  // 0.55 s of blinking: faded in
    EXPECT_FLOAT_EQ(popup.GetClickTextAlpha(), 1.0f);
    popup.Update(0.45f);  // 1.0 s: sin(1.5 pi) = -1, half the opacity
    EXPECT_NEAR(popup.GetClickTextAlpha(), 0.5f, 1e-4f);
}

}  // namespace
