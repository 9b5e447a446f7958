#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the model importer (Assimp 5.2) is allowed to see. A damaged model file must never take
// the game down, and the importer crashes, stalls or asks for gigabytes on some damaged files
// (found by fuzzing). Those files are refused here, before the importer reads them, and the
// model is reported as not imported like any other file that does not import.

// Ten times the largest model file the game ships (about 0.4 MB). The importer holds a file
// whole and its working copies many times over: a file of this size made only of faces costs
// it more than 100 MB, and four times the size four times as much.
inline constexpr std::size_t largestModelFile = std::size_t{4} << 20;

// The file's bytes, or nothing when it cannot be opened. Of a file larger than
// largestModelFile only a little more than that is read, whatever the file is, and
// modelFileRefusal refuses those bytes.
std::optional<std::string> readModelFile(const std::string& path);

// Why the importer must not see these bytes, or nullptr when it may. Judged by the content
// alone, whatever reader the importer would pick for the file's name:
// - every model file the game reads (Wavefront OBJ, its material library, COLLADA) is text, and
//   a NUL byte makes the OBJ parser write through a wild pointer;
// - in COLLADA, every number that sizes or indexes something must fit in the file: the counts,
//   strides and offsets, the index lists (a character other than a digit or a sign there makes
//   the parser loop for ever, growing its list), every accessor must lie inside its array (a
//   missing or short array is read through a null or stray pointer), and every list of
//   primitives or vertex weights must hold as many values as its counts say (the parser reserves
//   room for them first).
const char* modelFileRefusal(std::string_view bytes);
