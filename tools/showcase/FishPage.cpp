/*
 * Sets out a still group of fish in the tank and finds the one under the pointer by drawing them a
 * second time for picking. Open fills the list through AddFish, and Update blinks, labels and
 * advances the fish. Draw ends with Pick, which stores the id found; ShowNames reads it through
 * IsPicked in the next Update, so a label follows the pointer one frame late.
 */
#include "FishPage.h"

#include "ShowcaseFishTable.h"
#include "TankBackdrop.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/Fish.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishPath.h"
#include "fish/SatietyProgressBar.h"
#include "fish/Tail.h"
#include "state/GameInfo.h"
#include "widgets/PeriodicEvent.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>

namespace {

using Element = rapidxml::xml_node<char>;
using math::Vector3;

constexpr int kPerRow = 6;

}  // namespace

FishPage::FishPage(const Element* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      kinds(ReadFishKinds(Xml::ReadStringOr(element, "kinds", "")))
{
}

FishPage::~FishPage() = default;

void FishPage::Open()
{
    Close();
    // The same poses on every run, so that a scripted run can point at a fish
    // it found in an earlier one.
    Core::SeedRand(44);
    // The table must be in place before its kinds are counted below.
    UseFishTable(fishesFile);
    std::vector<int> shown = kinds;
    if (shown.empty())
        for (int kind = 0; kind < gameInfo.GetFishDescriptionsCount(); ++kind)
            shown.push_back(kind);
    // The slot and the count include kinds that the table lacks, so such a kind leaves a gap in
    // its row.
    for (std::size_t slot = 0; slot < shown.size(); ++slot)
        AddFish(shown[slot], int(slot), int(shown.size()));
    blinkTimer = std::make_shared<PeriodicEvent>(0.4f, 1.2f, 0.0f);
    buttons.Clear();
    buttons.AddColumn(IPoint(850, 750), IPoint(160, 36), 8,
                      {{"Blow hearts", [this] { BlowHearts(); }},
                       {"Feeding mode", [this] { feedingMode = !feedingMode; }}});
}

// Rows from the back (higher, deeper) to the front; the fish show their
// sides, turned a little towards the viewer, alternately left and right.
void FishPage::AddFish(int kind, int slot, int count)
{
    const FishDescription* description = gameInfo.FindFishDescription(kind);
    if (!description)
        return;
    // Rounded up: 14 fish make (14 + 5) / 6 = 3 rows.
    const int rows = (count + kPerRow - 1) / kPerRow;
    const int row = slot / kPerRow, column = slot % kPerRow;
    // The last row may be short and is centred by its own number: with 14 fish it holds 2, at x =
    // 437 and 587.
    const int inRow = std::min(kPerRow, count - row * kPerRow);
    FishCreateInfo info;
    info.kindIndex = kind;
    info.appearing = true;  // no behaviour script is begun
    // With three rows, the first stands at height 400 and depth -1200, the last at height 100 and
    // depth -500.
    info.position = Vector3(512.0f + (float(column) - float(inRow - 1) / 2.0f) * 150.0f,
                            100.0f + 150.0f * float(rows - 1 - row), -500.0f - 350.0f * float(rows - 1 - row));
    info.gender = slot % 2 ? "female" : "male";
    info.name = description->name;
    info.animationId = description->animationId;
    // Satiety goes through empty, a quarter, half, three quarters and full, so that the bars
    // differ: slot 7 is half full.
    info.satiety = description->maxSatiety * float(slot % 5) / 4.0f;
    info.itemName = "fish" + std::to_string(slot);
    info.panelFish = true;  // the page shows its names and satiety itself
    std::shared_ptr<Fish> fish = Fish::Create(info);
    if (!fish)
        return;
    HoldStill(*fish);
    // With no speed the fish keeps its place while the fins and tail set below go on moving.
    fish->GetV()->Set(0.0f);
    fish->GetPath()->SetFaceDirection(Vector3(column % 2 ? -1.0f : 1.0f, 0.0f, 0.5f));
    fish->GetFins()->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fish->GetTail()->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fishes.push_back(fish);
}

void FishPage::Close()
{
    fishes.clear();
    // The picked id is shared by the tank items, so it is cleared lest it outlast these fish.
    BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
}

void FishPage::Update(float dt)
{
    buttons.Update(dt);
    // The timer's result is used as a number of blinks, each for a fish drawn at random, so one
    // may be drawn twice. The test for an empty list also keeps the remainder from dividing by
    // zero.
    for (int blinks = blinkTimer ? blinkTimer->Update(dt) : 0; blinks > 0 && !fishes.empty(); --blinks)
        fishes[Core::Rand() % fishes.size()]->GetFace()->Set_STATE_BLINK(1.0f, 0.0f);
    ShowNames();
    for (const auto& fish : fishes)
        fish->Update(dt);
}

void FishPage::ShowNames()
{
    for (const auto& fish : fishes) {
        SatietyProgressBar& bar = *fish->GetSatietyBar();
        // The bar takes a share of the kind's maximum, and the lower bound of 0.001 avoids a
        // division by zero. The description is used without a test because AddFish let in only
        // kinds that have one; the table must therefore stay the same while the page is open.
        bar.SetSatiety(fish->GetSatiety() / std::max(0.001f, gameInfo.FindFishDescription(fish->GetIndex())->maxSatiety));
        if (feedingMode || fish->IsPicked())
            bar.ShowSatiety(0.0f, feedingMode);
        else
            bar.Hide();
    }
}

void FishPage::BlowHearts()
{
    for (const auto& fish : fishes)
        fish->GetFishPanelsManager()->AddMouthParticleEffectToQueue("Hearts", false, true, "REMOVE_CONDITION_NONE",
                                                                    0.0f);
}

void FishPage::Pick()
{
    Render::device->BeginPickTarget();
    const ThreeD& view = TankView();
    // The picking pass needs the tank's projection, and the pop below gives back the one before
    // it. The pixel is read only after all the fish are drawn, or a nearer one could be missed.
    view.PushProjection();
    for (const auto& fish : fishes)
        fish->DrawForPicking(pointer);
    view.PopProjection();
    BaseTankItem::SetPickedId(Render::device->ReadPickPixel(pointer));
}

void FishPage::Draw()
{
    if (!Render::device)
        return;
    DrawFishInTank(fishes);
    buttons.Draw();
    // Last in the frame: the tank's picking pass ends its frame's drawing.
    Pick();
}

void FishPage::MouseMove(const IPoint& point)
{
    // Only stored here; the picking itself waits for the next Draw.
    pointer = point;
    buttons.MouseMove(point);
}

void FishPage::MouseDown(const IPoint& point)
{
    buttons.MouseDown(point);
}
