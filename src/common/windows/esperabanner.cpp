/*
 * Shows the banner while a database statement waits. Begin saves what an open banner displayed and
 * takes it over, Continue runs its events and answers false once cancel was pressed, and End puts
 * the saved state back or closes the banner. That state is a single shared Prestado, so each Begin
 * needs its End.
 */
#include "common/windows/esperabanner.h"
#include "common/windows/dll_display.h"
#include "platform/db/connection.h"
#include <QLabel>
#include <QPushButton>

namespace tv {

namespace {

// What the banner showed before a wait borrowed it.
struct Prestado {
    int esperas = 0; // waits in progress (one statement may wait inside another's watcher)
    bool visible = false;
    QString titulo, lineas[3], cancelar;
    bool conCancelar = false;
};

Prestado& prestado() {
    static Prestado p;
    return p;
}

// Shown again with another modality: Qt reads it when the window is shown.
void mostrarCon(Lbf_CtrlDisplay* w, Qt::WindowModality m) {
    w->hide();
    w->setWindowModality(m);
    w->show();
}

bool vigilar(db::WaitPhase fase) {
    Prestado& p = prestado();
    Dll_Display& cartel = gCartel();
    switch (fase) {
    case db::WaitPhase::Begin: {
        // Only the outermost wait saves the state; an inner one would save the waiting message as
        // if it were the job's own.
        if (p.esperas++ > 0) return true;
        Lbf_CtrlDisplay* antes = cartel.ventana();
        p.visible = antes && antes->isVisible();
        if (p.visible) {
            p.titulo = antes->windowTitle();
            for (int i = 0; i < 3; ++i) p.lineas[i] = antes->LblCtrol[i]->text();
            // The text carries the job's own cancel request, so an "Abortado" from before the wait
            // is there again after End. The reset below keeps it from cancelling this statement.
            p.cancelar = antes->CmdDisplayCancelar->text();
            p.conCancelar = !antes->CmdDisplayCancelar->isHidden();
            antes->CmdDisplayCancelar->setText(QStringLiteral("&Cancelar"));
        }
        cartel.CartelInicio(QStringLiteral("Esperando la base de datos"), 1);
        if (Lbf_CtrlDisplay* w = cartel.ventana()) mostrarCon(w, Qt::ApplicationModal);
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, QStringLiteral("Esperando la base de datos"),
                             QStringLiteral("Los datos pueden estar en uso en otro puesto"), QStringLiteral("Espere por favor"));
        return true;
    }
    case db::WaitPhase::Continue: {
        bool cancelado = false;
        cartel.CartelMostrar(cancelado);
        return !cancelado;
    }
    case db::WaitPhase::End: {
        // An End without a Begin is ignored, and after two Begins only the second End restores.
        if (p.esperas == 0 || --p.esperas > 0) return true;
        Lbf_CtrlDisplay* w = cartel.ventana();
        if (!p.visible || !w) {
            cartel.CartelCerrar();
            return true;
        }
        w->setWindowTitle(p.titulo);
        for (int i = 0; i < 3; ++i) w->LblCtrol[i]->setText(p.lineas[i]);
        w->CmdDisplayCancelar->setText(p.cancelar);
        w->CmdDisplayCancelar->setVisible(p.conCancelar);
        mostrarCon(w, Qt::NonModal);
        return true;
    }
    }
    return true;
}

} // namespace

void instalarEsperaEnBanner() { db::setWaitWatcher(vigilar); }

} // namespace tv
