#pragma once

// Registers the hidden-object screen's widget type "ISpyWidget". Called from
// the game's type registration only when the game runs in the hidden-object
// mode.
void RegisterHiddenObjectTypes();
