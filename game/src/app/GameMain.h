#pragma once

// The program's start-up and shut-down around the application object.
// Returns the process exit code.
int GameMain(int argc, char** argv);
