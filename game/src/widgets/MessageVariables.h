#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"

#include <string>

class VariableSet;
namespace GUI {
class Widget;
}

// Typed reads of a message's variables that check first: each answers
// false, leaving out unchanged, when the name is missing or holds a value of
// another kind (the set itself is not changed).
bool TryGetString(const VariableSet& variables, const std::string& name, std::string& out);
bool TryGetFPoint(const VariableSet& variables, const std::string& name, FPoint& out);
bool TryGetPoint(const VariableSet& variables, const std::string& name, IPoint& out);
bool TryGetInt(const VariableSet& variables, const std::string& name, int& out);
bool TryGetFloat(const VariableSet& variables, const std::string& name, float& out);
bool TryGetBool(const VariableSet& variables, const std::string& name, bool& out);
bool TryGetVector3(const VariableSet& variables, const std::string& name, math::Vector3& out);
// A widget value reads as null once its widget is gone.
bool TryGetWidget(const VariableSet& variables, const std::string& name, GUI::Widget*& out);
