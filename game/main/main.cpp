/*
 * Passes the arguments to GameMain, whose result becomes the process's exit code.
 */
#include "app/GameMain.h"

int main(int argc, char** argv)
{
    return GameMain(argc, argv);
}
