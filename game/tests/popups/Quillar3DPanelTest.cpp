/*
 * Checks the animated logo panel: its letters, water strip, ship, bubbles, reveal effect, sound
 * and tank logo. Most tests load a panel from generated XML on a device that records its calls as
 * text, send the message that starts the logo, advance time by hand and then compare states or
 * recorded calls. Letters and the tank logo move with Update, while the ship moves with
 * UpdateContent, so a test must drive the one it looks at. The last fixture draws on a real device
 * and reads pixels back, for what a list of calls cannot show.
 */
#include "popups/Quillar3DPanel.h"

#include "../state/GameStateFixture.h"
#include "MM/Manager.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "fixtures/XmlTestDocument.h"
#include "popups/LogoBubble.h"
#include "popups/LogoLetter.h"
#include "popups/LogoReveal.h"
#include "popups/LogoTank.h"
#include "render/DrawHelpers.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using WidgetTest::DeclareTexture;
using WidgetTest::FreshId;
using WidgetTest::Picture;

// A picture of one colour under a new id.
std::string SolidLogoPicture(int width, int height, std::uint32_t argb)
{
    // A fresh id keeps pictures of different tests apart in the shared resource manager.
    const std::string id = FreshId("LogoTest");
    DeclareTexture(id, Picture(width, height, [argb](int, int) { return argb; }));
    return id;
}

// The pictures every logo panel looks up by their fixed ids: the big bubble
// 100 x 100, the rising bubble 20 x 20, the ship 108 x 40.
void DeclareSharedLogoPictures()
{
    // The ids are fixed, so the pictures are declared just once per process; the static's
    // initialiser sees to that however many fixtures call this.
    static const bool declared = [] {
        DeclareTexture("BubbleBigAlpha", Picture(100, 100, [](int, int) { return 0x80FFFFFFu; }));
        DeclareTexture("LogoBubble", Picture(20, 20, [](int, int) { return 0xFFFFFFFFu; }));
        DeclareTexture("LogoShip", Picture(108, 40, [](int, int) { return 0xFF603010u; }));
        return true;
    }();
    (void)declared;
}

// Makes a player active; one with the "DefaultPlayer" flag does not count as named and must not
// start the logo.
void ActivateLogoPlayer(const std::string& name, bool defaultPlayer)
{
    auto player = std::make_shared<PlayerInfo>("Back");
    player->setBool("DefaultPlayer", defaultPlayer);
    GameInfoTestAccess::Activate(name, player);
}

// The panel on the recording device, with its pictures: letters 60 x 80.
class Quillar3DPanelTest : public GameStateTest {
protected:
    void SetUp() override
    {
        front = SolidLogoPicture(60, 80, 0xFFE0C020);
        base = SolidLogoPicture(60, 30, 0xFFFFFFFF);
        water = SolidLogoPicture(64, 200, 0x802080FF);
        logo = SolidLogoPicture(400, 100, 0xFFFF0000);
        DeclareSharedLogoPictures();
        ActivateLogoPlayer("Ann", false);
    }

    // Two letters: 1 waits 2 s, then arrives at time scale 1; 2 is opaque from the start.
    std::string PanelXml(const std::string& collectInfo = "") const
    {
        // Letter 2 has neither pause nor base picture, so the two letters show different stages at
        // the same moment. The optional collect_info element goes between the word and the tank
        // logo.
        return "<panel name='Quillar3D'><start_effect x='100' y='300'/><start_effect2 x='300' y='600'/>"
               "<texture textureId='" + logo + "' x='600' y='650'/>"
               "<logoWord texWater='" + water + "' texFon='" + water + "'>"
               "<literal num='1' front_tex='" + front + "' base_tex='" + base + "' pause='2' time_scale='1'>"
               "<front_pos x='200' y='500'/><base_pos x='0' y='-20'/></literal>"
               "<literal num='2' front_tex='" + front + "' startAlpha='true' time_scale='1'>"
               "<front_pos x='300' y='500'/></literal></logoWord>" + collectInfo +
               "<logoTank delay='4' timeScale='1' x='500' y='450'><frontTex texId='" + front + "' x='0' y='0'/>"
               "<appearPath x='500' y='350'/><appearPath x='500' y='550'/></logoTank></panel>";
    }

