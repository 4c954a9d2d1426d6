// The list of items to find: its layout, group wordings, squeezed names,
// stripes, and a drawing that leaves the device's matrices as it found them.
#include "ScreenFixture.h"

#include "core/math/Random.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/TextTestSupport.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/ISpyStringStripe.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct Printed {
    float scale;
    float width;  // the text's width before the scale
};

class ItemListTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Start(ISpyLevelKind::Normal, 300, 0, 10);
        TextTest::RegisterMonoFont("a_RoundSans14_cyan");  // 10 px a character
        TextTest::RegisterMonoFont("SmallSans9").scale = 0.5f;
        Core::SeedRand(9);
    }

    // A listed item with its entry and stripe, as the level start makes them.
    std::shared_ptr<ISpyItem> Item(const std::string& name, const std::string& group = "")
    {
        auto item = std::make_shared<ISpyItem>(nullptr);
        item->displayName = name;
        item->group = group;
        item->hasGroup = !group.empty();
        field().items.push_back(item);
        if (item->hasGroup) {
            field().groups[group].push_back(item);
            ISpyField::itemStrings.emplace(group, std::make_shared<ISpyItemString>(group));
            return item;
        }
        ISpyField::itemStrings.emplace(name, std::make_shared<ISpyItemString>(name));
        auto stripe = std::make_shared<ISpyStringStripe>(4.5f, 1.5f, 20.0f, 1);
        stripe->SetText(name);
        ISpyField::itemStripes.emplace(name, stripe);
        return item;
    }
    ISpyField& field() { return *screen->field; }

    // The names printed by the last drawing: the scale and the unscaled
    // width of each (a print is Translate(0, 0), Scale(s, s), Translate(-w / 2, 0)).
    std::vector<Printed> Prints(const RecordingDeviceScope& recording) const
    {
        std::vector<Printed> prints;
        const std::vector<std::string> calls = recording.Calls({"Scale(", "Translate("});
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            float s = 0, sy = 0, x = 0, y = 0, z = 0;
            if (std::sscanf(calls[i].c_str(), "Scale(%f, %f, 1)", &s, &sy) == 2 &&
                std::sscanf(calls[i + 1].c_str(), "Translate([%f %f %f])", &x, &y, &z) == 3 && x < 0 && y == 0 &&
                s == sy)
                prints.push_back({s, -2.0f * x});
        }
        return prints;
    }
};

