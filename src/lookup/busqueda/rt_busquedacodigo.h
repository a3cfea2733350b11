#pragma once
// Rt_BusquedaCodigo: what a host window's key-release handler of its coded boxes calls, after
// setting its look-up control's gConnString and Buscar (the box's text). From the box's tag and
// the key it opens the look-up over the box, refreshes an open one, or does nothing. It keeps no
// state and never hides the control: the host does, when the control loses the focus or reports
// a code (BusquedaCodigo::CodigoSeleccionado).
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace tv {

class BusquedaCodigo;

namespace Rt_BusquedaCodigo {

// Modo "0": the control sits on the window and the box anywhere inside frames or tabs; "1": the
// control and the box share their container; any other mode puts the control at (0, 0).
// KeyCode is the virtual key code of the released key (see codigoTecla); it is not changed.
void BuscarCodigoEnTexto(BusquedaCodigo& Buscador, QLineEdit* Texto, qint16& KeyCode, const QString& Modo);

// Tags that never get a type-ahead look-up.
bool tagExcluido(const QString& tag);
// Keys that open or refresh the look-up.
bool teclaBusca(int KeyCode);

} // namespace Rt_BusquedaCodigo

// The virtual key code of a key event, as the key handlers of the suite's windows receive it
// (8 Backspace, 13 Enter, 27 Escape, 38 Up, 40 Down, 46 Delete, 48-57 digits, 65-90 letters,
// 96-111 the numeric keypad, 112-123 F1-F12, 190 the "." key...). 0 for a key without one.
qint16 codigoTecla(const QKeyEvent* e);

} // namespace tv