    std::unique_ptr<Quillar3DPanel> MakePanel(const std::string& collectInfo = "")
    {
        // The document ends with this method, so the panel lives on without the XML it was loaded
        // from.
        XmlTestDocument document(PanelXml(collectInfo));
        auto panel = std::make_unique<Quillar3DPanel>();
        panel->Load(document.Root());
        return panel;
    }

    static void Run(Quillar3DPanel& panel, float seconds, float step = 0.05f)
    {
        // The last update is cut to what is left, so the total is the asked time whatever the
        // step. A finer step brings changes of state closer to their exact times.
        for (; seconds > 1e-4f; seconds -= step)
            panel.Update(std::min(seconds, step));
    }

    static const LogoLetter& Letter(const Quillar3DPanel& panel, int index)
    {
        // Only the first word is used, and at() throws for a wrong index instead of reading past
        // the end.
        return panel.GetWords().at(0).letters.at(index);
    }

    // Puts a recording device in place of the real one, so drawing can be checked as text without
    // a window.
    RecordingDeviceScope recording;
    std::string front, base, water, logo;
};

// The alpha of each recorded quad (of its first corner's "0xAARRGGBB").
std::vector<int> QuadAlphas(const std::vector<std::string>& calls)
{
    std::vector<int> alphas;
    for (const std::string& call : calls) {
        // Takes the two hex digits after the first "0x", so a colour of 0x80FFFFFF gives 128.
        // Calls without a colour are left out.
        const std::size_t at = call.find("0x");
        if (at != std::string::npos)
            alphas.push_back(std::stoi(call.substr(at + 2, 2), nullptr, 16));
    }
    return alphas;
}

TEST_F(Quillar3DPanelTest, OnlyANamedPlayerStartsTheLogoAndOnlyAStartedLogoDraws)
{
    struct Case {
        const char* player;  // "" for none
        bool defaultPlayer;
        Message message;
        bool starts;
    };
    // "Init" counts only when addressed to this panel, while the appearance message needs no
    // address. Either one needs an active player who is not the default one.
    const Case cases[] = {
        {"Ann", false, Message("Init", "Quillar3DPanel"), true},
        {"Ann", false, Message("Set_STATE_APPEARANCE"), true},
        {"Ann", false, Message("Init", "OtherPanel"), false},
        {"Guest", true, Message("Init", "Quillar3DPanel"), false},
        {"Guest", true, Message("Set_STATE_APPEARANCE"), false},
        {"", false, Message("Init", "Quillar3DPanel"), false},
    };
    for (const Case& c : cases) {
        if (*c.player)
            ActivateLogoPlayer(c.player, c.defaultPlayer);
        else
            GameInfoTestAccess::Activate("", nullptr);
        auto panel = MakePanel();
        // Loading already creates render targets, so the record is emptied afterwards and holds
        // only what starting and drawing do.
        recording.device.ClearCalls();
        panel->AcceptMessage(c.message);
        panel->UpdateContent(0.1f);
        panel->Update(0.1f);
        panel->DrawContent(IPoint(), 1.0f);
        EXPECT_EQ(panel->IsStarted(), c.starts) << c.player << " " << c.message.ToString();
        // Targets count as drawing too: a logo that has not started may not even fill its
        // off-screen pictures.
        const bool drew = !recording.Calls({"DrawQuad", "BindTarget", "BeginRenderToTarget"}).empty();
        EXPECT_EQ(drew, c.starts) << c.player << " " << c.message.ToString();
    }
}

TEST_F(Quillar3DPanelTest, EachStartStopsTheLogoSoundStillPlayingAndPlaysItAgain)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    // The sample is registered once per process, hence the static; the flag keeps the first result
    // for a repeated run.
    static const bool declared = MM::manager.AddSampleDescription(
        "LogoAppear", std::string(source ? source : ".") + "/data/sounds/AchieveIn.ogg", 0, 2, 1.0f, "", 1, 0.0f, true);
    ASSERT_TRUE(declared);
    auto panel = MakePanel();
    // -1 means that no sound has been started yet.
    EXPECT_EQ(panel->GetLogoSound(), -1);
    panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
    const int first = panel->GetLogoSound();
    ASSERT_GE(first, 0);
    EXPECT_TRUE(MM::manager.IsSamplePlaying(first));
    panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
    const int second = panel->GetLogoSound();
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_FALSE(MM::manager.IsSamplePlaying(first)) << "the sound still playing is stopped";
    EXPECT_TRUE(MM::manager.IsSamplePlaying(second));
    // Stops the sample so that it does not play on into the next test.
    MM::manager.StopSample(second);
}

