// sqlrun: runs SQL Server-dialect statements from standard input through the data layer
// (rewriting included) on SQLite or PostgreSQL, and prints what they return.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "data/rolconsulta.h"
#include "data/schema.h"
#include "platform/variant.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

// Turns the command line into a connection text, opens the database and runs the batches read from
// standard input, printing rows to standard output and errors to standard error. connectionText,
// helped by parseLibpq for PostgreSQL, does the translation; cellText formats each value. The
// optional schema step comes before everything else that uses the connection, and the
// function-granting option ends the run before any input is read. Exit code 2 means bad arguments
// or unreadable input, and 1 a failure in the database work. The text below is the --help
// description, so it must follow changes in the output format.
const char* kDescription =
    "Lee de la entrada estandar sentencias en el dialecto de SQL Server, separadas por lineas que\n"
    "contienen solo GO, y las ejecuta en orden a traves de la capa de datos (con su reescritura).\n"
    "\n"
    "Salida estandar: una linea por fila de resultado, valores separados por tabulador; NULL como\n"
    "NULL, fechas en ISO 8601 (2024-03-05T14:30:00), logicos como 1/0; dentro de un texto, la barra\n"
    "invertida, el tabulador y los saltos de linea se escriben \\\\, \\t, \\n y \\r. De un lote con varias\n"
    "consultas se imprime solo la primera que devuelve filas (como el Execute de ADO).\n"
    "\n"
    "Errores (salida de error): \"error <numero>: <descripcion>\", con el codigo nativo de SQL Server\n"
    "en decimal cuando la capa lo asigna (2627 clave duplicada, 208 tabla inexistente, 207 columna\n"
    "inexistente, 8152 texto demasiado largo, 547 restriccion, 11 conexion perdida...) y si no el\n"
    "numero de ADO en hexadecimal (0x80040E14). El codigo de salida es 1 si alguna sentencia fallo.\n"
    "\n"
    "--database: con sqlite, la ruta del archivo (.sqlite o .db; debe existir, salvo con --schema, que la crea); con postgres,\n"
    "una cadena de conexion de libpq con palabras clave: host=... port=... dbname=... user=...\n"
    "password=... (los que falten se toman de PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD).";

// Writes by length rather than as a C string, so a zero byte inside a value does not cut the row
// short.
void writeOut(const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stdout); }

// A native code, when there is one, wins and is printed in decimal, as in "error 2627: ...".
// Otherwise the general number is printed as 0x and at least eight upper-case hex digits; only the
// digits go through toUpper, so the prefix stays lower case.
void printError(const tv::db::Error& e) {
    const QString number = e.nativeError != 0
                               ? QString::number(e.nativeError)
                               : QStringLiteral("0x") + QString::number(e.number, 16).toUpper().rightJustified(8, '0');
    std::fprintf(stderr, "error %s: %s\n", qPrintable(number), e.description.toUtf8().constData());
}

void printErrors(const tv::db::ErrorList& errors) {
    for (const auto& e : errors.items()) printError(e);
}

// Gives the text of one cell. Typed values get a fixed format that does not depend on the locale,
// and anything else goes through toString and is escaped so that a row stays on one line with its
// tabs as separators only.
QString cellText(const QVariant& v) {
    if (!v.isValid() || tv::isNullValue(v)) return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Milliseconds appear only when they are not zero, so whole seconds keep the shorter form.
        return dt.toString(dt.time().msec() ? "yyyy-MM-ddTHH:mm:ss.zzz" : "yyyy-MM-ddTHH:mm:ss");
    }
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toHex());
    default: break;
    }
    QString s = v.toString();
    if (s.contains('\\') || s.contains('\t') || s.contains('\n') || s.contains('\r')) {
        // The backslash must be replaced first. Done last, it would also double the backslashes
        // that the other replacements add, and a tab would come out as \\t instead of \t.
        s.replace('\\', QLatin1String("\\\\"));
        s.replace('\t', QLatin1String("\\t"));
        s.replace('\n', QLatin1String("\\n"));
        s.replace('\r', QLatin1String("\\r"));
    }
    return s;
}

