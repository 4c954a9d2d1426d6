#pragma once

// Installs the hidden-object editor's parts into the field: its cells, its
// level chooser and the reading of the object types' properties.
void InstallHiddenObjectEditorParts();

// The parts installed, and the layer types "Combobox" and
// "ComboboxEditable" registered.
void RegisterHiddenObjectEditor();
