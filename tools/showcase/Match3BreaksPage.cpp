/*
 * Plays the board's breaking effects and two treasure flights in repeating rounds along a row of
 * cells. Open reads the tuning and the money panel and sets a countdown; Update runs it down and
 * calls StartRound, which fills the effect layers from the description's elements. The cracking
 * ground is kept outside the layers and is updated and drawn on its own. The layers exist only
 * between Open and Close, and their absence makes Update and Draw do nothing.
 */
#include "Match3BreaksPage.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Tuning.h"
#include "match3board/Match3Types.h"
#include "match3fx/BreakingEffects.h"
#include "match3fx/GroundCrackingEffect.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/MoneyGivingEffects.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"

namespace {

using Element = rapidxml::xml_node<char>;

constexpr float kCellSpacing = 90.0f;
// The cells that break have indices 0 to 5; index 6, one past them, is the cracking cell.
constexpr int kBreaks = 6;

}  // namespace

Match3BreaksPage::Match3BreaksPage(const Element* element)
    : ShowcasePage(element),
      descriptionFile(Xml::ReadStringOr(element, "description", "Match3Description.xml")),
      panelsFile(Xml::ReadStringOr(element, "panels", "Match3Panels.xml")),
      textsFile(Xml::ReadStringOr(element, "texts", "")),
      rowStart(element),
      start(Xml::ReadFloatOr(element, "start", 0.5f)),
      every(Xml::ReadFloatOr(element, "every", 5.0f)),
      gold(Xml::ReadIntOr(element, "gold", 25)),
      artefactPrice(Xml::ReadIntOr(element, "artefactPrice", 200)),
      artefactTexture(Xml::ReadStringOr(element, "artefactTexture", "")),
      artefactText(Xml::ReadStringOr(element, "artefactText", ""))
{
}

Match3BreaksPage::~Match3BreaksPage() = default;

