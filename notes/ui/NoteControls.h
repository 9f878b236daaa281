// The key code the key routing records for the Pause key (the main form's
// controls are named in res/ControlIds.h).
#pragma once

namespace notecontrols {

constexpr int kPauseKey = 0x13;

} // namespace notecontrols
