/*
 * Holds named values in a sorted map of variants and turns them into XML and readable text. The
 * variant's alternatives, the Kind enum and kKindNames must keep the same order, because
 * value.index() serves both as the kind and as the index of its name. Setters end in one template
 * that replaces the entry, getters in one that checks the kind. Writing and printing visit each
 * value with a function object; reading goes from type name to kind to ReadValue, which stores
 * through the public setters. The two widget functions are file-level pointers shared by every
 * set.
 */
#include "core/data/VariableSet.h"

#include "core/Log.h"
#include "core/xml/XmlValues.h"

#include <cstring>
#include <initializer_list>
#include <sstream>

namespace {

// Names of the kinds in their order: the XML "type" of the first seven, and
// the words of error messages. Vectors and widgets have no XML form.
const char* const kKindNames[] = {"bool", "int", "float", "string", "color", "ipoint", "fpoint", "vector3", "widget"};
// KindVector3 is 7, so loops up to this count cover 0 to 6, bool to fpoint. A kind without an XML
// form therefore has to come after all those that have one.
const int kXmlKinds = VariableSet::KindVector3;

std::string XmlTypeList()
{
    std::string list;
    for (int kind = 0; kind < kXmlKinds; ++kind)
        list += (kind ? ", " : "") + std::string(kKindNames[kind]);
    return list;
}

// The position of the type in kKindNames is its kind: "float" gives 2. The match is
// case-sensitive, and "vector3" and "widget" give -1 because the search stops before them.
int XmlKind(const char* type)
{
    for (int kind = 0; kind < kXmlKinds; ++kind) {
        if (std::strcmp(type, kKindNames[kind]) == 0)
            return kind;
    }
    return -1;
}

void SetFloatAttribute(Xml::TiXmlElement* element, const char* name, float value)
{
    // Passed as text, since an integer attribute would drop the fraction.
    element->SetAttribute(name, Xml::FloatAttributeText(value));
}

// Visitor that writes the held value's attributes on one "Data" element. std::visit needs a
// callable case for every alternative, hence the empty ones for vectors and widgets.
struct ValueWriter {
    Xml::TiXmlElement* element;

    // Written as 1 or 0 because ReadValue takes a bool back through the integer path.
    void operator()(bool value) const { element->SetAttribute("value", value ? 1 : 0); }
    void operator()(int value) const { element->SetAttribute("value", value); }
    void operator()(float value) const { SetFloatAttribute(element, "value", value); }
    void operator()(const std::string& value) const { element->SetAttribute("value", value); }
    void operator()(const Color& value) const
    {
        element->SetAttribute("r", value.red);
        element->SetAttribute("g", value.green);
        element->SetAttribute("b", value.blue);
        element->SetAttribute("a", value.alpha);
    }
    void operator()(const IPoint& value) const
    {
        element->SetAttribute("x", value.x);
        element->SetAttribute("y", value.y);
    }
    void operator()(const FPoint& value) const
    {
        SetFloatAttribute(element, "x", value.x);
        SetFloatAttribute(element, "y", value.y);
    }
    void operator()(const math::Vector3&) const {}
    void operator()(const VariableSet::WidgetValue&) const {}
};

VariableSet::WidgetNamer widgetNamer = nullptr;
VariableSet::WidgetLifeline widgetLifeline = nullptr;

struct ValuePrinter {
    std::ostream& out;

