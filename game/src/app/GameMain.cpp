#include "app/GameMain.h"

int GameMain(int, char**)
{
    return 0;
}