TEST_F(Quillar3DPanelTest, ALetterWaitsItsPauseThenArrivesInAboutASecond)
{
    auto panel = MakePanel();
    panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
    struct Step {
        float runFor;  // seconds since the previous step
        int waitingState, openState;
    };
    // Letter 1: 2 s pause, then 1 / (0.7 x 1.5) = 0.952 s to arrive, then
    // 1 / 1.3 s landing. Letter 2: no pause.
    const Step steps[] = {{0.5f, 1, 1}, {0.5f, 1, 2}, {0.95f, 1, 3}, {0.95f, 1, 3}, {0.1f, 2, 3}, {0.8f, 3, 3}};
    float elapsed = 0.0f;
    for (const Step& step : steps) {
        Run(*panel, step.runFor, 0.01f);
        elapsed += step.runFor;
        EXPECT_EQ(Letter(*panel, 0).GetState(), step.waitingState) << "at " << elapsed;
        EXPECT_EQ(Letter(*panel, 1).GetState(), step.openState) << "at " << elapsed;
    }
}

TEST_F(Quillar3DPanelTest, LetterDrawingFadesTheLetterInAsItsBigBubbleFadesOut)
{
    // The front picture and then the big bubble are drawn, each with its
    // alpha; alpha 0 draws nothing.
    struct Case {
        int letter;
        float after;  // seconds since the start
        std::vector<int> alphas;
        std::string rotation;  // the turn about z of the letter's frame
    };
    // 0.4762 s is half of the 0.952 s arrival: the letter's alpha 0.5 is 128 of 255 and the
    // bubble's 0.1 is about 26. With a time of 0 no update runs at all, which shows the starting
    // state.
    const Case cases[] = {
        {0, 1.0f, {255}, ""},                    // waiting: only the bubble, opaque
        {0, 2.0f + 0.4762f, {128, 26}, ""},      // half in: letter 0.5, bubble 0.1
        {0, 3.5f, {255}, ""},                    // landed: the letter alone
        {1, 0.0f, {255}, "Rotate([0 0 1], 0)"},  // opaque, unturned, no bubble
    };
    for (const Case& c : cases) {
        auto panel = MakePanel();
        panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
        // A step of 0.002 s is about half an alpha level of the arrival, which keeps the result
        // inside the tolerance of 2.
        Run(*panel, c.after, 0.002f);
        recording.device.ClearCalls();
        LogoLetter::Look look;
        look.bigBubble = Core::resourceManager.GetTexture("BubbleBigAlpha");
        Letter(*panel, c.letter).Draw(LogoLetter::kDrawFront, look);
        const std::vector<int> alphas = QuadAlphas(recording.Calls({"DrawQuad"}));
        // The sizes must agree before the loop, because it indexes the expected list by the
        // recorded one.
        ASSERT_EQ(alphas.size(), c.alphas.size()) << c.letter << " at " << c.after;
        for (std::size_t i = 0; i < alphas.size(); ++i)
            EXPECT_NEAR(alphas[i], c.alphas[i], 2) << c.letter << " at " << c.after << ", quad " << i;
        if (!c.rotation.empty()) {
            const auto turns = recording.Calls({"Rotate"});
            ASSERT_FALSE(turns.empty());
            EXPECT_EQ(turns.front(), c.rotation);
        }
        // A matrix pushed but not popped would shift everything drawn after the letter.
        EXPECT_EQ(recording.device.Count("PushMatrix"), recording.device.Count("PopMatrix"));
    }
}

