/*
 * Helpers that report failed checks and write attributes and elements for decorations. The number
 * versions format their value and end in the string version, which copies name and value into the
 * pool, so callers may pass temporary strings.
 */
#include "decor/DecorationXml.h"

#include "state/GameInfo.h"

#include <cstdio>

bool CheckDecoration(bool ok, const std::string& text, int line)
{
    gameInfo.AssertWithLoggingAt(ok, text, "Beauty", line);
    return ok;
}

void SetDecorationAttribute(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool, const char* name,
                            const std::string& value)
{
    // Appending alone would leave two attributes of the same name, and a lookup would still find
    // the old one. The removed attribute's memory stays in the pool.
    if (rapidxml::xml_attribute<char>* old = element->first_attribute(name))
        element->remove_attribute(old);
    element->append_attribute(pool.allocate_attribute(pool.allocate_string(name), pool.allocate_string(value.c_str())));
}

void SetDecorationAttribute(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool, const char* name,
                            int value)
{
    SetDecorationAttribute(element, pool, name, std::to_string(value));
}

void SetDecorationFloatAttribute(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool,
                                 const char* name, float value)
{
    // The longest finite float needs 48 characters: a sign, 39 digits, the point, 6 decimals and
    // the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(value));
    SetDecorationAttribute(element, pool, name, std::string(text));
}

rapidxml::xml_node<char>* AppendDecorationElement(rapidxml::xml_node<char>* parent, rapidxml::memory_pool<char>& pool,
                                                  const char* name)
{
    rapidxml::xml_node<char>* child = pool.allocate_node(rapidxml::node_element, pool.allocate_string(name));
    parent->append_node(child);
    return child;
}
