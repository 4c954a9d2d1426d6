#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Text is UTF-8 in byte strings. Character indices below count characters,
// not bytes.
namespace Core {

// Decodes the character starting at the byte index and advances the index
// past it. Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx start 1 to 4
// byte sequences whose continuation bytes are not validated; any other lead
// byte gives 0 and advances by 1. A sequence cut off by the end of the text
// gives 0 and advances to the end. An index at or past the end gives 0 and
// stays.
uint32_t Utf8NextChar(const std::string& text, std::size_t& index);

// Number of characters (steps of Utf8NextChar).
int Utf8Length(const std::string& text);

// count characters from the index; 0 gives an empty string, a negative count
// or one past the end takes the rest, an index at or past the end gives an
// empty string. A negative index counts as 0.
std::string Utf8Substr(const std::string& text, int index, int count);
// A copy without count characters from the index; bounds as Utf8Substr, an
// index at or past the end gives an unchanged copy.
std::string Utf8Erase(const std::string& text, int index, int count);
// A copy with the insert placed before the character at the index; an index
// at or past the end appends.
std::string Utf8Insert(const std::string& text, int index, const std::string& insert);

// Lower-cases with the engine's own table of 142 letters (Latin, Cyrillic,
// Latin-1 and Latin Extended-A capitals; İ becomes the dotless ı, Ñ is not in
// the table). Everything else is copied unchanged. Pack names are keyed by it.
std::string Utf8ToLower(const std::string& text);

// Code-page conversions. Code pages are Windows numbers: 0 the system's
// single-byte code page of the language (Platform::SystemCodePage: 1252
// western, 1251 Russian, ...), 65001 UTF-8, 28591-28599 ISO-8859-1 to -9,
// 20866 KOI8-R, any other n the code page "CPn" (1250-1258, 874, 932, ...).
// A failure (unknown code page, text invalid in its encoding) is logged and
// gives an empty string.
std::u16string ToWide(const std::string& text, int codePage);
std::string WideToUtf8(const std::u16string& text);
std::string ConvertToUtf8(const std::string& text, int codePage);

}  // namespace Core
