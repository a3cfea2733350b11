// The card's alerts tab: the account's alerts listed newest first (the active one cyan), one
// selected into the boxes or a new one started, and the one in the boxes saved. Saving a ticked
// alert deactivates the account's others in the same transaction, so at most one stays active.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/celdas_p.h"
#include "common/store/mostrarerror.h"
#include "common/text/fechas.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace tv {

namespace {

// The alert's date and time as the list shows it, whichever way the backend hands it over.
QString fechaHora(const QVariant& v) {
    QDateTime d;
    if (v.metaType().id() == QMetaType::QDateTime) d = v.toDateTime();
    else if (v.metaType().id() == QMetaType::QDate) d = v.toDate().startOfDay();
    else d = LeerFecha(utilSesion().textOf(v));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : utilSesion().textOf(v);
}

// One statement with bound values; false (the errors left on the connection) when refused.
bool ejecutar(const QString& sql, const QVariantList& valores) {
    cnnSesion().errors().clear();
    cnnSesion().executeBound(sql, valores);
    return cnnSesion().errors().isEmpty();
}

} // namespace

void FrmMaClientes::CargarAlertas() {
    QTableWidget* g = MSFlexGrid2;
    g->clearContents();
    g->setRowCount(2);
    g->setColumnCount(5);
    const char* titulos[] = {"Fecha", "Usuario", "Mensaje", "ACTIVO", "id"};
    const int anchos[] = {2000, 1500, 4000, 0, 0};
    for (int c = 0; c < 5; ++c) {
        ponerCelda(g, 0, c, QString::fromLatin1(titulos[c]));
        auto* it = g->item(0, c);
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        it->setBackground(g->palette().button());
        g->setColumnWidth(c, anchos[c] / 15);
        g->setColumnHidden(c, anchos[c] == 0);
    }
    g->horizontalHeader()->setStretchLastSection(false);
    CmdNuevo_Click();

    const QString cuenta = texto(0).trimmed();
    if (cuenta.isEmpty()) return;
    cnnSesion().errors().clear();
    auto rs = cnnSesion().executeBound(QStringLiteral("SELECT ID, FECHAHORA, USUARIO, MENSAJE, ACTIVO FROM MV_ALERTA with(nolock)"
                                                      " WHERE CUENTA = ? ORDER BY FECHAHORA DESC, ID DESC"),
                                       {cuenta});
    if (!rs || !rs->isOpen()) {
        MostrarError(cnnSesion().errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("No se pudieron leer las alertas"))
                                                    : ErrorInfo::fromDb(cnnSesion().errors().first()),
                     vbOKOnly + vbCritical, QStringLiteral("CargarAlertas"));
        return;
    }
    int n = 0;
    for (; !rs->eof(); rs->moveNext()) {
        if (++n > 1) g->setRowCount(n + 1);
        const QString activo = QString::number(utilSesion().numberOf(utilSesion().textOf(rs->value(4))) == 1 ? 1 : 0);
        ponerCelda(g, n, 0, fechaHora(rs->value(1)));
        ponerCelda(g, n, 1, utilSesion().textOf(rs->value(2)).trimmed());
        ponerCelda(g, n, 2, utilSesion().textOf(rs->value(3)).trimmed());
        ponerCelda(g, n, 3, activo);
        ponerCelda(g, n, 4, utilSesion().textOf(rs->value(0)));
        if (activo == QLatin1String("1"))
            for (int c = 0; c < 5; ++c) g->item(n, c)->setBackground(QColor(0, 255, 255));
    }
}

void FrmMaClientes::MSFlexGrid2_Click() {
    const int f = MSFlexGrid2->currentRow();
    if (f < 1) return;
    txtAlert->setPlainText(celda(MSFlexGrid2, f, 2));
    IdAlerta = celda(MSFlexGrid2, f, 4);
    chkActiva->setChecked(celda(MSFlexGrid2, f, 3).compare(QLatin1String("1"), Qt::CaseInsensitive) == 0);
    m_alertaOriginal = txtAlert->toPlainText().trimmed();
    m_alertaActivaOriginal = chkActiva->isChecked();
}

void FrmMaClientes::CmdNuevo_Click() {
    txtAlert->clear();
    IdAlerta.clear();
    chkActiva->setChecked(false);
    m_alertaOriginal.clear();
    m_alertaActivaOriginal = false;
}

bool FrmMaClientes::GrabarAlerta() {
    const QString cuenta = texto(0).trimmed();
    const QString mensaje = txtAlert->toPlainText().trimmed().left(250);
    const bool activa = chkActiva->isChecked();
    const QString id = IdAlerta.trimmed();
    if (cuenta.isEmpty()) return true;
    if (id.isEmpty()) {
        // An empty box is no alert.
        if (mensaje.isEmpty()) return true;
    } else if (mensaje == m_alertaOriginal && activa == m_alertaActivaOriginal) {
        return true;
    }
    if (activa && !ejecutar(QStringLiteral("UPDATE MV_ALERTA SET ACTIVO = 0 WHERE CUENTA = ? AND ACTIVO <> 0"), {cuenta}))
        return false;
    if (id.isEmpty())
        return ejecutar(QStringLiteral("INSERT INTO MV_ALERTA (FECHAHORA, USUARIO, MENSAJE, ACTIVO, CUENTA)"
                                       " VALUES (GETDATE(), ?, ?, ?, ?)"),
                        {session().gUsuarioLogeado, mensaje, activa ? 1 : 0, cuenta});
    return ejecutar(QStringLiteral("UPDATE MV_ALERTA SET USUARIO = ?, MENSAJE = ?, ACTIVO = ? WHERE ID = ?"),
                    {session().gUsuarioLogeado, mensaje, activa ? 1 : 0, qlonglong(utilSesion().numberOf(id))});
}

void FrmMaClientes::cmdGuardar_Click() {
    if (texto(0).trimmed().isEmpty()) return;
    DB_Dll& db = *session().gDB;
    db::Connection& cn = cnnSesion();
    cn.errors().clear();
    bool ok = db.IniciarTransaccion(QStringLiteral("cmdGuardar_Click"));
    if (ok) {
        ok = GrabarAlerta();
        if (ok) ok = cn.commitTrans();
        else {
            const db::ErrorList errores = cn.errors();
            cn.rollbackTrans();
            cn.errors() = errores;
        }
    }
    if (!ok) {
        // Nothing was written; the boxes keep what was typed.
        const QString texto = cn.errors().isEmpty() ? QStringLiteral("No se pudo grabar la alerta")
                                                    : cn.errors().first().description;
        MsgBox(texto, vbCritical | vbOKOnly, QStringLiteral("Aviso al Usuario"));
        return;
    }
    CargarAlertas();
}

} // namespace tv
