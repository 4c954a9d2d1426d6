#pragma once

// The absolute path of the program's data folder in the source tree, without
// a trailing "/". Only DataFolder.cpp is compiled with it, so that a compiler
// cache serves the benchmarks' own sources to any clone.
const char* BenchDataFolder();
