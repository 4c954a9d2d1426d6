#pragma once

#include "core/Xml.h"

#include <string>

// Saves of hand-kept XML files (level files) that change only what was
// edited, so that a plain diff of the file shows the edit alone.
//
// Nodes of two documents are paired among their siblings by their kind and,
// for elements, by their name and their "id" attribute (else their "name"
// attribute), counted in order among the siblings that share these: the
// third "Cell" of a "Line" pairs with the third "Cell", the "Sprite" of id
// "lamp" with the "Sprite" of id "lamp" wherever it stands.
namespace XmlEdits {

// The text of `edited` in the layout of `originalText`, the file it was read
// from. A node that `edited` holds as the file has it is copied byte for byte
// with the white space before it. An element that changed keeps its tag's
// spacing, the order of its attributes and the text of each attribute that
// kept its value: a changed value is written in place, a new attribute after
// the last one, and a removed one goes with the space before it. A new node
// takes the place and indentation of the sibling before it and is written on
// one line or over several lines as that sibling is. Nodes stand in the order
// `edited` has them. False when the original text does not parse (a shape
// the XML check refuses is logged with `fileName`).
bool PrintKeepingLayout(const std::string& originalText, const Xml::TiXmlDocument& edited, std::string& out,
                        const std::string& fileName);

// Makes on `target` the changes that turn `before` into `after`: attributes
// whose values differ are set (a new one after the last) or removed, child
// elements that `after` adds are added after the target's pair of the child
// before them, and those it drops are removed; paired children change the
// same way. What `target` holds that neither changes stays as it is.
void ApplyChanges(const Xml::TiXmlElement& before, const Xml::TiXmlElement& after, Xml::TiXmlElement& target);

// The two nodes and everything below them are alike: kinds, names,
// attributes with their values in the same order, texts and children.
bool Alike(const Xml::TiXmlNode& a, const Xml::TiXmlNode& b);

}  // namespace XmlEdits
