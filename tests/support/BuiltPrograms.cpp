#include "support/BuiltPrograms.h"

// The values are this file's own compile definitions (tests/support/CMakeLists.txt).
namespace TestSupport {

const char* GameProgram() { return QUILLAR_GAME_PROGRAM; }
const char* ShowcaseProgram() { return QUILLAR_SHOWCASE_PROGRAM; }
const char* SaverProgram() { return QUILLAR_SAVER_PROGRAM; }
const char* BuildFolder() { return QUILLAR_BUILD_DIR; }

}  // namespace TestSupport
