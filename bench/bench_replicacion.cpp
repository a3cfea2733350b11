// Saves of 1,000 random accounts replicated to 10 points of sale and the group's database, on
// SQLite files and (with TV_BENCH_PG) on PostgreSQL databases, against the same saves without
// replication in the same run. A save writes the account's two rows in one transaction and then
// hands each to the replication, as the card does. Prints the time per save, the ratio to 11 local
// saves, and the statements and connections the replication used per save.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "accounts/propagation/gruposemp.h"
#include "data/db_dll.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kCuentas = 1000, kPuntos = 10, kGrabaciones = 1000;

using benchdb::pgAdmin;
using benchdb::pgItem;

QString codigo(int i) { return QStringLiteral("110301%1").arg(i, 6, 10, QChar('0')); }

struct Base {
    QString servidor, nombre, texto;
};

// The main database, the points of sale and the group, each with the schema and the accounts.
bool preparar(const std::vector<Base>& bases) {
    for (size_t b = 0; b < bases.size(); ++b) {
        tv::db::Connection c;
        if (!benchdb::abrirConEsquema(c, bases[b].texto)) return false;
        c.beginTrans();
        for (int desde = 1; desde <= kCuentas; desde += 250) {
            QStringList cta, adic;
            for (int i = desde; i < desde + 250 && i <= kCuentas; ++i) {
                cta << QStringLiteral("('%1', 'Cuenta %2', 'CL')").arg(codigo(i)).arg(i);
                adic << QStringLiteral("('%1', 'Calle %2', 'Lanus', 0)").arg(codigo(i)).arg(i);
            }
            if (!c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES " + cta.join(", ")) ||
                !c.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, Descuento) VALUES " + adic.join(", "))) {
                std::fprintf(stderr, "data: %s\n", qPrintable(c.errors().first().description));
                return false;
            }
        }
        if (b == 0) {
            QStringList puntos;
            for (int p = 1; p <= kPuntos; ++p)
                puntos << QStringLiteral("('%1', 'Punto %2', %3, %4, %4)")
                              .arg(QString::number(p).rightJustified(4))
                              .arg(p)
                              .arg(benchdb::quoted(bases[size_t(p)].servidor), benchdb::quoted(bases[size_t(p)].nombre));
            const Base& g = bases.back();
            if (!c.exec("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, Server, Dbname, Usuario) VALUES " + puntos.join(", ")) ||
                !c.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES "
                        "('GRP_Tablas', 'DATOS', '', '|MA_CUENTAS|MA_CUENTASADIC|'), ('GRP_Deshabilitado', 'DATOS', '0', NULL), "
                        "('GRP_Tipos', 'DATOS', '111', NULL), ('GRP_Server', 'DATOS', " + benchdb::quoted(g.servidor) +
                        ", NULL), ('GRP_Base', 'DATOS', " + benchdb::quoted(g.nombre) + ", NULL)")) {
                std::fprintf(stderr, "settings: %s\n", qPrintable(c.errors().first().description));
                return false;
            }
        }
        c.commitTrans();
    }
    return benchdb::abrirSesion(bases[0].texto);
}

// One save of a random account: its two rows in one transaction, then each to the replication.
bool grabar(std::mt19937& azar, int n, bool replicar) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    const QString cuenta = codigo(int(azar() % kCuentas) + 1);
    c.beginTrans();
    c.executeBound(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?"),
                   {QStringLiteral("Cuenta grabada %1").arg(n), cuenta});
    c.executeBound(QStringLiteral("UPDATE MA_CUENTASADIC SET CALLE = ?, Descuento = ? WHERE CODIGO = ?"),
                   {QStringLiteral("Calle %1").arg(n), double(n % 50) / 4.0, cuenta});
    if (!c.errors().isEmpty() || !c.commitTrans()) return false;
    if (!replicar) return true;
    for (const char* tabla : {"MA_CUENTAS", "MA_CUENTASADIC"}) {
        QString t = QString::fromLatin1(tabla), v1 = QLatin1Char('\'') + cuenta + QLatin1Char('\''), v2, v3, v4, v5, v6, cond, r;
        qint32 op = 2;
        bool b = false;
        if (!tv::ModGruposEmp::ActualizaGEmpresas(t, op, v1, v2, v3, v4, v5, v6, cond, r, b)) return false;
    }
    return true;
}

bool medir(const char* backend, const std::vector<Base>& bases) {
    if (!preparar(bases)) return false;
    std::mt19937 azar(20261215);
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < kGrabaciones; ++n)
        if (!grabar(azar, n, false)) return false;
    const double sin = double(t.nsecsElapsed()) / 1e6 / kGrabaciones;
    const auto antes = tv::ModGruposEmp::contadores();
    t.restart();
    for (int n = 0; n < kGrabaciones; ++n)
        if (!grabar(azar, n, true)) return false;
    const double con = double(t.nsecsElapsed()) / 1e6 / kGrabaciones;
    const auto despues = tv::ModGruposEmp::contadores();
    std::printf("%-9s %d saves, %d points of sale and the group: %.3f ms per save replicated, %.3f ms without, "
                "ratio to 11 local saves %.2f\n",
                backend, kGrabaciones, kPuntos, con, sin, con / (11.0 * sin));
    std::printf("%-9s per save: %.2f statements and %.2f connections at the targets (%d targets, 2 rows)\n", backend,
                double(despues.sentencias - antes.sentencias) / kGrabaciones,
                double(despues.conexiones - antes.conexiones) / kGrabaciones, kPuntos + 1);
    tv::ModGruposEmp::olvidar();
    tv::session().gDB->gCnn().close();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    // A message box would mean a failed target: counted as an answer, never waited on.
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.prompt));
        return tv::msgbox::defaultAnswer(s.style);
    });
    QTemporaryDir dir;
    std::vector<Base> bases;
    for (int b = 0; b <= kPuntos + 1; ++b) {
        const QString nombre = QStringLiteral("replica%1").arg(b);
        const QString servidor = QStringLiteral("sqlite:") + dir.path();
        bases.push_back({servidor, nombre,
                         QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;").arg(servidor, nombre)});
    }
    if (!medir("sqlite", bases)) return 1;
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
        return 0;
    }
    // Every database logs in as the server's user (the targets by the main connection's rule).
    const QString usuario = pgItem(pg, "user", "postgres");
    qputenv("TV_DB_USER", usuario.toUtf8());
    bases.clear();
    for (int b = 0; b <= kPuntos + 1; ++b) {
        const QString nombre = QStringLiteral("tv_bench_replica%1").arg(b);
        pgAdmin(pg, "DROP DATABASE IF EXISTS " + nombre + " WITH (FORCE)");
        if (!pgAdmin(pg, "CREATE DATABASE " + nombre + " TEMPLATE template0 ENCODING 'UTF8'")) return 1;
        const QString servidor = QStringLiteral("pg:%1:%2").arg(pgItem(pg, "host", "localhost"), pgItem(pg, "port", "5432"));
        bases.push_back({servidor, nombre,
                         QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3;")
                             .arg(servidor, nombre, usuario)});
    }
    const bool ok = medir("postgres", bases);
    for (const Base& b : bases) pgAdmin(pg, "DROP DATABASE IF EXISTS " + b.nombre + " WITH (FORCE)");
    return ok ? 0 : 1;
}
