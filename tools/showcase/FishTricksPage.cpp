/*
 * Stands up to three fish in the tank and builds two columns of buttons that set states on their
 * faces, fins, tails or whole bodies. Tables of labels and functions are turned into buttons, and
 * a pressed button walks the page's list of fish, so one press reaches all that can play it. The
 * fish must be made before the buttons, because the trick buttons come from the descriptions of
 * the fish shown. In each frame the eyes are sent after the pointer before the fish are updated.
 */
#include "FishTricksPage.h"

#include "ShowcaseFishTable.h"
#include "TankBackdrop.h"

#include "aquarium/Velocity.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/Fish.h"
#include "fish/FishPath.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Element = rapidxml::xml_node<char>;
using math::Vector3;

// Where the fish stand: the front fish large in the middle, the others in
// turn left and right of it, further back.
const Vector3 kFrontPosition(500.0f, 330.0f, 0.0f);
constexpr float kFrontSize = 1.8f;
// The length of this array is also the limit on fish beside the front one; Open takes it from
// here.
const Vector3 kBesidePositions[] = {Vector3(270.0f, 120.0f, -200.0f), Vector3(730.0f, 180.0f, -200.0f)};
constexpr float kBesideSize = 1.5f;

constexpr float kHold = 2.0f;        // seconds a mimic holds its pose
constexpr float kTrickBlend = 0.5f;  // seconds of a trick's blend in and of the return
constexpr float kEyesTurn = 0.5f;    // seconds the eyes take to find the pointer

// The buttons' columns: the face's at the left, the rest at the right.
const IPoint kButtonSize(168, 30);
constexpr int kButtonGap = 6;
const IPoint kLeftColumn(10, 752);
const IPoint kRightColumn(846, 752);

// A button's label and what it does to one part of one fish. "play" is a plain function pointer,
// so the lambdas in the tables below must capture nothing; the constants they use need no capture.
template <class Part>
struct PartButton {
    const char* label;
    void (*play)(Part&);
};

// The buttons appear in the order of the entries. Mimics that stay for a while are given kHold;
// the blink, the two food states and the normal face are not.
const PartButton<Face> kFaceButtons[] = {
    {"Smile", [](Face& face) { face.Set_STATE_SMILE(1.0f, kHold, 0.0f, -1.0f); }},
    {"Big smile", [](Face& face) { face.Set_STATE_BIG_SMILE(1.0f, kHold, 0.0f, -1.0f); }},
    {"Surprise", [](Face& face) { face.Set_STATE_SURPRISE(1.0f, kHold, 0.0f, -1.0f); }},
    {"Sad", [](Face& face) { face.Set_STATE_SAD(1.0f, kHold, 0.0f, -1.0f); }},
    {"Anger", [](Face& face) { face.Set_STATE_ANGER(1.0f, kHold, 0.0f, -1.0f); }},
    {"Scare", [](Face& face) { face.Set_STATE_SCARE(1.0f, kHold, 0.0f, -1.0f); }},
    {"Blink", [](Face& face) { face.Set_STATE_BLINK(1.0f, 0.0f); }},
    {"Eyes closed", [](Face& face) { face.Set_STATE_EYES_CLOSED(1.0f, kHold, 0.0f, -1.0f); }},
    {"Take food", [](Face& face) { face.Set_STATE_TAKE_FOOD(1.0f, 0.0f); }},
    {"Chew food", [](Face& face) { face.Set_STATE_CHEW_FOOD(1.0f, 0.0f); }},
    {"Normal face", [](Face& face) { face.Set_STATE_NORMAL(0.5f, 10.0f); }},
};

const PartButton<Fins> kFinsButtons[] = {
    {"Fins: stroke", [](Fins& fins) { fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f); }},
    {"Fins: stroke 2", [](Fins& fins) { fins.Set_STATE_NORMAL_MOVE2(true, 1.0f, 0.0f); }},
    {"Fins: wait pose", [](Fins& fins) { fins.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f); }},
    {"Fins: along body", [](Fins& fins) { fins.Set_STATE_PARALLEL_TO_THE_BODY(1.0f); }},
};

const PartButton<Tail> kTailButtons[] = {
    {"Tail: beat", [](Tail& tail) { tail.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f); }},
    {"Tail: wait pose", [](Tail& tail) { tail.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f); }},
    {"Tail: still", [](Tail& tail) { tail.Set_STATE_NONE(1.0f); }},
};

using Column = std::vector<std::pair<std::string, std::function<void()>>>;

// One button per entry, playing it on the part that Get takes of every fish.
template <class Part, std::size_t N, class Get>
void AppendPartButtons(Column& column, const PartButton<Part> (&entries)[N],
                       const std::vector<std::shared_ptr<Fish>>& fishes, Get get)
{
    // Each button keeps a reference to "fishes", not a copy, so it acts on the fish present when
    // it is pressed, and the vector must live as long as the button. "play" and "get" are copied,
    // since the loop variable and the parameter are gone by then. The result of "get" is
    // dereferenced unchecked: every fish needs the part.
    for (const PartButton<Part>& entry : entries)
        column.emplace_back(entry.label, [&fishes, get, play = entry.play] {
            for (const auto& fish : fishes)
                play(*get(*fish));
        });
}

}  // namespace

