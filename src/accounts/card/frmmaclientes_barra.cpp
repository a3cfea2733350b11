// The card's command bar items that write (save, delete), the contacts bar's "add", and the
// window's keys: function keys go to the bar, SHIFT+F3/F5/F6 to the tax and credit look-ups.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/celdas_p.h"
#include "accounts/card/servicios.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QScopeGuard>

namespace tv {

// An edit still open in a grid cell belongs to what is saved.
void FrmMaClientes::cerrarEditoresDeCelda() {
    // The grids' own overlay editors.
    const std::pair<QLineEdit*, QTableWidget*> overlays[] = {{TxtEdit, MSFlexGrid1}, {txtEdit2, MSFlexGrid5}};
    for (const auto& [editor, grilla] : overlays)
        if (editor && grilla && !editor->isHidden()) {
            ponerCelda(grilla, grilla->currentRow(), grilla->currentColumn(), editor->text());
            editor->hide();
        }
    // An editor of the grid itself.
    QWidget* foco = QApplication::focusWidget();
    for (QTableWidget* g : {MSFlexGrid1, MSFlexGrid3, MSFlexGrid5}) {
        if (!g || !foco || !g->viewport()->isAncestorOf(foco)) continue;
        QMetaObject::invokeMethod(g, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, foco));
        QMetaObject::invokeMethod(g, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, foco),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

// Before the checks of a save: they read the account, its codes and look-ups, and with the server
// gone each read would fail on its own (asking again and again) and be taken for missing data (the
// card turning into a new account). The clerk is asked once; kept, the card stays as typed. With a
// code on the card the checks' first read is the code's, which reconnects or asks as this would
// and stops the checks when the server is still away: nothing is sent beforehand to find out.
bool FrmMaClientes::conexionParaGrabar() {
    if (bdSesion().ConexionDisponible(QStringLiteral("GrabarCuenta"), !texto(0).trimmed().isEmpty())) return true;
    ErrorValidacion = true;
    return false;
}

void FrmMaClientes::ComandoGrabar() {
    Editando = false;
    cerrarEditoresDeCelda();
    if (!conexionParaGrabar() || !ValidarCampos()) return;
    // A contract that is being edited is checked before anything is written.
    if (ContratosCargados && pClientes && !ValidarContrato()) {
        ErrorValidacion = true;
        return;
    }
    {
        // Cleared right after, the card does not show the saved account again first; kept (the
        // save refused, or a card opened for one account), it does.
        m_limpiaAlGrabar = true;
        const auto fin = qScopeGuard([this] { m_limpiaAlGrabar = false; });
        GrabarCuenta();
    }
    if (ErrorValidacion || !CodigoComando.isEmpty()) tomarLoMostradoDebido();
    if (ErrorValidacion) return;
    // A card opened for one account closes once it is saved.
    if (!CodigoComando.isEmpty()) {
        DetalleOn(false);
        close();
        return;
    }
    LimpiarFicha(0);
    SSTab3->setCurrentIndex(0);
    txt(0)->setFocus();
}

void FrmMaClientes::ComandoBorrar() {
    if (MsgBox(QStringLiteral("Confirma la baja de este registro?"), vbYesNo | vbExclamation | vbDefaultButton2,
               QStringLiteral("Atención!")) != vbYes)
        return;
    ModoAlta = false;
    ModoBaja = true;
    ModoModificacion = false;
    GrabarCuenta();
    // A delete that failed keeps the card as it is, with its error shown.
    if (ErrorValidacion) {
        ModoBaja = false;
        ModoModificacion = true;
        return;
    }
    LimpiarFicha(0);
    txt(0)->setFocus();
    SSTab3->setCurrentIndex(0);
}

void FrmMaClientes::Toolbar2_ButtonClick(const QString& Key) {
    if (Key.compare(QLatin1String("BUSCAR"), Qt::CaseInsensitive) == 0) CargarContactos();
    if (Key.compare(QLatin1String("QUITAR"), Qt::CaseInsensitive) == 0) QuitarContacto();
    if (Key.compare(QLatin1String("AGREGAR"), Qt::CaseInsensitive) != 0) return;
    // A contact belongs to a saved account: the card is validated and saved first.
    cerrarEditoresDeCelda();
    if (!conexionParaGrabar() || !ValidarCampos()) return;
    if (ContratosCargados && pClientes && !ValidarContrato()) {
        ErrorValidacion = true;
        return;
    }
    GrabarCuenta();
    if (ErrorValidacion) return;
    serviciosFicha().AgregarContacto(*this, texto(0));
    CargarContactos();
}

void FrmMaClientes::Form_KeyDown(int KeyCode, int Shift) {
    if (Shift == 1 && (KeyCode == 114 || KeyCode == 116 || KeyCode == 117)) {
        TbarCRM_ButtonClick(KeyCode == 114   ? QStringLiteral("TomaDatosInscripcion")
                            : KeyCode == 116 ? QStringLiteral("RiesgoCrediticioBCRA")
                                             : QStringLiteral("ConsultaARBA"));
        return;
    }
    UtilLum1->KeyAnalisis(KeyCode);
}

void FrmMaClientes::keyPressEvent(QKeyEvent* e) {
    int codigo = 0;
    if (e->key() == Qt::Key_Escape) codigo = 27;
    else if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) codigo = 112 + (e->key() - Qt::Key_F1);
    if (codigo == 0 || !cargada()) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    const Qt::KeyboardModifiers m = e->modifiers();
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    Form_KeyDown(codigo, shift);
    e->accept();
}

} // namespace tv
