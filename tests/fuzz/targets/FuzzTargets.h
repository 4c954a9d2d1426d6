/*
 * Gives the fuzz targets one signature and gathers them in a table, so that a caller can pick one
 * by name or run them in turn. Most of them open an InputScope, write the bytes to a file in the
 * scratch folder and drive a loader on it by a relative path. The current folder belongs to the
 * whole process, so such targets must not run at the same time in one process. A new target needs
 * both a declaration and a table row: without the row it still compiles, but a walk over the table
 * misses it.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The entry of every fuzz target: one input, any bytes. A target returns 0;
// whatever the bytes, the loader it drives must neither crash, hang, nor
// touch memory it does not own. Each libFuzzer program calls one of them, and
// the replay tests feed the committed corpora and past findings through all.
int FuzzAlphaMap(const uint8_t* data, std::size_t size);
int FuzzBinaryReader(const uint8_t* data, std::size_t size);
int FuzzDds(const uint8_t* data, std::size_t size);
int FuzzEffectsBinary(const uint8_t* data, std::size_t size);
int FuzzEffectsXml(const uint8_t* data, std::size_t size);
int FuzzFontMetrics(const uint8_t* data, std::size_t size);
int FuzzFrameAnimation(const uint8_t* data, std::size_t size);
int FuzzGameState(const uint8_t* data, std::size_t size);
// An empty input returns at once, having no byte to choose with. The first byte is taken modulo
// the twelve table names: 14 gives 14 % 12 = 2, "Decorations.xml".
int FuzzGameTables(const uint8_t* data, std::size_t size);
int FuzzISpyLevelHistory(const uint8_t* data, std::size_t size);
int FuzzISpyScene(const uint8_t* data, std::size_t size);
// A 20-byte input that begins with "PAIR" and the length 5 gives 5 bytes to the colour picture and
// 7 to the alpha. A length above 12 does not fit, so all 20 bytes are then tried as one JPEG.
int FuzzJpeg(const uint8_t* data, std::size_t size);
int FuzzKeyMap(const uint8_t* data, std::size_t size);
int FuzzLayout(const uint8_t* data, std::size_t size);
int FuzzMatch3Level(const uint8_t* data, std::size_t size);
int FuzzModelBinary(const uint8_t* data, std::size_t size);
int FuzzModelXml(const uint8_t* data, std::size_t size);
int FuzzMovieScene(const uint8_t* data, std::size_t size);
int FuzzOggSound(const uint8_t* data, std::size_t size);
int FuzzOggVideo(const uint8_t* data, std::size_t size);
int FuzzPng(const uint8_t* data, std::size_t size);
int FuzzResourceDescription(const uint8_t* data, std::size_t size);
int FuzzSavedField(const uint8_t* data, std::size_t size);
int FuzzSettings(const uint8_t* data, std::size_t size);
int FuzzStatistics(const uint8_t* data, std::size_t size);
int FuzzStreamingAnimation(const uint8_t* data, std::size_t size);
int FuzzTankState(const uint8_t* data, std::size_t size);
// Works on the bytes in memory without a scratch file, and aborts when a kept entry has no name or
// reaches past the image.
int FuzzTarIndex(const uint8_t* data, std::size_t size);
int FuzzTextMarkup(const uint8_t* data, std::size_t size);
int FuzzTextSheet(const uint8_t* data, std::size_t size);
int FuzzTextureInfoList(const uint8_t* data, std::size_t size);
int FuzzTooltip(const uint8_t* data, std::size_t size);
int FuzzXmlDocument(const uint8_t* data, std::size_t size);
int FuzzZipMember(const uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;  // of its folders under corpus/ and findings/
    int (*entry)(const uint8_t* data, std::size_t size);
};

constexpr FuzzTarget kFuzzTargets[] = {
    {"AlphaMap", FuzzAlphaMap},
    {"BinaryReader", FuzzBinaryReader},
    {"Dds", FuzzDds},
    {"EffectsBinary", FuzzEffectsBinary},
    {"EffectsXml", FuzzEffectsXml},
    {"FontMetrics", FuzzFontMetrics},
    {"FrameAnimation", FuzzFrameAnimation},
    {"GameState", FuzzGameState},
    {"GameTables", FuzzGameTables},
    {"ISpyLevelHistory", FuzzISpyLevelHistory},
    {"ISpyScene", FuzzISpyScene},
    {"Jpeg", FuzzJpeg},
    {"KeyMap", FuzzKeyMap},
    {"Layout", FuzzLayout},
    {"Match3Level", FuzzMatch3Level},
    {"ModelBinary", FuzzModelBinary},
    {"ModelXml", FuzzModelXml},
    {"MovieScene", FuzzMovieScene},
    {"OggSound", FuzzOggSound},
    {"OggVideo", FuzzOggVideo},
    {"Png", FuzzPng},
    {"ResourceDescription", FuzzResourceDescription},
    {"SavedField", FuzzSavedField},
    {"Settings", FuzzSettings},
    {"Statistics", FuzzStatistics},
    {"StreamingAnimation", FuzzStreamingAnimation},
    {"TankState", FuzzTankState},
    {"TarIndex", FuzzTarIndex},
    {"TextMarkup", FuzzTextMarkup},
    {"TextSheet", FuzzTextSheet},
    {"TextureInfoList", FuzzTextureInfoList},
    {"Tooltip", FuzzTooltip},
    {"XmlDocument", FuzzXmlDocument},
    {"ZipMember", FuzzZipMember},
};