TEST_F(Quillar3DPanelTest, TheShipCrossesInFiftySecondsAndPausesTwoToFifteen)
{
    // The pauses are random; the seed makes a failing run repeatable, and the checks allow the
    // whole range of 2 to 15 s.
    Core::SeedRand(11);
    auto panel = MakePanel();
    panel->UpdateContent(0.02f);  // before any start the timer runs too
    EXPECT_LT(panel->GetShipTimer(), -2.0f + 1e-4f);
    EXPECT_GT(panel->GetShipTimer(), -15.0f);
    panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
    // The first start ends the pause and sends the ship off from the right edge at x 800.
    EXPECT_FLOAT_EQ(panel->GetShipTimer(), 0.0f);
    EXPECT_FLOAT_EQ(panel->ShipPosition().x, 800.0f);
    auto advance = [&panel](float seconds) {
        // Rounds to the nearest whole number of steps, since the product in floating point may
        // fall just short of it and lose a step.
        for (int i = 0; i < int(std::lround(seconds * 10.0f)); ++i)
            panel->UpdateContent(0.1f);
    };
    // While the ship sails, one unit of the timer is 50 s and 800 pixels: 25 s give 0.5 and x 400.
    advance(25.0f);
    EXPECT_NEAR(panel->ShipPosition().x, 400.0f, 0.5f);
    advance(25.0f);
    EXPECT_NEAR(panel->ShipPosition().x, 0.0f, 0.5f);
    panel->AcceptMessage(Message("Init", "Quillar3DPanel"));  // a later start leaves the ship alone
    EXPECT_NEAR(panel->GetShipTimer(), 1.0f, 1e-3f);
    // The timer goes on past the left edge: 14.9 s more add 14.9 / 50 = 0.298. The next 0.2 s
    // would reach 1.302, and in between the crossing ends and a pause is drawn.
    advance(14.9f);
    EXPECT_NEAR(panel->GetShipTimer(), 1.298f, 1e-3f);
    advance(0.2f);
    const float pauseLeft = panel->GetShipTimer();
    EXPECT_LE(pauseLeft, -2.0f);
    EXPECT_GE(pauseLeft, -15.0f);
    // During a pause the ship is kept at x 1000, to the right of where it enters.
    EXPECT_FLOAT_EQ(panel->ShipPosition().x, 1000.0f);
    // A pause counts in plain seconds up to zero. The extra 0.05 s makes the rounding to steps of
    // 0.1 go up, so the pause is surely over.
    advance(-pauseLeft + 0.05f);
    EXPECT_GE(panel->GetShipTimer(), 0.0f);
    // The step that crosses zero can leave up to 0.1 on the timer, and 0.1 x 800 is 80 pixels,
    // hence the wide tolerance.
    EXPECT_NEAR(panel->ShipPosition().x, 800.0f, 100.0f);  // the last step of the pause runs over
}

TEST_F(Quillar3DPanelTest, BubblesRiseWithTheWaveAndAreDrawnFromTheGeneratorInOrder)
{
    struct Case {
        float progress, phase, d, waveTime;
        float x, y;
        bool finished;
    };
    // base (100, -40): the wave term sin(pi/2 + 2 pi waveTime).
    const float g = std::sin(math::kPi / 4.0f);
    // In the third case 0.8 + 0.3 passes 1, so progress is held at 1 and the bubble reports that
    // it is finished. The sideways swing has the factor 1 - g, which is 0 there, so the phase no
    // longer matters: x is 100 - 10 and y is -40 + 110.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 100.0f + 7.5f, 15.0f - 40.0f, false},
        {0.0f, 0.0f, 0.5f, 0.0f, 100.0f + 10.0f * std::sin(5.0f) * (1.0f - g) + 7.5f - 10.0f * g,
         15.0f - 40.0f + g * 110.0f, false},
        {0.8f, 1.0f, 0.3f, 0.25f, 100.0f - 10.0f, 70.0f, true},  // the wave term is 0 here
    };
    for (const Case& c : cases) {
        LogoBubble bubble;
        bubble.baseX = 100.0f;
        bubble.baseY = -40.0f;
        bubble.progress = c.progress;
        bubble.phase = c.phase;
        EXPECT_EQ(bubble.Move(c.d, c.waveTime), c.finished);
        EXPECT_NEAR(bubble.x, c.x, 1e-3f) << c.progress << " + " << c.d;
        EXPECT_NEAR(bubble.y, c.y, 1e-3f) << c.progress << " + " << c.d;
        EXPECT_LE(bubble.progress, 1.0f);
    }

    Core::SeedRand(5);
    // Takes the same five random numbers beforehand and then seeds again. The bubble must use them
    // in the order x, y, alpha, scale, phase; a changed order or an extra draw would fail the
    // checks below.
    float draws[5];
    for (float& draw : draws)
        draw = Core::Rand() / 32768.0f;
    Core::SeedRand(5);
    const LogoBubble made = LogoBubble::MakeRandom(FPoint(10.0f, 10.0f));
    EXPECT_FLOAT_EQ(made.baseX, 10.0f + draws[0] * 800.0f);
    // The bubble begins 50 to 70 below the given corner.
    EXPECT_FLOAT_EQ(made.baseY, 10.0f - 50.0f - draws[1] * 20.0f);
    EXPECT_FLOAT_EQ(made.alpha, 0.2f + draws[2] * 0.3f);
    EXPECT_FLOAT_EQ(made.scale, 0.05f + draws[3] * 0.06f);
    EXPECT_FLOAT_EQ(made.phase, draws[4] * 6.28f);

    recording.device.ClearCalls();
    LogoBubble fading = made;
    // The value of -0.5 is held at 0, and a quad with alpha 0 is not sent to the device.
    fading.progress = 0.9f;  // drawn at (4 - 4.5) -> alpha 0: nothing
    fading.Draw(*Core::resourceManager.GetTexture("LogoBubble"), FPoint(10.0f, 10.0f));
    EXPECT_TRUE(recording.Calls({"DrawQuad"}).empty());
}

