#pragma once

#include <string>

class VariableSet;

// The hidden-object level parameters that "GetISpyParameters" computes are
// read by name as numbers: an int or a float (the script makes whole numbers
// ints) is taken either way; an absent name or a value of another kind reads
// 0, and the first such read of each name in a level is logged.
float ReadLevelNumber(const VariableSet& parameters, const std::string& name);
// The same number truncated toward zero.
int ReadLevelInt(const VariableSet& parameters, const std::string& name);
// A new level's parameters: each missing name is told again at its first read.
void StartTellingMissingLevelParameters();
