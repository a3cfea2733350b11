// A save stopped by a typed value the account's columns do not take: the clerk is told which box
// and what it takes, and the focus goes there.
#include "accounts/card/admite_p.h"
#include "accounts/card/celdas_p.h"
#include "accounts/card/frmmaclientes.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "ui/registro/controles.h"
#include <QRegularExpression>
#include <QTableWidget>

namespace tv {

namespace {

// The column among `columnas` the engine's text names as a whole word (a check named after its
// column, SQLite's "CHECK constraint failed: P_PESO >= 0"), the longest when several do.
QString columnaNombrada(const QString& texto, const QStringList& columnas) {
    QString hallada;
    for (const QString& c : columnas) {
        if (c.size() <= hallada.size()) continue;
        const QRegularExpression palabra(QStringLiteral("(^|[^A-Za-z0-9])") + QRegularExpression::escape(c) +
                                             QStringLiteral("($|[^A-Za-z0-9])"),
                                         QRegularExpression::CaseInsensitiveOption);
        if (palabra.match(texto).hasMatch()) hallada = c;
    }
    return hallada;
}

} // namespace

// The custom field's row of its grid, by its column ("P_" and its name); 0 when none.
int FrmMaClientes::filaPersonalizada(const QString& columna) const {
    if (!columna.startsWith(QLatin1String("P_"), Qt::CaseInsensitive)) return 0;
    for (int r = 1; r < MSFlexGrid5->rowCount(); ++r)
        if (igualTextoRecortado(celda(MSFlexGrid5, r, 0), columna.mid(2))) return r;
    return 0;
}

void FrmMaClientes::avisarValorNoAdmitido(const QString& campo, const QString& admite, const db::ErrorList& errores) {
    const QString tabla = igualTextoRecortado(VistaCuentas, "MA_CUENTASSUC") ? QStringLiteral("MA_CUENTASSUC")
                                                                             : QStringLiteral("MA_CUENTASADIC");
    const QString detalle = errores.isEmpty() ? QString() : errores.first().description;
    QString columna = campo, queToma = admite;
    if (!errores.isEmpty()) {
        // The engine's refusal names no box: the one whose column its words name, when any does.
        if (columna.isEmpty()) {
            QStringList columnas;
            for (QWidget* w : txtFields().elementos())
                if (const QString c = dataField(w).trimmed(); !c.isEmpty()) columnas << c;
            for (int r = 1; r < MSFlexGrid5->rowCount(); ++r)
                if (const QString n = celda(MSFlexGrid5, r, 0).trimmed(); !n.isEmpty()) columnas << QStringLiteral("P_") + n;
            columna = columnaNombrada(detalle, columnas);
        }
        queToma.clear();
        if (!columna.isEmpty() && errores.first().nativeError != db::nativeerr::Constraint)
            for (const db::ColumnInfo& c : bdSesion().gCnn().columns(tabla))
                if (igualTexto(c.name, columna)) queToma = queAdmite(c);
    }
    const int fila = filaPersonalizada(columna);
    const QString nombre = columna.isEmpty() ? QStringLiteral("la ficha") : tituloDeColumna(tabla, columna);
    MsgBox(mensajeValorNoAdmitido(nombre, queToma, detalle), vbExclamation | vbOKOnly, QStringLiteral("Aviso al Operador"));
    if (fila > 0) {
        MSFlexGrid5->setCurrentCell(fila, 1);
        enfocarCaja(MSFlexGrid5);
    } else if (!columna.isEmpty()) {
        enfocarCaja(caja(columna));
    }
}

} // namespace tv
