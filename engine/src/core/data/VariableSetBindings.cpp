/*
 * Makes VariableSet usable from Lua by registering its constructor, typed accessors and name
 * operations on the given module. Each script name is bound straight to the C++ member, so scripts
 * get the same rules as native callers.
 */
#include "core/data/VariableSetBindings.h"

#include "core/data/VariableSet.h"
#include "core/script/LuaBinding.h"

namespace Core {

// The float-point kind stays native: scripts have no accessor for it.
void RegisterVariableSetBindings(Script::Module& module)
{
    // A script getter therefore also inserts a missing name as false; findName tests for a name
    // without adding it. The "__tostring" entry is what Lua's tostring and print call.
    module.Class<VariableSet>("VariableSet")
        .Constructor<>()
        .Method("getBool", &VariableSet::getBool)
        .Method("getInt", &VariableSet::getInt)
        .Method("getFloat", &VariableSet::getFloat)
        .Method("getString", &VariableSet::getString)
        .Method("getColor", &VariableSet::getColor)
        .Method("getPoint", &VariableSet::getPoint)
        .Method("getVector3", &VariableSet::getVector3)
        .Method("setBool", &VariableSet::setBool)
        .Method("setInt", &VariableSet::setInt)
        .Method("setFloat", &VariableSet::setFloat)
        .Method("setString", &VariableSet::setString)
        .Method("setColor", &VariableSet::setColor)
        .Method("setPoint", &VariableSet::setPoint)
        .Method("setVector3", &VariableSet::setVector3)
        .Method("reset", &VariableSet::reset)
        .Method("eraseName", &VariableSet::eraseName)
        .Method("findName", &VariableSet::findName)
        .Metamethod("__tostring", &VariableSet::ToString);
}

}  // namespace Core
