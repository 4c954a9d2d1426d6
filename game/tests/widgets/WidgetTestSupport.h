/*
 * Gives the tests a short name for the XML test document and a point comparison whose failure
 * prints both points.
 */
#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "fixtures/XmlTestDocument.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace WidgetTest {

using XmlDocument = XmlTestDocument;

template <class Point>
::testing::AssertionResult SamePoint(const Point& actual, const Point& expected)
{
    // Exact equality without tolerance, so float coordinates must match to the last bit.
    if (actual.x == expected.x && actual.y == expected.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

}  // namespace WidgetTest
