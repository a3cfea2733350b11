#pragma once
// Where the card hosts its type-ahead list of codes (the list that opens under a coded box while
// the user types). The card calls these on every key released in a box, before its look-up
// command and when it hides the list; the list answers through
// FrmMaClientes::BusquedaCodigo1_CodigoSeleccionado and BusquedaCodigo1_LostFocus.
#include <QString>

class QLineEdit;

namespace tv {

class FrmMaClientes;

// The text the box held before the key (the list compares it with the new text).
void AnotarCodigoAnterior(FrmMaClientes& ficha, const QString& texto);
// A key was released in the box: search its Tag's table for the text typed so far.
void AbrirBusquedaCodigo(FrmMaClientes& ficha, QLineEdit* caja, int KeyCode);
void OcultarBusquedaCodigo(FrmMaClientes& ficha);

} // namespace tv