void Match3BreaksPage::Open()
{
    Close();
    if (!loaded) {
        // Texts and textures are loaded once for the page object, while the description and the
        // panels are read again at each opening.
        loaded = true;
        if (!textsFile.empty() && !Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
        GroundCrackingEffect::LoadTextures();
    }
    // The fragments fall with the field's gravity of effects.
    description = XmlFile::Open(descriptionFile);
    Match3Settings().Read(description ? description->GetRoot() : nullptr, descriptionFile);
    panelsDocument = XmlFile::Open(panelsFile);
    const Element* root = panelsDocument ? panelsDocument->GetRoot() : nullptr;
    // The search does not stop at the first match, so if the name occurs twice the later panel is
    // the one kept.
    for (const Element* panel = root ? root->first_node("panel") : nullptr; panel; panel = panel->next_sibling("panel"))
        if (Xml::ReadString(panel, "name") == "Match3MoneyPanel") {
            moneyPanel = std::make_shared<Match3MoneyPanel>(0);
            moneyPanel->Load(panel);
            moneyPanel->Reset();
        }
    if (!moneyPanel)
        Core::LogError("Showcase: no panel \"Match3MoneyPanel\" in " + panelsFile);
    layers = std::make_unique<Match3EffectLayers>();
    // The first round waits "start" seconds; later ones are spaced by "every".
    clock = start;
    started = false;
}

void Match3BreaksPage::Close()
{
    // The effects go first, before the money panel the flights were given and the documents whose
    // elements they were built from.
    layers.reset();
    moneyPanel.reset();
    cracking.reset();
    panelsDocument.reset();
    description.reset();
}

void Match3BreaksPage::StartRound()
{
    // Each round looks its elements up again, which is why the description stays open as a member.
    // A missing file or element gives a null pointer for that effect's settings.
    Element* root = description ? description->GetRoot() : nullptr;
    auto settings = [root](const char* name) { return root ? root->first_node(name) : nullptr; };
    // Cell i starts 90 * i pixels right of the row's start: cell 0 at its very beginning, cell 5
    // at 450.
    auto cell = [this](int i) { return rowStart + FPoint(kCellSpacing * i, 0.0f); };
    layers->Add(5, new BreakingBoxEffect(cell(0), settings("BreakingBoxEffect"), BOX_WITH_GOLD, false));
    layers->Add(5, new BreakingIceEffect(cell(1), settings("BreakingIceEffect"), 2, false, 0.0f));
    layers->Add(5, new BreakingLockEffect(cell(2), settings("BreakingLockEffect"), 1, false, 0.0f));
    layers->Add(5, new BreakingStonesEffect(cell(3), settings("BreakingStonesEffect"), 2, false));
    layers->Add(5, new BreakingGroundEffect(cell(4), settings("BreakingGroundEffect"), false));
    layers->Add(5, new BreakingGraniteGroundEffect(cell(5), settings("BreakingGraniteGroundEffect"), false));
    // A new object each round restarts the cracking and drops the one from the round before.
    cracking = std::make_shared<GroundCrackingEffect>();
    // The flights need the panel as their destination, so without one the round consists of the
    // breaks alone.
    if (!moneyPanel)
        return;
    const FPoint target = moneyPanel->GetMoneyPosition();
    layers->Add(7, new NuggetsFlight(moneyPanel, cell(0), target, gold, settings("NuggetsFlight"), "goldParticle",
                                     *layers));
    const Match3FlightArtefact artefact{artefactText, artefactTexture, artefactPrice};
    layers->Add(6, new NuggetsFlight(moneyPanel, cell(kBreaks - 1), target, artefact, settings("ArtefactFlight"), "",
                                     *layers, ""));
}

void Match3BreaksPage::Update(float dt)
{
    if (!layers)
        return;
    clock -= dt;
    if (clock <= 0.0f) {
        // Adding the interval, not setting it, keeps the overshoot: with 0.1 left and a frame of
        // 0.3 the clock goes to -0.2, then to 4.8 for an interval of 5. At most one round starts
        // per frame, and the interval must be above zero or a round would start every frame.
        clock += every;
        StartRound();
    }
    layers->Update(dt);
    if (cracking)
        cracking->Update(dt);
    if (moneyPanel)
        moneyPanel->Update(dt);
}

// Dark board cells under the breaks, and the cracking one after them.
void Match3BreaksPage::DrawCells()
{
    // The cells are plain colour, so texturing is off while they are drawn. It must be turned on
    // again, and the colour popped, before the textured drawing that follows.
    Render::device->SetTexturing(false);
    Render::PushColor(Color::FromRGB(40, 52, 70));
    // The bound is inclusive, which gives seven cells: the six that break and the one that cracks.
    for (int i = 0; i <= kBreaks; ++i) {
        const FPoint corner = rowStart + FPoint(kCellSpacing * i, 0.0f);
        Render::DrawRect(IRect(int(corner.x), int(corner.y), CELL_SIZE, CELL_SIZE));
    }
    Render::PopColor();
    Render::device->SetTexturing(true);
    // Until the first round starts there is no cracking effect, and the seventh cell shows as a
    // plain dark one.
    if (cracking) {
        const FPoint corner = rowStart + FPoint(kCellSpacing * kBreaks, 0.0f);
        cracking->Draw(IRect(int(corner.x), int(corner.y), CELL_SIZE, CELL_SIZE));
    }
}

// The board's order: layers under and over the chips, the money panel's
// background, the landed treasure (second passes of 7 and 6), its
// foreground, then the breaks, captions and flying treasure.
void Match3BreaksPage::Draw()
{
    if (!layers || !Render::device)
        return;
    DrawCells();
    if (moneyPanel)
        moneyPanel->DrawBackground();
    layers->DrawSecondPass(7);
    layers->DrawSecondPass(6);
    if (moneyPanel)
        moneyPanel->DrawForeground();
    // StartRound itself fills only layers 5, 6 and 7, but the flights are also handed the whole
    // layer set. Layers 6 and 7 thus get two passes per frame, one on each side of the panel's
    // foreground.
    for (int layer : {5, 3, 4, 6, 7})
        layers->DrawLayer(layer);
}
