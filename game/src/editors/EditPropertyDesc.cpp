/*
 * Judges the texts of editable object properties and loads the property lists of the object types.
 * A description starts with state 2 and keeps it until Check runs, which picks a test by the type
 * word. ReadEditorTypes fills one table shared by the whole run, and callers reach it through
 * EditorTypes.
 */
#include "editors/EditPropertyDesc.h"

#include "MM/Manager.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyField.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"

#include <cctype>

namespace {

constexpr const char* kOptionalMark = "optionality_";

bool IsDigitByte(char c)
{
    // isdigit is undefined for negative values other than EOF, and a plain char holding a
    // non-ASCII byte can be negative.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

int CheckTexture(const std::string& id)
{
    if (Core::resourceManager.HasTexture(id))
        return 2;
    return Core::FileExists(ISpyField::levelTextureFolder + id + ".png") ? 1 : 0;
}

int CheckSound(const std::string& id)
{
    // The test is to start the sample, so each check begins playback and stops it at once.
    const int handle = MM::manager.PlaySample(id, false);
    if (handle <= 0)
        return 1;
    MM::manager.StopSample(handle);
    return 2;
}

}  // namespace

bool IsFloatText(const std::string& text)
{
    int points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.')
            ++points;
        else if (!IsDigitByte(c) && !(c == '-' && i == 0))
            return false;
    }
    // "-1.5" has one point and passes; "1.2.3" has two and fails, though each of its characters is
    // allowed.
    return points < 2;
}

bool IsIntText(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsDigitByte(text[i]) && !(text[i] == '-' && i == 0))
            return false;
    return true;
}

EditPropertyDesc::EditPropertyDesc(const rapidxml::xml_node<char>& element)
    : name(Xml::ReadString(&element, "name")),
      type(Xml::ReadString(&element, "type")),
      value(Xml::ReadString(&element, "value")),
      selectable(Xml::ReadString(&element, "selectable"))
{
    if (value == kOptionalMark) {
        optional = true;
        value.clear();
    }
}

EditPropertyDesc::EditPropertyDesc(const std::string& propertyName, const std::string& propertyType,
                                   const std::string& propertyValue)
    : name(propertyName), type(propertyType), value(propertyValue)
{
}

int EditPropertyDesc::Check()
{
    // Tested before the type, so an empty optional texture or sound is not looked up. Types
    // without a test of their own, such as "string", count as valid.
    if (value.empty() && optional)
        state = 2;
    else if (type == "float")
        state = IsFloatText(value) ? 2 : 0;
    else if (type == "int")
        state = IsIntText(value) ? 2 : 0;
    else if (type == "texture")
        state = CheckTexture(value);
    else if (type == "effect")
        state = Core::EffectLibrary::FindByName(value) ? 2 : 0;
    else if (type == "sound")
        state = CheckSound(value);
    else
        state = 2;
    return state;
}

bool EditPropertyDesc::SetValue(const std::string& text)
{
    // The text is kept even when it fails the check; only the state tells, since the result is
    // true either way.
    value = text;
    Check();
    return true;
}

EditorTypeTable& EditorTypes()
{
    static EditorTypeTable table;
    return table;
}

void ReadEditorTypes(const rapidxml::xml_node<char>* types)
{
    EditorTypeTable& table = EditorTypes();
    table.clear();
    if (!types)
        return;
    for (const rapidxml::xml_node<char>* type = types->first_node("Type"); type; type = type->next_sibling("Type")) {
        std::vector<EditPropertyDesc>& properties = table[Xml::ReadString(type, "name")];
        // A type name met twice keeps only the items of its last element.
        properties.clear();
        for (const rapidxml::xml_node<char>* item = type->first_node("item"); item; item = item->next_sibling("item"))
            properties.emplace_back(*item);
    }
}
