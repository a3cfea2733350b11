// The form state store: a window saved and restored through TA_CONFIG_FORM, on both backends.
#include "common/config_fixture.h"
#include "ui/formstate/estadoform.h"
#include "ui/registro/controles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

using namespace tv;

namespace prueba {

// A control of the grid's kind, offering by name what the store reads and writes of a grid.
class TvDbGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PageSize MEMBER PageSize)
    Q_PROPERTY(QString CamposSel MEMBER CamposSel)
public:
    using QWidget::QWidget;
    int PageSize = 4000;
    QString CamposSel;
    QList<int> anchos{300, 1200, 2400, 900, 600};
    Q_INVOKABLE int Cols() const { return int(anchos.size()); }
    Q_INVOKABLE int ColWidth(int c) const { return anchos.value(c); }
    Q_INVOKABLE void setColWidth(int c, int twips) { anchos[c] = twips; }
};

// The window of the tests: one control of every kind the store keeps.
struct Ventana : QWidget {
    QLineEdit* codigo = new QLineEdit(this);
    QLineEdit* nombre = new QLineEdit(this);
    QCheckBox* activo = new QCheckBox("Activo", this);
    QCheckBox* opcion0 = new QCheckBox("Opcion 0", this);
    QCheckBox* opcion1 = new QCheckBox("Opcion 1", this);
    QRadioButton* optA = new QRadioButton("A", this);
    QRadioButton* optB = new QRadioButton("B", this);
    QComboBox* zona = new QComboBox(this);
    QListWidget* lista = new QListWidget(this);
    QTreeWidget* columnas = new QTreeWidget(this);
    TvDbGrid* grilla = new TvDbGrid(this);

    explicit Ventana(const QString& nombreVentana = "FrmPrueba", int items = 3) {
        setObjectName(nombreVentana);
        registrarElemento(codigo, "txtFields", 0);
        setDataField(codigo, "Codigo");
        registrarElemento(nombre, "txtFields", 1);
        setDataField(nombre, "Nombre");
        activo->setObjectName("chkActivo");
        setDataField(activo, "Activo");
        registrarElemento(opcion0, "chkOpcion", 0);
        registrarElemento(opcion1, "chkOpcion", 1);
        optA->setObjectName("optA");
        optB->setObjectName("optB");
        zona->setObjectName("cboZona");
        setDataField(zona, "Zona");
        zona->addItems({"Norte", "Sur", "Este", "Oeste"});
        lista->setObjectName("lstItems");
        lista->setSelectionMode(QAbstractItemView::MultiSelection);
        for (int i = 0; i < items; ++i) lista->addItem(QString("Item %1").arg(i));
        columnas->setObjectName("lvwColumnas");
        setTipoControl(columnas, tipo::ListView);
        columnas->setHeaderLabels({"Código", "Razon Social"});
        grilla->setObjectName("Grilla");
        resize(700, 500);
        move(40, 30);
    }
};

} // namespace prueba

