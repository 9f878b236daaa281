// The window manager's commands on a top-level window, as the window hears of
// them: a maximize, minimize or restore the user asked for reaches the window
// as WM_SYSCOMMAND, a move by its caption as WM_SYSCOMMAND with SC_MOVE when
// the window is maximized and then as WM_ENTERSIZEMOVE. A window that handles
// one of these and does not pass it on to DefWindowProc refuses it: the window
// goes back to the state or place it had. While WM_SYSCOMMAND is handled,
// IsZoomed and IsIconic answer for the window as it was before the command.
// Changes the program makes itself (ShowWindow, MoveWindow, SetWindowPos) are
// not commands.
#pragma once

#include "platform/win/WinDefs.h"

constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_RESTORE = 0xF120;
