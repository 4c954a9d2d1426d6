/*
 * Runs a scripted nine-second loop of chip effects over a centred row of chips. Update advances
 * the round's time, RunTimeline turns each moment passed into a call of Fire, and Fire adds
 * effects to the layers, hides chips or gives them a transporter. Draw shows the chips that are
 * not hidden, between the layers under and over them. The chips' positions in the row decide which
 * step uses them, so a short row skips the steps it cannot fill. Open must come first, since the
 * layers it makes are what lets Update and Draw work.
 */
#include "Match3EffectsPage.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Tuning.h"
#include "match3board/Match3Types.h"
#include "match3fx/BoomTextEffect.h"
#include "match3fx/DrawPiece.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/MoneyIncreasing.h"
#include "match3fx/ChipEffects.h"
#include "match3fx/Transporter.h"
#include "render/anim/Animation.h"
#include "resources/ResourceManager.h"

#include <cstring>
#include <sstream>

namespace {

// Seconds of one round and the moments of its steps.
constexpr float kRoundLength = 9.0f;
// The index of a moment is the step number Fire switches on, so the two must change together. A
// moment must be above 0, as RunTimeline leaves out the start of its span, and below the round's
// length, or the round may restart before reaching it.
const float kSteps[] = {0.3f, 1.2f, 2.0f, 3.2f, 4.2f, 4.6f, 5.0f, 5.8f};

std::vector<std::string> Words(const std::string& text)
{
    // Splits at any run of white space; an empty text gives no words, and so a row without chips.
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

}  // namespace

Match3EffectsPage::Match3EffectsPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element),
      descriptionFile(Xml::ReadStringOr(element, "description", "Match3Description.xml")),
      textsFile(Xml::ReadStringOr(element, "texts", "")),
      panelsFile(Xml::ReadStringOr(element, "panels", "")),
      chipIds(Words(Xml::ReadStringOr(element, "chips", ""))),
      rowY(Xml::ReadIntOr(element, "rowY", 384))
{
}

Match3EffectsPage::~Match3EffectsPage() = default;

