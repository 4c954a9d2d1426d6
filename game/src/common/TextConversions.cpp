/*
 * Thin wrappers that pass number reading, number writing and random values to the Core helpers,
 * while comparisons and the flag test are done here with strcmp.
 */
#include "common/TextConversions.h"

#include "core/math/Random.h"
#include "core/text/StringUtils.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

bool StringsEqual(const char* a, const char* b)
{
    // Null equals nothing, not even another null; the checks also keep null away from strcmp.
    return a && b && std::strcmp(a, b) == 0;
}

bool StringsEqual(const std::string& a, const std::string& b)
{
    return a == b;
}

int StringToInt(const char* text)
{
    return Core::ScanInt(text);
}

int StringToInt(const std::string& text)
{
    return Core::ScanInt(text.c_str());
}

float StringToFloat(const char* text)
{
    return Core::ScanFloat(text);
}

float StringToFloat(const std::string& text)
{
    return Core::ScanFloat(text.c_str());
}

bool StringToBool(const char* text)
{
    return text && (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
}

bool StringToBool(const std::string& text)
{
    return StringToBool(text.c_str());
}

std::string IntToString(int value)
{
    return Core::IntToString(value);
}

std::string PointerToString(const void* address)
{
    // Two digits per byte and the closing zero: 17 characters for an 8-byte address. Address 0x1A
    // gives "0000001A".
    char text[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(text, sizeof text, "%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(address));
    return text;
}

float RandomFloat(float m)
{
    // A generator value of 16384 with m = 10 gives 5.
    return Core::RandUnit() * m;
}
