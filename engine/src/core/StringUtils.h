#pragma once

#include <string>
#include <vector>

namespace Core {

// Pieces of the text between separators, in order; with trim, spaces are cut
// from both ends of each piece. An empty text gives no pieces, a separator at
// the very end adds no empty last piece, two separators in a row give an empty
// piece and a separator at the start an empty first piece.
std::vector<std::string> SplitString(const std::string& text, char separator, bool trim);

// The text without its leading and trailing runs of the character.
std::string Trim(const std::string& text, char character);

// The engine's decimal parser: a leading '-' makes the rest negative digits;
// otherwise a leading '0' gives 0 whatever follows ("007" is 0). Bytes are not
// validated: each contributes (byte - '0'). No whitespace or '+' handling;
// an empty text (or a lone "-") gives 0.
int StringToInt(const std::string& text);

// The number at the start of the text as sscanf "%d" / "%f" reads it (leading
// whitespace, sign); 0 when the text holds no number. A null text gives 0.
int ScanInt(const char* text);
float ScanFloat(const char* text);

}  // namespace Core
