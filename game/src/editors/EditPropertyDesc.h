#pragma once

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>
#include <vector>

// Decimal texts of the editor's number properties. A float text holds
// digits, at most one '.' and a '-' only in front; an int text digits and a
// '-' only in front. The empty text passes both.
bool IsFloatText(const std::string& text);
bool IsIntText(const std::string& text);

// One editable property of a scene object: the attribute of the object's
// element it edits, its kind ("string", "int", "float", "texture", "effect",
// "sound", "selectable" or another word), its value and, for "selectable",
// the name of the choice set offered. The check state says whether the value
// is usable: 0 invalid, 1 doubtful, 2 valid.
class EditPropertyDesc {
public:
    // An "item" element ("name", "type", "value", "selectable"); the value
    // "optionality_" marks an optional property with an empty value.
    explicit EditPropertyDesc(const rapidxml::xml_node<char>& element);
    EditPropertyDesc(const std::string& name, const std::string& type, const std::string& value);

    // Checks the value by its kind and stores the state it returns. A texture
    // known to the resource manager is valid, one only found as a picture in
    // the level's texture folder doubtful; a sound that cannot be played is
    // doubtful. An optional empty value is always valid.
    int Check();
    // Stores the text and checks it.
    bool SetValue(const std::string& text);

    std::string name;
    std::string type;
    std::string value;
    std::string selectable;
    int state = 2;
    bool optional = false;
};

// The editable properties of each object type, in file order; "General"
// lists those every object has.
using EditorTypeTable = std::map<std::string, std::vector<EditPropertyDesc>>;

// The table of the run, filled from the editor settings.
EditorTypeTable& EditorTypes();
// Empties the table, then reads every "Type" (attribute "name") of the
// settings' "Types" element: each "item" one property. Null reads nothing.
void ReadEditorTypes(const rapidxml::xml_node<char>* types);
