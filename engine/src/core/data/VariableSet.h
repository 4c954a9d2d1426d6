#pragma once

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"
#include "core/Xml.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace GUI {
class Widget;
}

// Named values of nine kinds, ordered by name (byte-wise, case-sensitive).
// Each name holds one value of one kind; a setter replaces the value and its
// kind. A widget value does not keep the widget alive; once the widget is
// destroyed the value reads and prints as a null widget, so a set that
// outlives a widget (a queued message) never reaches freed memory.
class VariableSet {
public:
    // The kinds in their fixed order; the order of Value's alternatives.
    enum Kind { KindBool, KindInt, KindFloat, KindString, KindColor, KindPoint, KindFPoint, KindVector3, KindWidget };

    // Thrown by a getter whose name holds a value of another kind.
    class KindMismatch : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    bool findName(const std::string& name) const;
    void eraseName(const std::string& name);  // nothing when absent
    void reset();
    bool empty() const { return values.empty(); }

    // Every getter first inserts a missing name holding false (so getBool of
    // a missing name gives false, and every other getter then throws); the
    // name stays in the set. A value of another kind throws KindMismatch.
    bool getBool(const std::string& name);
    int getInt(const std::string& name);
    float getFloat(const std::string& name);
    std::string getString(const std::string& name);
    Color getColor(const std::string& name);
    IPoint getPoint(const std::string& name);
    FPoint getFPoint(const std::string& name);  // native callers only: no script accessor
    math::Vector3 getVector3(const std::string& name);
    GUI::Widget* getWidget(const std::string& name);

    void setBool(const std::string& name, bool value);
    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setString(const std::string& name, const std::string& value);
    void setColor(const std::string& name, const Color& value);
    void setPoint(const std::string& name, const IPoint& value);
    void setFPoint(const std::string& name, const FPoint& value);
    void setVector3(const std::string& name, const math::Vector3& value);
    void setWidget(const std::string& name, GUI::Widget* value);

    // Appends one child "Data" per entry, in name order. Vector and widget
    // entries get only their "name", so they are not read back.
    void WriteXml(Xml::TiXmlElement* element) const;
    // Replaces the contents by the "Data" children of the element. Elements
    // without "name" or "type", of an unknown type or lacking a value
    // attribute are skipped; all but the typeless ones are logged.
    void ReadXml(const Xml::TiXmlElement* element);

    // "VariableSet(a = 1, b = true, )": every entry in name order, each
    // followed by ", ". A widget shows its address and the name that the
    // widget namer gives.
    std::string ToString() const;

    // Widgets belong to the GUI layer above; it installs the function that
    // names them for ToString. Without one a widget's name shows as "?".
    using WidgetNamer = std::string (*)(const GUI::Widget* widget);
    static void SetWidgetNamer(WidgetNamer namer);
    // And the function that gives a widget's lifeline: a token that expires
    // when the widget is destroyed. Widgets stored while none is installed
    // are taken as living.
    using WidgetLifeline = std::weak_ptr<const void> (*)(const GUI::Widget* widget);
    static void SetWidgetLifeline(WidgetLifeline lifeline);

    // How a widget value is held: the pointer and the widget's lifeline.
    struct WidgetValue {
        GUI::Widget* widget = nullptr;
        std::weak_ptr<const void> life;
        bool tracked = false;

        GUI::Widget* Get() const { return tracked && life.expired() ? nullptr : widget; }
    };

private:
    using Value = std::variant<bool, int, float, std::string, Color, IPoint, FPoint, math::Vector3, WidgetValue>;

    template <class T>
    T get(const std::string& name);
    template <class T>
    void set(const std::string& name, const T& value);

    std::map<std::string, Value> values;
};
