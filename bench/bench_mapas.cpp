// The map contact picker's "Agregar al Mapa" on the generated company: its page of 4,000 accounts
// handed to the map window's list (the grid's highlight moving on the rows, the accounts' rows of
// VT_PARA_MAPAS read and the list renumbered), against one read of the same view rows through the
// bare backend as a developer would write it by hand: the thirteen columns the list shows, for
// every code of the page bound in one statement, prepared once, every column read in its type. In
// alternating rounds. Prints both medians and their ratio; the goals: the sending within 2 s and
// within 2x that read.
//
//   bench_mapas [--accounts=N] [--rounds=N] [--only-postgres]   (N accounts in the company, default
//   100,000; 7 rounds)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "common/store/arreglos.h"
#include "controls/grid/tvdbgridm.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "maps/frmmapa.h"
#include "maps/frmprincipalmapas.h"
#include "maps/listamapa.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

int g_accounts = 100000;
int g_rondas = 7;

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = g_accounts;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(texto, o, error);
}

// The elements of a PostgreSQL array literal of quoted texts: {"a","b \"c\""}.
QVariantList codigosDeArreglo(const QString& arreglo) {
    QVariantList codigos;
    QString actual;
    bool dentro = false;
    for (qsizetype i = 1; i + 1 < arreglo.size(); ++i) {
        const QChar ch = arreglo[i];
        if (dentro && ch == QLatin1Char('\\')) actual += arreglo[++i];
        else if (ch == QLatin1Char('"') && dentro) codigos << std::exchange(actual, QString()), dentro = false;
        else if (ch == QLatin1Char('"')) dentro = true;
        else if (dentro) actual += ch;
    }
    return codigos;
}

int medir(const char* etiqueta, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    tv::db::Connection& c = s.gDB->gCnn();

    tv::FrmPrincipalMapas& picker = tv::frmPrincipalMapas();
    const int pagina = qMin(int(picker.TvDbGridM1()->engine().valoresPagina().size()),
                            picker.TvDbGridM1()->MsFlexGrid()->Rows() - 1);

    // The reads of one sending, with their values: the bare side reads the same rows.
    QList<QVariantList> enviadas;
    tv::descargarFrmMapa();
    tv::frmMapa();
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& v, bool) {
        // The program hands the codes over as one value: an array on PostgreSQL, a JSON array on
        // SQLite.
        if (!sql.contains(QLatin1String("VT_PARA_MAPAS"), Qt::CaseInsensitive) || v.size() != 1) return;
        if (sql.contains(QLatin1String("\"VT_PARA_MAPAS\""))) {
            enviadas.append(codigosDeArreglo(v[0].toString()));
        } else {
            QVariantList codigos;
            for (const QJsonValue& c : QJsonDocument::fromJson(v[0].toString().toUtf8()).array()) codigos << c.toString();
            enviadas.append(codigos);
        }
    });
    const long long antes = c.batchesRun();
    const int n = picker.AgregarFilasAlMapa();
    const long long sentencias = c.batchesRun() - antes;
    tv::db::setBatchObserverWithValues({});
    const int filasMapa = tv::frmMapa().lista().filas();

    // The hand-written read, in the backend's own spelling of the view's names: every code the
    // program asked for, in one statement.
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const auto nombre = [pg](const char* n) {
        return pg ? '"' + QString::fromLatin1(n).toUpper() + '"' : QString::fromLatin1(n);
    };
    QStringList columnas;
    for (const char* n : {"razonSocial", "Calle", "Numero", "CodPostal", "Localidad", "Provincia", "Pais", "Contacto", "Telefono",
                          "Observaciones", "Zona", "Codigo", "Sucursal"})
        columnas << nombre(n);
    QVariantList codigos;
    for (const QVariantList& valores : std::as_const(enviadas)) codigos += valores;
    // PostgreSQL: the codes as one array, each looked up by the view's key (a list compared by
    // collation would have the server compare every account with every code); SQLite: a list.
    QString lectura;
    if (pg) {
        QStringList textos;
        for (const QVariant& v : std::as_const(codigos)) textos << v.toString();
        QStringList deVista;
        for (const QString& col : std::as_const(columnas)) deVista << "v." + col;
        lectura = "SELECT " + deVista.join(", ") + " FROM unnest(?::bpchar[]) AS k(c) CROSS JOIN LATERAL (SELECT " +
                  columnas.join(", ") + " FROM " + nombre("VT_PARA_MAPAS") + " w WHERE w." + nombre("Codigo") +
                  " = k.c OFFSET 0) AS v";
        codigos = {tv::arregloTextosPg(textos)};
    } else {
        QString marcas;
        for (qsizetype i = 0; i < codigos.size(); ++i) marcas += i ? QStringLiteral(",?") : QStringLiteral("?");
        lectura = "SELECT " + columnas.join(", ") + " FROM " + nombre("VT_PARA_MAPAS") + " WHERE " + nombre("Codigo") + " IN (" +
                  marcas + ")";
    }
    std::vector<benchdb::Bare> bare = benchdb::bareOf(c, lectura, codigos, true);
    benchdb::Desnudo desnudo(c);
    const std::vector<benchdb::Desnudo::Sentencia> preparadas = desnudo.preparar(bare);
    const auto programa = [&] { return picker.AgregarFilasAlMapa() == n; };
    const auto leer = [&] {
        // The read finds a row for every account, as the program's did.
        return desnudo.correr(preparadas[0], bare[0]) && desnudo.filas >= n;
    };
    // A map window of its own for each sending, made before the clock starts.
    const auto ventanaNueva = [] {
        tv::descargarFrmMapa();
        tv::frmMapa();
    };
    bool ok = true;
    benchveredicto::alternar(1, programa, leer, &ok, ventanaNueva); // warms both up
    const benchveredicto::Rondas r = ok ? benchveredicto::alternar(g_rondas, programa, leer, &ok, ventanaNueva)
                                        : benchveredicto::Rondas{};
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", etiqueta, desnudo.error.isEmpty() ? "the sending changed" : qPrintable(desnudo.error));
        return 1;
    }
    std::printf("%-9s Agregar al Mapa: %d grid rows sent, %d rows in the map list, %lld statements, "
                "median of %d rounds %.2f ms, bare read of the page %.2f ms\n",
                etiqueta, n, filasMapa, sentencias, g_rondas, r.medianaPrograma(), r.medianaDesnudo());
    benchveredicto::veredicto("bench_mapas", etiqueta, "Agregar al Mapa of a 4,000-row page within 2 s",
                              r.medianaPrograma() / 1000.0, 2.0, "s");
    benchveredicto::veredicto("bench_mapas", etiqueta, "Agregar al Mapa of a 4,000-row page within 2x one bare read of the page",
                              r.razon(), 2.0, "x");
    if (pagina != n) std::printf("%-9s (the page held %d rows)\n", etiqueta, pagina);
    tv::descargarFrmPrincipalMapas();
    tv::descargarFrmMapa();
    s.gDB->gCnn().close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QFile::encodeName(benchdb::carpetaCache() + "/key"));
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--rounds=")) && a.mid(9).toInt() > 0) g_rondas = a.mid(9).toInt();
    const int r = benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("mapas"),
                                          QStringLiteral("tv_bench_mapas"), generar, medir);
    return r ? r : benchveredicto::incumplidas() ? 1 : 0;
}
