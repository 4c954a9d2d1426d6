/*
 * Reads typed values out of a const variable set without letting a kind mismatch escape as an
 * exception. The public functions differ in the getter they hand to TryGet, which looks the name
 * up, calls the getter on a copy and turns KindMismatch into false.
 */
#include "widgets/MessageVariables.h"

#include "core/data/VariableSet.h"

namespace {

template <class T, class Getter>
bool TryGet(const VariableSet& variables, const std::string& name, T& out, Getter getter)
{
    // Leaving here for a missing name also avoids copying the whole set for nothing.
    if (!variables.findName(name))
        return false;
    VariableSet copy = variables;  // the getters are not const
    try {
        // A getter that throws does so before the assignment, which is why out keeps its old
        // value. Exceptions other than KindMismatch pass on to the caller.
        out = (copy.*getter)(name);
        return true;
    } catch (const VariableSet::KindMismatch&) {
        return false;
    }
}

}  // namespace

bool TryGetString(const VariableSet& variables, const std::string& name, std::string& out)
{
    return TryGet(variables, name, out, &VariableSet::getString);
}

bool TryGetFPoint(const VariableSet& variables, const std::string& name, FPoint& out)
{
    return TryGet(variables, name, out, &VariableSet::getFPoint);
}

bool TryGetPoint(const VariableSet& variables, const std::string& name, IPoint& out)
{
    return TryGet(variables, name, out, &VariableSet::getPoint);
}

bool TryGetInt(const VariableSet& variables, const std::string& name, int& out)
{
    return TryGet(variables, name, out, &VariableSet::getInt);
}

bool TryGetFloat(const VariableSet& variables, const std::string& name, float& out)
{
    return TryGet(variables, name, out, &VariableSet::getFloat);
}

bool TryGetBool(const VariableSet& variables, const std::string& name, bool& out)
{
    return TryGet(variables, name, out, &VariableSet::getBool);
}

bool TryGetVector3(const VariableSet& variables, const std::string& name, math::Vector3& out)
{
    return TryGet(variables, name, out, &VariableSet::getVector3);
}

bool TryGetWidget(const VariableSet& variables, const std::string& name, GUI::Widget*& out)
{
    return TryGet(variables, name, out, &VariableSet::getWidget);
}
