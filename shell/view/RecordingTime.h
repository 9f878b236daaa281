// Free space of a recording folder's drive in kilobytes, in 64 bits: the view's
// recordable time, the backup and the exports ask it.
#pragma once

#include <cstdint>
#include <string>

// Kilobytes the program may still write on the drive of path; 0 when the drive
// cannot be asked.
uint64_t GetDiskFreeKB(const std::string& path);
