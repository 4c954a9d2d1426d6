#pragma once

// Registers the hidden-object widget types "ISpyWidget", "ISpyLoseWidget"
// and "ISpyHelpWidget". Called from
// the game's type registration only when the game runs in the hidden-object
// mode.
void RegisterHiddenObjectTypes();