FishTricksPage::FishTricksPage(const Element* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      kind(Xml::ReadIntOr(element, "kind", 0)),
      besideKinds(ReadFishKinds(Xml::ReadStringOr(element, "beside", "")))
{
}

FishTricksPage::~FishTricksPage() = default;

void FishTricksPage::Open()
{
    // Reopening starts from an empty list, so the fish of the last opening are not doubled.
    Close();
    UseFishTable(fishesFile);
    AddFish(kind, kFrontPosition, kFrontSize);
    const std::size_t places = std::size(kBesidePositions);
    // Three kinds for the two places, for example, log this message; the first two are shown and
    // the third is dropped.
    if (besideKinds.size() > places)
        Core::LogError("Showcase page " + GetName() + ": only " + std::to_string(places) +
                       " fish stand beside the front one; the other kinds of \"beside\" are left out");
    // The place goes by the index in "beside", so a kind that cannot be made leaves its place
    // empty and the next one does not move up.
    for (std::size_t i = 0; i < besideKinds.size() && i < places; ++i)
        AddFish(besideKinds[i], kBesidePositions[i], kBesideSize);
    // Comes last because ListedTricks reads the fish that were really added.
    AddButtons();
}

// The fish stands still, sideways and turned a little towards the viewer,
// stroking its fins and beating its tail.
void FishTricksPage::AddFish(int fishKind, const Vector3& position, float sizeMultiplier)
{
    const FishDescription* description = gameInfo.FindFishDescription(fishKind);
    // An unknown kind costs only this one fish; the rest of the page still opens.
    if (!description) {
        Core::LogError("Showcase page " + GetName() + ": " + fishesFile + " has no fish kind " +
                       std::to_string(fishKind));
        return;
    }
    FishCreateInfo info;
    info.kindIndex = fishKind;
    info.appearing = true;  // no behaviour script is begun
    info.position = position;
    info.name = description->name;
    info.animationId = description->animationId;
    info.satiety = description->maxSatiety;
    info.itemName = "trickster" + std::to_string(fishes.size());
    std::shared_ptr<Fish> fish = Fish::Create(info);
    if (!fish)
        return;
    HoldStill(*fish);
    fish->GetV()->Set(0.0f);
    fish->GetPath()->SetSizeMultiplier(sizeMultiplier);
    // With 0.6 along z for 1 along x the fish is turned about 31 degrees out of the pure side
    // view.
    fish->GetPath()->SetFaceDirection(Vector3(1.0f, 0.0f, 0.6f));
    fish->GetFins()->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fish->GetTail()->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    // Only a fish that was made and set up gets here, and the front fish is added first, which
    // also puts its tricks first in ListedTricks.
    fishes.push_back(fish);
}

void FishTricksPage::AddButtons()
{
    buttons.Clear();
    Column face, rest;
    AppendPartButtons(face, kFaceButtons, fishes, [](Fish& fish) { return fish.GetFace(); });
    AppendPartButtons(rest, kFinsButtons, fishes, [](Fish& fish) { return fish.GetFins(); });
    AppendPartButtons(rest, kTailButtons, fishes, [](Fish& fish) { return fish.GetTail(); });
    // "trick" is captured by value, because the list it comes from is gone when the loop ends. The
    // trick buttons follow the four for the fins and the three for the tail.
    for (const std::string& trick : ListedTricks())
        rest.emplace_back("Trick: " + trick, [this, trick] { PlayTrick(trick); });
    buttons.AddColumn(kLeftColumn, kButtonSize, kButtonGap, face);
    buttons.AddColumn(kRightColumn, kButtonSize, kButtonGap, rest);
}

std::vector<std::string> FishTricksPage::ListedTricks() const
{
    std::vector<std::string> tricks;
    // A trick is added where it is first met, even if several events or fish name it: lists of A,
    // B and B, C give A, B, C. The description is used unchecked, relying on AddFish having found
    // it, so the fish table must not be exchanged while these fish are shown.
    for (const auto& fish : fishes)
        for (const auto& [event, trick] : gameInfo.FindFishDescription(fish->GetIndex())->specificAnimations)
            if (std::find(tricks.begin(), tricks.end(), trick) == tricks.end())
                tricks.push_back(trick);
    return tricks;
}

void FishTricksPage::PlayTrick(const std::string& name)
{
    // Fish without the trick are passed over and go on with what they were doing.
    for (const auto& fish : fishes)
        if (gameInfo.HasFishSpecificAnimation(fish->GetIndex(), name))
            fish->GetGlobalAnimations()->SetState(name, kTrickBlend, kTrickBlend);
}

void FishTricksPage::Close()
{
    // The trick buttons were chosen for the fish now being dropped, so both are cleared together.
    buttons.Clear();
    fishes.clear();
}

void FishTricksPage::Update(float dt)
{
    buttons.Update(dt);
    // Done before the fish are updated, so a fish whose trick ended in the last frame has its eyes
    // on the way to the pointer in this one.
    FollowPointer();
    for (const auto& fish : fishes)
        fish->Update(dt);
}

// A trick suspends the eyes, which resume looking straight ahead: once it
// has ended they are sent after the pointer again.
void FishTricksPage::FollowPointer()
{
    // The test of the eyes' state keeps this from asking for a new half-second turn in every
    // frame, and the test for a finished trick keeps it from disturbing one that is still playing.
    for (const auto& fish : fishes)
        if (fish->GetGlobalAnimations()->Finished() && fish->GetEyes()->GetState() != Eyes::LOOKING_AT_THE_CURSOR)
            fish->GetEyes()->Set_STATE_LOOKING_AT_THE_CURSOR(kEyesTurn, -1.0f);
}

void FishTricksPage::Draw()
{
    if (!Render::device)
        return;
    // The fish are drawn from within the tank scene, and the buttons after it, so that they lie on
    // top of the water.
    DrawTankScene([this] {
        for (const auto& fish : fishes)
            fish->Draw();
    });
    buttons.Draw();
}

void FishTricksPage::MouseMove(const IPoint& point)
{
    buttons.MouseMove(point);
}

void FishTricksPage::MouseDown(const IPoint& point)
{
    buttons.MouseDown(point);
}
