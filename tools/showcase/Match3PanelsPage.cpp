/*
 * Runs an hourglass timer panel and a repeating lightning sweep over a row of chips, side by side
 * and without a board. Open reads the field's settings and the panels file, builds the timer and
 * then the effect layers; Update drives two independent cycles, the level countdown with its pause
 * and the run clock. The two lists chips and struck link the sweep to the drawing: the splash
 * effect receives both, and DrawChips compares struck with runClock. Close drops everything Open
 * built except the loaded texts.
 */
#include "Match3PanelsPage.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Tuning.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3TimerPanel.h"
#include "match3fx/SplashEffect.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

namespace {

using Element = rapidxml::xml_node<char>;

constexpr const char* kDescriptionFile = "Match3Description.xml";
constexpr float kChipSpacing = 60.0f;  // the board's cell
constexpr float kRunTime = 2.0f;       // what the field gives a lightning run
constexpr float kPauseAfterTimeOut = 2.0f;  // seconds the empty glass stays before the next level

}  // namespace

Match3PanelsPage::Match3PanelsPage(const Element* element)
    : ShowcasePage(element), panelsFile(Xml::ReadStringOr(element, "panels", "Match3Panels.xml")),
      textsFile(Xml::ReadStringOr(element, "texts", "")), seconds(Xml::ReadFloatOr(element, "seconds", 30.0f))
{
    // Without a "chips" child the count stays 0, StartRun returns at once and just the timer is
    // shown.
    if (const Element* row = element->first_node("chips")) {
        chipTextureId = Xml::ReadStringOr(row, "textureId", "");
        chipStart = FPoint(row);
        chipCount = Xml::ReadIntOr(row, "count", 0);
        runEvery = Xml::ReadFloatOr(row, "every", 3.0f);
    }
}

Match3PanelsPage::~Match3PanelsPage() = default;

void Match3PanelsPage::Open()
{
    Close();
    if (!textsLoaded && !textsFile.empty()) {
        // Set before the attempt, so a sheet that cannot be read is reported once and not retried
        // at each Open.
        textsLoaded = true;
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
    }
    // The float and the lost coins fall with the field's gravity.
    if (std::shared_ptr<XmlFile> description = XmlFile::Open(kDescriptionFile))
        if (rapidxml::xml_node<char>* root = description->GetRoot())
            Match3Settings().Read(root, kDescriptionFile);
    panelsDocument = XmlFile::Open(panelsFile);
    const Element* root = panelsDocument ? panelsDocument->GetRoot() : nullptr;
    for (const Element* element = root ? root->first_node("panel") : nullptr; element;
         element = element->next_sibling("panel")) {
        if (Xml::ReadStringOr(element, "name", "") != "Match3TimerPanel")
            continue;
        // If several panels carry this name, the last one in the file is kept.
        timer = std::make_shared<Match3TimerPanel>();
        timer->Load(element);
    }
    // Leaving here keeps effects null as well, so a page without its timer shows no lightning
    // either.
    if (!timer) {
        Core::LogError("Showcase: no panel \"Match3TimerPanel\" in " + panelsFile);
        return;
    }
    timer->AcceptMessage(Message("Layer", "Init"));
    StartLevel();
    // The layers must exist before StartRun, which does nothing without them.
    effects = std::make_unique<Match3EffectLayers>();
    StartRun();
}

// The chips as the field passes them: the centres in a row, then the run
// puts them in its own order and tells when it reaches each.
void Match3PanelsPage::StartRun()
{
    if (chipCount <= 0 || !effects)
        return;
    chips.clear();
    // With a count of 3 the centres lie 0, 60 and 120 pixels to the right of chipStart.
    for (int i = 0; i < chipCount; ++i)
        chips.push_back(chipStart + FPoint(kChipSpacing * i, 0.0f));
    effects->Add(2, new SplashEffect(kRunTime, chips, struck, false, false));
    // The times in struck count from the start of a run, so the clock restarts with it.
    runClock = 0.0f;
}

void Match3PanelsPage::DrawChips()
{
    if (chipTextureId.empty())
        return;
    Render::Texture* picture = Core::resourceManager.GetTexture(chipTextureId);
    const IRect image = picture->GetImageRect();
    for (std::size_t i = 0; i < chips.size(); ++i) {
        // The size test covers a chip that has no strike time; it is drawn at full alpha. A struck
        // chip stays dim until StartRun sets the clock back to zero.
        const bool hit = i < struck.size() && runClock >= struck[i].y;
        Render::PushAlpha(hit ? 0.4f : 1.0f);
        picture->DrawF(chips[i] - FPoint(image.width / 2.0f, image.height / 2.0f));
        Render::PopAlpha();
    }
}

void Match3PanelsPage::Close()
{
    // The panel gets its "Deinit" while it still exists, and is released before the document it
    // was loaded from.
    if (timer)
        timer->AcceptMessage(Message("Layer", "Deinit"));
    timer.reset();
    effects.reset();
    chips.clear();
    struck.clear();
    panelsDocument.reset();
}

void Match3PanelsPage::StartLevel()
{
    timer->StartLevel(seconds, 0.66f, 0.33f, false);
    timer->ShowGoldCoin();
    // Refilled for each level, since Update uses it up during the pause after a time-out.
    restartDelay = kPauseAfterTimeOut;
}

void Match3PanelsPage::Update(float dt)
{
    if (effects) {
        effects->Update(dt);
        runClock += dt;
        // At the default of 3 seconds, a run of 2 seconds is followed by about one second of rest.
        if (runClock >= runEvery)
            StartRun();
    }
    if (!timer)
        return;
    // The countdown stands still during the pause, but the panel's own Update below goes on in
    // both cases.
    if (timer->IsTimeOut()) {
        restartDelay -= dt;
        if (restartDelay <= 0.0f)
            StartLevel();
    } else {
        timer->CountDown(dt, false);
    }
    timer->Update(dt);
}

void Match3PanelsPage::Draw()
{
    DrawChips();
    if (effects)
        effects->DrawLayer(2);
    if (timer)
        timer->Draw(IPoint(0, 0), 1.0f);
}

void Match3PanelsPage::MouseMove(const IPoint& point)
{
    if (timer)
        timer->MouseMove(point);
}

void Match3PanelsPage::MouseDown(const IPoint& point)
{
    if (timer)
        timer->MouseDown(point);
}
