// The recorders' word to the workers that a recording's write failed on a full
// disk (or a full quota): set by the recording pump, cleared at each take's
// preparation, read by the record worker and the handling of a failed take.
#pragma once

#include <atomic>

extern std::atomic<int> RecordDiskFull;