// key=value pairs of a libpq connection string; values may be single-quoted with \ escapes.
bool parseLibpq(const QString& text, QHash<QString, QString>* out, QString* error) {
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).isSpace()) ++i;
        if (i >= n) break;
        // The key is everything up to the next equals sign, blanks included. A stray word such as
        // "abc port=1" therefore gives the key "abc port", which connectionText then rejects as
        // unknown.
        int eq = int(text.indexOf('=', i));
        if (eq < 0) {
            *error = QStringLiteral("falta '=' en \"%1\"").arg(text.mid(i));
            return false;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text.at(i).isSpace()) ++i;
        // Blanks after the equals sign have been skipped, so an empty value has to be written as
        // ''.
        QString value;
        if (i < n && text.at(i) == '\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                // A backslash makes the next character literal, so 'a\'b' yields a'b. One at the
                // very end of the text has nothing to escape; it is kept as it is, and the missing
                // closing quote is reported below.
                if (c == '\\' && i < n) {
                    value += text.at(i++);
                    continue;
                }
                if (c == '\'') {
                    closed = true;
                    break;
                }
                value += c;
            }
            if (!closed) {
                *error = QStringLiteral("comilla sin cerrar");
                return false;
            }
        } else {
            while (i < n && !text.at(i).isSpace()) value += text.at(i++);
        }
        // A repeated key keeps its last value.
        out->insert(key, value);
    }
    return true;
}

