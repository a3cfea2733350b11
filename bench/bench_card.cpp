// Opening accounts on the card: 1,000 random customers (and 1,000 suppliers) of a generated
// company opened through the card's own code entry, as the list opens them. Prints the program
// time per open and the statements sent per open; then 1,000 saves of random accounts with one
// changed field, the time and statements of the save and of the validation before it.
//
//   bench_card [--accounts=N]        (TV_BENCH_ACCOUNTS=N also works; default 1,000,000)
//
// The SQLite company is generated once into the build folder and reused.
#include "accounts/card/frmmaclientes.h"
#include "ui/fields/dll_texto.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int cuentas = qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS");
    for (const QString& a : app.arguments())
        if (a.startsWith("--accounts=")) cuentas = a.mid(11).toInt();
    if (cuentas <= 0) cuentas = 1000000;
    const QString carpeta = QStringLiteral(TV_BENCH_CACHE_DIR);
    QDir().mkpath(carpeta);
    const QString nombre = QStringLiteral("card_%1").arg(cuentas);
    const QString texto = QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=%2;").arg(carpeta, nombre);
    if (!QFile::exists(carpeta + "/" + nombre + ".sqlite")) {
        tv::db::Connection c;
        c.createDatabase = true;
        if (!c.open(texto)) return 1;
        tv::demo::Options o;
        o.accounts = cuentas;
        o.adminPassword = QStringLiteral("bench");
        QString error;
        std::fprintf(stderr, "generating %d accounts\n", cuentas);
        if (!tv::demo::generate(c, o, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            QFile::remove(carpeta + "/" + nombre + ".sqlite");
            return 1;
        }
        c.executeNative("ANALYZE");
    }
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    tv::Session& s = tv::session();
    s.gUsuarioLogeado = QStringLiteral("ADMIN");
    s.gDB->OpenServerADODB(false, 3, texto, false, false);
    if (!s.gDB->gOpenFlag) return 1;
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);

    const int clientes = int(qint64(cuentas) * 70 / 100), proveedores = cuentas - clientes;
    for (bool modo : {true, false}) {
        tv::FrmMaClientes ficha;
        ficha.DesdePlanilla = true;
        ficha.pClientes = modo;
        ficha.asegurarCarga();
        const int n = modo ? clientes : proveedores;
        const char* titulo = modo ? tv::demo::kTituloClientes : tv::demo::kTituloProveedores;
        QRandomGenerator rnd(42);
        const int veces = 1000;
        long long lecturas = 0, fallidas = 0;
        qint64 ns = 0;
        for (int i = 0; i < veces; ++i) {
            const QString codigo = QString::fromLatin1(titulo) + QStringLiteral("%1").arg(1 + rnd.bounded(n), 6, 10, QChar('0'));
            ficha.setTexto(0, codigo);
            const long long antes = s.gDB->gCnn().batchesRun();
            QElapsedTimer t;
            t.start();
            ficha.CampoValida(ficha.txt(0));
            ns += t.nsecsElapsed();
            lecturas += s.gDB->gCnn().batchesRun() - antes;
            if (!ficha.ModoModificacion) ++fallidas;
        }
        std::printf("%-10s %d accounts: %d opens, %.2f ms per open, %.2f statements per open%s\n",
                    modo ? "customers" : "suppliers", cuentas, veces, double(ns) / veces / 1e6,
                    double(lecturas) / veces, fallidas ? " (SOME NOT FOUND)" : "");

        // Saves: a random account opened, one field changed, the whole card validated and saved.
        long long sentValidar = 0, sentGrabar = 0, fallos = 0;
        qint64 nsValidar = 0, nsGrabar = 0;
        for (int i = 0; i < veces; ++i) {
            const QString codigo = QString::fromLatin1(titulo) + QStringLiteral("%1").arg(1 + rnd.bounded(n), 6, 10, QChar('0'));
            ficha.setTexto(0, codigo);
            ficha.CampoValida(ficha.txt(0));
            tv::setTextoControl(ficha.caja(QStringLiteral("CALLE")), QStringLiteral("Calle %1").arg(i));
            long long antes = s.gDB->gCnn().batchesRun();
            QElapsedTimer t;
            t.start();
            const bool valida = ficha.ValidarCampos();
            nsValidar += t.nsecsElapsed();
            sentValidar += s.gDB->gCnn().batchesRun() - antes;
            antes = s.gDB->gCnn().batchesRun();
            t.restart();
            if (valida) ficha.GrabarCuenta();
            nsGrabar += t.nsecsElapsed();
            sentGrabar += s.gDB->gCnn().batchesRun() - antes;
            if (!valida || ficha.ErrorValidacion) ++fallos;
            ficha.LimpiarFicha(0);
        }
        std::printf("%-10s %d accounts: %d saves, %.2f ms per save (%.2f ms validating), %.2f statements per save "
                    "(%.2f validating)%s\n",
                    modo ? "customers" : "suppliers", cuentas, veces, double(nsGrabar) / veces / 1e6,
                    double(nsValidar) / veces / 1e6, double(sentGrabar) / veces, double(sentValidar) / veces,
                    fallos ? " (SOME FAILED)" : "");
    }
    return 0;
}
