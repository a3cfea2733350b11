// demogen: creates the suite schema in a database and fills it with a demo company.
#include "demodata.h"
#include "platform/db/connection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("demogen");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Crea el esquema de la suite en una base de datos y la llena con una empresa de demostracion:\n"
        "usuarios (ADMIN, administrador, y OPERADOR), tablas de codigos, configuracion, plan de cuentas,\n"
        "clientes y proveedores argentinos con CUIT validos.\n"
        "La clave de los usuarios se toma de --admin-password o de la variable TV_DEMO_PASSWORD;\n"
        "sin ninguna de las dos se elige una al azar (el programa la toma de la base cuando la sesion\n"
        "pasa como @Password el nombre de la base). Se guarda cifrada y no se muestra.");
    parser.addHelpOption();
    QCommandLineOption database("database", "Texto de conexion (Provider=SQLOLEDB;Data Source=sqlite:<carpeta>;"
                                            "Initial Catalog=<base>; o Data Source=pg:<host>:<puerto>;...).", "texto");
    QCommandLineOption accounts("accounts", "Cantidad de clientes y proveedores (por omision 3000).", "n", "3000");
    QCommandLineOption seed("seed", "Semilla de los datos (por omision 1).", "n", "1");
    QCommandLineOption movements("movements", "Movimientos de cuenta corriente de los clientes (por omision 0).", "n", "0");
    QCommandLineOption bigAccount("big-account", "De ellos, los del primer cliente (por omision 0).", "n", "0");
    QCommandLineOption password("admin-password", "Clave de los usuarios de demostracion.", "clave");
    parser.addOptions({database, accounts, seed, movements, bigAccount, password});
    parser.process(app);

    if (!parser.isSet(database)) {
        std::fprintf(stderr, "demogen: falta --database\n");
        return 2;
    }
    bool ok = false;
    tv::demo::Options options;
    options.accounts = parser.value(accounts).toInt(&ok);
    if (!ok || options.accounts < 0) {
        std::fprintf(stderr, "demogen: --accounts debe ser un numero\n");
        return 2;
    }
    options.movements = qMax(0, parser.value(movements).toInt());
    options.bigAccountMovements = qBound(0, parser.value(bigAccount).toInt(), options.movements);
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "demogen: --seed debe ser un numero\n");
        return 2;
    }
    options.adminPassword = parser.isSet(password) ? parser.value(password) : qEnvironmentVariable("TV_DEMO_PASSWORD");
    if (options.adminPassword.isEmpty()) {
        static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        for (int i = 0; i < 16; ++i)
            options.adminPassword += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    }

    tv::db::Connection conn;
    conn.createDatabase = true;   // a new SQLite database is made here, and only here
    if (!conn.open(parser.value(database))) {
        const QString why = conn.errors().isEmpty() ? QString() : conn.errors().first().description;
        std::fprintf(stderr, "demogen: no se pudo abrir la base de datos: %s\n", qPrintable(why));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool done = tv::demo::generate(conn, options, &error, [&](int n) {
        std::fprintf(stderr, "\r%d cuentas", n);
        std::fflush(stderr);
    });
    std::fprintf(stderr, "\n");
    if (!done) {
        std::fprintf(stderr, "demogen: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stderr, "demogen: %d cuentas en %.1f s\n", options.accounts, double(timer.elapsed()) / 1000.0);
    return 0;
}
