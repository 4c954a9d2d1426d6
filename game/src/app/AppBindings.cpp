/*
 * Makes native functions callable from scripts by passing name and function pairs to one module in
 * a single chain. The script name is the string, so renaming a C++ function leaves scripts
 * working, while changing the string breaks them.
 */
#include "app/AppBindings.h"

#include "app/ScriptFunctions.h"
#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "gui/InputSystemImpl.h"

void RegisterAppBindings(Script::Module& module)
{
    // "LuaDoFile" is the one entry with a third argument, Script::RunResult; it must stay with
    // that entry when the chain is rearranged.
    module.Function("GetThemeItem", &GetThemeItem)
        .Function("MakeBuyNewTank", &MakeBuyNewTank)
        .Function("GetCountOfTank", &GetCountOfTank)
        .Function("MakeBuyNewFon", &MakeBuyNewFon)
        .Function("GetCountOfFon", &GetCountOfFon)
        .Function("GetCountOfPlant", &GetCountOfPlant)
        .Function("GetCountOfBeuaty", &GetCountOfBeuaty)
        .Function("IsPanelOnScreen", &IsPanelOnScreen)
        .Function("GetMousePos", &GetMousePos)
        .Function("StartTimer", &StartTimer)
        .Function("GetTime", &GetTime)
        .Function("WriteVector3ToLog", &WriteVector3ToLog)
        .Function("WriteFloatToLog", &WriteFloatToLog)
        .Function("WriteIntToLog", &WriteIntToLog)
        .Function("WriteMessageToLog", &WriteMessageToLog)
        .Function("GetPrevTime", &GetPrevTime)
        .Function("GetCurTime", &GetCurTime)
        // Checks that report nothing, whatever the value ("assert" replaces
        // the standard library's).
        .Function("checkBool", [](bool) {})
        .Function("assert", [](bool) {})
        .Function("LuaDoFile", &Core::LoadIncludedFile, Script::RunResult);

    // This GetMousePos is a method called on an object, separate from the free function of the
    // same name above.
    module.Class<Core::InputSystemImpl>("InputSystemImpl").Method("GetMousePos", &Core::InputSystemImpl::GetMousePos);
}