    void operator()(bool value) const { out << (value ? "true" : "false"); }
    void operator()(int value) const { out << value; }
    void operator()(float value) const { out << value; }
    void operator()(const std::string& value) const { out << value; }
    void operator()(const Color& value) const
    {
        // The int conversions make the stream write numbers even for byte-wide channels, which it
        // would otherwise write as characters. Alpha is left out.
        out << "Color(" << int(value.red) << "," << int(value.green) << "," << int(value.blue) << ")";
    }
    void operator()(const IPoint& value) const { out << "IPoint(" << value.x << "," << value.y << ")"; }
    void operator()(const FPoint& value) const { out << "FPoint(" << value.x << "," << value.y << ")"; }
    void operator()(const math::Vector3&) const { out << "?"; }
    void operator()(const VariableSet::WidgetValue& stored) const
    {
        // Resolved once and used for the address, the null test and the name, so a tracked widget
        // that has been destroyed prints as NULL and is not passed to the namer.
        GUI::Widget* value = stored.Get();
        out << "GUI::Widget*(" << static_cast<const void*>(value) << "name="
            << (!value ? std::string("NULL") : widgetNamer ? widgetNamer(value) : std::string("?")) << ")";
    }
};

// Reads the named attributes in order; false when one is missing.
template <class T>
bool ScanAll(const Xml::TiXmlElement* data, std::initializer_list<const char*> names, T* out)
{
    // The array behind out needs a place for each name. When a later name is missing, earlier
    // places may already be filled, so callers drop the whole array on false.
    for (const char* name : names) {
        if (!Xml::ScanAttribute(data, name, *out++))
            return false;
    }
    return true;
}

// Stores the value of one "Data" element of a known kind; false when a
// value attribute that the kind needs is missing.
bool ReadValue(const Xml::TiXmlElement* data, int kind, const std::string& name, VariableSet& set)
{
    // Sized for the longest lists given to ScanAll: r, g, b, a as ints and x, y as floats.
    int n[4] = {};
    float f[2] = {};
    const char* text = data->Attribute("value");
    switch (kind) {
    case VariableSet::KindBool:
    case VariableSet::KindInt:
        // Bool and int share this path; for a bool, any number other than 0 means true, so "2"
        // reads as true.
        if (!Xml::ReadCheckedAttribute(data, "value", n[0]))
            return false;
        if (kind == VariableSet::KindBool)
            set.setBool(name, n[0] != 0);
        else
            set.setInt(name, n[0]);
        return true;
    case VariableSet::KindFloat:
        if (!Xml::ReadCheckedAttribute(data, "value", f[0]))
            return false;
        set.setFloat(name, f[0]);
        return true;
    case VariableSet::KindString:
        if (!text)
            return false;
        set.setString(name, text);
        return true;
    case VariableSet::KindColor:
        if (!ScanAll(data, {"r", "g", "b", "a"}, n))
            return false;
        // Keeps the low 8 bits of each channel: 255 stays 255, 256 becomes 0 and -1 becomes 255.
        set.setColor(name, Color::FromRGBA(n[0] & 0xFF, n[1] & 0xFF, n[2] & 0xFF, n[3] & 0xFF));
        return true;
    case VariableSet::KindPoint:
        if (!ScanAll(data, {"x", "y"}, n))
            return false;
        set.setPoint(name, IPoint(n[0], n[1]));
        return true;
    case VariableSet::KindFPoint:
        if (!ScanAll(data, {"x", "y"}, f))
            return false;
        set.setFPoint(name, FPoint(f[0], f[1]));
        return true;
    // Not reached with a kind from XmlKind, whose results 0 to 6 all have a case above.
    default:
        return false;
    }
}

}  // namespace

bool VariableSet::findName(const std::string& name) const
{
    return values.count(name) != 0;
}

void VariableSet::eraseName(const std::string& name)
{
    values.erase(name);
}

void VariableSet::reset()
{
    values.clear();
}

template <class T>
T VariableSet::get(const std::string& name)
{
    // try_emplace adds false only when the name is missing and leaves an existing value alone,
    // which is also why the getters are not const. On an empty set, getInt("x") inserts "x" as
    // false and then throws, and findName("x") is true from then on.
    const Value& value = values.try_emplace(name, false).first->second;
    if (const T* held = std::get_if<T>(&value))
        return *held;
    // A default-made value of the wanted type is built only to learn its index, and so its name.
    // Asking getInt for a string "hp" gives: "hp" is of kind string, not int.
    throw KindMismatch("VariableSet: \"" + name + "\" is of kind " + kKindNames[value.index()] + ", not "
                       + kKindNames[Value(std::in_place_type<T>).index()]);
}

bool VariableSet::getBool(const std::string& name) { return get<bool>(name); }
int VariableSet::getInt(const std::string& name) { return get<int>(name); }
float VariableSet::getFloat(const std::string& name) { return get<float>(name); }
std::string VariableSet::getString(const std::string& name) { return get<std::string>(name); }
Color VariableSet::getColor(const std::string& name) { return get<Color>(name); }
IPoint VariableSet::getPoint(const std::string& name) { return get<IPoint>(name); }
FPoint VariableSet::getFPoint(const std::string& name) { return get<FPoint>(name); }
math::Vector3 VariableSet::getVector3(const std::string& name) { return get<math::Vector3>(name); }
void VariableSet::SetWidgetNamer(WidgetNamer namer)
{
    widgetNamer = namer;
}

