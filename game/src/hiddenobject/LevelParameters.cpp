#include "hiddenobject/LevelParameters.h"

#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "widgets/MessageVariables.h"

#include <set>

namespace {

// Each missing name is told once, not at every level start or frame.
void LogMissingOnce(const std::string& name)
{
    static std::set<std::string> told;
    if (told.insert(name).second)
        Core::LogError("GetISpyParameters: no number \"" + name + "\" among the level parameters; 0 is used");
}

}  // namespace

float ReadLevelNumber(const VariableSet& parameters, const std::string& name)
{
    int whole = 0;
    if (TryGetInt(parameters, name, whole))
        return float(whole);
    float number = 0.0f;
    if (TryGetFloat(parameters, name, number))
        return number;
    LogMissingOnce(name);
    return 0.0f;
}

int ReadLevelInt(const VariableSet& parameters, const std::string& name)
{
    int whole = 0;
    if (TryGetInt(parameters, name, whole))
        return whole;
    return int(ReadLevelNumber(parameters, name));
}
