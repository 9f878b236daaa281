// The pictures on the owner-drawn buttons, drawn with QPainter in a 24 x 24 grid
// scaled into the box they are given.
#pragma once

#include <QPainter>
#include <QRectF>

namespace res {

enum class Glyph {
    Record, Play, Stop, Pause, Begin, Rewind, Forward,
    Open, Close, New, Archive, Backup, Options, Monitor, PlayMonitor, Transcribe,
    Agenda, Docket, Markers, EditNote, DeleteNote, Details, Find, Search, Up, Down,
    AddNote, Undo, Mixer, EditAgenda, AddAgendaItem, AddDocketItem, AddMarker,
};

// Draws the glyph in its natural colours, antialiased, into the square box.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box);

} // namespace res
