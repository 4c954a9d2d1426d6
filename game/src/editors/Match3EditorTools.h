#pragma once

// Tool numbers of the match-3 editor's toolbar that more than one of its
// sources needs.
namespace Match3EditorTools {

// Box tools 29 to 39 lay the boxes "BOX_EMPTY" to "BOX_WITH_LIGHTNING" in order.
constexpr int kFirstBoxTool = 29;
// The artefact tools lay the artefact chosen in the artefact popup.
constexpr int kGroundArtefactTool = 20;
constexpr int kBoxArtefactTool = 34;

}  // namespace Match3EditorTools