void VariableSet::SetWidgetLifeline(WidgetLifeline lifeline)
{
    // Affects only widgets stored from now on; values already held keep the token, or the lack of
    // one, that they were stored with.
    widgetLifeline = lifeline;
}

GUI::Widget* VariableSet::getWidget(const std::string& name) { return get<WidgetValue>(name).Get(); }

template <class T>
void VariableSet::set(const std::string& name, const T& value)
{
    // in_place_type names the alternative outright, so no implicit conversion can choose the kind:
    // a bool stays a bool and does not become an int.
    values.insert_or_assign(name, Value(std::in_place_type<T>, value));
}

void VariableSet::setBool(const std::string& name, bool value) { set(name, value); }
void VariableSet::setInt(const std::string& name, int value) { set(name, value); }
void VariableSet::setFloat(const std::string& name, float value) { set(name, value); }
void VariableSet::setString(const std::string& name, const std::string& value) { set(name, value); }
void VariableSet::setColor(const std::string& name, const Color& value) { set(name, value); }
void VariableSet::setPoint(const std::string& name, const IPoint& value) { set(name, value); }
void VariableSet::setFPoint(const std::string& name, const FPoint& value) { set(name, value); }
void VariableSet::setVector3(const std::string& name, const math::Vector3& value) { set(name, value); }
void VariableSet::setWidget(const std::string& name, GUI::Widget* value)
{
    WidgetValue stored;
    stored.widget = value;
    if (value && widgetLifeline) {
        stored.life = widgetLifeline(value);
        // Tells a widget stored without a lifeline from one whose token has expired. An empty
        // weak_ptr also reports expired, so without this flag an untracked widget would read as
        // null at once.
        stored.tracked = true;
    }
    set(name, stored);
}

void VariableSet::WriteXml(Xml::TiXmlElement* element) const
{
    for (const auto& [name, value] : values) {
        Xml::TiXmlElement data("Data");
        data.SetAttribute("name", name);
        // Kinds 7 and 8 get no "type", and its absence is what makes ReadXml pass over them.
        if (value.index() < kXmlKinds)
            data.SetAttribute("type", kKindNames[value.index()]);
        std::visit(ValueWriter{&data}, value);
        element->InsertEndChild(data);
    }
}

void VariableSet::ReadXml(const Xml::TiXmlElement* element)
{
    // Cleared first, so a name whose element is skipped ends up absent rather than keeping its old
    // value. Of two valid elements with the same name the later wins, because the setters replace.
    values.clear();
    for (const Xml::TiXmlElement* data = element->FirstChildElement("Data"); data;
         data = data->NextSiblingElement("Data")) {
        const char* name = data->Attribute("name");
        const char* type = data->Attribute("type");
        // Tested before the name, so a typeless element is passed over without a log entry even
        // when it has no name either.
        if (!type)
            continue;  // how vectors and widgets are written
        if (!name) {
            Core::LogError("VariableSet: \"Data\" without \"name\" skipped (" + Xml::PlaceOf(data) + ")");
            continue;
        }
        const int kind = XmlKind(type);
        if (kind < 0) {
            Core::LogError("VariableSet: \"" + std::string(name) + "\" has the unknown type \"" + type + "\" ("
                           + Xml::PlaceOf(data) + "); valid types: " + XmlTypeList());
        } else if (!ReadValue(data, kind, name, *this)) {
            Core::LogError("VariableSet: \"" + std::string(name) + "\" of type " + type
                           + " lacks a value attribute (" + Xml::PlaceOf(data) + ")");
        }
    }
}

std::string VariableSet::ToString() const
{
    // A fresh stream has the default format, so floats show up to six significant digits: 1234567
    // prints as 1.23457e+06. An empty set gives "VariableSet()".
    std::ostringstream out;
    out << "VariableSet(";
    for (const auto& [name, value] : values) {
        out << name << " = ";
        std::visit(ValuePrinter{out}, value);
        out << ", ";
    }
    out << ")";
    return out.str();
}
