#pragma once

// Registers the widget types of the extras screens ("FishAtlasWidget", "FishAtlasPopupWidget",
// "ConceptArtWidget", "CreditsWidget", "ExtrasWidget"); they exist in every game mode.
void RegisterExtrasTypes();
