// The mail form on the generated company with contacts added: leaving the Para box (the contact
// look-up by address), a send-log row, a contact save (a new address linked to an account) and
// the address consult's first page ("Para", "Seleccion Multiple"). Reads are counted; the timed
// figures run in alternating rounds against the bare backend (statements prepared once): for
// leaving Para a plain indexed select of the same address, for the consult a hand-written query
// of the same first page.
// Goals: the consult's first page within 100 ms on each backend at 1,000,000 accounts and
// 200,000 contacts; leaving Para at most 2 reads, each within 3x the bare select; a log row one
// INSERT; a contact save at most 2 reads and 2 writes.
//
//   bench_mail [--accounts=N] [--only-postgres]   (default 1,000,000 accounts; contacts: a fifth of that)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int g_accounts = 1000000;

int contactos() { return qMax(1, g_accounts / 5); }

constexpr int kFilasPagina = 100;

// The consult's first page asked directly of the tables, in the list's order (the holder's name,
// then every column), with the view's own body: written for this very order (SQLite merges its
// parts, each read in name order from the accounts' name index; PostgreSQL drives one join from
// that index), no hand query reads fewer rows. Read from the database's catalogue.
QByteArray paginaDesnuda(tv::db::Connection& c) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    auto rs = c.executeNative(pg ? QStringLiteral("SELECT pg_get_viewdef('\"VT_E_MAIL\"')")
                                 : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'vt_e_mail'"));
    if (!rs || !rs->isOpen() || rs->eof()) return {};
    QString cuerpo = rs->value(0).toString().trimmed();
    if (cuerpo.endsWith(u';')) cuerpo.chop(1);
    if (!pg) cuerpo = cuerpo.mid(cuerpo.indexOf(QLatin1String(" AS ")) + 4);
    return (cuerpo + (pg ? QStringLiteral(" ORDER BY 5 NULLS FIRST, 1 NULLS FIRST, 2 NULLS FIRST, 3 NULLS FIRST, 4 NULLS FIRST, "
                                          "6 NULLS FIRST, 7 NULLS FIRST LIMIT 100")
                         : QStringLiteral(" ORDER BY 5, 1, 2, 3, 4, 6, 7 LIMIT 100")))
        .toUtf8();
}

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = g_accounts;
    o.adminPassword = QStringLiteral("bench");
    if (!benchdb::generarEmpresa(texto, o, error)) return false;
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    // The contacts: one address each, linked to a customer, in one transaction.
    QElapsedTimer t;
    t.start();
    // Numbered after the contacts the demo company already has.
    int base = 0;
    if (auto rs = c.execute(QStringLiteral("SELECT MAX(idContacto) FROM MA_CONTACTOS")); rs && rs->isOpen() && !rs->eof())
        base = rs->value(0).toInt();
    c.beginTrans();
    const int n = contactos();
    for (int i = 1; i <= n; ++i) {
        c.executeBound(
            QStringLiteral("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Cargo, Celular, email, CuentaRel) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {base + i, QStringLiteral("Contacto %1").arg(i), QStringLiteral("Compras"), QStringLiteral("11-%1").arg(i),
             QStringLiteral("contacto%1@correo.com.ar").arg(i), QStringLiteral("110301%1").arg(i, 6, 10, QLatin1Char('0'))});
        if (!c.errors().isEmpty()) {
            if (error) *error = c.errors().first().description;
            c.rollbackTrans();
            return false;
        }
    }
    c.commitTrans();
    c.exec(QStringLiteral("ANALYZE"));
    std::printf("contacts: %d in %.1f s\n", n, double(t.elapsed()) / 1000);
    return true;
}

struct Cuenta {
    long long lecturas = 0, escrituras = 0;
};

// Statements run while f runs, split into reads and writes.
template <class F>
Cuenta contar(F&& f) {
    Cuenta c;
    tv::db::setBatchObserver([&](const QString& sql) {
        const QString s = sql.trimmed().left(6).toUpper();
        if (s == QLatin1String("SELECT")) ++c.lecturas;
        else ++c.escrituras;
    });
    f();
    tv::db::setBatchObserver({});
    return c;
}

