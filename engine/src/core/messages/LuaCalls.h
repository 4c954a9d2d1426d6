#pragma once

#include <string>

struct FPoint;
struct IPoint;
class Message;
class VariableSet;

// Native code hands control to the scripts through these: each calls the
// global script function of that name under the script lock, in protected
// mode, with a copy of its one argument (changes the script makes do not
// reach the caller's object). A failing call, a name that is no function
// included, is reported as "LUA: Error in call <name>: <description>" with
// the script's error and stack trace, and the caller goes on; what the
// function returns is ignored.
void CallLuaFunction(const std::string& name);
void CallLuaFunctionWithVariables(const std::string& name, const VariableSet& variables);
void CallLuaFunctionWithInt(const std::string& name, int value);
void CallLuaFunctionWithFloat(const std::string& name, float value);
void CallLuaFunctionWithMessage(const std::string& name, const Message& message);
void CallLuaFunctionWithString(const std::string& name, const std::string& text);
void CallLuaFunctionWithPoint(const std::string& name, const IPoint& point);

// Calls the function without arguments and takes its result as a number.
// A failing call, or a result that is not a number, is reported as above
// and answers false, leaving result unchanged.
bool CallLuaFunctionForNumber(const std::string& name, double& result);

// Calls the function with a float point (the script class "FPoint").
void CallLuaFunctionWithFPoint(const std::string& name, const FPoint& point);
// Calls the function without arguments and takes its result as a point (an
// "FPoint" or an "IPoint"). A failing call, or a result that is no point, is
// reported as above and answers false, leaving result unchanged.
bool CallLuaFunctionForPoint(const std::string& name, FPoint& result);
