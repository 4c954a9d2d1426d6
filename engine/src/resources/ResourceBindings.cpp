/*
 * Gives scripts access to the global resource manager through functions that pass on an id, a
 * group or a file name. RegisterResourceBindings adds them all to one module.
 */
#include "resources/ResourceBindings.h"

#include "core/script/LuaBinding.h"
#include "resources/ResourceManager.h"

#include <string>

namespace Core {

namespace {

using Script::Module;

// A sheet is tried as an OpenDocument spreadsheet first, then as an office
// XML workbook.
void LoadTextSheet(const std::string& fileName, bool reload)
{
    // The second reader runs just when the first returns false. Both get the same reload flag,
    // which is all that separates LoadText from ReloadText.
    if (!resourceManager.LoadOdsTexts(fileName, reload))
        resourceManager.LoadExcelTexts(fileName, reload);
}

void BindResourceFunctions(Module& module)
{
    // The lambdas capture nothing and use the global manager when a script calls them, so they
    // depend on no object local to the registration.
    module.Function("ReleaseResource", [](const std::string& id) { resourceManager.ReleaseResource(id); })
        .Function("ReleaseResourceGroup", [](const std::string& group) { resourceManager.ReleaseGroup(group); })
        .Function("UploadResource", [](const std::string& id) { resourceManager.UploadResource(id); })
        .Function("UploadResourceGroup", [](const std::string& group) { resourceManager.UploadGroup(group); })
        .Function("LoadResource", [](const std::string& file) { resourceManager.LoadResourceFile(file); });
}

void BindTexts(Module& module)
{
    module.Function("LoadText", [](const std::string& fileName) { LoadTextSheet(fileName, false); })
        .Function("ReloadText", [](const std::string& fileName) { LoadTextSheet(fileName, true); })
        .Function("ClearTexts", [] { resourceManager.ClearTexts(); });
}

}  // namespace

void RegisterResourceBindings(Script::Module& module)
{
    BindResourceFunctions(module);
    BindTexts(module);
}

}  // namespace Core