// Builds the connection text for the data layer. Both backends use the same provider name; the
// prefix of Data Source, sqlite: or pg:, tells them apart. On failure it returns false with a
// message in error and leaves text unset.
bool connectionText(const QString& backend, const QString& database, QString* text, QString* error) {
    using tv::db::conntext::item;
    if (backend == QLatin1String("sqlite")) {
        // A relative path is resolved against the current folder here, so the connection text does
        // not depend on it later.
        const QString path = QFileInfo(database).absoluteFilePath();
        if (!path.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) &&
            !path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
            *error = QStringLiteral("el archivo SQLite debe terminar en .sqlite o .db: %1").arg(database);
            return false;
        }
        *text = item("Provider", "SQLOLEDB") + item("Data Source", "sqlite:" + path);
        return true;
    }
    if (backend == QLatin1String("postgres") || backend == QLatin1String("postgresql")) {
        QHash<QString, QString> kv;
        if (!parseLibpq(database, &kv, error)) return false;
        // An unknown keyword is refused instead of ignored, so a misspelt or unsupported option
        // cannot silently change which server is used.
        static const QStringList known = {"host", "hostaddr", "port", "dbname", "user", "password"};
        for (auto it = kv.cbegin(); it != kv.cend(); ++it)
            if (!known.contains(it.key())) {
                *error = QStringLiteral("palabra clave no admitida: %1").arg(it.key());
                return false;
            }
        // Picks the first value that is not empty: the keyword, then the environment variable,
        // then the default. A keyword given as empty counts as absent.
        auto get = [&](const char* key, const char* env, const QString& def) {
            QString v = kv.value(QString::fromLatin1(key));
            if (v.isEmpty()) v = qEnvironmentVariable(env);
            return v.isEmpty() ? def : v;
        };
        // A hostaddr takes precedence over host and PGHOST. With "host=db1 dbname=ventas user=app"
        // and PGPORT unset, the Data Source becomes pg:db1:5432.
        const QString host = kv.contains("hostaddr") ? kv.value("hostaddr") : get("host", "PGHOST", "/var/run/postgresql");
        const QString port = get("port", "PGPORT", "5432");
        const QString user = get("user", "PGUSER", qEnvironmentVariable("USER"));
        // The database name falls back to the user name, so user has to be worked out first.
        const QString db = get("dbname", "PGDATABASE", user);
        const QString password = get("password", "PGPASSWORD", QString());
        *text = item("Provider", "SQLOLEDB") + item("Data Source", QStringLiteral("pg:%1:%2").arg(host, port)) +
                item("Initial Catalog", db) + item("User ID", user);
        if (!password.isEmpty()) *text += item("Password", password);
        return true;
    }
    *error = QStringLiteral("--backend debe ser sqlite o postgres");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("sqlrun");
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    QCommandLineOption backend("backend", "sqlite o postgres.", "motor");
    QCommandLineOption database("database", "Archivo SQLite o cadena de conexion de PostgreSQL.", "base");
    QCommandLineOption schema("schema", "Crea antes el esquema de la suite (lo que falte).");
    // Once per PostgreSQL company whose program login is not a superuser, run by the server's
    // superuser: the query role can then take no lock, signal no session and make no large object.
    QCommandLineOption funciones("funciones-para",
                                 "Con postgres, como superusuario del servidor: quita a todos, en esa base, las funciones de "
                                 "bloqueos, senales, objetos grandes y avisos y se las da solo a este usuario (el del "
                                 "programa); no lee la entrada estandar.",
                                 "usuario");
    parser.addOptions({backend, database, schema, funciones});
    parser.process(app);

    if (!parser.isSet(backend) || !parser.isSet(database)) {
        std::fprintf(stderr, "sqlrun: faltan --backend y --database (ver --help)\n");
        return 2;
    }
    QString text, error;
    if (!connectionText(parser.value(backend).toLower(), parser.value(database), &text, &error)) {
        std::fprintf(stderr, "sqlrun: %s\n", error.toUtf8().constData());
        return 2;
    }

    tv::db::registerSuiteProcedures();
    tv::db::Connection conn;
    // --schema may make the SQLite database it is asked to fill; without it the file must exist.
    conn.createDatabase = parser.isSet(schema);
    if (!conn.open(text)) {
        // An open can fail without leaving an entry in the error list; this line makes sure that
        // something is printed, since printErrors is silent on an empty list.
        if (conn.errors().isEmpty()) std::fprintf(stderr, "error 0x80004005: no se pudo abrir la base de datos\n");
        printErrors(conn.errors());
        return 1;
    }
    if (parser.isSet(schema) && !tv::db::ensureSuiteSchema(conn, &error)) {
        if (conn.errors().isEmpty()) std::fprintf(stderr, "error 0x80004005: %s\n", error.toUtf8().constData());
        else printErrors(conn.errors());
        return 1;
    }

    // Runs after the schema step when both options are given, and returns without touching
    // standard input.
    if (parser.isSet(funciones)) {
        if (!tv::db::serverFunctionsForLogin(conn, parser.value(funciones), &error)) {
            std::fprintf(stderr, "error 0x80004005: %s\n", error.toUtf8().constData());
            return 1;
        }
        return 0;
    }

    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sqlrun: no se puede leer la entrada estandar\n");
        return 2;
    }
    // The whole input is read before the first batch runs, so nothing is executed until standard
    // input is closed.
    const QString script = QString::fromUtf8(in.readAll());
    int status = 0;
    for (const QString& batch : tv::db::splitGoBatches(script)) {
        auto rs = conn.execute(batch);
        // Looks at the connection's errors after each batch. A failed batch prints no rows and
        // sets the exit code to 1, but the batches after it still run.
        if (!conn.errors().isEmpty()) {
            printErrors(conn.errors());
            status = 1;
            continue;
        }
        // A batch that returns no open recordset, such as a plain update, prints nothing and is
        // not an error.
        if (!rs || !rs->isOpen()) continue;
        const int columns = rs->fieldCount();
        QByteArray out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            // The buffer is reused for every row and written out once the row is complete, so rows
            // do not pile up in memory here.
            out.clear();
            for (int c = 0; c < columns; ++c) {
                if (c) out += '\t';
                out += cellText(rs->value(c)).toUtf8();
            }
            out += '\n';
            writeOut(out);
        }
    }
    // Rows may wait in the buffer of standard output while errors go to the other stream, so the
    // order seen across the two need not be the order of execution.
    std::fflush(stdout);
    return status;
}
