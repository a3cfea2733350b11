// What the form look and the field framework read from and write to the database, on both backends.
#include "common/config_fixture.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/barraestado.h"
#include <QLabel>
#include <QLineEdit>

using namespace tv;

// Runs the field framework and the form look against a real company database and checks what ends
// up in the boxes, the session and the tables. Before each test the shared fixture is opened,
// V_TA_CAJAS is emptied and message boxes are scripted, so a test can count rows and prompts from
// zero. The session object is global and keeps values between tests, so the status bar tests set
// the ones they depend on first. Boxes are built by one helper and reach the framework as the
// control array "txtFields".
class TstUiDb : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    // The limit of 7 is a marker: a box still at 7 after a call was left alone, while any other
    // value was set by the framework. The box belongs to w, so it goes when the test's widget
    // does.
    QLineEdit* caja(QWidget& w, const QString& campo, int i, const QString& tag = {}) {
        auto* t = new QLineEdit(&w);
        registrarElemento(t, "txtFields", qint16(i));
        setDataField(t, campo);
        setTagControl(t, tag);
        setMaxLength(t, 7);
        return t;
    }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"V_TA_CAJAS"});
        msgbox::stopScripting();
        msgbox::scriptAnswers({});
        msgbox::clearShown();
    }
    void cleanup() { msgbox::stopScripting(); }

    void limitesPorTipoDeColumna() {
        // A count gives a value even for an empty table, so an invalid result means the query
        // failed and the table has to be created. Nothing here drops it, hence the check before
        // creating.
        if (!company.scalar("SELECT COUNT(*) FROM T_LIMITES").isValid())
            QVERIFY(company.exec("CREATE TABLE T_LIMITES (Fijo char(60) NULL, Variable varchar(60000) NULL, Largo ntext NULL, "
                                 "Nombre nvarchar(40) NULL, Alta datetime NULL, Cantidad int NULL, Importe money NULL)"));
        QWidget w;
        QLineEdit* fijo = caja(w, "FIJO", 0);
        // The blanks and the different case must not stop the box from finding its column.
        QLineEdit* variable = caja(w, " Variable ", 1);
        QLineEdit* largo = caja(w, "Largo", 2);
        QLineEdit* nombre = caja(w, "nombre", 3);
        QLineEdit* alta = caja(w, "Alta", 4, "TA_ESTADOS");
        QLineEdit* cantidad = caja(w, "Cantidad", 5);
        QLineEdit* importe = caja(w, "Importe", 6);
        QLineEdit* otra = caja(w, "NoEsta", 7, "TA_CONDIVA");
        // A second box on a column already used by element 0; both must get its limit of 60.
        QLineEdit* copia = caja(w, "Fijo", 8);
        QVERIFY(gTextos().ClsLimitaTextos(arreglo(&w, "txtFields"), "T_LIMITES", session().gDB->gConnString));
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(maxLength(fijo), 60);
        // Long columns are capped: varchar(60000) gives 50000, and so does ntext.
        QCOMPARE(maxLength(variable), 50000);
        QCOMPARE(maxLength(largo), 50000);
        QCOMPARE(maxLength(nombre), 40);
        // A date column gets 10 characters, and its tag becomes FECHA even though the box came
        // with TA_ESTADOS.
        QCOMPARE(maxLength(alta), 10);
        QCOMPARE(tagControl(alta), QString("FECHA"));
        // Numeric columns set the limit to 0 rather than leaving the 7.
        QCOMPARE(maxLength(cantidad), 0);
        QCOMPARE(maxLength(importe), 0);
        // A box whose column is not in the table keeps both its limit and its tag.
        QCOMPARE(maxLength(otra), 7);
        QCOMPARE(tagControl(otra), QString("TA_CONDIVA"));
        QCOMPARE(maxLength(copia), 60);
        // Again, on the columns the connection kept from the first time.
        setMaxLength(fijo, 1);
        // Neither 1 can survive by chance: the 60 and 10 below must come from the second call.
        setMaxLength(alta, 1);
        gTextos().ClsLimitaTextos(arreglo(&w, "txtFields"), "T_LIMITES", session().gDB->gConnString);
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(maxLength(fijo), 60);
        QCOMPARE(maxLength(alta), 10);
    }

    void limitesSinTablaOConHueco() {
        QWidget w;
        QLineEdit* a = caja(w, "CODIGO", 0);
        caja(w, "DESCRIPCION", 2); // element 1 missing
        // A table that does not exist makes the call return false without a message, and the
        // limits stay as they were.
        QVERIFY(!gTextos().ClsLimitaTextos(arreglo(&w, "txtFields"), "NO_EXISTE", session().gDB->gConnString));
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(maxLength(a), 7);
        // Here the table exists, so the call gets as far as the gap at element 1, returns false
        // and shows one message.
        QVERIFY(!gTextos().ClsLimitaTextos(arreglo(&w, "txtFields"), "V_TA_CAJAS", session().gDB->gConnString));
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt,
                 QString("Error en ClsLimitaTextos, falta un elemento de la matriz de controles"));
        QCOMPARE(msgbox::shown().first().title, QString("Aviso al operador"));
    }

    void asignarDatos() {
        QVERIFY(company.exec("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   7', NULL)"));
        QWidget w;
        QLineEdit* codigo = caja(w, "IdCajas", 0);
        QLineEdit* desc = caja(w, "Descripcion", 1);
        QLineEdit* blanco = caja(w, " ", 2);
        QLineEdit* ajeno = caja(w, "Importe1", 3);
        // The amount expected below, "1.234,50", has 8 characters, one more than the 7 the helper
        // sets.
        setMaxLength(ajeno, 0);
        for (QLineEdit* e : {codigo, desc, blanco, ajeno}) e->setText("antes");
        db::Recordset vacio;
        session().gDB->AbrirRecordset("SELECT * FROM V_TA_CAJAS WHERE 1 = 0", vacio);
        // A recordset without rows must leave the boxes untouched, not empty them.
        gTextos().ClsAsignarDatos(arreglo(&w, "txtFields"), vacio);
        QCOMPARE(codigo->text(), QString("antes"));
        db::Recordset rs;
        // The alias IMPORTE1 differs in case from the box's "Importe1" and must still match.
        session().gDB->AbrirRecordset("SELECT IdCajas, Descripcion, 1234.5 AS IMPORTE1 FROM V_TA_CAJAS", rs);
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gTextos().ClsAsignarDatos(arreglo(&w, "txtFields"), rs);
        // The locale goes back before the comparisons because a failing QCOMPARE leaves the
        // function at once and would pass the Argentine format on to later tests.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(codigo->text(), QString("7"));
        QCOMPARE(desc->text(), QString()); // a null field gives an empty box
        // A blank field name means the box is skipped.
        QCOMPARE(blanco->text(), QString("antes"));
        QCOMPARE(ajeno->text(), QString("1.234,50"));
    }

    void barraDeEstado() {
        Session& s = session();
        s.gCaja.clear();
        s.gUsuarioLogeado.clear();
        BarraEstado barra;
        barra.resize(1000, 22);
        // With no cash box in the session and an empty table, loading the bar sets gCaja to "1"
        // and adds the row '   1', 'CAJA 1'.
        CargarBarraEstado(barra, "Listo");
        QCOMPARE(s.gCaja, QString("1"));
        const auto filas = company.rows("SELECT IdCajas, Descripcion FROM V_TA_CAJAS");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas.first().at(0).toString(), QString("   1"));
        QCOMPARE(filas.first().at(1).toString(), QString("CAJA 1"));
        QCOMPARE(barra.panel("CAJA")->text(), QString("1 CAJA 1"));
        // With nobody logged in, the panel falls back to the user of the database connection.
        QCOMPARE(barra.panel("usuario")->text(), "Uid: " + s.gDB->gUsuario);
        QCOMPARE(barra.panel("SERVER")->text(), "Srv: " + s.gDB->gServidor);
        QCOMPARE(barra.panel("BASEDEDATOS")->toolTip(), "Db: " + s.gDB->gDBName);
        QCOMPARE(barra.panel("VERSION")->text(), QString("V.1.0.598"));
        QCOMPARE(barra.panel("MENSAJE")->text(), QString("Listo"));
        const double ancho = barra.Width();
        const double partes[7] = {0.05, 0.15, 0.15, 0.15, 0.10, 0.10, 0.30};
        // Panels are numbered from 1, and the bar's width is cut to a whole number before each
        // share is taken. The seven shares add up to 1.
        for (int i = 0; i < 7; ++i) QCOMPARE(barra.anchoPanel(i + 1), double(qint32(ancho)) * partes[i]);
        // Filled before: only the message changes.
        s.gCaja = "2";
        CargarBarraEstado(barra, "Otro");
        QCOMPARE(barra.panel("MENSAJE")->text(), QString("Otro"));
        QCOMPARE(barra.panel("CAJA")->text(), QString("1 CAJA 1"));
    }

    void barraConCajaExistenteYPantallaAncha() {
        QVERIFY(company.exec("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   2', 'Mostrador')"));
        session().gCaja = "2";
        session().gUsuarioLogeado = "ANA";
        BarraEstado barra;
        barra.resize(2600, 22); // wider than 32767 twips
        CargarBarraEstado(barra, QString());
        // The session's "2" has to find the padded key '   2'; a count still at 1 shows that no
        // second row was added.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_TA_CAJAS").toInt(), 1);
        QCOMPARE(barra.panel("CAJA")->text(), QString("2 Mostrador"));
        QCOMPARE(barra.panel("USUARIO")->text(), QString("Uid: ANA"));
        QVERIFY(barra.Width() > 32767);
        // The width must not pass through a 16-bit integer: at 15 twips a pixel, 2600 pixels are
        // 39000, and this panel takes 11700.
        QCOMPARE(barra.anchoPanel(7), double(qint32(barra.Width())) * 0.30);
    }

    void iconoPropio() {
        QWidget sinIcono, conIcono;
        QPixmap px(16, 16);
        px.fill(Qt::red);
        conIcono.setWindowIcon(QIcon(px));
        const qint64 antes = conIcono.windowIcon().cacheKey();
        AsignarIconoYBarra(sinIcono);
        AsignarIconoYBarra(conIcono);
        QVERIFY(!sinIcono.windowIcon().isNull());
        // windowIcon() can also return the application's icon, so the attribute is what proves
        // that the window was given one of its own.
        QVERIFY(sinIcono.testAttribute(Qt::WA_SetWindowIcon));
        QCOMPARE(conIcono.windowIcon().cacheKey(), antes);
    }
};

TV_DB_TEST(TstUiDb)
#include "tst_ui_db.moc"
