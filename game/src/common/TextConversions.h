#pragma once

// ReadAttributeToString and FloatToString live with the engine's XML readers.
#include "core/xml/XmlReaders.h"

#include <string>

// The small text conversions the game's code uses to read numbers and flags
// from attributes and settings and to write numbers into texts. Each text
// form takes a zero-terminated text (null meaning "missing") or a string.

// Both texts present and equal byte for byte.
bool StringsEqual(const char* a, const char* b);
bool StringsEqual(const std::string& a, const std::string& b);

// The leading number as sscanf "%d" / "%f" reads it (leading white space
// skipped, trailing text ignored); 0 when the text does not start with one.
int StringToInt(const char* text);
int StringToInt(const std::string& text);
float StringToFloat(const char* text);
float StringToFloat(const std::string& text);

// True exactly for "true" and "1"; a missing text is false.
bool StringToBool(const char* text);
bool StringToBool(const std::string& text);

// Decimal, '-' before a negative number, no grouping.
std::string IntToString(int value);

// The address as upper-case hexadecimal digits, at least eight, no prefix.
std::string PointerToString(const void* address);

// The shared 15-bit generator's value / 32768 x m: in [0, m) for a positive m.
float RandomFloat(float m);
