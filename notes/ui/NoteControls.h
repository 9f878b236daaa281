// The controls of the main form that the notes editing works with, and the
// key code the key routing records for the Pause key.
#pragma once

namespace notecontrols {

constexpr int kNoteEntry = 1378;
constexpr int kNotesList = 1175;
constexpr int kSearchField = 1389;
constexpr int kTitleField = 1284;
constexpr int kAddNote = 1130;
constexpr int kEditNote = 1131;
constexpr int kDeleteNote = 1132;
constexpr int kFind = 1505;
constexpr int kUp = 1506;
constexpr int kDown = 1504;
constexpr int kAgendaButton = 1377;
constexpr int kMarkersButton = 1376;
constexpr int kRadioUp = 1413;
constexpr int kRadioDown = 1414;
constexpr int kPauseKey = 0x13;

} // namespace notecontrols
