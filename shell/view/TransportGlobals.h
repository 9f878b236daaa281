// Globals the transport and the displays share with the rest of the view.
#pragma once

// The recording level has been low for over a minute (the UI tick sets it).
extern int LowLevelWarning;
// The Record button is making a file by itself: New then asks nothing.
extern int QuickNew;
// Period of the UI tick (timer 9), in ms.
extern int UiTimerMs;
// The program is on its way out (Exit).
extern int Exiting;
