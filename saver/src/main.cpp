/*
 * Hands the arguments to the launcher and returns its exit code.
 */
#include "Launcher.h"

int main(int argc, char** argv)
{
    return Saver::RunLauncher(argc, argv);
}
