#pragma once

#include "core/math/FPoint.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <string>
#include <type_traits>

// Small value operations shared by the game's code.

// trunc(rand() / 32768 x n) of the shared 15-bit generator: [0, n) for n > 0.
int RandomIntBelow(int n);
// rand() mod n of the shared generator, n > 0.
int RandomIntModulo(int n);
// lo + trunc(rand() / 32768 x (hi - lo)): from lo up to, not including, hi.
int RandomIntInRange(int lo, int hi);
// The C++ library's random_shuffle on the shared generator: each position
// from the second on is swapped with the position rand() mod (i + 1).
template <class Iterator>
void RandomShuffle(Iterator first, Iterator last)
{
    const auto count = last - first;
    for (std::remove_const_t<decltype(count)> i = 1; i < count; ++i)
        std::iter_swap(first + i, first + RandomIntModulo(int(i) + 1));
}

// A name typed by the player with each run of spaces after its first
// character made one: while the first pair of spaces in the text stands
// after its start, that pair becomes one space. A text beginning with two
// spaces is left as it is.
std::string CollapseDoubleSpaces(std::string text);

namespace math {

// a at t <= 0, b at t >= 1, linear between.
Vector3 LerpVector3(const Vector3& a, const Vector3& b, float t);

}  // namespace math

namespace Xml {

// The float attribute "x" of a node; a point of its "x" and "y".
float ReadX(const rapidxml::xml_node<>* node);
FPoint ReadPointXY(const rapidxml::xml_node<>* node);

}  // namespace Xml
