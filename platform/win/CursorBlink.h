// The text cursor blinks only while the user is at work: after a spell without
// a key, a click or the wheel it stays lit, as desktops do, so that an idle
// program does not repaint its focused edit twice a second. The next key,
// click or wheel turn starts it blinking again.
#pragma once

namespace platform::win {

// How long the cursor goes on blinking after the last input, in ms.
constexpr int kCursorBlinkIdleMs = 10000;

// Starts the watch on the application's input (UI thread, after the
// application object exists). A second call only changes the spell.
void StopCursorBlinkWhenIdle(int idleMs = kCursorBlinkIdleMs);

} // namespace platform::win