TEST_F(Quillar3DPanelTest, TheRevealShowsABodyAndTwoTipsAndNeverDividesByZero)
{
    const FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    // W 400, H 100, band 100 at r 0.5: bw 0.25, w 1, c 0, G 60, Q 0, B 0.75, xt 360.
    const LogoReveal half = ComputeLogoReveal(0.5f, 400.0f, 100.0f, 100.0f, uv);
    ASSERT_EQ(half.count, 3);
    struct Expected {
        float corners[8];
        float uStart, uEnd, vStart, vEnd;
    };
    // The corners are x, y pairs: start and end of one long edge, then of the other. In each tip
    // the second and fourth corner coincide at (360, 50), so it is a triangle. The second tip
    // mirrors the first, with v running from 1 to the middle instead of from 0.
    const Expected expected[3] = {
        {{0, 0, 200, -10, 0, 100, 200, 110}, 0.0f, 0.5f, 0.0f, 1.0f},
        {{200, -10, 360, 50, 200, 50, 360, 50}, 0.5f, 0.75f, 0.0f, 0.5f},
        {{200, 110, 360, 50, 200, 50, 360, 50}, 0.5f, 0.75f, 1.0f, 0.5f},
    };
    for (int q = 0; q < 3; ++q) {
        const LogoRevealQuad& quad = half.quads[q];
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(quad.corners[k].x, expected[q].corners[2 * k], 1e-3f) << q << "," << k;
            EXPECT_NEAR(quad.corners[k].y, expected[q].corners[2 * k + 1], 1e-3f) << q << "," << k;
        }
        EXPECT_NEAR(quad.uStart, expected[q].uStart, 1e-5f);
        EXPECT_NEAR(quad.uEnd, expected[q].uEnd, 1e-5f);
        EXPECT_NEAR(quad.vStart, expected[q].vStart, 1e-5f);
        EXPECT_NEAR(quad.vEnd, expected[q].vEnd, 1e-5f);
    }

    // Late in the reveal the tips close on the middle line and the body fills the height.
    const LogoReveal late = ComputeLogoReveal(0.999f, 400.0f, 100.0f, 100.0f, uv);
    EXPECT_NEAR(late.quads[0].corners[1].y, 0.0f, 0.5f);
    EXPECT_NEAR(late.quads[0].corners[3].y, 100.0f, 0.5f);

    struct Degenerate {
        float width, band;
    };
    // Without a width or a band there is nothing to divide by. The result is then a single body
    // cut off straight at W x r, with u ending at r.
    for (const Degenerate d : {Degenerate{400.0f, 0.0f}, Degenerate{0.0f, 100.0f}, Degenerate{0.0f, 0.0f}}) {
        for (float r : {0.25f, 0.75f, 0.999f}) {
            const LogoReveal reveal = ComputeLogoReveal(r, d.width, 100.0f, d.band, uv);
            ASSERT_EQ(reveal.count, 1);
            for (const auto& corner : reveal.quads[0].corners)
                EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y)) << d.width << " " << d.band;
            EXPECT_NEAR(reveal.quads[0].corners[3].x, d.width * r, 1e-3f);
            EXPECT_NEAR(reveal.quads[0].uEnd, r, 1e-5f);
        }
    }
}

