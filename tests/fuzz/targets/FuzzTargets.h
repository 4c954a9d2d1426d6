#pragma once

#include <cstddef>
#include <cstdint>

// The entry of every fuzz target: one input, any bytes. A target returns 0;
// whatever the bytes, the loader it drives must neither crash, hang, nor
// touch memory it does not own. Each libFuzzer program calls one of them, and
// the replay tests feed the committed corpora and past findings through all.
int FuzzBinaryReader(const uint8_t* data, std::size_t size);
int FuzzDds(const uint8_t* data, std::size_t size);
int FuzzFontMetrics(const uint8_t* data, std::size_t size);
int FuzzJpeg(const uint8_t* data, std::size_t size);
int FuzzPng(const uint8_t* data, std::size_t size);
int FuzzResourceDescription(const uint8_t* data, std::size_t size);
int FuzzTarIndex(const uint8_t* data, std::size_t size);
int FuzzTextMarkup(const uint8_t* data, std::size_t size);
int FuzzTextSheet(const uint8_t* data, std::size_t size);
int FuzzXmlDocument(const uint8_t* data, std::size_t size);
int FuzzZipMember(const uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;  // of its folders under corpus/ and findings/
    int (*entry)(const uint8_t* data, std::size_t size);
};

constexpr FuzzTarget kFuzzTargets[] = {
    {"BinaryReader", FuzzBinaryReader},
    {"Dds", FuzzDds},
    {"FontMetrics", FuzzFontMetrics},
    {"Jpeg", FuzzJpeg},
    {"Png", FuzzPng},
    {"ResourceDescription", FuzzResourceDescription},
    {"TarIndex", FuzzTarIndex},
    {"TextMarkup", FuzzTextMarkup},
    {"TextSheet", FuzzTextSheet},
    {"XmlDocument", FuzzXmlDocument},
    {"ZipMember", FuzzZipMember},
};
