// The map window's import from an outside file: a generated CSV of 20,000 stops read through the
// statement the source dialog saves (the dialog shown and accepted, the file read into the
// connection's private database, one row of the list per record with the list renumbered, the
// window yielding to its events every few milliseconds), against reading the same file with the
// same reader and sorting its rows by name as a developer would write it by hand, in alternating
// rounds. Prints both medians and their ratio (goal: within 2x).
//
//   bench_mapas_archivo [--rows=N] [--rounds=N] [--only-postgres]   (N rows in the file, default
//   20,000; 7 rounds)
//   TV_BENCH_PG="host=... port=... user=..."   also measure with the settings on that PostgreSQL server
#include "benchdb.h"
#include "common/store/config.h"
#include "data/session.h"
#include "demodata.h"
#include "maps/frmarchivomap.h"
#include "maps/frmmapa.h"
#include "maps/listamapa.h"
#include "platform/db/lectoresarchivo.h"
#include "veredicto.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

int g_filas = 20000;
int g_rondas = 7;

bool escribirCsv(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray b = "Razon Social,Domicilio,Localidad,Provincia,Tipo\r\n";
    const char* tipos[] = {"COMPLETO", "COMUN", "1 SERVICIO", "2 SERVICIO", "INICIAL"};
    for (int i = 0; i < g_filas; ++i)
        b += "\"Cliente " + QByteArray::number((i * 7919) % g_filas) + ", S.A.\",Calle " + QByteArray::number(i) + " " +
             QByteArray::number(i % 900) + ",Localidad " + QByteArray::number(i % 97) + ",Buenos Aires," + tipos[i % 5] + "\r\n";
    return f.write(b) == b.size();
}

// Accepts the source dialog as soon as the import shows it.
void aceptarAlMostrarse() {
    auto* t = new QTimer;
    t->setInterval(0);
    QObject::connect(t, &QTimer::timeout, t, [t] {
        if (!tv::frmArchivoMapCargada() || !tv::frmArchivoMap().isVisible()) return;
        t->stop();
        t->deleteLater();
        tv::frmArchivoMap().CmdAceptar_Click();
    });
    t->start();
}

int medir(const char* motor, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("padron.csv"));
    if (!escribirCsv(ruta)) return 1;
    tv::GrabaDfg(QStringLiteral("Mapas_Arch"), ruta);
    tv::GrabaDfg(QStringLiteral("Mapas_tabla"), QStringLiteral("padron#csv"));
    tv::GrabaDfg(QStringLiteral("Mapas_sql"), QString(),
                 QStringLiteral("select * from (\r\n Select [Razon Social] as Nombre,\r[Domicilio] as Direccion,\r"
                                "[Localidad],\r[Provincia],\r[Tipo] as Mantenimiento from [padron#csv]\r\n) a"));

    const auto importar = [&] {
        tv::FrmMapa& m = tv::frmMapa();
        aceptarAlMostrarse();
        m.CmdLeer_Click();
        if (m.lista().filas() == g_filas) return true;
        std::fprintf(stderr, "%s: the import added %d rows of %d\n", motor, m.lista().filas(), g_filas);
        return false;
    };
    // The same answer by hand: the file read by the same reader, its records made into the rows
    // the import writes (name, address, locality, province) and sorted once by name without
    // case, equal names in file order. The list's numbers are the rows' positions.
    using FilaMapa = std::array<QString, tv::maps::ListaMapa::kColumnas>;
    std::vector<FilaMapa> hechas;
    const auto leerYOrdenar = [&] {
        tv::db::lectores::Tabla t;
        QString error;
        if (!tv::db::lectores::leerTexto(ruta, t, &error)) {
            std::fprintf(stderr, "%s: %s\n", motor, qPrintable(error));
            return false;
        }
        // Each name case-folded once, the sort comparing the folded texts.
        std::vector<std::pair<QString, FilaMapa>> filas;
        filas.reserve(size_t(t.filas.size()));
        for (const QVariantList& fila : std::as_const(t.filas)) {
            FilaMapa f;
            f[0] = fila.at(0).toString();
            f[1] = fila.at(1).toString();
            f[3] = fila.at(2).toString();
            f[4] = fila.at(3).toString();
            filas.emplace_back(f[0].toCaseFolded(), std::move(f));
        }
        std::stable_sort(filas.begin(), filas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        hechas.clear();
        hechas.reserve(filas.size());
        for (auto& f : filas) hechas.push_back(std::move(f.second));
        return true;
    };
    // Both sides give the same rows in the same order before the clock starts.
    const auto mismasFilas = [&] {
        if (!importar() || !leerYOrdenar() || int(hechas.size()) != tv::frmMapa().lista().filas()) return false;
        const tv::maps::ListaMapa& l = tv::frmMapa().lista();
        for (int r = 0; r < l.filas(); ++r)
            for (int c : {0, 1, 3, 4})
                if (l.texto(r, c) != hechas[size_t(r)][size_t(c)]) return false;
        return true;
    };
    // A map window of its own for each side, made before the clock starts.
    const auto ventanaNueva = [] {
        tv::descargarFrmMapa();
        tv::frmMapa();
    };
    tv::descargarFrmMapa();
    if (!mismasFilas()) {
        std::fprintf(stderr, "%s: the import and the hand-written reading disagree\n", motor);
        return 1;
    }
    bool ok = true;
    // The first round only warms up (the allocator's first pages, the dialog's first load).
    benchveredicto::alternar(1, importar, leerYOrdenar, &ok, ventanaNueva);
    const benchveredicto::Rondas r = ok ? benchveredicto::alternar(g_rondas, importar, leerYOrdenar, &ok, ventanaNueva)
                                        : benchveredicto::Rondas{};
    tv::descargarFrmMapa();
    if (!ok) return 1;
    std::printf("%-10s import of %d rows: %8.1f ms   read + sort: %8.1f ms (medians of %d rounds)\n", motor, g_filas,
                r.medianaPrograma(), r.medianaDesnudo(), g_rondas);
    benchveredicto::veredicto("bench_mapas_archivo", motor, "import of the file within 2x reading it and appending its rows",
                              r.razon(), 2.0, "x");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int cuentas = 100;
    const auto generar = [&](const QString& texto, QString* error) {
        tv::demo::Options o;
        o.accounts = cuentas;
        o.adminPassword = QStringLiteral("bench");
        return benchdb::generarEmpresa(texto, o, error);
    };
    QStringList args = app.arguments();
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--rows="))) g_filas = qMax(1, a.mid(7).toInt());
        if (a.startsWith(QLatin1String("--rounds=")) && a.mid(9).toInt() > 0) g_rondas = a.mid(9).toInt();
    }
    const int r = benchdb::enAmbosMotores(args, QStringLiteral("--accounts="), cuentas, QStringLiteral("mapas_archivo"),
                                          QStringLiteral("bench_mapas_archivo"), generar, medir);
    return r ? r : benchveredicto::incumplidas() ? 1 : 0;
}