TEST_F(Quillar3DPanelTest, TheCollectorsLogoIsRevealedBehindItsTrailWithoutABandToo)
{
    gameInfo.SetCollectorsEdition(true);
    // The second element has no "treangle" attribute and so no band, which leads to the single
    // body quad of the reveal.
    for (const std::string& info :
         {std::string("<collect_info pause='0' time_scale='0.5' treangle='100' golbal_scale='1'/>"),
          std::string("<collect_info pause='0' time_scale='0.5' golbal_scale='1'/>")}) {
        auto panel = MakePanel(info);
        panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
        // A time_scale of 0.5 over one second without a pause gives r = 0.5.
        Run(*panel, 1.0f);  // r = 0.5
        recording.device.ClearCalls();
        panel->DrawContent(IPoint(), 1.0f);
        // The bracket is part of the search so that DrawQuadTwoUV, which draws the water strip, is
        // not counted.
        const auto quads = recording.Calls({"DrawQuad("});
        for (const std::string& call : quads) {
            // Coordinates are recorded as text, so a division by zero would show up as "nan" or
            // "inf" in a call.
            EXPECT_EQ(call.find("nan"), std::string::npos) << call;
            EXPECT_EQ(call.find("inf"), std::string::npos) << call;
        }
        const bool band = info.find("treangle") != std::string::npos;
        EXPECT_EQ(quads.size(), band ? 3u : 1u) << info;
    }
}

TEST_F(Quillar3DPanelTest, TheWaterStripBindsTheWaterTargetOnlyWithMultitexturing)
{
    struct Case {
        bool multitexturing;
        std::vector<std::string> binds;
    };
    // The first texture unit is bound in both cases; only the second bind depends on the flag. The
    // strip is one quad with two sets of texture coordinates either way.
    const Case cases[] = {
        {false, {"BindTarget(ptr, 0, 0)"}},
        {true, {"BindTarget(ptr, 0, 0)", "BindTarget(ptr, 1, 514)"}},
    };
    for (const Case& c : cases) {
        // The flag is set before the panel is made, so it holds while loading as well as while
        // drawing.
        gameInfo.setGlobalBool("UseMultitexturing", c.multitexturing);
        auto panel = MakePanel();
        panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
        recording.device.ClearCalls();
        panel->DrawContent(IPoint(), 1.0f);
        EXPECT_EQ(recording.Calls({"BindTarget"}), c.binds) << c.multitexturing;
        EXPECT_EQ(recording.device.Count("DrawQuadTwoUV"), 1);
    }
}

TEST_F(Quillar3DPanelTest, EachWordMakesItsTwoTargetsOnceAndTheDestructorDeletesThem)
{
    // The record is emptied before the panel is made, because the targets are created while it
    // loads.
    recording.device.ClearCalls();
    auto panel = MakePanel();
    EXPECT_EQ(recording.Calls({"CreateRenderTarget"}),
              (std::vector<std::string>{"CreateRenderTarget(1024, 350, true, false, false)",
                                        "CreateRenderTarget(800, 200, true, false, false)"}));
    panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
    Run(*panel, 1.0f);
    panel->DrawContent(IPoint(), 1.0f);
    // Starting, updating and drawing must reuse the two targets; creating them again per frame
    // would use up video memory.
    EXPECT_EQ(recording.device.Count("CreateRenderTarget"), 2);
    EXPECT_EQ(recording.device.Count("DeleteRenderTarget"), 0);
    // The panel is destroyed while the recording device is still in place, so that its deletions
    // are seen.
    panel.reset();
    EXPECT_EQ(recording.device.Count("DeleteRenderTarget"), 2);
}

