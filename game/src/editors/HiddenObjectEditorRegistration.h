#pragma once

// Installs the hidden-object editor's parts into the field: its cells, its
// level chooser, the reading of the object types' properties, the objects'
// edit windows, the object list and the confirmation box.
void InstallHiddenObjectEditorParts();

// The parts installed, and the layer types "Combobox", "ComboboxEditable",
// "GroupEditorWidget" and "LocalEditorWidget" registered.
void RegisterHiddenObjectEditor();
