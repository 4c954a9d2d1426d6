/*
 * Checks the order in which DrawOrderGrouper lets drawings go out: those with one texture are
 * brought together, but a drawing may not pass another that it overlaps. Both tests send lists of
 * texture and bounds through OrderOf. The first compares whole orders for small hand-made cases,
 * and the second checks the rule itself on random lists, where the exact grouping is left open.
 */
#include "render/DrawOrderGrouper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

// Stand-ins for three textures, told apart by their addresses.
const char kTextures[3] = {};
const void* const A = &kTextures[0];
const void* const B = &kTextures[1];
const void* const C = &kTextures[2];

struct Added {
    const void* texture;
    IRect bounds;
};

// Entry k of the result is the index, in order of adding, of the drawing that goes out k-th: {0,
// 2, 1} draws the third one second. A new grouper is used for each list, so nothing carries over.
std::vector<std::size_t> OrderOf(const std::vector<Added>& drawings)
{
    Render::DrawOrderGrouper grouper;
    for (const Added& drawing : drawings)
        grouper.Add(drawing.texture, drawing.bounds);
    return grouper.Order();
}

// The comparisons are strict, so rectangles sharing just an edge do not overlap, and one without
// area overlaps nothing.
bool Overlap(const IRect& a, const IRect& b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST(DrawOrderGrouperTest, DrawingsJoinAnEarlierGroupOfTheirTextureUnlessSomethingBetweenOverlapsThem)
{
    const IRect cell0(0, 0, 10, 10), cell1(10, 0, 10, 10), cell2(20, 0, 10, 10), below0(0, 10, 10, 10);
    // Spans x 5 to 15 and so covers half of cell0 and half of cell1.
    const IRect over01(5, 0, 10, 10);
    struct Case {
        const char* what;
        std::vector<Added> drawings;
        std::vector<std::size_t> order;
    };
    // In the case of the later group, the last A spans x 12 to 22 and overlaps over01, which ends
    // at 15, so it cannot go back to drawing 0. It can join drawing 2, since below0 does not touch
    // it, which gives the groups 0, then 1 and 3, then 2 and 4.
    const Case cases[] = {
        {"apart, alternating", {{A, cell0}, {B, cell1}, {A, cell2}, {B, below0}}, {0, 2, 1, 3}},
        {"a drawing between overlaps", {{A, cell0}, {B, over01}, {A, cell1}}, {0, 1, 2}},
        {"touching is not overlapping", {{A, cell0}, {B, cell1}, {A, below0}}, {0, 2, 1}},
        {"the same texture overlapping keeps its order", {{A, cell0}, {A, cell0}, {B, cell1}, {A, cell0}}, {0, 1, 3, 2}},
        {"no texture joins nothing", {{nullptr, cell0}, {A, cell1}, {nullptr, cell2}, {A, below0}}, {0, 1, 3, 2}},
        {"a reach not known keeps all on their side", {{A, cell0}, {nullptr, Render::DrawOrderGrouper::kEverywhere}, {A, cell2}},
         {0, 1, 2}},
        {"a later group of the texture takes it",
         {{A, cell0}, {B, over01}, {A, cell1}, {B, below0}, {A, IRect(12, 0, 10, 10)}},
         {0, 1, 3, 2, 4}},
        {"an empty rectangle overlaps nothing", {{A, cell0}, {B, IRect(0, 0, 0, 0)}, {A, cell0}}, {0, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderOf(c.drawings), c.order) << c.what;
}

// On random boards of cells, pictures reaching into their neighbours and
// drawings of unknown reach, every drawing is drawn once and overlapping
// drawings keep their order.
TEST(DrawOrderGrouperTest, OverlappingDrawingsKeepTheirOrderOnRandomBoards)
{
    // A fixed seed, and plain remainders instead of library distributions, give the same boards on
    // every run and platform.
    std::mt19937 random(7);
    const void* const textures[] = {A, B, C, nullptr};
    for (int board = 0; board < 200; ++board) {
        std::vector<Added> drawings;
        for (int i = 0; i < 60; ++i) {
            const int kind = int(random() % 20);
            const void* texture = textures[random() % 4];
            const int x = int(random() % 6) * 10, y = int(random() % 6) * 10;
            // Kinds 1 to 3 of 20 may reach up to 14 to the left and half as far in y; kind 0 has
            // no known reach, and the rest fill one cell exactly.
            const int grow = kind < 4 ? int(random() % 15) : 0;
            drawings.push_back(kind == 0 ? Added{nullptr, Render::DrawOrderGrouper::kEverywhere}
                                         : Added{texture, IRect(x - grow, y, 10 + grow, 10 + grow / 2)});
        }
        const std::vector<std::size_t> order = OrderOf(drawings);
        ASSERT_EQ(order.size(), drawings.size());
        // The list size stands for "not drawn". As the order has the right length, a drawing
        // listed twice would leave another at this value.
        std::vector<std::size_t> position(drawings.size(), drawings.size());
        for (std::size_t at = 0; at < order.size(); ++at)
            position[order[at]] = at;
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            ASSERT_LT(position[i], drawings.size()) << "drawing " << i << " of board " << board << " is left out";
            for (std::size_t j = i + 1; j < drawings.size(); ++j) {
                if (Overlap(drawings[i].bounds, drawings[j].bounds)) {
                    ASSERT_LT(position[i], position[j]) << "drawings " << i << " and " << j << " of board " << board;
                }
            }
        }
    }
}
