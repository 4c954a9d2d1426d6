#pragma once

#include <memory>
#include <vector>

class BaseTankItem;

// Drawing order of tank items: true when a is drawn before b. Items go far
// to near (by the depth, the third coordinate of their position), except that
// a decoration ("plant" or "beauty") lifted above the floor (height above 1)
// is drawn before every item that is not a decoration.
//
// The order is not a strict weak ordering (a lifted decoration is "less"
// than a fish that is "less" than a nearer decoration, whatever their depths),
// so sort only with SortTankItemsForDrawing, never with std::sort.
bool TankItemDrawOrderLess(const std::shared_ptr<BaseTankItem>& a, const std::shared_ptr<BaseTankItem>& b);

// A stable insertion sort by TankItemDrawOrderLess: items that are not less
// than each other keep their list order, it never reads outside the list
// whatever the comparator answers, and it allocates nothing. The list is
// nearly sorted from the last frame, so a frame costs about one pass.
void SortTankItemsForDrawing(std::vector<std::shared_ptr<BaseTankItem>>& items);

// Every item draws itself, then every item its overlay, then every item its
// top overlay, in the list's order (the caller's projection applies).
void DrawTankItemsInPasses(const std::vector<std::shared_ptr<BaseTankItem>>& items);
