#pragma once

// Where this build put the programs that end-to-end tests start, and the
// build folder itself. Only BuiltPrograms.cpp is compiled with these absolute
// paths, so that a compiler cache serves every other source to any clone.
namespace TestSupport {

const char* GameProgram();      // quillar3
const char* ShowcaseProgram();  // tools/showcase
const char* SaverProgram();     // quillar3-saver
const char* BuildFolder();

}  // namespace TestSupport
