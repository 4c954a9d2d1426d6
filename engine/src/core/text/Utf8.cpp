#include "core/text/Utf8.h"

#include "core/Log.h"
#include "platform/CodePage.h"

#include <functional>
#include <iconv.h>
#include <map>
#include <string_view>

namespace Core {

namespace {

// Upper-case code point and its lower-case form.
struct LetterPair {
    uint32_t upper;
    uint32_t lower;
};

// Cyrillic capitals outside U+0410-U+042F: Ё, Ђ, Є, І, Ї, Ј, Љ, Њ, Ћ, Џ, Ґ.
const LetterPair kCyrillicExtra[] = {{0x401, 0x451}, {0x402, 0x452}, {0x404, 0x454}, {0x406, 0x456},
                                     {0x407, 0x457}, {0x408, 0x458}, {0x409, 0x459}, {0x40A, 0x45A},
                                     {0x40B, 0x45B}, {0x40F, 0x45F}, {0x490, 0x491}};

// Latin Extended-A capitals; each lower-case form is the next code point
// (for İ U+0130 that is the dotless ı U+0131).
const uint32_t kLatinExtendedA[] = {0x100, 0x102, 0x104, 0x106, 0x10C, 0x10E, 0x110, 0x112, 0x116, 0x118, 0x11A,
                                    0x11E, 0x122, 0x12A, 0x12E, 0x130, 0x136, 0x139, 0x13B, 0x13D, 0x141, 0x143,
                                    0x145, 0x147, 0x14C, 0x150, 0x152, 0x154, 0x156, 0x158, 0x15A, 0x15E, 0x160,
                                    0x162, 0x164, 0x16A, 0x16E, 0x170, 0x172, 0x179, 0x17B, 0x17D};

std::string EncodeUtf8(uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

using CaseTable = std::map<std::string, std::string, std::less<>>;

CaseTable BuildCaseTable()
{
    CaseTable table;
    auto add = [&table](uint32_t upper, uint32_t lower) { table[EncodeUtf8(upper)] = EncodeUtf8(lower); };
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        add(c, c + 0x20);
    for (uint32_t c = 0x410; c <= 0x42F; ++c)
        add(c, c + 0x20);
    for (const LetterPair& pair : kCyrillicExtra)
        add(pair.upper, pair.lower);
    for (uint32_t c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7 && c != 0xD1)  // × is no letter; Ñ is left out of the table
            add(c, c + 0x20);
    }
    add(0x178, 0xFF);   // Ÿ
    add(0x1E9E, 0xDF);  // ẞ
    for (uint32_t c : kLatinExtendedA)
        add(c, c + 1);
    return table;
}

// Byte offset of the character at the index; text.size() when the index is
// at or past the end.
std::size_t ByteOffset(const std::string& text, int index)
{
    std::size_t offset = 0;
    for (int k = 0; k < index && offset < text.size(); ++k)
        Utf8NextChar(text, offset);
    return offset;
}

// The byte range [begin, end) of count characters from the index, with the
// bounds rules shared by Utf8Substr and Utf8Erase.
void CharacterRange(const std::string& text, int index, int count, std::size_t& begin, std::size_t& end)
{
    begin = ByteOffset(text, index < 0 ? 0 : index);
    if (count < 0) {
        end = text.size();
        return;
    }
    end = begin;
    for (int k = 0; k < count && end < text.size(); ++k)
        Utf8NextChar(text, end);
}

// Code page 0 is the system's single-byte code page, as for typed text.
std::string IconvName(int codePage)
{
    return Platform::CodePageName(codePage);
}

const char* const kUtf16 = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UTF-16LE" : "UTF-16BE";

// Converts the bytes with iconv; false (and a log line) on any failure.
bool Iconv(const std::string& from, const std::string& to, std::string_view input, std::string& output)
{
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        LogError("Text conversion from " + from + " to " + to + " is not available");
        return false;
    }
    output.assign(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
              iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!ok) {
        LogError("Text is not valid " + from + " (conversion to " + to + ")");
        return false;
    }
    output.resize(output.size() - outLeft);
    return true;
}

}  // namespace

uint32_t Utf8NextChar(const std::string& text, std::size_t& index)
{
    if (index >= text.size())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(text[index]);
    std::size_t length;
    uint32_t value;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++index;
        return 0;
    }
    if (length > text.size() - index) {
        index = text.size();
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k)
        value = value << 6 | (static_cast<unsigned char>(text[index + k]) & 0x3F);
    index += length;
    return value;
}

int Utf8Length(const std::string& text)
{
    int count = 0;
    for (std::size_t index = 0; index < text.size(); ++count)
        Utf8NextChar(text, index);
    return count;
}

std::string Utf8Substr(const std::string& text, int index, int count)
{
    std::size_t begin, end;
    CharacterRange(text, index, count, begin, end);
    return text.substr(begin, end - begin);
}

std::string Utf8Erase(const std::string& text, int index, int count)
{
    std::size_t begin, end;
    CharacterRange(text, index, count, begin, end);
    return text.substr(0, begin) + text.substr(end);
}

std::string Utf8Insert(const std::string& text, int index, const std::string& insert)
{
    std::size_t offset = ByteOffset(text, index < 0 ? 0 : index);
    return text.substr(0, offset) + insert + text.substr(offset);
}

std::string Utf8ToLower(const std::string& text)
{
    static const CaseTable table = BuildCaseTable();
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        // The table maps ASCII letters to ASCII letters only and nothing else
        // to ASCII: a byte below 0x80 needs no look-up (file name searches
        // lower-case every entry of a folder).
        const unsigned char byte = static_cast<unsigned char>(text[index]);
        if (byte < 0x80) {
            result += byte >= 'A' && byte <= 'Z' ? char(byte + 0x20) : char(byte);
            ++index;
            continue;
        }
        std::size_t start = index;
        Utf8NextChar(text, index);
        std::string_view character(text.data() + start, index - start);
        auto found = table.find(character);
        if (found != table.end())
            result += found->second;
        else
            result += character;
    }
    return result;
}

std::u16string ToWide(const std::string& text, int codePage)
{
    std::string bytes;
    if (!Iconv(IconvName(codePage), kUtf16, text, bytes))
        return std::u16string();
    std::u16string wide(bytes.size() / 2, u'\0');
    bytes.copy(reinterpret_cast<char*>(wide.data()), wide.size() * 2);
    return wide;
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string utf8;
    std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (!Iconv(kUtf16, "UTF-8", bytes, utf8))
        return std::string();
    return utf8;
}

std::string ConvertToUtf8(const std::string& text, int codePage)
{
    std::string utf8;
    if (!Iconv(IconvName(codePage), "UTF-8", text, utf8))
        return std::string();
    return utf8;
}

}  // namespace Core
