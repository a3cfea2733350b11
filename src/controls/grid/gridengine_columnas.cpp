/*
 * Turns the user's choice of columns into the grid's select list and keeps that choice in the
 * database. AplicarColumnas probes the source, rebuilds CamposSel and gCamposSelNombres from the
 * column types found, then saves and reloads the grid. LeerCampos and GrabaCampos read and write
 * CamposSel under one key, made of the program with its command line, the user and the grid's
 * name.
 */
#include "controls/grid/gridengine.h"
#include "common/text/comparar.h"
#include "controls/grid/gridengine_p.h"
#include "controls/grid/camposguardados.h"
#include "controls/lineacomando.h"
#include "common/store/mostrarerror.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"

namespace tv::grid {

using namespace motor;

// ---- the user's columns ----------------------------------------------------------------------

QString GridEngine::FormularioCampos() const {
    // The program and its command line, as the suite keys it, but never the password's value:
    // a password does not reach the table.
    const QString linea = SinPassword(tv::lineaComando());
    return tv::Util().fitLeft(tv::nombreEjecutable() + linea, 100);
}

QString GridEngine::SinPassword(QString linea) { return sinPassword(linea); }

QString GridEngine::UsuarioCampos() const { return tv::Util().fitLeft(tv::session().gDB->gUsuario, 50); }

// Grids without an object name share one fallback name, so two of them under the same program,
// command line and user share one saved choice.
QString GridEngine::NombreCampos() const {
    // Read and written under the same name, so that a choice saved is the one read back.
    return tv::Util().fitLeft(pOnlyObjectName.isEmpty() ? QStringLiteral("@TVDBGRID") : pOnlyObjectName, 50);
}

ClaveCampos GridEngine::claveCamposGrilla() const {
    ClaveCampos c;
    c.FORMULARIO = FormularioCampos();
    c.USUARIO = UsuarioCampos();
    c.NOMBRE = NombreCampos();
    return c;
}

void GridEngine::LeerCampos() {
    // A host that supplies its own reader replaces the database read altogether.
    if (leerCamposHost) {
        leerCamposHost();
        return;
    }
    tv::DB_Dll& db = *tv::session().gDB;
    // With the connection closed, CamposSel stays as it was.
    if (!db.gOpenFlag) return;
    tv::grid::LeerCampos(db.gCnn(), claveCamposGrilla(), CamposSel);
}

bool GridEngine::GrabaCampos() {
    tv::DB_Dll& db = *tv::session().gDB;
    QString fallo;
    // A closed connection is reported like a failed write: both reach the log line below and
    // return false.
    if (!db.gOpenFlag) fallo = QStringLiteral("sin conexión");
    else if (tv::grid::GrabaCampos(db.gCnn(), claveCamposGrilla(), CamposSel, &fallo)) return true;
    tv::errorlog::escribirLinea(QStringLiteral("GrabaCampos"), QStringLiteral("La selección de columnas no se guardó: ") + fallo);
    return false;
}

void GridEngine::AplicarColumnas(const QString& elegidosIn, const QString& ordinal) {
    QString elegidos = elegidosIn.trimmed().isEmpty() ? QStringLiteral("*") : elegidosIn;
    const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    GridQuery q;
    // The probe learns the chosen columns' names and types without reading a row.
    q.sql = QStringLiteral("SELECT ") + ArmarListaCampos(elegidos) + QStringLiteral(" FROM ") + TablaConsulta +
            QStringLiteral(" WHERE 1 = 0");
    // The lists are rebuilt inside this callback, which holds its own copies of K and ordinal
    // because the runner may work on another thread.
    m_runner->run(q, [this, K, ordinal](GridResult r) {
        CamposSel.clear();
        gCamposSelNombres.clear();
        if (r.ok()) {
            for (const auto& c : r.rs->columns()) {
                const QString n = c.name;
                // The key goes last, whatever place it had in the choice.
                if (igualTexto(n, K)) continue;
                // With FormatDate 103, a date column Alta becomes CONVERT(NVARCHAR,Alta,103) AS
                // Alta, its name quoted, while gCamposSelNombres takes the bare name.
                // columnasDeItems recognises this form; an expression it can't match makes the
                // page's inner query read the source's whole row.
                if (c.type == tv::db::adtype::DBTimeStamp) {
                    gCamposSelNombres += (gCamposSelNombres.isEmpty() ? QString() : QStringLiteral(",")) + quoteName(n);
                    CamposSel += (CamposSel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,")
                                                      : QStringLiteral(", CONVERT(NVARCHAR,")) +
                                 quoteName(n) + QLatin1Char(',') + QString::number(FormatDate) + QStringLiteral(") AS ") +
                                 quoteName(n);
                } else {
                    const QString b = quoteName(n);
                    gCamposSelNombres += (gCamposSelNombres.isEmpty() ? QString() : QStringLiteral(", ")) + b;
                    CamposSel += (CamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + b;
                }
            }
            // A choice of the key alone leaves CamposSel empty, and itemsSeleccion then works from
            // Campos.
            if (!CamposSel.isEmpty()) {
                CamposSel += QStringLiteral(", ") + K;
                gCamposSelNombres += QStringLiteral(", ") + K;
            }
        }
        OrdinalSel = ordinal;
        CargarCampos();
        if (Columnas) GrabaCampos();
        OrdenSent = 0;
        CargarGrid();
    });
}

} // namespace tv::grid
