/*
 * Builds a small tank scene of two swimming fish, up to two panel fish and a rank-up icon, and
 * keeps the first two busy with balloons. Open creates the lot and starts the first round; from
 * then on talkTimer in Update calls Talk and Think together, and turnTimer turns the talker.
 * Ordinary balloons are queued with the fish's own panels manager, while the thought about a
 * decoration belongs to the page, which must move, draw and drop it itself. A fish that could not
 * be made stays null, and the rest of the page runs on without it.
 */
#include "BalloonsPage.h"

#include "ShowcaseFishTable.h"
#include "TankBackdrop.h"
#include "decor/BeautyMover.h"
#include "common/XmlFile.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "fish/Fish.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishPath.h"
#include "fish/PanelFish.h"
#include "fish/ThinkBalloons.h"
#include "state/GameInfo.h"
#include "state/RankUpIcon.h"
#include "widgets/PeriodicEvent.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"


namespace {

using Element = rapidxml::xml_node<char>;
using math::Vector3;

// Leaves room for a balloon's whole life: 3 seconds shown and half a second each to come and to go
// make 4. If kShown grows, this must grow too, or balloons are queued faster than they are shown.
constexpr float kTalkEvery = 4.0f;  // seconds
constexpr float kShown = 3.0f;  // and half a second to come and to go

}  // namespace

