/*
 * Fills the tank view with one school and a number of lone fish, and passes frames and the pointer
 * on to them and to a column of buttons. Opening switches to the page's fish table first, because
 * every kind is looked up there, and then builds the fish anew. Whether a fish has a group is what
 * tells the school from the singles, so button presses and taps on the water change the behaviour
 * of the singles alone.
 */
#include "FishSchoolPage.h"

#include "ShowcaseFishTable.h"
#include "TankBackdrop.h"
#include "aquarium/ThreeD.h"
#include "fish/Fish.h"
#include "fish/GregariousGroup.h"
#include "state/GameInfo.h"

#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"

namespace {

using Element = rapidxml::xml_node<char>;

}  // namespace

FishSchoolPage::FishSchoolPage(const Element* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      schoolKind(Xml::ReadIntOr(element, "school", 0)),
      schoolSize(Xml::ReadIntOr(element, "schoolSize", 5)),
      singles(ReadFishKinds(Xml::ReadStringOr(element, "singles", "1")))
{
}

FishSchoolPage::~FishSchoolPage() = default;

void FishSchoolPage::Open()
{
    Close();
    UseFishTable(fishesFile);
    group = std::make_shared<GregariousGroup>(schoolKind);
    for (int i = 0; i < schoolSize; ++i)
        AddFish(schoolKind, group);
    for (int kind : singles)
        AddFish(kind, nullptr);
    // Close leaves the buttons in place, so without this each reopening would add one more column.
    buttons.Clear();
    buttons.AddColumn(IPoint(850, 750), IPoint(160, 36), 8,
                      {{"Tap the glass", [this] { TapGlass(); }},
                       {"Talk", [this] { SetSinglesBehaviour("BEHAVIOUR_TALK"); }},
                       {"Think", [this] { SetSinglesBehaviour("BEHAVIOUR_THINK"); }}});
}

void FishSchoolPage::AddFish(int kind, const std::shared_ptr<GregariousGroup>& school)
{
    const FishDescription* description = gameInfo.FindFishDescription(kind);
    if (!description)
        return;
    FishCreateInfo info;
    info.kindIndex = kind;
    info.position = TankView().GetRandomFishPos();
    // The number of fish so far picks the gender: fish 0 is male, fish 1 female, and so on in
    // turn. Kinds that were skipped are not counted.
    info.gender = fishes.size() % 2 ? "female" : "male";
    info.name = description->name;
    info.animationId = description->animationId;
    info.satiety = description->maxSatiety / 2.0f;
    info.group = school;
    info.itemName = "fish" + std::to_string(fishes.size());
    std::shared_ptr<Fish> fish = Fish::Create(info);
    if (!fish)
        return;
    fish->Set_FLAG_RETURNING_TO_SCREEN(true);
    // The same fish goes into both lists: the group's update takes "items", while this page
    // updates and draws "fishes".
    fishes.push_back(fish);
    items.push_back(fish);
}

void FishSchoolPage::Close()
{
    items.clear();
    fishes.clear();
    group.reset();
}

void FishSchoolPage::TapGlass()
{
    SetSinglesBehaviour("BEHAVIOUR_GLASS_CLICK");
}

void FishSchoolPage::SetSinglesBehaviour(const std::string& behaviour)
{
    for (const auto& fish : fishes)
        if (!fish->GetGroup())
            fish->SetBehaviour(behaviour, VariableSet());
}

void FishSchoolPage::Update(float dt)
{
    buttons.Update(dt);
    if (group)
        group->Update(dt, items);
    for (const auto& fish : fishes)
        fish->Update(dt);
}

void FishSchoolPage::Draw()
{
    if (!Render::device)
        return;
    DrawFishInTank(fishes);
    buttons.Draw();
}

void FishSchoolPage::MouseMove(const IPoint& point)
{
    buttons.MouseMove(point);
}

void FishSchoolPage::MouseDown(const IPoint& point)
{
    // A press that a button takes must not tap the glass as well.
    if (!buttons.MouseDown(point))
        TapGlass();
}