TEST_F(Quillar3DPanelTest, InTheHiddenObjectModeTheTankLogoSplashSqueezesTheFirstLetters)
{
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    auto panel = MakePanel();
    ASSERT_NE(panel->GetTankLogo(), nullptr);
    panel->AcceptMessage(Message("Init", "Quillar3DPanel"));
    // Letter 1 rests from about 3.72 s, and the tank logo's delay of 4 s has been over for 0.2 s.
    Run(*panel, 4.2f);  // both letters rest, the tank logo has left its delay
    ASSERT_EQ(Letter(*panel, 0).GetState(), LogoLetter::kResting);
    // The path rises from y 350 through the resting y 450 half-way.
    for (int frame = 0; frame < 12 && panel->GetTankLogo()->GetState() == LogoTank::kMoving; ++frame) {
        panel->Update(0.05f);
        panel->DrawContent(IPoint(), 1.0f);
    }
    EXPECT_EQ(panel->GetTankLogo()->GetState(), LogoTank::kLanded);
    // The letters take notice of the landing in an update, so one more is run before their states
    // are read.
    panel->Update(0.05f);
    EXPECT_EQ(Letter(*panel, 0).GetState(), LogoLetter::kSqueezing) << "num 1";
    EXPECT_EQ(Letter(*panel, 1).GetState(), LogoLetter::kResting) << "num 2";
    // The squeeze is short: after 0.3 s the letter is back at rest, ready for another.
    Run(*panel, 0.3f);
    EXPECT_EQ(Letter(*panel, 0).GetState(), LogoLetter::kResting);
}

// Uses a real device, since the orientation and the place of a picture that goes through a render
// target can only be seen in pixels.
class Quillar3DReadBackTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        DeclareSharedLogoPictures();
        ActivateLogoPlayer("Ann", false);
        gameInfo.SetGameMode(GameInfo::MODE_ISPY);  // no ship in the water
    }
    void TearDown() override
    {
        // The player, the game mode and the multitexturing flag are shared state, so they are
        // reset while the device still exists.
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
};

// A letter's base, red over blue, comes out upright in the water strip where
// the letter stands; with multitexturing the grey water dims it.
TEST_F(Quillar3DReadBackTest, TheWaterStripShowsTheLetterBasesUprightInPlace)
{
    // The front picture is fully transparent, so the pixels read can come only from the base in
    // the water.
    const std::string clear = SolidLogoPicture(60, 80, 0x00000000);
    const std::string base = FreshId("LogoTestBase");
    // The picture's y counts from the bottom, so rows 20 and up, the upper half, are red. If the
    // strip were upside down, the two colours would change places.
    DeclareTexture(base, Picture(60, 40, [](int, int y) { return y >= 20 ? 0xFFFF0000u : 0xFF0000FFu; }));
    const std::string water = SolidLogoPicture(64, 200, 0xFF808080);
    struct Case {
        bool multitexturing;
        std::uint32_t top, bottom;
    };
    // The water's grey of 0x80 multiplies the base's colours, which turns 0xFF into 0x80; without
    // multitexturing they stay as they are.
    for (const Case c : {Case{false, 0xFF0000, 0x0000FF}, Case{true, 0x800000, 0x000080}}) {
        gameInfo.setGlobalBool("UseMultitexturing", c.multitexturing);
        // Before scaling, the base starts at y 500 - 20 = 480 and ends at 520. Scaled by 0.8 about
        // y 540 it runs from 540 - 48 = 492 to 540 - 16 = 524.
        XmlTestDocument document("<panel><logoWord texWater='" + water + "'><literal num='1' front_tex='" + clear +
                                 "' base_tex='" + base + "' time_scale='1'><front_pos x='200' y='500'/>"
                                 "<base_pos x='0' y='-20'/></literal></logoWord></panel>");
        Quillar3DPanel panel;
        panel.Load(document.Root());
        panel.AcceptMessage(Message("Init", "Quillar3DPanel"));
        // Without a pause the letter arrives at 0.952 s and rests at 1.721 s, just before these
        // 1.8 s end.
        for (int frame = 0; frame < 36; ++frame)  // 1.8 s: the letter rests, no bubble yet
            panel.Update(0.05f);
        BeginFrame();
        panel.DrawContent(IPoint(), 1.0f);
        EndFrame();
        // At 0.8 of its size about its centre (230, 540) the base spans y 492..524, red above 508.
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(230, 517), c.top, 24)) << c.multitexturing;
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(230, 499), c.bottom, 24)) << c.multitexturing;
        // The scaled base spans x 206 to 254, so x 150 lies beside it. It stays black in both
        // cases, because the water colours only what is in the target.
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(150, 505), 0x000000, 24)) << c.multitexturing;
    }
}

}  // namespace
