#include "hiddenobject/LevelParameters.h"

#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "widgets/MessageVariables.h"

#include <set>

namespace {

// The names told missing since the level started: each is told once a
// level, not at every read or frame.
std::set<std::string>& ToldMissing()
{
    static std::set<std::string> told;
    return told;
}

void LogMissingOnce(const std::string& name)
{
    if (ToldMissing().insert(name).second)
        Core::LogError("GetISpyParameters: no number \"" + name + "\" among the level parameters; 0 is used");
}

}  // namespace

void StartTellingMissingLevelParameters()
{
    ToldMissing().clear();
}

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
