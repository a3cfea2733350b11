// demogen: creates the suite schema in a database and fills it with a demo company.
#include "demodata.h"
#include "data/db_dll.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// The connection text with the database login the program would use when it names none.
QString conLogin(const QString& texto) {
    // Parsed only to see which parts the text already gives; the text itself is extended, not
    // rebuilt, so its other items stay as written.
    const tv::db::ConnectionTarget t = tv::db::ConnectionTarget::parse(texto);
    // A text that names a user comes back unchanged, even when it brings no password.
    if (!t.user.isEmpty()) return texto;
    const tv::DbLogin login = tv::DbLogin::forDatabase(t.database);
    QString r = texto;
    // The separator keeps the first added item from running into the last value; a text ending in
    // "; " already has it, since the check ignores trailing blanks.
    if (!r.trimmed().endsWith(QLatin1Char(';'))) r += QLatin1Char(';');
    r += tv::db::conntext::item(QStringLiteral("User ID"), login.usuario);
    // A password given without a user is kept, and only the user is filled in.
    if (t.password.isEmpty()) r += tv::db::conntext::item(QStringLiteral("Password"), login.password);
    return r;
}

} // namespace

// Exit codes: 2 for arguments that cannot be used, 1 when the database does not open or generate
// fails, 0 when the company was created.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("demogen");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Crea el esquema de la suite en una base de datos y la llena con una empresa de demostracion:\n"
        "usuarios (ADMIN, administrador, y OPERADOR), tablas de codigos, configuracion, plan de cuentas,\n"
        "clientes y proveedores argentinos con CUIT validos.\n"
        "La clave de los usuarios se toma de la variable TV_DEMO_PASSWORD; sin ella se elige una al azar\n"
        "y se muestra una sola vez, al crear la empresa. Se guarda en forma irreversible.\n"
        "El usuario y la clave de la base de datos se toman como en el programa: TV_DB_USER y\n"
        "TV_DB_PASSWORD, o Usuario y Password de [BaseDeDatos] en ZK412qm.INI, cuando el texto de\n"
        "conexion no los trae.");
    parser.addHelpOption();
    QCommandLineOption database("database",
                                "Texto de conexion (Provider=SQLOLEDB;Data Source=sqlite:<carpeta>;"
                                "Initial Catalog=<base>; o Data Source=pg:<host>:<puerto>;...).",
                                "texto");
    QCommandLineOption accounts("accounts", "Cantidad de clientes y proveedores (por omision 3000).", "n", "3000");
    QCommandLineOption seed("seed", "Semilla de los datos (por omision 1).", "n", "1");
    QCommandLineOption movements("movements", "Movimientos de cuenta corriente de los clientes (por omision 0).", "n", "0");
    QCommandLineOption bigAccount("big-account", "De ellos, los del primer cliente (por omision 0).", "n", "0");
    QCommandLineOption documentos("documentos",
                                  "Carpeta donde se escriben los documentos de ejemplo (el modelo de contrato);"
                                  " por omision, con SQLite, la carpeta Documentos junto a la base.",
                                  "carpeta");
    parser.addOptions({database, accounts, seed, movements, bigAccount, documentos});
    // Prints the help or reports an unknown option and ends the process by itself, so the code
    // below sees only well-formed options.
    parser.process(app);

    if (!parser.isSet(database)) {
        std::fprintf(stderr, "demogen: falta --database\n");
        return 2;
    }
    bool ok = false;
    // Fields without a switch, such as customersPercent and the bigAccountPending group, keep the
    // defaults of the struct.
    tv::demo::Options options;
    // ok tells a real 0, which is accepted, from text that is not a number, which toInt also turns
    // into 0.
    options.accounts = parser.value(accounts).toInt(&ok);
    if (!ok || options.accounts < 0) {
        std::fprintf(stderr, "demogen: --accounts debe ser un numero\n");
        return 2;
    }
    options.movements = qMax(0, parser.value(movements).toInt());
    // Bounded by the total, so movements must be set first: --movements 1000 --big-account 5000
    // gives 1000, and --big-account alone gives 0.
    options.bigAccountMovements = qBound(0, parser.value(bigAccount).toInt(), options.movements);
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "demogen: --seed debe ser un numero\n");
        return 2;
    }
    // The password never comes on the command line, where other users of the machine could read it.
    options.adminPassword = qEnvironmentVariable("TV_DEMO_PASSWORD");
    // Remembered now because adminPassword is filled just below; an empty variable counts as a
    // missing one.
    const bool drawn = options.adminPassword.isEmpty();
    if (drawn) {
        // Leaves out l, o, I, O, 0 and 1, easily confused when copied by hand. 56 characters
        // remain, and sizeof also counts the closing null, hence the - 1 in the draw. The system
        // generator is independent of --seed, so repeating a seed does not repeat the password.
        static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        for (int i = 0; i < 16; ++i)
            options.adminPassword += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    }
    // Without windows, what the library would put in a message box goes to the terminal.
    tv::msgbox::setHandler([](const tv::msgbox::Shown& m) {
        std::fprintf(stderr, "demogen: %s\n", qPrintable(m.prompt));
        // Answers at once with the box's default button, so nobody has to be at the terminal.
        return tv::msgbox::defaultAnswer(m.style);
    });
    const QString connectionText = conLogin(parser.value(database));
    options.documentsFolder = parser.value(documentos);
    if (options.documentsFolder.isEmpty()) {
        const tv::db::ConnectionTarget t = tv::db::ConnectionTarget::parse(connectionText);
        // For a base in /datos/demo.db this gives /datos/Documentos. With another backend the
        // folder stays empty and fillFichaDemo writes neither the template nor its rows.
        if (t.backend == tv::db::Backend::SQLite && !t.filePath.isEmpty())
            options.documentsFolder = QFileInfo(t.filePath).absolutePath() + QStringLiteral("/Documentos");
    }

    tv::db::Connection conn;
    // Has to be set before open, which is where the database gets made.
    conn.createDatabase = true; // a new SQLite database is made here, and only here
    if (!conn.open(connectionText)) {
        // The list is checked first because first() must not be called on an empty one.
        const QString why = conn.errors().isEmpty() ? QString() : conn.errors().first().description;
        std::fprintf(stderr, "demogen: no se pudo abrir la base de datos: %s\n", qPrintable(why));
        return 1;
    }
    if (conn.backend() == tv::db::Backend::PostgreSQL) {
        auto su = conn.executeNative(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
        // Only a warning: the run goes on, and a query that fails or returns no row is passed
        // over.
        if (su && su->isOpen() && !su->eof() && su->value(0).toBool())
            std::fprintf(stderr, "demogen: el usuario de la base es superusuario: la empresa se usa con un rol comun "
                                 "duenio de la base (ver README)\n");
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    // The carriage return rewrites the same terminal line with each count, and the flush shows it
    // although no newline follows.
    const bool done = tv::demo::generate(conn, options, &error, [&](int n) {
        std::fprintf(stderr, "\r%d cuentas", n);
        std::fflush(stderr);
    });
    // Closes the progress line so that the next message, error or summary, starts on its own.
    std::fprintf(stderr, "\n");
    if (!done) {
        std::fprintf(stderr, "demogen: %s\n", qPrintable(error));
        // Leaves before the drawn password is printed, as no company was created for it to open.
        return 1;
    }
    // The figure is the number of accounts asked for; this and the progress go to stderr, leaving
    // stdout to the password.
    std::fprintf(stderr, "demogen: %d cuentas en %.1f s\n", options.accounts, double(timer.elapsed()) / 1000.0);
    // Shown this once: only its one-way form is kept.
    if (drawn)
        std::printf("Clave de los usuarios ADMIN y OPERADOR (anotela, no se vuelve a mostrar): %s\n",
                    qPrintable(options.adminPassword));
    return 0;
}
