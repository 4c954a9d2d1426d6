#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

// Reading and writing the look data of "Decorations.xml".

// Reports a failed check of the decorations file through the game's checking
// routine (the text, then the file and line in red); answers ok.
bool CheckDecoration(bool ok, const std::string& text, int line);

// Sets the attribute, replacing one of that name; the strings live in pool
// (the element's document).
void SetDecorationAttribute(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool, const char* name,
                            const std::string& value);
void SetDecorationAttribute(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool, const char* name,
                            int value);
// As "%f" writes it: 1.500000.
void SetDecorationFloatAttribute(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool,
                                 const char* name, float value);
// A new child element of that name appended to the parent.
rapidxml::xml_node<char>* AppendDecorationElement(rapidxml::xml_node<char>* parent, rapidxml::memory_pool<char>& pool,
                                                  const char* name);
