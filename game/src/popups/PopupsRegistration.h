#pragma once

// Registers the menus' and popups' widget types by class name (in every
// game mode) and the main-menu panels by their panels-file names.
void RegisterPopupsTypes();
