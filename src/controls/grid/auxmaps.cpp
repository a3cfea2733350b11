/*
 * Passes a set of accounts to a separate map program through rows in aux_Maps. NuevoLoteMapa makes
 * the batch name, LlenarAuxMaps stores the rows under it, and IniciarProgramaMapas starts the
 * program with that name as its filter. The rows must be committed before the program is started,
 * with the same batch name in both calls, because the command line carries the name and not the
 * accounts.
 */
#include "controls/grid/auxmaps.h"
#include "common/store/mostrarerror.h"
#include "common/text/runerr.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cmath>

namespace tv::grid {

namespace {
// A null column becomes an empty string, so an account with missing address parts still gives a
// row.
QString texto(const QVariant& v) { return tv::hasValue(v) ? v.toString() : QString(); }
} // namespace

int NumeroAlAzar(int Minimo, int Maximo) {
    // Counted in 64 bits so the subtraction cannot overflow before the check. The bounds 0 to
    // 32767 span 32768 values and are refused, while 1 to 32767 just pass.
    const qint64 ancho = qint64(Maximo) - Minimo + 1;
    if (Minimo < -32768 || Maximo > 32767 || ancho > 32767) runerr::raise(runerr::Overflow);
    // floor(ancho * r + Minimo) with r in [0, 1): equal bounds give that bound.
    return int(std::floor(double(ancho) * QRandomGenerator::global()->generateDouble() + Minimo));
}

QString NuevoLoteMapa(const QDateTime& ahora) {
    // The text 03052030140709 reads as 3052030140709, and a draw of 37 makes it 3052030140746.
    // Numbers of this length need 64 bits.
    const qint64 numero = ahora.toString(QStringLiteral("MMddyyyyHHmmss")).toLongLong() + NumeroAlAzar(1, 99);
    return QString::number(numero);
}

bool LlenarAuxMaps(db::Connection& c, const QString& tabla, const QVariantList& codigos, const QString& usuario,
                   const QString& lote) {
    // Success is judged below by an empty error list, so errors left by earlier statements must go
    // first.
    c.errors().clear();
    QList<QVariantList> filas;
    // An empty list would give "IN ()", which is not valid SQL, so the query is skipped. The
    // transaction below still runs and removes the user's earlier rows.
    if (!codigos.isEmpty()) {
        // Only accounts with a known province go to the map program: the place it looks up needs
        // one, and a row without it would be drawn in the wrong region.
        QStringList marcas;
        // One placeholder per code, so three codes give "?,?,?" and the values themselves are
        // bound, not written into the SQL text.
        for (int i = 0; i < codigos.size(); ++i) marcas << QStringLiteral("?");
        auto rs = c.executeBound(
            QStringLiteral("select razon_social, CALLE, localidad, CPOSTAL, p.DESCRIPCION as DescripcionP from ") + tabla +
                QStringLiteral(" as C inner join TA_ESTADOS as P on c.provincia = p.CODIGO where c.Codigo IN (") +
                marcas.join(QLatin1Char(',')) + QStringLiteral(") order by c.Codigo"),
            codigos);
        if (!rs || !rs->isOpen() || !c.errors().isEmpty()) {
            if (!c.errors().isEmpty())
                tv::MostrarError(tv::ErrorInfo::fromDb(c.errors().first()), tv::vbOKOnly, QStringLiteral("CrearAux"));
            c.errors().clear();
            return false;
        }
        for (; !rs->eof(); rs->moveNext()) {
            QStringList partes;
            // Columns 1 to 4 are street, town, postal code and province name, joined by blanks
            // into one address line. Changing the select list means changing these indexes too.
            for (int i = 1; i <= 4; ++i) partes << texto(rs->value(i)).trimmed();
            filas.append({texto(rs->value(0)), partes.join(QLatin1Char(' ')), usuario, lote});
        }
    }
    // The user's earlier batch goes and the new one comes in one step.
    bool ok = c.beginTrans();
    if (ok) {
        c.executeBound(QStringLiteral("Delete from aux_Maps where Usuario = ?"), {usuario});
        ok = c.errors().isEmpty();
    }
    for (int i = 0; ok && i < filas.size(); ++i) {
        // The bound values follow the order in which filas was built: name, address, user, batch.
        // Both orders must change together.
        c.executeBound(QStringLiteral("INSERT INTO aux_Maps (RAZON_SOCIAL, Contenido, USUARIO, Nombre) values (?, ?, ?, ?)"),
                       filas[i]);
        ok = c.errors().isEmpty();
    }
    if (ok) ok = c.commitTrans();
    if (!ok) {
        const bool hayError = !c.errors().isEmpty();
        // The error is copied before the list is cleared and the rollback runs, since either step
        // could lose the original cause. It is shown only after the rollback.
        const tv::ErrorInfo error = hayError ? tv::ErrorInfo::fromDb(c.errors().first()) : tv::ErrorInfo();
        c.errors().clear();
        c.rollbackTrans();
        c.errors().clear();
        if (hayError) tv::MostrarError(error, tv::vbOKOnly, QStringLiteral("CrearAux"));
        return false;
    }
    return true;
}

// Tries the name with ".exe" first, then without. When neither can be run it returns the ".exe"
// path, which gives the caller's message a name to show.
QString ProgramaMapas() {
    const QString conExe = tv::carpetaPrograma() + QStringLiteral("Orvo_Lum_Maps.exe");
    if (QFileInfo(conExe).isExecutable()) return conExe;
    const QString sinExe = tv::carpetaPrograma() + QStringLiteral("Orvo_Lum_Maps");
    if (QFileInfo(sinExe).isExecutable()) return sinExe;
    return conExe;
}

bool IniciarProgramaMapas(const QString& lote) {
    const QString programa = ProgramaMapas();
    // The session must already have its database object, because the pointer is followed without a
    // check.
    tv::DB_Dll& db = *tv::session().gDB;
    // The session is handed over validated: the marker stands where the password would, and the
    // map program takes the login's password from the station's connection settings.
    const QStringList argumentos{QStringLiteral("--server"),
                                 db.gServidor,
                                 QStringLiteral("--database"),
                                 db.gDBName,
                                 QStringLiteral("--user"),
                                 tv::DbLogin::forDatabase(db.gDBName).usuario,
                                 QStringLiteral("--password"),
                                 tv::marcaPasswordGuardada(),
                                 QStringLiteral("--appuser"),
                                 tv::session().gUsuarioLogeado,
                                 QStringLiteral("--CampoFiltrar"),
                                 lote,
                                 QStringLiteral("--fromAux"),
                                 QStringLiteral("="),
                                 QStringLiteral("true")};
    // The file is tested first, so a missing program is never launched. A true result means that
    // the process started, not that it has drawn the map.
    if (!QFileInfo(programa).isExecutable() || !QProcess::startDetached(programa, argumentos, tv::carpetaPrograma())) {
        tv::MsgBox(QStringLiteral("No se encontro el programa de mapas: ") + QDir::toNativeSeparators(programa),
                   tv::vbExclamation, QStringLiteral("Mapa"));
        return false;
    }
    return true;
}

} // namespace tv::grid