TEST_F(ItemListTest, ThreeRowsAColumnOrNineInTheWalkThrough)
{
    struct Case {
        int kind;
        int count;
        std::vector<IPoint> offsets;
    };
    const Case cases[] = {
        {ISpyLevelKind::Normal, 7,
         {IPoint(280, 0), IPoint(280, 22), IPoint(280, 44), IPoint(455, 0), IPoint(455, 22), IPoint(455, 44),
          IPoint(630, 0)}},
        {ISpyLevelKind::Designer, 11,
         {IPoint(240, -13), IPoint(240, -5), IPoint(240, 3), IPoint(240, 11), IPoint(240, 19), IPoint(240, 27),
          IPoint(240, 35), IPoint(240, 43), IPoint(240, 51), IPoint(345, -13), IPoint(345, -5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        field().Clear();
        field().levelKind = c.kind;
        for (int i = 0; i < c.count; ++i)
            Item("name" + std::to_string(i));
        Item("shell", "shells");  // an entry only in the walk-through
        screen->stringOffsets.clear();
        RecordingDeviceScope recording;
        field().DrawItemList();
        std::vector<IPoint> offsets(c.offsets);
        if (c.kind == ISpyLevelKind::Designer)
            offsets.push_back(IPoint(345, 3));
        EXPECT_EQ(screen->stringOffsets.size(), offsets.size());
        for (std::size_t i = 0; i < std::min(offsets.size(), screen->stringOffsets.size()); ++i)
            EXPECT_TRUE(screen->stringOffsets[i] == offsets[i]) << i;
        // "name0" is 5 characters: 50 px in the list's font, half in the walk-through's.
        const std::vector<Printed> prints = Prints(recording);
        ASSERT_FALSE(prints.empty());
        EXPECT_NEAR(prints[0].width, c.kind == ISpyLevelKind::Designer ? 25.0f : 50.0f, 1.0f);
        EXPECT_EQ(recording.Calls({"PushMatrix"}).size(), recording.Calls({"PopMatrix"}).size());
    }
}

// A group of three shows its third wording, then the second, the first,
// and once all are found its first wording is struck through.
TEST_F(ItemListTest, AGroupEntryCountsDownItsWordings)
{
    field().groupNames[0]["fruit"] = {"a fruit", "two fruits", "three fruits"};
    auto f1 = Item("f1", "fruit"), f2 = Item("f2", "fruit"), f3 = Item("f3", "fruit");
    auto stripe = std::make_shared<ISpyStringStripe>(4.5f, 1.5f, 20.0f, 1);
    for (const char* wording : {"three fruits", "two fruits", "a fruit"}) {
        stripe->SetText(wording);
        ISpyField::itemStripes[wording] = stripe;
    }
    std::vector<float> widths;
    for (const auto& found : {std::shared_ptr<ISpyItem>(), f1, f2, f3}) {
        if (found)
            found->state = ISpyItem::Leaving;
        // A member behind the entry's first is counted while the entry
        // draws: its wording shows from the next frame.
        field().DrawItemList();
        RecordingDeviceScope recording;
        field().DrawItemList();
        widths.push_back(Prints(recording).at(0).width);
    }
    // The wordings' widths (a space is 7 px); the first stays once all are found.
    EXPECT_THAT(widths, ElementsAre(114.0f, 94.0f, 64.0f, 64.0f));
    EXPECT_EQ(stripe->state, ISpyStringStripe::Striking);
    EXPECT_TRUE(ISpyField::itemStrings["fruit"]->fading);
}

// A name wider than 160 px is squeezed to 160 when a row neighbour (the
// same row in the next or the previous column) is too wide as well.
TEST_F(ItemListTest, LongNeighboursAreSqueezedALongNameAmongShortOnesIsNot)
{
    const std::string longName(20, 'x');  // 200 px
    struct Case {
        std::vector<std::string> names;
        std::vector<float> scales;
    };
    const float squeezed = 160.0f / 200.0f;
    const Case cases[] = {
        {{longName, "b", "c", longName, "e"}, {squeezed, 1, 1, squeezed, 1}},
        {{longName, "b", "c", "d", "e"}, {1, 1, 1, 1, 1}},
        {{"a", "b", "c", longName, "e", "f", longName}, {1, 1, 1, squeezed, 1, 1, squeezed}},
    };
    for (const Case& c : cases) {
        field().Clear();
        for (const std::string& name : c.names)
            Item(name);
        RecordingDeviceScope recording;
        field().DrawItemList();
        std::vector<float> scales;
        for (const Printed& print : Prints(recording))
            scales.push_back(print.scale);
        EXPECT_THAT(scales, ElementsAreArray(c.scales)) << c.names.size() << " names";
    }
}

TEST_F(ItemListTest, AFoundNameIsStruckAtItsLengthIn180PixelsASecond)
{
    struct Case {
        bool designer;
        float length;
    };
    for (const Case& c : {Case{false, 66.0f}, Case{true, 35.0f}}) {
        auto stripe = c.designer ? std::make_shared<ISpyStringStripe>(3.0f, 1.0f, 4.0f, -2)
                                 : std::make_shared<ISpyStringStripe>(4.5f, 1.5f, 20.0f, 1);
        stripe->SetText("Tenletters");
        EXPECT_FLOAT_EQ(stripe->length, c.length);
        stripe->Start();
        stripe->Start();  // once only
        RecordingDeviceScope recording;
        int frames = 0;
        for (; stripe->state != ISpyStringStripe::Struck && frames < 100; ++frames) {
            stripe->Advance(0.01f);
            stripe->Draw();
        }
        EXPECT_NEAR(frames * 0.01f, c.length / 180.0f, 0.011f);
        stripe->Focus();  // a struck stripe takes no focus
        EXPECT_EQ(stripe->Count(), 0u);
    }
    ISpyStringStripe umlauts(4.5f, 1.5f, 20.0f, 1);
    umlauts.SetText("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4");
    EXPECT_FLOAT_EQ(umlauts.length, 66.0f);  // characters, not bytes
}

TEST_F(ItemListTest, DrawingThroughTheScreenLeavesTheMatricesAsFound)
{
    field().groupNames[0]["fruit"] = {"a fruit", "two fruits"};
    Item("lamp");
    Item("f1", "fruit");
    Item("f2", "fruit");
    Item("key")->state = ISpyItem::Gone;
    RecordingDeviceScope recording;
    screen->Draw();
    EXPECT_EQ(recording.Calls({"PushMatrix"}).size(), recording.Calls({"PopMatrix"}).size());
    EXPECT_EQ(screen->stringOffsets.size(), 3u);
    EXPECT_TRUE(ISpyField::itemStrings["key"]->done);
}

}  // namespace