void Match3EffectsPage::Open()
{
    if (!loaded) {
        loaded = true;
        if (!textsFile.empty() && !Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
        for (int group = 0; group <= 15; ++group)
            Core::resourceManager.UploadGroup("Match3Chip" + std::to_string(group));
        // The description is needed only while the settings are read, so it stays local, unlike
        // the panels document.
        std::shared_ptr<XmlFile> description = XmlFile::Open(descriptionFile);
        Match3Settings settings;
        settings.Read(description ? description->GetRoot() : nullptr, descriptionFile);
    }
    layers = std::make_unique<Match3EffectLayers>();
    chips.clear();
    // Half the row lies on each side of x = 512: with 14 chips the first cell starts 7 cells to
    // the left of it.
    const int left = 512 - int(chipIds.size()) * CELL_SIZE / 2;
    for (std::size_t i = 0; i < chipIds.size(); ++i) {
        Chip chip;
        chip.animation = Core::resourceManager.GetAnimation(chipIds[i]);
        chip.cell = IPoint(left + int(i) * CELL_SIZE, rowY);
        chips.push_back(chip);
    }
    panelsDocument = XmlFile::Open(panelsFile);
    // Cleared first, so a panel from an earlier opening does not linger when the file now has
    // none.
    moneyPanel = nullptr;
    const rapidxml::xml_node<char>* root = panelsDocument ? panelsDocument->GetRoot() : nullptr;
    for (auto* panel = root ? root->first_node("panel") : nullptr; panel; panel = panel->next_sibling("panel")) {
        if (Xml::ReadString(panel, "name") == "Match3MoneyPanel") {
            moneyPanel = std::make_shared<Match3MoneyPanel>(0);
            moneyPanel->Load(panel);
            moneyPanel->Reset();
        }
    }
    // StartRound raises this before using it, so the money panel's first stage is 1.
    round = 0;
    StartRound();
}

void Match3EffectsPage::Close()
{
    layers.reset();
    chips.clear();
    moneyPanel.reset();
}

IPoint Match3EffectsPage::Centre(int chip) const
{
    // The index is not checked here; Fire calls this only after testing that the chip exists.
    return chips[std::size_t(chip)].cell + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
}

void Match3EffectsPage::StartRound()
{
    roundTime = 0.0f;
    ++round;
    if (moneyPanel)
        moneyPanel->SetStage(round);
    // Undoes what the last round left behind: hidden chips show again, unfinished moves are
    // dropped and the animations go back to their first frame. The effects in the layers are not
    // touched here; Update clears them before a restart.
    for (Chip& chip : chips) {
        chip.hiddenFor = 0.0f;
        chip.transporter = nullptr;
        if (chip.animation)
            chip.animation->SetCurrentFrame(0);
    }
}

void Match3EffectsPage::Fire(int step)
{
    const int count = int(chips.size());
    // The chips are numbered without gaps, so testing the highest one a step uses covers the lower
    // ones as well.
    auto has = [count](int chip) { return chip < count; };
    switch (step) {
    case 0:  // three chips cleared: flash, shrink and money rising from the middle one
        for (int i = 0; i < 3 && has(i); ++i) {
            layers->Add(0, new HidePieceEffect(chips[std::size_t(i)].cell, chips[std::size_t(i)].animation, 0.6f));
            // The chip stays away longer than the 0.6 passed to its effect: hidden at 0.3 seconds,
            // it returns at about 3.3.
            chips[std::size_t(i)].hiddenFor = 3.0f;
        }
        if (has(1)) {
            layers->Add(3, new MoneyIncreasing(FPoint(chips[1].cell.x, chips[1].cell.y), 25, 60.0f, 0.3f));
            // The panel gets the same 25 that is shown rising, so the two amounts must be changed
            // together.
            if (moneyPanel)
                moneyPanel->AddMoney(25);
        }
        break;
    case 1:  // silver and golden paint fading under their glows
        if (has(4)) {
            layers->Add(0, new ClearPieceEffect(Centre(3).x, Centre(3).y, Core::resourceManager.GetTexture("silver"),
                                                Core::resourceManager.GetTexture("silver_glow"), 0.8f));
            layers->Add(0, new ClearPieceEffect(Centre(4).x, Centre(4).y, Core::resourceManager.GetTexture("golden"),
                                                Core::resourceManager.GetTexture("golden_glow"), 0.8f));
        }
        break;
    case 2:  // a reshuffle: two chips trade places, one of them by way of the row above
        if (has(6)) {
            Chip& a = chips[5];
            Chip& b = chips[6];
            layers->Add(0, new ReplacePieceEffect(a.cell, b.cell + IPoint(0, CELL_SIZE), a.animation, b.animation,
                                                  1.1f, 0.0f));
            layers->Add(0, new ReplacePieceEffect(b.cell, a.cell, b.animation, a.animation, 1.1f, 0.25f));
            // Both chips are hidden for 1.1 seconds, the same value the two effects are given, so
            // the moving pictures stand in for the resting ones.
            a.hiddenFor = b.hiddenFor = 1.1f;
        }
        break;
    case 3:  // chips waiting for a lightning strike
        for (int i = 7; i < 9 && has(i); ++i) {
            // The last argument is 0 for chip 7 and 0.3 for chip 8, which sets the two apart.
            layers->Add(0, new SplashRemoverEffect(chips[std::size_t(i)].cell, chips[std::size_t(i)].animation, 1.4f,
                                                   0.3f * float(i - 7)));
            chips[std::size_t(i)].hiddenFor = 3.0f;
        }
        break;
    case 4:  // a bomb goes off: burst and caption
        if (has(10)) {
            layers->Add(1, new CreateBombEffect(Centre(10).x, Centre(10).y));
            layers->Add(2, new BoomTextEffect(float(Centre(10).x), float(Centre(10).y + CELL_SIZE), 1.5f, 1));
        }
        break;
    case 5:
    case 6:  // more bombs: the caption counts up and swells
        // Step 5 sends 2 and step 6 sends 3, carrying on from the 1 the caption was made with in
        // step 4. The message goes to the layers, as the page keeps no pointer to the caption.
        layers->AcceptMessage(Message("SetBombCounter", step - 3));
        break;
    case 7:  // the transporters: a fall, a hop, a diagonal fall, a pulse and a tremble
        // Chips 9 to 12 get one kind of move each, and chip 13 and those after it tremble. The
        // positions are offsets from the chip's own cell, so a move that ends at (0, 0) ends at
        // rest in its place.
        for (int i = 9; i < count; ++i) {
            const FPoint at(0.0f, 0.0f);
            std::shared_ptr<Transporter> move;
            switch (i - 9) {
            case 0:
                move = std::make_shared<Transporter>(FPoint(0, 3 * CELL_SIZE), at, 1.0f, 1.0f, 0.0f, 1, 0.0f, 0.0f,
                                                     0.0f, 0.0f);
                break;
            case 1:
                move = std::make_shared<Transporter>(at, FPoint(0, CELL_SIZE), 1.0f, 1.0f, 0.8f, 2, 0, 0, 0, 0);
                break;
            case 2:
                move = std::make_shared<Transporter>(FPoint(-2 * CELL_SIZE, 2 * CELL_SIZE), at, 1.0f, 1.0f, 0.0f, 3,
                                                     0, 0, 0, 0);
                break;
            case 3:
                move = std::make_shared<Transporter>(at, at, 1.0f, 1.0f, 0.6f, 4, 0, 0, 0, 0);
                break;
            default:
                move = std::make_shared<TrembleTransporter>(1.0f);
                break;
            }
            // This replaces a transporter the chip may still have.
            chips[std::size_t(i)].transporter = move;
        }
        break;
    default:
        break;
    }
}

void Match3EffectsPage::RunTimeline(float from, float to)
{
    for (std::size_t step = 0; step < sizeof(kSteps) / sizeof(kSteps[0]); ++step)
        if (from < kSteps[step] && kSteps[step] <= to)
            Fire(int(step));
}

void Match3EffectsPage::Update(float dt)
{
    if (!layers)
        return;
    const float before = roundTime;
    roundTime += dt;
    // The steps fire before the updates below, so a new effect and the hiding time of its chip
    // both lose this frame's time and stay together.
    RunTimeline(before, roundTime);
    layers->Update(dt);
    for (Chip& chip : chips) {
        // This runs on below zero without harm, because Draw only asks whether it is above zero.
        chip.hiddenFor -= dt;
        if (chip.transporter) {
            chip.transporter->Update(dt);
            // Once its move is finished the chip is drawn in its cell at normal scale again.
            if (chip.transporter->IsFinished())
                chip.transporter = nullptr;
        }
    }
    if (moneyPanel)
        moneyPanel->Update(dt);
    // Checked last, so steps due in this frame have already fired. The surplus is dropped: a round
    // that ends at 9.02 restarts at 0, not at 0.02.
    if (roundTime >= kRoundLength) {
        layers->Clear();
        StartRound();
    }
}

void Match3EffectsPage::Draw()
{
    if (!layers)
        return;
    if (moneyPanel)
        moneyPanel->DrawBackground();
    // Layer 0 lies under the chips and holds the effects that take the place of hidden ones.
    layers->DrawLayer(0);
    for (const Chip& chip : chips) {
        if (chip.hiddenFor > 0.0f)
            continue;
        FPoint offset(0.0f, 0.0f);
        float scale = 1.0f;
        if (chip.transporter) {
            offset = chip.transporter->GetPosition();
            // The two scales multiply, so a pulse acts on top of the move's own size.
            scale = chip.transporter->GetScale() * chip.transporter->GetPulseScale();
        }
        DrawPiece(chip.animation.get(), 1.0f, chip.cell, offset, scale, false, 0.0f, 0.0f);
    }
    // The burst and the caption cover the chips but lie under the money panel's foreground, while
    // the rising money in layer 3 is drawn after it and stays visible.
    layers->DrawLayer(1);
    layers->DrawLayer(2);
    if (moneyPanel)
        moneyPanel->DrawForeground();
    layers->DrawLayer(5);
    layers->DrawLayer(3);
    layers->DrawLayer(4);
}
