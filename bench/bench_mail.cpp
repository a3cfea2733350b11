// The mail form on the generated company with contacts added: leaving the Para box (the contact
// look-up by address), a send-log row, a contact save (a new address linked to an account) and
// the address consult's first page. Each is counted in statements (reads and writes) and timed
// against the bare backend running a plain indexed select of the same address.
// Goals: leaving Para at most 2 reads, each within 3x the bare select; a log row one INSERT; a
// contact save at most 2 reads and 2 writes.
//
//   bench_mail [--accounts=N] [--only-postgres]   (default 1,000,000 accounts; contacts: a fifth of that)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "lookup/lib_clscons3.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int g_accounts = 1000000;

int contactos() { return qMax(1, g_accounts / 5); }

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
        c.executeBound(QStringLiteral("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Cargo, Celular, email, CuentaRel) "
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

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    const std::vector<benchdb::Bare> bare =
        benchdb::bareOf(c, QStringLiteral("SELECT idContacto, email FROM MA_CONTACTOS WHERE email = ?"), {direccion});
    std::int64_t bytes = 0;
    if (!benchdb::runBare(c, bare, bytes, &error)) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(error));
        return 1;
    }
    // Each read the routine sends, run again through the data layer, against the bare select; and
    // the whole routine (boxes and colours included).
    std::vector<double> lectura, desnudo, rutina;
    QElapsedTimer total;
    total.start();
    while (lectura.size() < 50 || total.elapsed() < 2000) {
        QElapsedTimer t;
        t.start();
        c.executeBound(sqlSalir, valoresSalir);
        lectura.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        benchdb::runBare(c, bare, bytes);
        desnudo.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        f.VerificarContacto();
        rutina.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double msLectura = mediana(lectura), msBare = mediana(desnudo);
    const double ratio = msBare > 0 ? msLectura / msBare : 0;
    std::printf("%-9s leaving Para: %lld reads (goal 2), a read %.3f ms, bare indexed select %.3f ms, ratio %.2f (goal 3.00)%s; "
                "the whole check with its boxes %.3f ms; contact shown: %s\n",
                etiqueta, salir.lecturas, msLectura, msBare, ratio, (salir.lecturas <= 2 && ratio <= 3.0) ? "" : "  OVER",
                mediana(rutina), qPrintable(f.TxtNombre()->text()));

    // ---- a send-log row ----
    f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Bench"));
    bool no = false;
    QString vacio, codigo;
    const Cuenta log = contar([&] { f.RegistrarEnvio(no, vacio, codigo, false); });
    std::printf("%-9s send-log row: %lld reads, %lld writes (goal one INSERT)%s\n", etiqueta, log.lecturas, log.escrituras,
                (log.lecturas == 0 && log.escrituras == 1) ? "" : "  OVER");

    // ---- a contact save: a new address linked to an account ----
    const QString nueva = QStringLiteral("nuevo.%1@correo.com.ar").arg(QDateTime::currentMSecsSinceEpoch());
    f.setTexto(QStringLiteral("Para"), nueva);
    f.VerificarContacto();
    f.TxtNombre()->setText(QStringLiteral("Nuevo contacto"));
    QString email, cuenta = QStringLiteral("110301000001"), nombre;
    QElapsedTimer tg;
    tg.start();
    const Cuenta graba = contar([&] { f.GrabarContacto(email, cuenta, nombre); });
    const double msGraba = double(tg.nsecsElapsed()) / 1e6;
    // BEGIN and COMMIT are the transaction's, not writes of their own.
    const long long escrituras = graba.escrituras;
    std::printf("%-9s contact save: %lld reads, %lld writes (goal 2 and 2, begin and commit not counted), %.3f ms%s\n", etiqueta,
                graba.lecturas, escrituras, msGraba, (graba.lecturas <= 2 && escrituras <= 2) ? "" : "  OVER");

    // ---- the address consult's first page ----
    tv::Lib_ClsCons3::setAntesDeMostrar([](QWidget* w) { QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection); });
    QElapsedTimer tc;
    tc.start();
    const Cuenta consulta = contar([&] { f.CmdConsultar_Click(); });
    std::printf("%-9s address consult, first page: %lld reads, %.1f ms\n", etiqueta, consulta.lecturas,
                double(tc.nsecsElapsed()) / 1e6);
    tv::Lib_ClsCons3::setAntesDeMostrar({});

    f.Unload();
    c.exec(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
    s.gDB->gCnn().close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QByteArray(TV_BENCH_CACHE_DIR) + "/key");
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("mail"),
                                   QStringLiteral("tv_bench_mail"), generar, medir);
}
