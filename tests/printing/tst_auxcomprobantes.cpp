// The print preparation of vouchers: the rows each section leaves in AUX_MV_CPTE, read back in
// ID order, for a small company of vouchers that covers the sections' cases.
#include "support/tvtest.h"
#include "support/negarescrituras.h"
#include "common/config_fixture.h"
#include "printing/filas_aux.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/preparacioncomprobantes_p.h"
#include <QLocale>

using namespace tv;

namespace {

// The vouchers of the fixture, by the names the cases use.
const QString V1 = "000100000123B"; // FC: heading, footer, tasks (one with rich text), other concepts
const QString V2 = "000100000124B"; // FC: nothing but its total
const QString V3 = "000100000125A"; // FC of letter A: one other concept
const QString V4 = "000200000050X"; // OT: a task and the diary of another task
const QString V5 = "000200000051X"; // PR: one task
const QString V6 = "000300000007B"; // NC in a foreign currency

// A description longer than any short column, stored whole.
const QString kPresupuesto = "Presupuesto: " + QString("cambio de correas, filtros y bujias; ").repeated(5);
// The 300 characters stored exceed the 250 that reach the print rows, so the cases can see the
// cut.
const QString kLeyenda = QString("Transferencia a la cuenta 123 del banco. ").repeated(8).left(300);

// The arguments of one preparation. The defaults select V1, whose key is branch, number and letter
// joined (0001 + 00000123 + B), with heading blocks 3 rows high; a case changes only the fields it
// is about.
struct Llamada {
    QString tc = "FC";
    QString sucursal = "0001", numero = "00000123", letra = "B", complemento = "0";
    int filas = 3;
    QString sucursalHasta, numeroHasta, letraHasta, complementoHasta;
    QString ids, lista, tarea;
    bool conservar = false;
};

} // namespace

// Needed for a Llamada to travel through the test tables, which keep their values as QVariant.
Q_DECLARE_METATYPE(Llamada)

class TstAuxComprobantes : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    tvtest::ErrorLogFolder m_log;
    // The locale and user name found at the start. init() changes both for the whole process, so
    // cleanupTestCase() gives them back.
    QLocale m_locale;
    QByteArray m_user;

    db::Connection& cnn() { return session().gDB->gCnn(); }

    // Clears earlier errors first, so the result speaks of this statement alone. A failure is
    // printed with its SQL and returned as false.
    bool exec(const QString& sql, const QVariantList& v) {
        cnn().errors().clear();
        cnn().executeBound(sql, v);
        if (!cnn().errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(cnn().errors().first().description));
        return cnn().errors().isEmpty();
    }
    // Deletes before inserting so that the key keeps a single row, then makes the session forget
    // its cached settings; otherwise a value read earlier could hide the new one. Without `aux`
    // the auxiliary value is stored as NULL.
    void cfg(const QString& clave, const QString& valor, const QVariant& aux = QVariant()) {
        exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?", {clave});
        exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES (?, 'DATOS', ?, ?)",
             {clave, valor, aux.isValid() ? aux : nullValue()});
        session().gCache->olvidarCfg();
    }
    // Vouchers are dated 5 March 2026 with complement 0. Currency and unit are QVariants because
    // some cases need them null.
    void cpte(const QString& tc, const QString& clave, double importe, const QVariant& moneda, const QVariant& unidad) {
        exec("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, CodCpteAfip, Moneda, Importe, UNegocio)"
             " VALUES (?, ?, 0, ?, 6, ?, ?, ?)",
             {tc, clave, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), moneda, importe, unidad});
    }
    // The trailing values default to NULL, which is how headings and payment plans are stored
    // here; other concepts pass amounts, and the first of them also a date and a trip.
    void obs(const QString& tc, const QString& clave, const QString& tipo, const QString& texto,
             const QVariant& importe = nullValue(), const QVariant& sinIva = nullValue(), const QVariant& fecha = nullValue(),
             const QVariant& viaje = nullValue()) {
        exec("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, Importe, Importe_S_IVA,"
             " fechavj, NroViaje) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)",
             {tc, clave, tipo, texto, importe, sinIva, fecha, viaje});
    }
    // `horas` holds minutes: 90 is printed as 01:30. `adicional` is a second description, which
    // gets a print row of its own when it is rich text.
    void tarea(const QString& tc, const QString& clave, const QString& id, const QString& descripcion, const QVariant& horas,
               double valor, double total, double sinIva, const QVariant& adicional = nullValue()) {
        exec("INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IDTAREA, Descripcion, Horas, valorhora, Total,"
             " valorHora_S_Iva, descripcionadicional) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
             {tc, clave, id, descripcion, horas, valor, total, sinIva, adicional});
    }
    // Diary rows hang from work order V4 under a task id that has no row in V_MV_CPTETAREAS. That
    // absence is what makes the preparation turn to the diary.
    void diario(const QString& id, const QString& descripcion, const QVariant& observaciones, const QVariant& minutos) {
        exec("INSERT INTO V_MV_DIARIOS (TC, IdComprobante, IdComplemento, IDTAREA, Descripcion, Observaciones, Minutos)"
             " VALUES ('OT', ?, 0, ?, ?, ?, ?)",
             {V4, id, descripcion, observaciones, minutos});
    }

    // Reads USER at each call, so it follows a qputenv() made by the test.
    QString owner() const { return session().gEquipo->machineName() + "|" + qEnvironmentVariable("USER"); }

    bool preparar(Llamada c, QString* tcDespues = nullptr) {
        const bool ok = ModGlobal::GeneraAuxiliarComprobantes(c.tc, c.sucursal, c.numero, c.letra, c.complemento, c.filas,
                                                              c.sucursalHasta, c.numeroHasta, c.letraHasta, c.complementoHasta,
                                                              ids(c.ids), c.lista, c.tarea, c.conservar);
        if (tcDespues) *tcDespues = c.tc;
        return ok;
    }
    // "V1,V4" as the ids of those vouchers.
    QString ids(const QString& nombres) {
        const QHash<QString, QString> claves{{"V1", V1}, {"V2", V2}, {"V3", V3}, {"V4", V4}, {"V5", V5}, {"V6", V6}};
        QStringList out;
        for (const QString& n : nombres.split(',', Qt::SkipEmptyParts)) {
            // Text that is not made of voucher names goes through unchanged, so a case can hand
            // over a malformed list such as "1) OR (1=1". An empty text gives an empty list.
            if (!claves.contains(n)) return nombres;
            // The database assigns the ids and init() inserts the vouchers anew, so they are
            // looked up by key and not written as constants.
            auto rs = cnn().executeBound("SELECT ID FROM V_MV_CPTE WHERE IdComprobante = ?", {claves.value(n)});
            out << rs->value(0).toString();
        }
        return out.join(',');
    }
    // The user's rows in ID order, each as its columns joined by "|" (NULL shown as "~").
    QStringList filas(const QString& columnas, const QString& donde = "1 = 1", const QString& usuario = {}) {
        return tvtest::filasAux(columnas, donde, usuario.isEmpty() ? owner() : usuario);
    }
    // The rows without the heading block (of height 3) of another section.
    static QStringList sinBloque(QStringList filas, const QString& titulo) {
        // Tasks and other concepts both use rows of types 3 and M, and this takes one section's
        // heading out. The bounds keep a row on each side of the title: in 3, M, 3, TA, 3, M
        // Otros, 3 the title is at index 5 and rows 4 to 6 go. Without that title the list is
        // returned as it was.
        for (int i = 1; i + 1 < filas.size(); ++i)
            if (filas[i].startsWith(titulo)) {
                filas.remove(i - 1, 3);
                break;
            }
        return filas;
    }
    // The vouchers found among the user's rows, in the order of their first row.
    QStringList comprobantes(const QString& usuario = {}) {
        // Many rows belong to one voucher; keeping the first of each shows which vouchers were
        // prepared and in what order. The 15 rows of V1 become one entry.
        QStringList out;
        for (const QString& f : filas("TC, IdComprobante, IdComplemento", "1 = 1", usuario))
            if (!out.contains(f)) out << f;
        return out;
    }

