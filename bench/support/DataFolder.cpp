#include "DataFolder.h"

// QUILLAR_DATA_DIR is this file's own compile definition (bench/CMakeLists.txt).
const char* BenchDataFolder() { return QUILLAR_DATA_DIR; }
