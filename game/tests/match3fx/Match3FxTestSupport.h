#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Match3FxTest {

// A PNG picture of one colour in a folder kept for the whole test run,
// declared as a texture of the resource manager under the id and uploaded
// on the current device.
void DeclareSolidTexture(const std::string& id, int width, int height, std::uint32_t argb);

// An id not used before in this run, beginning with the prefix.
std::string FreshId(const std::string& prefix);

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

}  // namespace Match3FxTest
