#include "hiddenobject/ISpyDefinitions.h"

int ISpyPlayState = ISpyPlayStates::Loading;
