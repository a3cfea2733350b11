// The map window's import from an outside file: a generated CSV of 20,000 stops read through the
// statement the source dialog saves (the dialog shown and accepted, the file read into the
// connection's private database, one row of the list per record with the list renumbered and the
// window yielding to its events after each), against the bare cost of reading the same file with
// the same reader and appending its rows to the list without renumbering. Prints both times and
// their ratio (goal: within 2x).
//
//   bench_mapas_archivo [--rows=N] [--only-postgres]   (N rows in the file, default 20,000)
//   TV_BENCH_PG="host=... port=... user=..."   also measure with the settings on that PostgreSQL server
#include "benchdb.h"
#include "common/store/config.h"
#include "data/session.h"
#include "demodata.h"
#include "maps/frmarchivomap.h"
#include "maps/frmmapa.h"
#include "maps/listamapa.h"
#include "platform/db/lectoresarchivo.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int g_filas = 20000;

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool escribirCsv(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray b = "Razon Social,Domicilio,Localidad,Provincia,Tipo\r\n";
    const char* tipos[] = {"COMPLETO", "COMUN", "1 SERVICIO", "2 SERVICIO", "INICIAL"};
    for (int i = 0; i < g_filas; ++i)
        b += "\"Cliente " + QByteArray::number((i * 7919) % g_filas) + ", S.A.\",Calle " + QByteArray::number(i) +
             " " + QByteArray::number(i % 900) + ",Localidad " + QByteArray::number(i % 97) + ",Buenos Aires," +
             tipos[i % 5] + "\r\n";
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

    std::vector<double> importar, bare;
    // The first round only warms up (the allocator's first pages, the dialog's first load).
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        tv::descargarFrmMapa();
        tv::FrmMapa& m = tv::frmMapa();
        aceptarAlMostrarse();
        QElapsedTimer reloj;
        reloj.start();
        m.CmdLeer_Click();
        importar.push_back(reloj.nsecsElapsed() / 1e6);
        if (m.lista().filas() != g_filas) {
            std::fprintf(stderr, "%s: the import added %d rows of %d\n", motor, m.lista().filas(), g_filas);
            return 1;
        }

        tv::descargarFrmMapa();
        tv::FrmMapa& b = tv::frmMapa();
        reloj.restart();
        tv::db::lectores::Tabla t;
        QString error;
        if (!tv::db::lectores::leerTexto(ruta, t, &error)) return 1;
        for (const QVariantList& fila : std::as_const(t.filas)) {
            QStringList textos;
            textos << fila.at(0).toString() << fila.at(1).toString() << QString() << fila.at(2).toString()
                   << fila.at(3).toString();
            for (int c = 5; c < tv::maps::ListaMapa::kColumnas; ++c) textos << QString();
            b.lista().agregar(textos, false);
        }
        bare.push_back(reloj.nsecsElapsed() / 1e6);
        if (vuelta == 0) {
            importar.clear();
            bare.clear();
        }
    }
    tv::descargarFrmMapa();
    const double i = mediana(importar), n = mediana(bare);
    std::printf("%-10s import of %d rows: %8.1f ms   read + append: %8.1f ms   ratio %.2fx (goal: within 2x)\n", motor,
                g_filas, i, n, i / n);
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
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--rows="))) g_filas = qMax(1, a.mid(7).toInt());
    return benchdb::enAmbosMotores(args, QStringLiteral("--accounts="), cuentas, QStringLiteral("mapas_archivo"),
                                   QStringLiteral("bench_mapas_archivo"), generar, medir);
}
