#pragma once

#include <string>

// The difficulty file of a level: "ISpy/Levels/complex/" followed by the
// level file's name with its last four characters (the extension) replaced
// by "_complex.xml"; empty for a path without '/' (its name cannot be
// formed) or shorter than its extension.
std::string ComplexityFilePath(const std::string& levelPath);

// Writes the level's difficulty file: for each "Sprite" of its "Items" (the
// picture of its "texture" at its "x", "y", the picture's corner), how much
// of the picture shows on the 1024 x 768 screen under the objects drawn
// after it, weighed by the picture's size, from 0.1 to 1. Objects of the
// types "ShowHint", "TermoHint", "PhotoHint" and "Coin" hide nothing below
// them. The file lists the objects from the last to the first as "Sprite"
// elements ("complex", "name") of a "root" element, written all at once.
// Objects without "id", "texture", "x" or "y", or whose texture the level
// does not declare, are logged and left out.
void CalcObjectComplexes(const std::string& levelPath);