class TstEstadoForm : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    double twips(const QWidget& w) { return 1440.0 / w.logicalDpiX(); }
    QSize pantalla() { return QGuiApplication::primaryScreen()->geometry().size(); }

    // (TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) of a saved state, in ID order, trimmed keys.
    QList<QStringList> filas(const QString& formulario, const QString& usuario) {
        QList<QStringList> out;
        const auto rs = company.rows("SELECT TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR FROM TA_CONFIG_FORM WHERE "
                                     "FORMULARIO = '" +
                                     formulario + "' AND USUARIO = '" + usuario + "' ORDER BY ID");
        for (const QVariantList& r : rs)
            out << QStringList{r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
                               r[3].toString().trimmed(), r[4].toString()};
        return out;
    }
    int cuenta() { return company.scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM").toInt(); }

    // A row written the way the suite's other programs write them (keys fitted to the columns).
    void insertar(const QString& formulario, const QString& usuario, const QString& tipo, const QString& nombre,
                  const QString& propiedad, const QString& campo, const QString& valor) {
        const Util u;
        QVERIFY(company.exec(
            "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ('" +
            u.fitLeft(formulario, 100) + "','" + u.fitLeft(usuario, 50) + "','" + u.fitLeft(tipo, 50) + "','" +
            u.fitLeft(nombre, 50) + "','" + u.fitLeft(propiedad, 50) + "','" + u.fitLeft(campo, 50) + "','" + valor + "')"));
    }

    bool crearDisparadorFalla() {
        if (tvtest::backend() == db::Backend::PostgreSQL) {
            return nativo("CREATE OR REPLACE FUNCTION tv_falla() RETURNS trigger AS $$ BEGIN "
                          "IF NEW.\"VALOR\" = 'FALLA' THEN RAISE EXCEPTION 'valor rechazado'; END IF; RETURN NEW; "
                          "END $$ LANGUAGE plpgsql") &&
                   nativo("CREATE TRIGGER tv_falla BEFORE INSERT ON \"TA_CONFIG_FORM\" FOR EACH ROW EXECUTE FUNCTION tv_falla()");
        }
        return nativo("CREATE TRIGGER tv_falla BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.VALOR = 'FALLA' "
                      "BEGIN SELECT RAISE(ABORT, 'valor rechazado'); END");
    }
    bool nativo(const QString& sql) {
        db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeNative(sql);
        if (!c.errors().isEmpty()) qWarning("%s", qPrintable(c.errors().first().description));
        return c.errors().isEmpty();
    }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIG_FORM"});
        session().gUsuarioLogeado = "ANA";
    }

    void idaYVuelta() {
        prueba::Ventana v;
        v.codigo->setText("000123");
        v.nombre->setText("  O'Brien y Cía  ");
        v.activo->setCheckState(Qt::PartiallyChecked);
        v.opcion1->setChecked(true);
        v.optB->setChecked(true);
        v.zona->setCurrentIndex(2);
        v.lista->item(1)->setSelected(true);
        v.columnas->header()->resizeSection(1, 160);
        v.grilla->PageSize = 25;
        v.grilla->CamposSel = "[Razon Social], [Codigo], ID";
        QVERIFY(GrabaUltimosValoresDB(v));

        // The window's rows in walk order; the record's key box is not kept, nor the list box
        // (not asked for), and the grid's last width is stored as 0.
        const int t = int(twips(v));
        const QList<QStringList> esperado{
            {"TextBox", "txtFields", "Text", "Nombre", "  O'Brien y Cía  "},
            {"CheckBox", "chkActivo", "Value", "Activo", "2"},
            {"CheckBox", "chkOpcion", "Value", "0", "0"},
            {"CheckBox", "chkOpcion", "Value", "1", "1"},
            {"OptionButton", "optA", "Value", "optA", "False"},
            {"OptionButton", "optB", "Value", "optB", "True"},
            {"ComboBox", "cboZona", "ListIndex", "Zona", "2"},
            {"ListView", "lvwColumnas", "ColWidth", "Código", QString::number(v.columnas->header()->sectionSize(0) * t)},
            {"ListView", "lvwColumnas", "ColWidth", "Razon Social", QString::number(160 * t)},
            {"ListView", "lvwColumnas", "ColPosition", "Código", "1"},
            {"ListView", "lvwColumnas", "ColPosition", "Razon Social", "2"},
            {"TvDbGrid", "Grilla", "PageSize", "", "25"},
            {"TvDbGrid", "Grilla", "CamposSel", "", "[Razon Social], [Codigo], ID"},
            {"TvDbGrid", "Grilla", "ColWidth", "", "300"},
            {"TvDbGrid", "Grilla", "ColWidth", "", "1200"},
            {"TvDbGrid", "Grilla", "ColWidth", "", "2400"},
            {"TvDbGrid", "Grilla", "ColWidth", "", "900"},
            {"TvDbGrid", "Grilla", "ColWidth", "", "0"},
            {"FrmPrueba", "FrmPrueba", "Top", "", QString::number(30 * t)},
            {"FrmPrueba", "FrmPrueba", "Left", "", QString::number(40 * t)},
            {"FrmPrueba", "FrmPrueba", "Width", "", QString::number(700 * t)},
            {"FrmPrueba", "FrmPrueba", "Height", "", QString::number(500 * t)},
        };
        QCOMPARE(filas("FrmPrueba", "ANA"), esperado);

        // A new window of the same kind takes it all back.
        prueba::Ventana w;
        w.move(0, 0);
        w.resize(300, 300);
        w.codigo->setText("999");
        ResumenRecupera r;
        RecuperaUltimosValoresDB(w, QString(), QString(), &r);
        QCOMPARE(r.Errores, 0);
        QCOMPARE(r.FilasPrecargadas, esperado.size());
        QCOMPARE(w.codigo->text(), QString("999"));
        QCOMPARE(w.nombre->text(), QString("O'Brien y Cía"));
        QCOMPARE(w.activo->checkState(), Qt::PartiallyChecked);
        QVERIFY(!w.opcion0->isChecked());
        QVERIFY(w.opcion1->isChecked());
        QVERIFY(w.optB->isChecked());
        QCOMPARE(w.zona->currentIndex(), 2);
        QCOMPARE(w.columnas->header()->sectionSize(1), 160);
        QCOMPARE(w.grilla->PageSize, 25);
        QCOMPARE(w.grilla->CamposSel, QString("[Razon Social], [Codigo], ID"));
        QCOMPARE(w.grilla->anchos, (QList<int>{300, 1200, 2400, 900, 0}));
        QCOMPARE(w.pos(), QPoint(40, 30));
        QCOMPARE(w.size(), QSize(700, 500));

        // Another user's state is another state.
        session().gUsuarioLogeado = "LUIS";
        prueba::Ventana x;
        RecuperaUltimosValoresDB(x);
        QVERIFY(!x.activo->isChecked());
    }

    // Saving again replaces the state: nothing piles up, however long the window's name and suffix.
    void guardarDeNuevoReemplaza() {
        const QString largo = "FrmConUnNombreMuyLargo" + QString(90, 'x');
        prueba::Ventana v(largo);
        for (const QString& sufijo : {QString(), QString("_Variante")}) {
            QVERIFY(GrabaUltimosValoresDB(v, sufijo));
            const int primera = cuenta();
            v.nombre->setText("otro");
            QVERIFY(GrabaUltimosValoresDB(v, sufijo));
            QCOMPARE(cuenta(), primera);
            company.clear({"TA_CONFIG_FORM"});
        }
        // A long suffix is cut where the column ends, on saving and on reading alike.
        v.nombre->setText("guardado");
        QVERIFY(GrabaUltimosValoresDB(v, "_Variante"));
        prueba::Ventana w(largo);
        RecuperaUltimosValoresDB(w, "_Variante");
        QCOMPARE(w.nombre->text(), QString("guardado"));
    }

    // One control, or one kind, replaces only its own rows.
    void guardarUnControlOUnTipo() {
        prueba::Ventana v;
        v.activo->setChecked(true);
        v.nombre->setText("primero");
        QVERIFY(GrabaUltimosValoresDB(v));
        const int todas = cuenta();

        v.activo->setChecked(false);
        v.nombre->setText("segundo");
        QVERIFY(GrabaUltimosValoresDB(v, QString(), "CHKACTIVO"));
        QCOMPARE(cuenta(), todas);
        prueba::Ventana w;
        w.activo->setChecked(true);
        RecuperaUltimosValoresDB(w);
        QVERIFY(!w.activo->isChecked());
        QCOMPARE(w.nombre->text(), QString("primero"));

        // A kind rewrites every control of the kind, without leaving the old rows beside them.
        v.opcion0->setChecked(true);
        QVERIFY(GrabaUltimosValoresDB(v, QString(), "checkbox"));
        QCOMPARE(cuenta(), todas);
        // The window's own name: only its position and size.
        QVERIFY(GrabaUltimosValoresDB(v, QString(), "FrmPrueba"));
        QCOMPARE(cuenta(), todas);
        // A name of no control deletes nothing else and writes nothing.
        QVERIFY(GrabaUltimosValoresDB(v, QString(), "NoExiste"));
        QCOMPARE(cuenta(), todas);
    }

    // A few hundred rows go in batches and come back in order; a template (a suffix with "@")
    // is shared by every user and keeps no geometry.
    void muchasFilasYPlantillas() {
        prueba::Ventana v("FrmPrueba", 300);
        for (int i = 0; i < 300; i += 7) v.lista->item(i)->setSelected(true);
        v.nombre->setText("Plantilla 'A'");
        QVERIFY(GrabaUltimosValoresDB(v, "@Clientes@Mayorista", QString(), true));
        const QList<QStringList> f = filas("FrmPrueba@Clientes@Mayorista", "");
        QCOMPARE(cuenta(), f.size());
        QCOMPARE(f.size(), 1 + 3 + 2 + 1 + 600 + 4 + 7);
        int item = 0;
        for (const QStringList& r : f) {
            QVERIFY2(r[0] != "FrmPrueba", "no geometry in a template");
            if (r[0] != "ListBox") continue;
            const int i = item / 2;
            QCOMPARE(r[4], (item % 2 == 0) ? QString("Item %1").arg(i) : QString(i % 7 == 0 ? "True" : "False"));
            ++item;
        }
        QCOMPARE(item, 600);

        // Chosen in the window's template combo box, whoever the user is.
        session().gUsuarioLogeado = "LUIS";
        prueba::Ventana w;
        auto* plantilla = new QComboBox(&w);
        plantilla->setObjectName("CboPlantilla");
        plantilla->addItems({"Minorista", "Mayorista"});
        plantilla->setCurrentIndex(1);
        w.move(10, 10);
        RecuperaValoresPlantilla("Clientes", w);
        QCOMPARE(w.nombre->text(), QString("Plantilla 'A'"));
        QCOMPARE(plantilla->currentIndex(), 1);
        QCOMPARE(w.pos(), QPoint(10, 10));
        // List boxes are never restored.
        QVERIFY(w.lista->selectedItems().isEmpty());

        // A template row written by another program of the suite.
        insertar("FrmPrueba@Clientes@Minorista", "", "ComboBox", "cboZona", "ListIndex", "Zona", "3");
        plantilla->setCurrentIndex(0);
        RecuperaValoresPlantilla("Clientes", w);
        QCOMPARE(w.zona->currentIndex(), 3);
        QCOMPARE(plantilla->currentIndex(), 0);

        // A window without the template combo box restores nothing.
        prueba::Ventana sin;
        RecuperaValoresPlantilla("Clientes", sin);
        QCOMPARE(sin.zona->currentIndex(), 0);
        QCOMPARE(sin.nombre->text(), QString());
    }

    // A save that fails half way leaves the previous state whole.
    void fallaAMitadConservaLoAnterior() {
        prueba::Ventana v("FrmPrueba", 300);
        v.nombre->setText("bueno");
        QVERIFY(GrabaUltimosValoresDB(v, QString(), QString(), true));
        const QList<QStringList> antes = filas("FrmPrueba", "ANA");
        QVERIFY(crearDisparadorFalla());
        // The rejected value is written after the first batch of 500 rows.
        auto* ultima = new QLineEdit(&v);
        setDataField(ultima, "Observacion");
        ultima->setText("FALLA");
        v.nombre->setText("nuevo");
        const bool guardado = GrabaUltimosValoresDB(v, QString(), QString(), true);
        nativo(tvtest::backend() == db::Backend::PostgreSQL ? "DROP TRIGGER tv_falla ON \"TA_CONFIG_FORM\""
                                                            : "DROP TRIGGER tv_falla");
        QVERIFY(!guardado);
        QCOMPARE(filas("FrmPrueba", "ANA"), antes);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM AUX_ERR WHERE Descripcion LIKE '%valor rechazado%'").toInt(), 1);
        company.clear({"AUX_ERR"});
    }

    // clang-format off
    void valoresAlRestaurar_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valores");   // stored values of the key, oldest first, "|" between
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("errores");
        QTest::newRow("check 1") << "CheckBox" << "1" << "1" << 0;
        QTest::newRow("check 2 greyed") << "CheckBox" << "2" << "2" << 0;
        QTest::newRow("check no number") << "CheckBox" << "si" << "0" << 0;
        QTest::newRow("check refused") << "CheckBox" << "7" << "1" << 1;
        QTest::newRow("check oldest wins") << "CheckBox" << "0|1" << "0" << 0;
        QTest::newRow("combo 0 keeps") << "ComboBox" << "0" << "1" << 0;
        QTest::newRow("combo -1 keeps") << "ComboBox" << "-1" << "1" << 0;
        QTest::newRow("combo 3") << "ComboBox" << "3" << "3" << 0;
        QTest::newRow("combo past the end") << "ComboBox" << "9" << "1" << 1;
        QTest::newRow("text trimmed") << "TextBox" << "  a b  " << "a b" << 0;
        QTest::newRow("option") << "OptionButton" << " True " << "True" << 0;
        QTest::newRow("option refused") << "OptionButton" << "quizas" << "False" << 1;
    }
    // clang-format on
    void valoresAlRestaurar() {
        QFETCH(QString, tipo);
        QFETCH(QString, valores);
        QFETCH(QString, esperado);
        QFETCH(int, errores);
        const QHash<QString, QStringList> clave{{"CheckBox", {"chkActivo", "Value", "Activo"}},
                                                {"ComboBox", {"cboZona", "ListIndex", "Zona"}},
                                                {"TextBox", {"txtFields", "Text", "Nombre"}},
                                                {"OptionButton", {"optA", "Value", "optA"}}};
        for (const QString& valor : valores.split('|'))
            insertar("FrmPrueba", "ANA", tipo, clave[tipo][0], clave[tipo][1], clave[tipo][2], valor);
        // A later control still gets its value after one that refused its own.
        insertar("FrmPrueba", "ANA", "TvDbGrid", "Grilla", "PageSize", "", "50");

        prueba::Ventana w;
        w.activo->setChecked(true);
        w.zona->setCurrentIndex(1);
        ResumenRecupera r;
        RecuperaUltimosValoresDB(w, QString(), QString(), &r);
        QCOMPARE(r.Errores, errores);
        QCOMPARE(w.grilla->PageSize, 50);
        QString leido;
        if (tipo == "CheckBox")
            leido = QString::number(w.activo->checkState() == Qt::Checked            ? 1
                                    : w.activo->checkState() == Qt::PartiallyChecked ? 2
                                                                                     : 0);
        else if (tipo == "ComboBox") leido = QString::number(w.zona->currentIndex());
        else if (tipo == "TextBox") leido = w.nombre->text();
        else leido = w.optA->isChecked() ? "True" : "False";
        QCOMPARE(leido, esperado);
    }

    // Only the named control comes back; the window's position and size and their limits apply
    // whatever is stored, or when nothing is.
    void geometriaYLimites() {
        const double t = twips(QWidget());
        const QSize s = pantalla();
        insertar("FrmPrueba", "ANA", "CheckBox", "chkActivo", "Value", "Activo", "1");
        insertar("FrmPrueba", "ANA", "TextBox", "txtFields", "Text", "Nombre", "x");
        insertar("FrmPrueba", "ANA", "FrmPrueba", "FrmPrueba", "Left", "", QString::number(int((s.width() + 10) * t)));
        insertar("FrmPrueba", "ANA", "FrmPrueba", "FrmPrueba", "Top", "", QString::number(int(20 * t)));
        insertar("FrmPrueba", "ANA", "FrmPrueba", "FrmPrueba", "Width", "", QString::number(int((s.width() + 50) * t)));
        insertar("FrmPrueba", "ANA", "FrmPrueba", "FrmPrueba", "Height", "", "1000");
        prueba::Ventana w;
        RecuperaUltimosValoresDB(w, QString(), "CHKACTIVO");
        QVERIFY(w.activo->isChecked());
        QCOMPARE(w.nombre->text(), QString());
        QCOMPARE(w.pos(), QPoint(0, 20));
        QCOMPARE(w.width(), s.width());
        QCOMPARE(w.height(), qRound(3500 / t));

        // A fixed border keeps its size, still raised to the least usable one.
        prueba::Ventana fija;
        fija.setProperty("BorderStyle", 1);
        fija.resize(100, 400);
        RecuperaUltimosValoresDB(fija);
        QCOMPARE(fija.size(), QSize(qRound(3500 / t), 400));

        // Nothing stored: the limits still apply.
        company.clear({"TA_CONFIG_FORM"});
        prueba::Ventana vacia;
        vacia.move(-50, 10);
        RecuperaUltimosValoresDB(vacia);
        QCOMPARE(vacia.pos(), QPoint(0, 10));

        // A position that is no number stops the geometry there.
        insertar("FrmPrueba", "ANA", "FrmPrueba", "FrmPrueba", "Top", "", "arriba");
        prueba::Ventana mala;
        mala.move(-50, 10);
        ResumenRecupera r;
        RecuperaUltimosValoresDB(mala, QString(), QString(), &r);
        QVERIFY(r.errorFinal);
        QCOMPARE(mala.pos(), QPoint(-50, 10));
    }
};

TV_DB_TEST(TstEstadoForm)
#include "tst_estadoform.moc"
