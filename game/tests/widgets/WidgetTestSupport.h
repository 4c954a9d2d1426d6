#pragma once

#include "core/math/IPoint.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace WidgetTest {

// A parsed XML text kept alive with its nodes.
class XmlDocument {
public:
    explicit XmlDocument(const std::string& text) : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        document.parse<0>(buffer.data());
    }
    rapidxml::xml_node<char>* Root() { return document.first_node(); }

private:
    std::vector<char> buffer;
    rapidxml::xml_document<char> document;
};

inline ::testing::AssertionResult SamePoint(const IPoint& actual, const IPoint& expected)
{
    if (actual.x == expected.x && actual.y == expected.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

}  // namespace WidgetTest
