#pragma once

// Registers the layer widget types of the game's widget kit with the widget
// factory by type name ("Texture": ExTexture; "PopupGroupWidget"; "SwitchGroupWidget"). Called at start-up before the
// engine registers its own types, so that the kit's take precedence.
void RegisterWidgetKitTypes();
