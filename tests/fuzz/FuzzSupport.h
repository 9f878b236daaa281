// What the fuzz targets share: a private scratch folder (in memory where the
// system has one) and an input handed to the audio library as an open file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzsupport {

// The process's scratch folder, made on first use and removed at exit.
const std::string& ScratchFolder();

// A path in the scratch folder.
std::string ScratchFile(const std::string& name);

// Writes the bytes as the whole file; false when that fails.
bool WriteWhole(const std::string& path, const uint8_t* data, size_t size);

// The whole file; empty when it cannot be read.
std::string ReadWhole(const std::string& path);

// An anonymous in-memory file holding the bytes, open for reading and writing
// at its start (a real descriptor, so that the library may stat and truncate
// it); null when one cannot be made. The caller or the library closes it.
FILE* MemoryFile(const uint8_t* data, size_t size);

// A small hash of the input, to pick seek positions from it.
uint64_t Mix(const uint8_t* data, size_t size);

} // namespace fuzzsupport
