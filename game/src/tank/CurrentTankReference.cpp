/*
 * Defines the program's one shared weak reference to a tank, which never keeps that tank alive.
 */
#include "tank/CurrentTankReference.h"

std::weak_ptr<Tank> CurrentTankReference;