BalloonsPage::BalloonsPage(const Element* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      talkerKind(Xml::ReadIntOr(element, "talker", 0)),
      thinkerKind(Xml::ReadIntOr(element, "thinker", 1)),
      panelKinds(ReadFishKinds(Xml::ReadStringOr(element, "panelKinds", "2 3"))),
      textsFile(Xml::ReadStringOr(element, "texts", "Texts.xml")),
      decorationsFile(Xml::ReadStringOr(element, "decorations", "Decorations.xml")),
      decoration(Xml::ReadStringOr(element, "decoration", "Misc_Rabbit"))
{
}

BalloonsPage::~BalloonsPage() = default;

void BalloonsPage::Open()
{
    // Lets Open be called again on an open page without doubling the panel fish, which are
    // appended below.
    Close();
    // A fixed seed gives the page the same run of random numbers at each opening.
    Core::SeedRand(46);
    // Must come before MakeFish, which looks the kinds up in the fish table.
    UseFishTable(fishesFile);
    decorations = XmlFile::Open(decorationsFile);
    if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
        Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
    // The two stand face to face: the talker at the left looks to the right, the thinker at the
    // right looks to the left.
    talker = MakeFish(talkerKind, 260.0f, 1.0f);
    thinker = MakeFish(thinkerKind, 620.0f, -1.0f);
    const Vector3 places[] = {Vector3(800.0f, 280.0f, 0.0f), Vector3(880.0f, 560.0f, -300.0f)};
    // There are two places, so further kinds in the list are ignored. A fish that cannot be
    // created leaves its place empty, since the place goes by the kind's index and not by the
    // number of fish made.
    for (std::size_t i = 0; i < panelKinds.size() && i < 2; ++i) {
        auto panel = std::make_unique<PanelFish>();
        panel->kindIndex = panelKinds[i];
        if (!panel->Create())
            continue;
        panel->basePosition = places[i];
        panel->attentive = i == 0;
        panelFishes.push_back(std::move(panel));
    }
    MakeRankUpIcon();
    talkTimer = std::make_unique<PeriodicEvent>(kTalkEvery, kTalkEvery, kTalkEvery);
    turnTimer = std::make_unique<PeriodicEvent>(6.0f, 6.0f, 6.0f);
    // The first balloons are asked for here; the later ones come from talkTimer in Update.
    Talk();
    Think();
    // The buttons outlive Close, so without this a second opening would add the same column again.
    buttons.Clear();
    buttons.AddColumn(IPoint(850, 750), IPoint(160, 36), 8,
                      {{"Next click", [this] {
                            if (talker)
                                talker->GetFishPanelsManager()->AcceptMessage(Message("AddNextClick"));
                        }},
                       {"Turn round", [this] { TurnTalker(); }}});
}

// Standing still, side on, a little turned towards the viewer.
std::shared_ptr<Fish> BalloonsPage::MakeFish(int kind, float x, float directionX)
{
    // A kind that is not in the table gives no fish, and the callers accept null.
    const FishDescription* description = gameInfo.FindFishDescription(kind);
    if (!description)
        return nullptr;
    FishCreateInfo info;
    info.kindIndex = kind;
    info.appearing = true;  // no behaviour script is begun
    info.position = Vector3(x, 260.0f, -150.0f);
    info.gender = "male";
    info.name = description->name;
    info.animationId = description->animationId;
    info.satiety = description->maxSatiety;
    info.itemName = "balloonFish" + std::to_string(kind);
    std::shared_ptr<Fish> fish = Fish::Create(info);
    if (!fish)
        return nullptr;
    // Holding still and the zero speed keep the fish on its spot, so that just the facing
    // direction changes.
    HoldStill(*fish);
    fish->GetV()->Set(0.0f);
    fish->GetPath()->SetFaceDirection(Vector3(directionX, 0.0f, 0.4f));
    return fish;
}

// A rank-up icon of the first panel kind, as the rank-up popup shows a fish
// a new rank unlocks: a panel fish drawn into the icon's picture.
void BalloonsPage::MakeRankUpIcon()
{
    // The icon's picture is a render target, so without a device there is nothing to make.
    if (panelKinds.empty() || !Render::device)
        return;
    // The makers are shared by the rank-up icons, so one that is already installed is left alone.
    if (!RankUpIcon::GetMakers().fish)
        InstallPanelFishMaker();
    rankUpIcon = std::make_unique<RankUpIcon>(RankUpIcon::KIND_FISH);
    rankUpIcon->panelFish = RankUpIcon::GetMakers().fish(panelKinds.front());
    rankUpIcon->renderTarget = Render::device->CreateRenderTarget(256, 256, true, false, true);
}

void BalloonsPage::Talk()
{
    if (!talker)
        return;
    FishPanelsManager& panels = *talker->GetFishPanelsManager();
    // The counter rises by one a call and the remainder picks the balloon: calls 0 to 3 give the
    // greeting, the picture, the effect and the hunger text, and call 4 gives the greeting again.
    // It is not reset by Close, so a reopened page goes on where it stopped.
    switch (talks++ % 4) {
    case 0:
        panels.AddMouthSpeechBalloonToQueue("CONTENT_TYPE_TEXT", "FishTalkHello", kShown, "", IPoint());
        break;
    case 1:
        panels.AddMouthSpeechBalloonToQueue("CONTENT_TYPE_PICTURE", "ThinkCoin", kShown, "", IPoint());
        break;
    case 2:
        panels.AddMouthSpeechBalloonToQueue("CONTENT_TYPE_PARTICLE_EFFECT", "Glitter", kShown, "",
                                            IPoint(70, 60));
        break;
    default:
        panels.AddMouthSpeechBalloonToQueue("CONTENT_TYPE_TEXT", "FishTalkHungry", kShown, "", IPoint());
        break;
    }
}

void BalloonsPage::Think()
{
    if (!thinker)
        return;
    FishPanelsManager& panels = *thinker->GetFishPanelsManager();
    // Works as in Talk but with a cycle of three, so the pairs of talk and thought shift against
    // each other and repeat after 12 rounds.
    switch (thoughts++ % 3) {
    case 0:
        panels.AddThinkBallonToQueue("ThinkFood", kShown, "");
        break;
    case 1:
        ThinkOfDecoration();
        break;
    default:
        panels.AddThinkBallonToQueue("ThinkHeart", kShown, "");
        break;
    }
}

// The page's own decoration table (the game state reads it with all its
// tables): the thought is the page's, anchored on the thinker.
void BalloonsPage::ThinkOfDecoration()
{
    if (!thinker)
        return;
    // A missing file, root or node each ends in a null element here; the name in decoration
    // doubles as the node's name in the table.
    const rapidxml::xml_node<char>* root = decorations ? decorations->GetRoot() : nullptr;
    const rapidxml::xml_node<char>* element = root ? root->first_node(decoration.c_str()) : nullptr;
    auto mover = std::make_shared<BeautyMover>(element, "beauty", decoration, Vector3(), -1.0f, false, "");
    mover->AcceptMessage(Message("ChangeMode", "2D"));
    const std::shared_ptr<FishPath>& path = thinker->GetPath();
    // The thought takes the thinker's place at this moment; Update has to hand it the current
    // point in each frame for it to stay with the fish. Assigning it drops a thought that is still
    // up.
    decorationThought = std::make_shared<ThinkBalloonAboutDecor>(mover, path->CurrentPoint(), path->GetBalloonShift(),
                                                                 kShown, "");
    decorationThought->Show(0.0f);
}

void BalloonsPage::TurnTalker()
{
    // Only the sideways part changes sign, from 1 to -1 and back; the 0.4 towards the viewer
    // stays, so the face remains in view on both sides.
    talkerFacing = -talkerFacing;
    if (talker)
        talker->GetPath()->SetFaceDirection(Vector3(talkerFacing, 0.0f, 0.4f));
}

void BalloonsPage::Close()
{
    // The thought goes before the thinker it hangs on, since Update uses the thinker whenever
    // there is a thought.
    decorationThought.reset();
    rankUpIcon.reset();
    talker.reset();
    thinker.reset();
    panelFishes.clear();
}

void BalloonsPage::Update(float dt)
{
    buttons.Update(dt);
    // A timer may fire more than once in a long frame, hence the loop. The timers outlive Close
    // and may go on firing, but Talk and Think do nothing without their fish.
    for (int n = talkTimer ? talkTimer->Update(dt) : 0; n > 0; --n) {
        Talk();
        Think();
    }
    for (int n = turnTimer ? turnTimer->Update(dt) : 0; n > 0; --n)
        TurnTalker();
    for (const auto& fish : {talker, thinker})
        if (fish)
            fish->Update(dt);
    for (const auto& panel : panelFishes)
        panel->Update(dt, 0.0f, 0.0f);
    if (rankUpIcon)
        rankUpIcon->Update(dt);  // draws the model into its picture
    if (decorationThought) {
        // No test of thinker is needed: a thought is made only when there is one, and Close drops
        // both.
        decorationThought->UpdatePanel(dt, thinker->GetPath()->CurrentPoint());
        if (decorationThought->IsFinished())
            decorationThought.reset();
    }
}

void BalloonsPage::Draw()
{
    if (!Render::device)
        return;
    DrawTankScene([this] {
        // The models come first, swimming fish and panel fish alike, and the overlays in a second
        // pass, so that a balloon is not painted over by another fish's model.
        for (const auto& fish : {talker, thinker})
            if (fish)
                fish->Draw();
        for (const auto& panel : panelFishes)
            panel->DrawModel();
        for (const auto& fish : {talker, thinker})
            if (fish) {
                fish->DrawOverlay();
                fish->DrawTopOverlay();
            }
        if (decorationThought)
            decorationThought->Draw();
    });
    // Drawn after the tank scene and outside it, so its place is in screen coordinates.
    if (rankUpIcon)
        rankUpIcon->Draw(FPoint(140.0f, 560.0f));
    buttons.Draw();
}

void BalloonsPage::MouseMove(const IPoint& point)
{
    buttons.MouseMove(point);
}

void BalloonsPage::MouseDown(const IPoint& point)
{
    buttons.MouseDown(point);
}
