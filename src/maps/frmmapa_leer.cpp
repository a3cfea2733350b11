// The map window's import: stops read from an outside file through the statement the source
// dialog saved, one row of the list per record.
#include "maps/frmarchivomap.h"
#include "maps/frmmapa.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/conexionarchivo.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>

namespace tv {

namespace {

constexpr int kCederCadaMs = 10;

// The one-letter marker of a record's maintenance type.
QString marcadorDe(const QString& mantenimiento) {
    const QString m = mantenimiento.trimmed();
    if (m == QLatin1String("COMPLETO")) return QStringLiteral("T");
    if (m == QLatin1String("COMUN")) return QStringLiteral("C");
    if (m == QLatin1String("1 SERVICIO")) return QStringLiteral("1");
    if (m == QLatin1String("2 SERVICIO")) return QStringLiteral("2");
    return QStringLiteral("I");
}

} // namespace

void FrmMapa::CmdLeer_Click() {
    FrmArchivoMap& dlg = frmArchivoMap();
    dlg.exec();
    if (FrmArchivoMap::Aceptar.toBool()) {
        bool noCerrar = true, otra = false;
        dlg.ConectarProveedor(noCerrar, otra);
        db::ConexionArchivo& cnn = gCnnOrigen();
        if (cnn.State() == 1) {
            QString aux;
            QString sql = Cfg(QStringLiteral("Mapas_sql"), aux, QStringLiteral("DATOS"));
            if (sql.trimmed().isEmpty()) sql = aux;
            std::unique_ptr<db::Recordset> rs;
            // The error rule of the import: retry repeats the step, ignore goes on, abort leaves
            // with the dialog still loaded.
            for (;;) {
                rs = cnn.Execute(sql);
                if (rs) break;
                const short r = MostrarError(ErrorInfo::fromDb(cnn.errorEjecucion()), QVariant(), QStringLiteral("importar"));
                if (r == vbRetry) continue;
                if (r == vbIgnore) break;
                return;
            }
            if (rs && !rs->eof()) {
                // Columns by exact name; the last of a name wins, as when every column is looked at in turn.
                enum { Nombre, Direccion, CodPostal, Localidad, Provincia, Pais, Mantenimiento, Campos };
                static const char* const nombres[Campos] = {"Nombre",    "Direccion", "CodPostal",    "Localidad",
                                                            "Provincia", "Pais",      "Mantenimiento"};
                int indice[Campos];
                std::fill(std::begin(indice), std::end(indice), -1);
                for (int c = 0; c < rs->fieldCount(); ++c)
                    for (int k = 0; k < Campos; ++k)
                        if (rs->columns().at(c).name == QLatin1String(nombres[k])) indice[k] = c;
                const Util& u = *session().gUtil;
                auto texto = [&](int k) { return indice[k] < 0 ? QString() : u.textOf(rs->value(indice[k])); };
                QPointer<FrmMapa> yo(this);
                // The window answers the user between records; a trip through the event loop for
                // every record, though, would cost more than the record itself on a long file,
                // so it goes when a few milliseconds have passed since the last one.
                // Nobody sees the list between two of those trips: the rows wait and go into it
                // together before the next one and at the end.
                QElapsedTimer desdeCeder;
                for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                    if (!desdeCeder.isValid() || desdeCeder.elapsed() >= kCederCadaMs) {
                        retenerFilas(false);
                        QCoreApplication::processEvents();
                        desdeCeder.start();
                        if (!yo) return; // the map window went while the events ran
                        retenerFilas(true);
                    }
                    const QString marcador = indice[Mantenimiento] < 0 ? QString() : marcadorDe(texto(Mantenimiento));
                    AgregaCuenta(QString(), QString(), marcador, texto(Direccion), texto(Nombre), texto(CodPostal),
                                 texto(Localidad), texto(Provincia), texto(Pais));
                }
                retenerFilas(false);
            }
            if (rs) session().gDB->CierraRecordset(*rs);
            if (!noAsignaOrdinal) AsignarOrdinal();
        }
    }
    descargarFrmArchivoMap();
}

} // namespace tv