private slots:
    void initTestCase() {
        m_locale = QLocale();
        m_user = qgetenv("USER");
        QVERIFY(m_db.open());
    }
    void cleanupTestCase() {
        QLocale::setDefault(m_locale);
        qputenv("USER", m_user);
    }
    void init() {
        // The expected texts depend on this locale: decimal comma in "1000,00" and day before
        // month in "05/03/2026".
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        // Fixes the second half of the owner, so the rows of a test belong to machine|cajero1
        // whoever runs it.
        qputenv("USER", "cajero1");
        QVERIFY(m_db.open());
        // Every test starts from the same vouchers, with no settings and no recorded errors left
        // by the one before.
        m_db.clear({"V_MV_CPTE", "V_MV_CPTE_Observ", "V_MV_CPTETAREAS", "V_MV_DIARIOS", "V_MV_CPTE_ELECTRONICOS", "AUX_MV_CPTE",
                    "AUX_ERR", "TA_CONFIGURACION", "TA_MONEDAS"});
        // The unit is stored padded as "   1", while the setting below is FormaDePago_UN_1, so the
        // key is built from the unit without its blanks.
        cpte("FC", V1, 1234.5, "1", "   1");
        obs("FC", V1, "EN", "Entrega en obra de Juan O'Hara");
        // Only the first heading and the first payment plan are printed; this row and "Segundo
        // plan" are there to be left out.
        obs("FC", V1, "EN", "Segundo encabezado");
        // The blanks around the text are trimmed in the print row, the apostrophe is kept. 121 is
        // the amount with VAT and 100 the one without.
        obs("FC", V1, "OC", "  Flete al cliente D'Amico  ", 121.0, 100.0, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), "V-7");
        obs("FC", V1, "PP", "Pago a 30 dias, cheque de O'Neill");
        obs("FC", V1, "OC", "Seguro", 0.0, 0.0);
        obs("FC", V1, "PP", "Segundo plan");
        tarea("FC", V1, "T1", "Cambio de aceite", 90.0, 1000, 1500, 1239.67, "{\\rtf1\\ansi Revisi\\f3n completa}");
        // This additional description is not rich text, so it adds no row: T1 gives two task rows
        // and T2 one.
        tarea("FC", V1, "T2", "Lavado", nullValue(), 500, 500, 413.22, "sin formato");
        exec("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', ?, '71234567890123')", {V1});
        // No currency and no unit: the amount in words falls back to Pesos and the payment legend
        // stays NULL.
        cpte("FC", V2, 10, nullValue(), nullValue());
        cpte("FC", V3, 121, "0", nullValue());
        obs("FC", V3, "OC", "Flete", 121.0, 100.0);
        cpte("OT", V4, 0, "1", "   1");
        tarea("OT", V4, "T9", "Diagnostico", 135.0, 2000, 4500, 3719.01);
        diario("D1", "Visita", "", 30.0);
        // Rich text with a font table and an empty paragraph but no words: it counts as no
        // observation, and "Ajuste" is printed alone.
        diario("D1", "Ajuste", "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}} \\par }", 45.0);
        diario("D1", "Prueba", "Cliente dijo: 'ok'", 60.0);
        diario("D1", "Cierre", "{\\rtf1\\ansi Todo bien}", nullValue());
        cpte("PR", V5, 0, "1", nullValue());
        tarea("PR", V5, "T5", kPresupuesto, 30.0, 100, 50, 41.32);
        cpte("NC", V6, 100, "2", nullValue());
        // The code is padded to four characters while voucher V6 holds a plain "2"; the currency
        // name is found all the same.
        exec("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   2', 'Dolares')", {});
        // The legend is read from the auxiliary value, with "SI" as the setting's own value.
        cfg("FormaDePago_UN_1", "SI", kLeyenda);
        session().gCache->olvidar();
        // An earlier run's row of the user, which a new run removes.
        exec("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo) VALUES (?, 'RC', 'viejo', 0, 'XX')",
             {owner()});
    }

    // ---- the choice of vouchers, the removal and the type ----

    // clang-format off
    void eleccion_data() {
        QTest::addColumn<Llamada>("llamada");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("tcDespues");
        const QString v1 = "FC|" + V1 + "|0", v2 = "FC|" + V2 + "|0", v3 = "FC|" + V3 + "|0";
        Llamada c;
        QTest::newRow("usual call") << c << QStringList{v1} << "FC";
        c = {}; c.tc = "fc";
        // Vouchers are matched without regard to case, but the type is written to the rows as the
        // caller spelled it.
        QTest::newRow("lower-case type") << c << QStringList{"fc|" + V1 + "|0"} << "fc";
        c = {}; c.numero = "00000999";
        // Finding no voucher is not a failure: the run returns true and has still removed the
        // user's earlier row.
        QTest::newRow("no voucher: the user's rows go") << c << QStringList{} << "FC";
        c = {}; c.conservar = true;
        QTest::newRow("rows kept") << c << QStringList{"RC|viejo|0", v1} << "FC";
        c = {}; c.lista = "'" + V2 + "'"; c.ids = "V1";
        QTest::newRow("both lists: the keys win") << c << QStringList{v2} << "FC";
        c = {}; c.lista = "'" + V3 + "' , '" + V1 + "'";
        QTest::newRow("list of keys") << c << QStringList{v1, v3} << "FC";
        c = {}; c.ids = "V2,V1";
        // The ids are given as V2, V1 and the rows come out as V1, V2: the order of the list is
        // not followed. The list of keys above behaves alike.
        QTest::newRow("list of ids") << c << QStringList{v1, v2} << "FC";
        c = {}; c.tc = "FC"; c.ids = "V4";
        // The type still applies to a list of ids, so the id of a work order under "FC" selects
        // nothing.
        QTest::newRow("ids of another type") << c << QStringList{} << "FC";
        c = {}; c.tc = "Todo"; c.ids = "V4";
        QTest::newRow("Todo with one id") << c << QStringList{"OT|" + V4 + "|0"} << "OT";
        c = {}; c.tc = "todo"; c.ids = "V4,V1";
        // V1 is first in the results although V4 is first in the list, and its type is written on
        // the rows of both: the work order V4 appears as FC.
        QTest::newRow("Todo with several ids: the first voucher's type")
            << c << QStringList{v1, "FC|" + V4 + "|0"} << "FC";
        c = {}; c.sucursalHasta = "0001"; c.numeroHasta = "00000125"; c.letraHasta = "A"; c.complementoHasta = "0";
        // The range ends at letter A although it starts at B, and V1, V2 and V3 are all found:
        // branch and number bound the range, the letter does not.
        QTest::newRow("range of keys, any letter") << c << QStringList{v1, v2, v3} << "FC";
        c = {}; c.complemento = "1"; c.sucursalHasta = "0001"; c.numeroHasta = "00000999"; c.letraHasta = "Z";
        c.complementoHasta = "5";
        // The vouchers have complement 0, below the lower bound of 1, so the wide range of numbers
        // selects none.
        QTest::newRow("range from a higher complement") << c << QStringList{} << "FC";
        c = {}; c.tc = "FACTURA";
        QTest::newRow("type cut to four") << c << QStringList{} << "FACT";
        // Lists and complements are values, never statement text.
        c = {}; c.ids = "1) OR (1=1";
        QTest::newRow("ids that are no list") << c << QStringList{} << "FC";
        c = {}; c.lista = V1;
        QTest::newRow("keys without apostrophes") << c << QStringList{} << "FC";
        c = {}; c.lista = "'x') OR ('1'='1";
        QTest::newRow("keys with a condition") << c << QStringList{} << "FC";
        c = {}; c.complemento = "0 OR 1=1";
        QTest::newRow("complement that is no number") << c << QStringList{} << "FC";
        c = {}; c.complemento = "";
        // An empty complement is not read as 0, otherwise V1 would be selected.
        QTest::newRow("empty complement") << c << QStringList{} << "FC";
    }
    // clang-format on
    void eleccion() {
        QFETCH(Llamada, llamada);
        QFETCH(QStringList, esperado);
        QFETCH(QString, tcDespues);
        QString tc;
        // True is expected in all the cases, also where a malformed list selects nothing; only
        // failed statements make a run incomplete.
        QVERIFY(preparar(llamada, &tc));
        QCOMPARE(comprobantes(), esperado);
        QCOMPARE(tc, tcDespues);
        QVERIFY(!ModGlobal::AuxCpteIncompleto());
    }

    void dosUsuariosVenSoloSusFilas() {
        qputenv("USER", "ana");
        Llamada c;
        QVERIFY(preparar(c));
        // The second run removes the earlier rows of its own owner only, so those prepared as ana
        // must still be there afterwards.
        qputenv("USER", "beto");
        c.numero = "00000124";
        QVERIFY(preparar(c));
        const QString maquina = session().gEquipo->machineName();
        QCOMPARE(comprobantes(maquina + "|ana"), QStringList{"FC|" + V1 + "|0"});
        QCOMPARE(comprobantes(maquina + "|beto"), QStringList{"FC|" + V2 + "|0"});
        // The owner is the machine and user as the system gives them, lower case kept.
        QCOMPARE(filas("Tipo", "1 = 1", maquina + "|ana").size(), 15);
    }

    // ---- header, footer and the values every row of the voucher carries ----

    // clang-format off
    void cierre_data() {
        QTest::addColumn<Llamada>("llamada");
        QTest::addColumn<QStringList>("esperado");   // header row, footer rows, then the sets of every row
        // The text starts with a blank, which is part of the stored value. For 1234.5 the whole
        // part is written in words and the cents as 50/100.
        const QString palabras = " un mil doscientos treinta y cuatro Pesos con 50/100";
        Llamada c;
        QTest::newRow("heading and footer with apostrophes, legend cut to 250")
            << c
            << QStringList{"|Entrega en obra de Juan O'Hara", "pie:Pago a 30 dias, cheque de O'Neill",
                           "Encabezado:Entrega en obra de Juan O'Hara", "IMPORTEENLETRAS:" + palabras,
                           "FormaDePago:" + kLeyenda.left(250)};
        c.numero = "00000124";
        // A voucher without a heading gets "." in its place, both in the header row and in the
        // column the other rows carry; without a payment plan there is no footer row.
        QTest::newRow("no observations, no unit") << c
                                                  << QStringList{"|.", "Encabezado:.",
                                                                 "IMPORTEENLETRAS: diez Pesos con 00/100",
                                                                 "FormaDePago:~"};
        c = {}; c.tc = "NC"; c.sucursal = "0003"; c.numero = "00000007";
        QTest::newRow("foreign currency") << c
                                          << QStringList{"|.", "Encabezado:.",
                                                         "IMPORTEENLETRAS: cien Dolares con 00/100", "FormaDePago:~"};
        c = {}; c.tc = "OT"; c.sucursal = "0002"; c.numero = "00000050"; c.letra = "X"; c.tarea = "T9";
        // Printing a single task leaves out the header and footer rows, but the amount in words
        // and the legend are still filled in: V4 totals 0 and its unit is 1.
        QTest::newRow("one task: no header, footer nor heading") << c
                                                                 << QStringList{"Encabezado:~",
                                                                                "IMPORTEENLETRAS: cero Pesos con 00/100",
                                                                                "FormaDePago:" + kLeyenda.left(250)};
    }
    // clang-format on
    void cierre() {
        QFETCH(Llamada, llamada);
        QFETCH(QStringList, esperado);
        QVERIFY(preparar(llamada));
        QStringList r;
        const QStringList todas = filas("Tipo, Encabezado, PieDePagina");
        const QStringList primera = todas.isEmpty() ? QStringList{} : todas.first().split('|');
        // The first row counts as a header only if its type is empty and its footer NULL. In the
        // single-task case the first row is a blank of type 3, so nothing is added and the
        // expected list starts at "Encabezado:".
        if (primera.size() == 3 && primera[0].isEmpty() && primera[2] == "~") r << "|" + primera[1];
        for (const QString& f : filas("PieDePagina", "PieDePagina IS NOT NULL")) r << "pie:" + f;
        // These three values are repeated on all the rows of a voucher, so after removing
        // duplicates exactly one must remain; a row left without the value would show as a second
        // one.
        for (const char* col : {"Encabezado", "IMPORTEENLETRAS", "FormaDePago"}) {
            QStringList valores = filas(col);
            valores.removeDuplicates();
            QCOMPARE(valores.size(), 1);
            r << QString(col) + ":" + valores.first();
        }
        QCOMPARE(r, esperado);
    }

    // ---- work-order tasks and the diary of a task ----

    // clang-format off
    void tareas_data() {
        QTest::addColumn<Llamada>("llamada");
        QTest::addColumn<QStringList>("ajustes");   // settings as "key=value"
        QTest::addColumn<QStringList>("esperado");
        // The title goes in Seccion and the seven columns stay NULL. Invoices speak of tasks done,
        // work orders and budgets of tasks to do.
        const QString realizadas = "M|Detalles de Tareas Realizadas" + QString("|~").repeated(7);
        const QString aRealizar = "M|Detalles de Tareas a Realizar" + QString("|~").repeated(7);
        const QString blanco = "3" + QString("|~").repeated(8);
        Llamada c;
        // The 90 minutes of T1 become 01:30, and its rich text follows in a row whose amounts are
        // a bare 0. T2 has no minutes, so its time is empty, not 00:00.
        QTest::newRow("tasks, one with a rich-text description")
            << c << QStringList{}
            << QStringList{blanco, realizadas, blanco, "TA|~|T1|Cambio de aceite| |01:30|1000,00|1500,00|1239,67",
                           "TA|~|T1|{\\rtf1\\ansi Revision completa}||0|0|0|0",
                           "TA|~|T2|Lavado| ||500,00|500,00|413,22"};
        c = {}; c.tc = "OT"; c.sucursal = "0002"; c.numero = "00000050"; c.letra = "X";
        QTest::newRow("work order") << c << QStringList{}
                                    << QStringList{blanco, aRealizar, blanco,
                                                   "TA|~|T9|Diagnostico| |02:15|2000,00|4500,00|3719,01"};
        // Only the time is replaced, by six blanks; the three amounts are printed as before. The
        // setting is accepted in lower case.
        QTest::newRow("work order without amounts hides the time only")
            << c << QStringList{"NoMostrarImportesEnOT=si"}
            << QStringList{blanco, aRealizar, blanco, "TA|~|T9|Diagnostico| |      |2000,00|4500,00|3719,01"};
        // A point as separator switches to decimal hours: 135 / 60 = 2.25. Another character just
        // stands between hours and minutes, as in 02h15.
        QTest::newRow("decimal hours") << c << QStringList{"SeparadorHora=."}
                                       << QStringList{blanco, aRealizar, blanco,
                                                      "TA|~|T9|Diagnostico| |2.25|2000,00|4500,00|3719,01"};
        QTest::newRow("own separator") << c << QStringList{"SeparadorHora=h"}
                                       << QStringList{blanco, aRealizar, blanco,
                                                      "TA|~|T9|Diagnostico| |02h15|2000,00|4500,00|3719,01"};
        // `c` still holds the call for V4 here and down to the budget case; only the task changes.
        c.tarea = "T9";
        QTest::newRow("one task of the order") << c << QStringList{}
                                               << QStringList{blanco, aRealizar, blanco,
                                                              "TA|~|T9|Diagnostico| |02:15|2000,00|4500,00|3719,01"};
        c.tarea = "D1";
        // D1 has no task row, so its four diary rows are printed with bare 0 amounts. An
        // observation with text is joined to the description as rich text, on a new line; an empty
        // or wordless one leaves the description plain.
        QTest::newRow("a task without rows: its diary")
            << c << QStringList{}
            << QStringList{blanco, aRealizar, blanco, "TA|~|D1|Visita| |00:30|0|0|0", "TA|~|D1|Ajuste| |00:45|0|0|0",
                           "TA|~|D1|{\\rtf1\\ansi Prueba\r\n Cliente dijo: 'ok'| |01:00|0|0|0",
                           "TA|~|D1|{\\rtf1\\ansi Cierre\r\n {\\rtf1\\ansi Todo bien}| ||0|0|0"};
        // With amounts hidden even the entry without minutes shows six blanks, where it otherwise
        // has an empty time.
        QTest::newRow("diary of a work order without amounts")
            << c << QStringList{"NoMostrarImportesEnOT=SI"}
            << QStringList{blanco, aRealizar, blanco, "TA|~|D1|Visita| |      |0|0|0", "TA|~|D1|Ajuste| |      |0|0|0",
                           "TA|~|D1|{\\rtf1\\ansi Prueba\r\n Cliente dijo: 'ok'| |      |0|0|0",
                           "TA|~|D1|{\\rtf1\\ansi Cierre\r\n {\\rtf1\\ansi Todo bien}| |      |0|0|0"};
        c.tarea = "D9";
        // The heading is written before it is known whether the task has anything to list, so an
        // unknown task leaves the three heading rows.
        QTest::newRow("a task with neither rows nor diary: the heading alone")
            << c << QStringList{} << QStringList{blanco, aRealizar, blanco};
        c = {}; c.tc = "PR"; c.sucursal = "0002"; c.numero = "00000051"; c.letra = "X";
        // The description has 198 characters, one of them a final blank. It is printed trimmed but
        // otherwise whole, so 197 must arrive.
        QTest::newRow("budget") << c << QStringList{}
                                << QStringList{blanco, aRealizar, blanco, "TA|~|T5|" + kPresupuesto.trimmed() + "| |00:30|100,00|50,00|41,32"};
        c = {}; c.numero = "00000124";
        QTest::newRow("no tasks: nothing") << c << QStringList{} << QStringList{};
    }
    // clang-format on
    void tareas() {
        QFETCH(Llamada, llamada);
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, esperado);
        // The setting is split at its first "=", so the value may contain others.
        for (const QString& a : ajustes) cfg(a.section('=', 0, 0), a.section('=', 1));
        QVERIFY(preparar(llamada));
        // The heading of the other concepts is taken out here because the filter on types M and 3
        // brings in both sections' blocks; otrosConceptos() removes the tasks' one in the same
        // way.
        QCOMPARE(sinBloque(filas("Tipo, Seccion, Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7",
                                 "Tipo IN ('M', '3', 'TA')"),
                           "M|Otros"),
                 esperado);
    }

    // ---- other concepts ----

    // clang-format off
    void otrosConceptos_data() {
        QTest::addColumn<Llamada>("llamada");
        QTest::addColumn<QString>("ignoraCeros");
        QTest::addColumn<QStringList>("esperado");
        const QString titulo = "M|Otros Conceptos - Observaciones - Comentarios" + QString("|~").repeated(10);
        const QString blanco = "3" + QString("|~").repeated(11);
        Llamada c;
        QTest::newRow("amounts with VAT, trip data, apostrophe kept")
            << c << ""
            << QStringList{blanco, titulo, blanco, "OC|~||Flete al cliente D'Amico|0|0|0|121,00|100,00|0|05/03/2026|V-7",
                           "OC|~||Seguro|0|0|0|0,00|0,00|0|~|~"};
        // Only the amounts equal to zero become empty; the 121,00 and 100,00 of the first concept
        // stay.
        QTest::newRow("zero amounts left blank") << c << "si"
                                                 << QStringList{blanco, titulo, blanco,
                                                                "OC|~||Flete al cliente D'Amico|0|0|0|121,00|100,00|0|05/03/2026|V-7",
                                                                "OC|~||Seguro|0|0|0|||0|~|~"};
        c.numero = "00000125"; c.letra = "A";
        // For letter A the sixth column takes the amount without VAT, 100 in place of 121, so both
        // amount columns show the same figure.
        QTest::newRow("letter A: amounts without VAT")
            << c << "" << QStringList{blanco, titulo, blanco, "OC|~||Flete|0|0|0|100,00|100,00|0|~|~"};
        c.numero = "00000124"; c.letra = "B";
        QTest::newRow("no concepts: no heading") << c << "" << QStringList{};
        c = {}; c.tarea = "T1";
        // V1 does have other concepts, but a call limited to one task skips the section and its
        // heading.
        QTest::newRow("one task: none") << c << "" << QStringList{};
    }
    // clang-format on
    void otrosConceptos() {
        QFETCH(Llamada, llamada);
        QFETCH(QString, ignoraCeros);
        QFETCH(QStringList, esperado);
        // An empty value means the setting is not stored at all, which tests the default.
        if (!ignoraCeros.isEmpty()) cfg("IgnoraImportesCeroEnOC", ignoraCeros);
        QVERIFY(preparar(llamada));
        QCOMPARE(sinBloque(filas("Tipo, Seccion, Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7,"
                                 " Columna8, Columna12, Columna13",
                                 "Tipo IN ('M', '3', 'OC')"),
                           "M|Detalles"),
                 esperado);
    }

    // ---- where the company logo goes ----

    // clang-format off
    void posicionLogo_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QString>("posicion");
        const QString fiscal = "PrintLogo_FC_NC_ND=SI";
        QTest::newRow("nothing set") << "FC" << "" << QStringList{} << "NO";
        QTest::newRow("invoice, centred") << "FC" << "" << QStringList{fiscal} << "CE";
        // The left-hand setting only moves a logo that is printed anyway. Its value has blanks
        // around it and still counts as yes.
        QTest::newRow("invoice, on the left") << "FC" << "" << QStringList{fiscal, "FORMULARIOS_LOGO_IZQUIERDA= si "} << "IZ";
        QTest::newRow("lower case with blanks") << "fc " << "" << QStringList{" PrintLogo_FC_NC_ND = si"} << "CE";
        QTest::newRow("electronic credit invoice") << "FCE" << "" << QStringList{fiscal} << "CE";
        QTest::newRow("proforma is not an invoice") << "FP" << "" << QStringList{fiscal} << "NO";
        // NCFP starts like a credit note but is ruled by the proforma setting, just as FP above
        // gets no logo from the invoice one.
        QTest::newRow("proforma") << "NCFP" << "" << QStringList{"PrintLogo_Proforma=SI"} << "CE";
        QTest::newRow("other types") << "OT" << "" << QStringList{"PrintLogo_Otros=SI"} << "CE";
        QTest::newRow("Todo: the first voucher's type") << "Todo" << "V1,V4" << QStringList{fiscal} << "CE";
        QTest::newRow("Todo: other types print no logo") << "Todo" << "V4" << QStringList{"PrintLogo_Otros=SI"} << "NO";
    }
    // clang-format on
    void posicionLogo() {
        QFETCH(QString, tc);
        QFETCH(QString, ids);
        QFETCH(QStringList, ajustes);
        QFETCH(QString, posicion);
        // The key is trimmed before it is stored, while the value keeps its blanks, so tolerating
        // " si" is left to the code that reads the setting.
        for (const QString& a : ajustes) cfg(a.section('=', 0, 0).trimmed(), a.section('=', 1));
        ModGlobal::PreparacionComprobantes p;
        // The position is a member of the preparation object and not a print row, so the object is
        // run directly here. `this->` is needed because the fetched column `ids` hides the method.
        p.ejecutar(tc, "0001", "00000123", "B", "0", 3, {}, {}, {}, {}, this->ids(ids), {}, {}, false);
        QCOMPARE(p.PosicionLogo, posicion);
    }

    // ---- the order of a voucher's rows and the heading blocks ----

    void ordenDeLasFilas() {
        // For V1 that makes 15 rows: header, heading of 3, tasks (T1, its rich text, T2), heading
        // of 3, two concepts, two totals and the footer. Header and footer have an empty type.
        QVERIFY(preparar({}));
        // The lines' sum and what the stored total holds beyond it close the lines, before the footer.
        QCOMPARE(filas("Tipo"), (QStringList{"", "3", "M", "3", "TA", "TA", "TA", "3", "M", "3", "OC", "OC", "TT", "TT", ""}));
    }

    // clang-format off
    void bloqueTitulo_data() {
        QTest::addColumn<int>("altura");
        QTest::addColumn<QString>("bloque");
        // From 1 to 4 rows the title sits at row height / 2 + 1 in whole numbers: height 4 gives
        // row 3, "3 3 M 3", and height 2 gives row 2, "3 M". At 0 and -1 the title is still
        // printed alone; at -2 a single blank row remains.
        QTest::newRow("3") << 3 << "3 M 3";
        QTest::newRow("1") << 1 << "M";
        QTest::newRow("2") << 2 << "3 M";
        QTest::newRow("4") << 4 << "3 3 M 3";
        QTest::newRow("0") << 0 << "M";
        QTest::newRow("-1") << -1 << "M";
        QTest::newRow("-2") << -2 << "3";
    }
    // clang-format on
    void bloqueTitulo() {
        QFETCH(int, altura);
        QFETCH(QString, bloque);
        Llamada c;
        // V3 has one other concept and no tasks, so exactly one heading block is written.
        c.numero = "00000125";
        c.letra = "A";
        c.filas = altura;
        QVERIFY(preparar(c));
        QCOMPARE(filas("Tipo", "Tipo IN ('M', '3')").join(' '), bloque);
    }

    // ---- minutes as a time ----

    // clang-format off
    void fmtMinutosHora_data() {
        QTest::addColumn<QString>("separador");
        QTest::addColumn<QVariant>("minutos");
        QTest::addColumn<bool>("fijo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("horas");   // -1: left as it was
        QTest::addColumn<int>("resto");
        QTest::newRow("default") << "" << QVariant(90) << false << "01:30" << 1 << 30;
        // A separator of blanks counts as none, and the colon is used.
        QTest::newRow("ten hours") << " " << QVariant(605) << false << "10:05" << 10 << 5;
        // Hours are padded to two digits but not limited to them: 6000 / 60 = 100.
        QTest::newRow("three digits") << "" << QVariant(6000) << false << "100:00" << 100 << 0;
        QTest::newRow("zero") << "" << QVariant(0) << false << "00:00" << 0 << 0;
        // Minutes are rounded to a whole number before they are split. 90.5 goes to the even 90
        // and gives 01:30, while 91.5 goes to 92 and gives 01:32.
        QTest::newRow("half rounds to even, down") << "" << QVariant(90.5) << false << "01:30" << 1 << 30;
        QTest::newRow("half rounds to even, up") << "" << QVariant(91.5) << false << "01:32" << 1 << 32;
        QTest::newRow("text") << ":" << QVariant("135") << false << "02:15" << 2 << 15;
        QTest::newRow("own separator") << "h" << QVariant(135) << false << "02h15" << 2 << 15;
        // In decimal form the result is text only, and the hour and minute variables are not
        // touched. Under one hour there is no leading zero, so 30 minutes give ".50".
        QTest::newRow("decimal hours") << "." << QVariant(90) << false << "1.50" << -1 << -1;
        QTest::newRow("decimal, under an hour") << "." << QVariant(30) << false << ".50" << -1 << -1;
        QTest::newRow("decimal, zero") << "." << QVariant(0) << false << ".00" << -1 << -1;
        QTest::newRow("decimal, 135") << "." << QVariant(135) << false << "2.25" << -1 << -1;
        // The fixed flag ignores the configured point and goes back to hours and minutes with a
        // colon.
        QTest::newRow("fixed separator") << "." << QVariant(135) << true << "02:15" << 2 << 15;
        // Empty, null and non-numeric input give an empty text and leave both variables alone,
        // unlike a real 0, which gives 00:00.
        QTest::newRow("empty") << "" << QVariant("") << false << "" << -1 << -1;
        QTest::newRow("null") << "" << nullValue() << false << "" << -1 << -1;
        QTest::newRow("no number") << "" << QVariant("abc") << false << "" << -1 << -1;
    }
    // clang-format on
    void fmtMinutosHora() {
        QFETCH(QString, separador);
        QFETCH(QVariant, minutos);
        QFETCH(bool, fijo);
        QFETCH(QString, texto);
        QFETCH(int, horas);
        QFETCH(int, resto);
        if (!separador.isEmpty()) cfg("SeparadorHora", separador);
        // Starting at -1, which none of the cases produces, tells a variable left alone from one
        // set to 0.
        long h = -1, r = -1;
        QCOMPARE(ModGlobal::FmtMinutosHora(minutos, h, r, fijo), texto);
        QCOMPARE(int(h), horas);
        QCOMPARE(int(r), resto);
    }

    // ---- a statement that fails ----

    // The detail rows of a section go together; a row the database refuses is left out alone
    // (with the rich text that belongs to it) and the others are written.
    // clang-format off
    void filaRechazada_data() {
        QTest::addColumn<QString>("rechazada");
        QTest::addColumn<QStringList>("tareas");
        QTest::newRow("a task") << "Lavado" << QStringList{"T1|Cambio de aceite", "T1|{\\rtf1\\ansi Revision completa}"};
        // The rich-text row of T1 does not match the trigger, since its own Columna2 differs, but
        // it must go too: without its task it would print as an orphan.
        QTest::newRow("a task with rich text") << "Cambio de aceite" << QStringList{"T2|Lavado"};
    }
    // clang-format on
    void filaRechazada() {
        QFETCH(QString, rechazada);
        QFETCH(QStringList, tareas);
        // The native statement for PostgreSQL quotes the table name, and quoted names are
        // case-sensitive there, so the spelling the database really uses is looked up first.
        QString tabla = "AUX_MV_CPTE";
        for (const QString& t : cnn().tables(false))
            if (t.compare(tabla, Qt::CaseInsensitive) == 0) tabla = t;
        const bool pg = tvtest::backend() == db::Backend::PostgreSQL;
        if (pg) {
            // The trigger refuses just the row whose second column equals the chosen text, raising
            // an error inside the database. The other backend does the same with RAISE(ABORT).
            cnn().executeNative("CREATE OR REPLACE FUNCTION tv_niega_fila() RETURNS trigger AS $$ BEGIN IF NEW.\"COLUMNA2\" = '" +
                                rechazada + "' THEN RAISE EXCEPTION 'negado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            cnn().executeNative("CREATE TRIGGER tv_niega_fila BEFORE INSERT ON \"" + tabla +
                                "\" FOR EACH ROW EXECUTE FUNCTION tv_niega_fila()");
        } else {
            cnn().executeNative("CREATE TRIGGER tv_niega_fila BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.Columna2 = '" + rechazada +
                                "' BEGIN SELECT RAISE(ABORT, 'negado'); END");
        }
        QVERIFY(cnn().errors().isEmpty());
        const bool ok = preparar({});
        // The trigger is dropped before the result is checked: a failed check leaves the function
        // at once and would keep the trigger in place for the following tests.
        cnn().executeNative(pg ? "DROP TRIGGER tv_niega_fila ON \"" + tabla + "\"" : QString("DROP TRIGGER tv_niega_fila"));
        QVERIFY(!ok);
        QCOMPARE(filas("Columna1, Columna2", "Tipo = 'TA'"), tareas);
        // A refusal among the tasks does not stop the next section, whose two concepts are both
        // written.
        QCOMPARE(filas("Tipo", "Tipo = 'OC'").size(), 2);
        const auto errores = m_db.rows("SELECT sql FROM AUX_ERR");
        // One error is recorded, for the refused row alone, and its statement text includes the
        // value that identifies the row.
        QCOMPARE(errores.size(), 1);
        QVERIFY(errores[0][0].toString().contains(rechazada));
    }

    void unaSentenciaQueFallaQuedaRegistrada() {
        // A fresh run writes the closing values with the rows: no update is needed.
        QVERIFY(tvtest::negarEscrituras(cnn(), "AUX_MV_CPTE", true, {"UPDATE"}));
        bool ok = preparar({});
        tvtest::negarEscrituras(cnn(), "AUX_MV_CPTE", false, {"UPDATE"});
        QVERIFY(ok);
        QCOMPARE(filas("IMPORTEENLETRAS", "IMPORTEENLETRAS IS NULL"), QStringList{});

        // Keeping the earlier rows, the closing steps update them all. Refused, the voucher's rows
        // are still written, and the run says it is incomplete.
        exec("DELETE FROM AUX_MV_CPTE", {});
        Llamada conservando;
        conservando.conservar = true;
        QVERIFY(tvtest::negarEscrituras(cnn(), "AUX_MV_CPTE", true, {"UPDATE"}));
        ok = preparar(conservando);
        // Updates are allowed again before the checks, so a failure here cannot spoil the later
        // tests.
        tvtest::negarEscrituras(cnn(), "AUX_MV_CPTE", false, {"UPDATE"});
        QVERIFY(!ok);
        QVERIFY(ModGlobal::AuxCpteIncompleto());
        QCOMPARE(filas("Tipo").size(), 15);
        QCOMPARE(filas("IMPORTEENLETRAS", "IMPORTEENLETRAS IS NOT NULL"), QStringList{});
        const auto errores = m_db.rows("SELECT Proceso, sql FROM AUX_ERR ORDER BY Id");
        // The three closing updates fail one by one and each is recorded in turn: amount in words,
        // heading, payment legend. A refused one does not prevent the next from being tried.
        QCOMPARE(errores.size(), 3);
        QCOMPARE(errores[0][0].toString(), QString("GeneraAuxiliarComprobantes"));
        QVERIFY(errores[0][1].toString().startsWith("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ?"));
        QVERIFY(errores[1][1].toString().startsWith("UPDATE AUX_MV_CPTE SET Encabezado = ?"));
        QVERIFY(errores[2][1].toString().startsWith("UPDATE AUX_MV_CPTE SET FormaDePago = ?"));
        QVERIFY(m_log.lines().join('\n').contains("GeneraAuxiliarComprobantes"));

        // The incomplete mark belongs to the latest run: a good one clears it.
        QVERIFY(preparar({}));
        QVERIFY(!ModGlobal::AuxCpteIncompleto());
    }
};

TV_DB_TEST(TstAuxComprobantes)
#include "tst_auxcomprobantes.moc"
