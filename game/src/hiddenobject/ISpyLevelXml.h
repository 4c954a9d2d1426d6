#pragma once

#include <rapidxml/rapidxml.hpp>

// The hidden-object files ("ISpyLevels.xml", the level files) have no single
// root: their blocks are top-level elements in any order. Given the first
// top-level element, the first of the name from there on (the element itself
// included); null when there is none. The next one of the same name is its
// next_sibling(name).
inline rapidxml::xml_node<char>* FindTopLevel(rapidxml::xml_node<char>* first, const char* name)
{
    if (!first)
        return nullptr;
    if (rapidxml::internal::compare(first->name(), first->name_size(), name,
                                    rapidxml::internal::measure(name), true))
        return first;
    return first->next_sibling(name);
}
