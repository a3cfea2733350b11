#pragma once
// Test scripts for the windows the program shows modally and the outside programs it starts.
#include "lookup/lib_frmcons3.h"
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace tvtest {

// Answers a consult list window as a clerk would: picks the first row with a cell equal to
// `elige` (trimmed) and accepts, or, with `elige` empty or not listed, cancels.
inline void responderConsulta(tv::Lib_FrmCons3& frm, const QString& elige) {
    for (int i = 0; !elige.isEmpty() && i < frm.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = frm.ListView1->topLevelItem(i);
        for (int c = 0; c < it->columnCount(); ++c)
            if (it->text(c).trimmed() == elige) {
                frm.ListView1->setCurrentItem(it);
                it->setSelected(true);
                frm.CmdAceptar->click();
                return;
            }
    }
    frm.CmdCancelar->click();
}

// Writes at `ruta` a program that records, one a line in `anotados`, how many arguments it got
// and its first argument (a stand-in for an outside program of the suite).
inline bool programaQueAnota(const QString& ruta, const QString& anotados) {
    QFile stub(ruta);
    if (!stub.open(QIODevice::WriteOnly)) return false;
    stub.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + anotados + "'\n").toUtf8());
    stub.close();
    return stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace tvtest
