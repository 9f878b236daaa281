// Globals of the transport that other pieces of the view read.
#pragma once

// The Record button is making a file by itself: New then asks nothing.
extern int QuickNew;
