#include "GameFilesFixture.h"

#include "core/messages/Message.h"
#include "render/RecordingRenderDevice.h"
#include "state/RankUpIcon.h"

#include <algorithm>

namespace {

// Adds kind + 1 to the shared sum, so that kind 0 leaves a trace too: kind 0 alone gives 1, kind 1
// alone gives 2 and both together give 3.
struct CountingFish : RankUpIcon::FishView {
    explicit CountingFish(int& kinds, int kind) { kinds += kind + 1; }
    void SetPosition(const math::Vector3& p) override { position = p; }
    void Update(float, const FPoint&) override { ++updates; }
    void DrawModel() override { ++draws; }
    math::Vector3 position;
    int updates = 0;
    int draws = 0;
};

struct FlatDecoration : RankUpIcon::DecorationView {
    // Remembers whether the latest message switched the view to 2D; another message arriving later
    // would clear the flag again.
    void AcceptMessage(const Message& message) override { flat = message.is("ChangeMode", "2D"); }
    void UpdatePanel(float) override {}
    void Draw() override {}
    float GetWidth() const override { return 200.0f; }
    float GetHeight() const override { return 100.0f; }
    bool flat = false;
};

// One fish kind, one decoration, one buyable and one unbuyable background
// each at rank 2, with views that the test can look into.
class RankUpIcons : public GameFilesTest {
protected:
    // The previous device is stored in the initialiser list, before the body replaces the global
    // pointer; the destructor needs it.
    RankUpIcons() : previous(Render::device)
    {
        Render::device = &device;
        // The two ranks differ so that a query must filter: rank 2 finds Lamp and rank 1 finds
        // Rock.
        Install("Decorations.xml", R"(<d><Lamp t="beauty" theme="asia" price="5" minRank="2"/>
            <Rock t="beauty" theme="asia" price="5" minRank="1"/></d>)");
        // Both backgrounds have rank 2, but Studio cannot be bought, so only Reef may become an
        // icon.
        Install("TankBackgrounds.xml", R"(<b><BackgroundsList>
            <A name="Reef" previewTextureId="p" iconTextureIdBase="i" allowedPlacementHeight="1" buyingExperience="1"
               price="1" minRank="2"><fog R="0" G="0" B="0"/></A>
            <B name="Studio" can_bought="false" previewTextureId="p" iconTextureIdBase="i" allowedPlacementHeight="1"
               buyingExperience="1" price="1" minRank="2"><fog R="0" G="0" B="0"/></B>
            </BackgroundsList><Reef/><Studio/></b>)");
        Install("fishes.xml", R"(<f><fish id="0" animationId="a"><stages/><specificAnimations/></fish>
            <fish id="1" animationId="b"><stages/><specificAnimations/></fish></f>)");
        // The rank of a fish stands here and not in the fish table: kind 0 comes with rank 1 and
        // kind 1 with rank 2.
        Install("Store.xml", R"(<s><bookmark name="Fish"><contents><contentButton id="0" price="1" minRank="1"/>
            <contentButton id="1" price="1" minRank="2"/></contents></bookmark></s>)");
        // These globals name the files, so they must be set before LoadTables runs.
        gameInfo.setGlobalString("Decorations", "Decorations.xml");
        gameInfo.setGlobalString("TankBackgrounds", "TankBackgrounds.xml");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        GameInfoTestAccess::LoadTables();
        RankUpIcon::Makers makers;
        // The makers capture this and write into members of the fixture, so they must not stay
        // installed after it.
        makers.fish = [this](int kind) { return std::make_unique<CountingFish>(fishKinds, kind); };
        makers.decoration = [this](rapidxml::xml_node<>* element, const std::string&, const math::Vector3&, float scale) {
            decorationNames.push_back(element->name());
            EXPECT_EQ(scale, 0.3f);
            return std::make_unique<FlatDecoration>();
        };
        RankUpIcon::SetMakers(makers);
    }
    // Runs before the members are destroyed, so neither the makers nor the global device pointer
    // is left referring to them.
    ~RankUpIcons() override
    {
        RankUpIcon::SetMakers(RankUpIcon::Makers());
        Render::device = previous;
    }

    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous;
    int fishKinds = 0;
    std::vector<std::string> decorationNames;
};

// Rank 5 has no entries and leaves the list empty. Rank 2 yields three icons: fish kind 1, Lamp
// and Reef.
TEST_F(RankUpIcons, ARankListsItsFishDecorationsAndBuyableBackgroundsInThatOrder)
{
    std::vector<std::shared_ptr<RankUpIcon>> icons;
    gameInfo.GetRankUpIcons(icons, 5);
    EXPECT_TRUE(icons.empty());

    gameInfo.GetRankUpIcons(icons, 2);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0]->kind, RankUpIcon::KIND_FISH);
    EXPECT_EQ(icons[1]->kind, RankUpIcon::KIND_DECORATION);
    EXPECT_EQ(icons[2]->kind, RankUpIcon::KIND_BACKGROUND);
    EXPECT_EQ(fishKinds, 2);  // kind 1 only
    EXPECT_EQ(decorationNames, std::vector<std::string>{"Lamp"});
    // The cast is valid because the decoration maker above builds this type. The flag shows that
    // the icon switched its decoration to 2D while it was being made.
    EXPECT_TRUE(static_cast<FlatDecoration*>(icons[1]->mover.get())->flat);
    EXPECT_NE(icons[2]->texture, nullptr);
    EXPECT_NE(icons[2]->textureUp, nullptr);

    auto tank = std::make_shared<RankUpIcon>(RankUpIcon::KIND_TANK);
    icons.insert(icons.begin(), tank);
    // The tank is put in front and must move to index 1, so exactly one icon, the fish, sorts
    // before it. The decoration and the background follow.
    std::stable_sort(icons.begin(), icons.end(), RankUpIcon::LessByKind);
    EXPECT_EQ(icons[1], tank);
}

// Rank 1 gives fish kind 0 and Rock, but only the fish needs a render target. Two updates must
// reuse that one target, with one model update, one draw and one begin and end pair each time.
TEST_F(RankUpIcons, TheFishIsRedrawnIntoItsOwnPictureWhichGoesWithTheIcon)
{
    std::vector<std::shared_ptr<RankUpIcon>> icons;
    gameInfo.GetRankUpIcons(icons, 1);
    ASSERT_EQ(icons.size(), 2u);
    ASSERT_EQ(icons[0]->kind, RankUpIcon::KIND_FISH);
    EXPECT_EQ(device.Count("CreateRenderTarget"), 1);
    EXPECT_NE(device.calls.end(), std::find(device.calls.begin(), device.calls.end(),
                                            "CreateRenderTarget(256, 256, true, false, true)"));
    auto* fish = static_cast<CountingFish*>(icons[0]->panelFish.get());
    icons[0]->Update(0.1f);
    icons[0]->Update(0.1f);
    EXPECT_EQ(fish->updates, 2);
    EXPECT_EQ(fish->draws, 2);
    // Half of the target's width of 256, so the fish stands in the middle of its picture.
    EXPECT_EQ(fish->position.x, 128.0f);
    EXPECT_EQ(device.Count("BeginRenderToTarget"), 2);
    EXPECT_EQ(device.Count("EndRenderToTarget"), 2);
    // Drops the last references to the icons, which must delete the target. The raw fish pointer
    // is invalid from here on.
    icons.clear();
    EXPECT_EQ(device.Count("DeleteRenderTarget"), 1);
}

}  // namespace