int medir(const char* etiqueta, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    tv::db::Connection& c = s.gDB->gCnn();
    tv::msgbox::setHandler([](const tv::msgbox::Shown& m) { return tv::msgbox::defaultAnswer(m.style); });
    tv::FrmEnviar& f = tv::frmEnviar();
    f.ventana();

    // ---- leaving Para: the contact look-up of a known address ----
    const QString direccion = QStringLiteral("contacto%1@correo.com.ar").arg(contactos() / 2);
    f.setTexto(QStringLiteral("Para"), direccion);
    QString sqlSalir;
    QVariantList valoresSalir;
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& v, bool) {
        if (sqlSalir.isEmpty()) {
            sqlSalir = sql;
            valoresSalir = v;
        }
    });
    const Cuenta salir = contar([&] { f.txtFields_LostFocus(1); });
    tv::db::setBatchObserverWithValues({});
    for (const benchdb::Bare& b : benchdb::bareOf(c, sqlSalir, valoresSalir)) {
        QStringList valores;
        for (const QByteArray& p : b.params) valores << QString::fromUtf8(p);
        std::printf("%-9s leaving Para reads: %s\n%-9s   plan: %s\n", etiqueta, b.sql.constData(), etiqueta,
                    qPrintable(benchdb::planNativo(c, b.sql, valores)));
    }
    const std::vector<benchdb::Bare> bare = benchdb::bareOf(
        c, QStringLiteral("SELECT idContacto, email FROM MA_CONTACTOS WHERE email = ?"), {direccion});
    benchdb::Desnudo desnudo(c);
    const benchdb::Desnudo::Sentencia porDireccion = desnudo.preparar(bare.front().sql);
    // Each read the routine sends, run again through the data layer as the routine sends it (its
    // plan kept), against the bare select, in alternating rounds; and the whole check (boxes and
    // colours included).
    bool ok = true;
    const benchveredicto::Rondas rPara = benchveredicto::alternar(
        301, [&] { return c.executeBoundKept(sqlSalir, valoresSalir) != nullptr && c.errors().isEmpty(); },
        [&] { return desnudo.correr(porDireccion, bare.front()); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "%s leaving Para: %s %s\n", etiqueta, qPrintable(desnudo.error),
                     c.errors().isEmpty() ? "" : qPrintable(c.errors().first().description));
        return 1;
    }
    std::vector<double> rutina;
    for (int i = 0; i < 101; ++i) {
        QElapsedTimer t;
        t.start();
        f.VerificarContacto();
        rutina.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("%-9s leaving Para: a read %.3f ms, bare indexed select %.3f ms (medians of %zu alternating rounds); "
                "the whole check with its boxes %.3f ms; contact shown: %s\n",
                etiqueta, rPara.medianaPrograma(), rPara.medianaDesnudo(), rPara.programa.size(), benchveredicto::mediana(rutina),
                qPrintable(f.TxtNombre()->text()));
    benchveredicto::veredicto("mail", etiqueta, "leaving Para: reads", double(salir.lecturas), 2, "lecturas");
    benchveredicto::veredicto("mail", etiqueta, "leaving Para: each read to the bare indexed select", rPara.razon(), 3, "x");

    // ---- a send-log row ----
    f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Bench"));
    bool no = false;
    QString vacio, codigo;
    const Cuenta log = contar([&] { f.RegistrarEnvio(no, vacio, codigo, false); });
    std::printf("%-9s send-log row: %lld reads, %lld writes\n", etiqueta, log.lecturas, log.escrituras);
    benchveredicto::veredicto("mail", etiqueta, "send-log row: statements (one INSERT)", double(log.lecturas + log.escrituras), 1,
                              "sentencias");

    // ---- a contact save: a new address linked to an account ----
    const QString nueva = QStringLiteral("nuevo.%1@correo.com.ar").arg(QDateTime::currentMSecsSinceEpoch());
    f.setTexto(QStringLiteral("Para"), nueva);
    f.VerificarContacto();
    f.TxtNombre()->setText(QStringLiteral("Nuevo contacto"));
    QString email, cuenta = QStringLiteral("110301000001"), nombre;
    QElapsedTimer tg;
    tg.start();
    // BEGIN and COMMIT are the transaction's, not writes of their own.
    const Cuenta graba = contar([&] { f.GrabarContacto(email, cuenta, nombre); });
    std::printf("%-9s contact save: %lld reads, %lld writes, %.3f ms\n", etiqueta, graba.lecturas, graba.escrituras,
                double(tg.nsecsElapsed()) / 1e6);
    benchveredicto::veredicto("mail", etiqueta, "contact save: reads", double(graba.lecturas), 2, "lecturas");
    benchveredicto::veredicto("mail", etiqueta, "contact save: writes (begin and commit not counted)", double(graba.escrituras),
                              2, "escrituras");

    // ---- the address consult's first page ----
    // The list closes itself once loaded; its first rows are kept to check them against the bare
    // page.
    QStringList primeras;
    tv::Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
        primeras.clear();
        if (auto* frm = qobject_cast<tv::Lib_FrmCons3*>(w))
            for (int i = 0; i < frm->ListView1->topLevelItemCount() && i < kFilasPagina; ++i)
                primeras << frm->ListView1->topLevelItem(i)->text(0) + u'|' + frm->ListView1->topLevelItem(i)->text(1);
        QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
    });
    QStringList sentencias;
    tv::db::setBatchObserver([&](const QString& sql) {
        if (sql.contains(QLatin1String("vt_e_mail"), Qt::CaseInsensitive)) sentencias << sql;
    });
    f.CmdConsultar_Click();
    tv::db::setBatchObserver({});
    for (const QString& q : sentencias)
        for (const benchdb::Bare& b : benchdb::bareOf(c, q, {}))
            std::printf("%-9s consult reads: %s\n%-9s   plan: %s\n", etiqueta, b.sql.constData(), etiqueta,
                        qPrintable(benchdb::planNativo(c, b.sql)));
    // The bare side: the same first page asked of the tables, prepared once.
    const benchdb::Bare pagina{paginaDesnuda(c), {}};
    QStringList primerasDesnudo;
    if (auto rs = c.executeNative(QString::fromUtf8(pagina.sql)); rs && rs->isOpen())
        for (; !rs->eof(); rs->moveNext())
            primerasDesnudo << rs->value(0).toString().trimmed() + u'|' + rs->value(1).toString().trimmed();
    std::printf("%-9s consult first page: the same rows as the bare page: %s\n", etiqueta,
                primeras == primerasDesnudo ? "yes" : "NO");
    const benchveredicto::Rondas rConsulta = benchveredicto::alternar(
        15,
        [&] {
            f.CmdConsultar_Click();
            return true;
        },
        [&, s = desnudo.preparar(pagina.sql)] { return desnudo.correr(s, pagina); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "%s bare page: %s\n", etiqueta, qPrintable(desnudo.error));
        return 1;
    }
    const Cuenta consulta = contar([&] { f.CmdConsultar_Click(); });
    tv::Lib_ClsCons3::setAntesDeMostrar({});
    std::printf("%-9s address consult, first page (window included): %lld reads (%lld of the list), %.1f ms; bare page %.2f ms; "
                "ratio %.1f (medians of %zu alternating rounds)\n",
                etiqueta, consulta.lecturas, qlonglong(sentencias.size()), rConsulta.medianaPrograma(),
                rConsulta.medianaDesnudo(), rConsulta.razon(), rConsulta.programa.size());
    benchveredicto::veredicto(
        "mail", etiqueta,
        QStringLiteral("address consult, first page at %1 accounts / %2 contacts").arg(g_accounts).arg(contactos()).toStdString(),
        rConsulta.medianaPrograma(), 100, "ms");

    f.Unload();
    c.exec(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
    s.gDB->gCnn().close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchdb::claveEnCache();
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("mail"),
                                   QStringLiteral("tv_bench_mail"), generar, medir);
}
