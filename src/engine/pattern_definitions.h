// Cell pattern definitions: the catalogue "masks/patterndefine.ini" and the readers that
// fill the pattern record (TTSPattern, in core/layer_records.h, since the project holds it).
//
// The catalogue has masks (cell shape families) M = 1.., each with patterns P = 1..,
// each with up to six layers K. Its sections are "brief", "mask" M, "mask" M ",pat" P
// and "mask" M ",pat" P ",layer" K, the numbers in decimal without leading zeros
// (mask 10, pattern 2, layer 1 is "mask10,pat2,layer1"); names match without regard
// to case.
//
// Every reader queries TAppState::PatternDefinitions, the file held in memory since
// start-up. When it is absent (no file), and for every missing section or key, a
// reader answers the key's default: 0 counts, empty names, factors 1.0, offsets 0,
// and overview paths that end in "masks/".
//
// Install-folder names are AppDir/masks/ + the name the file gives, joined as text:
// a name never escapes that folder by being absolute. Backslashes in a name (files
// written on the original platform) are read as the separator.
//
// Errors. None: a missing catalogue, section or key is no error but the default above,
// so a damaged install shows empty lists rather than stopping the program; nothing here
// throws except on memory exhaustion.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/layer_records.h"

namespace tessaro {

struct TAppState;

// Section names, exactly as the file spells them.
std::string MaskSection(int mask);
std::string PatternSection(int mask, int pattern);
std::string PatternLayerSection(int mask, int pattern, int layer);

// AppDir/masks/ + name (text join, see above); AppDir/masks/ for an empty name.
std::filesystem::path MaskFolderPath(const std::filesystem::path& appDir, const std::string& name);

// "maskcount" of "brief".
int ReadMaskCount(const TAppState& state);
// "maskname" of mask M.
std::string ReadMaskName(const TAppState& state, int mask);
// AppDir/masks/ + "maskov" of mask M, returned whether or not the file exists.
std::filesystem::path MaskOverviewPath(const TAppState& state, int mask);
// "patterncount" of mask M.
int ReadPatternCount(const TAppState& state, int mask);
// "patternname" of pattern P of mask M.
std::string ReadPatternName(const TAppState& state, int mask, int pattern);
// AppDir/masks/ + "patov" of pattern P of mask M, whether or not the file exists.
std::filesystem::path PatternOverviewPath(const TAppState& state, int mask, int pattern);
// "layercount" of pattern P of mask M, as the file says (may exceed six).
int ReadLayerCount(const TAppState& state, int mask, int pattern);

// Fills pattern from pattern P of mask M. A layer count of 0 or less (or a missing
// pattern) leaves the record as it was; callers pass a fresh record, which then
// describes no layer. A count above six takes the first six layers, the record's
// capacity, so a pattern made for more layers still gives a mosaic. Each layer read
// is enabled; it gets its mask path only when that names an existing regular file.
void LoadPattern(const TAppState& state, int mask, int pattern, TTSPattern& out);

}  // namespace tessaro
