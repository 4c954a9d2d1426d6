#pragma once

#include <cstdint>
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
// The text without leading and trailing white space (space, tab, line breaks,
// vertical tab, form feed).
std::string TrimSpaces(const std::string& text);

// The two texts are equal when lower-cased with the engine's letter table
// (Utf8ToLower): names of settings, keys and files compare this way.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// When the text begins with the prefix, removes it in place and returns true;
// a null prefix or a mismatch returns false and leaves the text.
bool CutPrefix(std::string& text, const char* prefix);

// The path without its extension: cut before the last '.' when no '/' follows
// it. Backslashes are not separators here.
std::string RemoveExtension(const std::string& path);

// Every '\' becomes '/', then doubled slashes collapse until none is left.
std::string NormalizePath(const std::string& path);

// Case-sensitive, byte-wise match: '?' is any one byte; '*' is one or more
// bytes and jumps to the first place (after at least one byte) where the
// pattern's following literal occurs, without backtracking.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// indent + text (the first indent left out with skipFirst), with the indent
// inserted after every "\n" that is not the last character.
std::string IndentText(const std::string& text, const std::string& indent, bool skipFirst);

std::string AppendChar(const std::string& text, char character);

// Decimal text, '-' before negative numbers.
std::string IntToString(int value);

// The engine's decimal parser: a leading '-' makes the rest negative digits;
// otherwise a leading '0' gives 0 whatever follows ("007" is 0). The digits
// end at the first other byte ("1a" is 1), and a number past the int range
// is held at its end. No whitespace or '+' handling; an empty text (or a
// lone "-") gives 0.
int StringToInt(const std::string& text);

// Base 8 over every byte: each contributes (byte - '0') and a space 0; a
// leading '-' negates. No validation; an empty text (or a lone "-") gives 0.
// Wide enough for the 11-digit sizes of tar headers.
int64_t ParseOctal(const std::string& text);

// Base 16: '0'-'9', 'a'-'f', 'A'-'F'; any other byte contributes 0. Empty gives 0.
uint32_t ParseHex(const std::string& text);

// The number at the start of the text as sscanf "%d" / "%f" reads it (leading
// whitespace, sign); 0 when the text holds no number. A null text gives 0.
int ScanInt(const char* text);
float ScanFloat(const char* text);

}  // namespace Core
