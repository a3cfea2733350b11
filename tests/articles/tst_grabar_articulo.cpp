// The article window's save: the rows a new or an existing article leaves, all or nothing, and
// the hand-over to the replicas after the commit only.
#include "articulos_fixture.h"
#include "accounts/card/propagacion.h"
#include "support/servicios_grabados.h"
#include "articles/codigosarticulo.h"
#include "common/business/thumbnails.h"
#include "common/scripts/consultasegura.h"
#include <QDir>
#include <QCheckBox>
#include <QLineEdit>

using namespace tv;
using tvtest::fit;

namespace {

// "a=1;b=2" as pairs (values may be empty).
QList<QPair<QString, QString>> pares(const QString& s) {
    QList<QPair<QString, QString>> out;
    for (const QString& p : s.split(';', Qt::SkipEmptyParts)) {
        const qsizetype i = p.indexOf('=');
        out << qMakePair(p.left(i), p.mid(i + 1));
    }
    return out;
}

QString texto(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// Numbers as stored amounts: "15" and "15.0000" are the same.
QString normal(const QVariant& v) {
    if (v.toString().startsWith(' ')) return v.toString(); // a stored code keeps its blanks
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok && !v.toString().trimmed().isEmpty() ? QString::number(d) : texto(v);
}

// The tables a save writes, each row as text, in a stable order: the database as it stands.
const char* const kTablasEscritas[] = {"V_MA_ARTICULOS", "V_MA_Precios", "V_TA_Rubros",     "V_TA_TipoArticulo",
                                       "V_TA_Unidad",    "S_TA_EQUIV",   "TA_CONFIGURACION"};

// A refusal armed on every table a save writes: the n-th row written (insert, update or delete)
// fails with "falla inyectada", as a constraint or a lost server would make it fail. Removed
// when the object goes.
class FallaInyectada {
public:
    explicit FallaInyectada(db::Connection& c) : m_c(c), m_pg(c.backend() == db::Backend::PostgreSQL) {
        correr("CREATE TABLE tv_falla (n integer)");
        correr("INSERT INTO tv_falla VALUES (-1)");
        if (m_pg)
            correr("CREATE FUNCTION tv_falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "UPDATE tv_falla SET n = n - 1; "
                   "IF (SELECT n FROM tv_falla) = 0 THEN RAISE EXCEPTION 'falla inyectada'; END IF; "
                   "RETURN COALESCE(NEW, OLD); END $$");
        for (const char* t : kTablasEscritas) {
            const QString nombre = QString("tv_falla_%1").arg(QString(t).toLower());
            if (m_pg) {
                correr(
                    QString(
                        "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OR DELETE ON \"%2\" FOR EACH ROW EXECUTE FUNCTION tv_falla()")
                        .arg(nombre, QString(t).toUpper()));
            } else {
                for (const char* op : {"INSERT", "UPDATE", "DELETE"})
                    correr(QString("CREATE TRIGGER %1_%2 BEFORE %2 ON %3 BEGIN UPDATE tv_falla SET n = n - 1; "
                                   "SELECT RAISE(ABORT, 'falla inyectada') WHERE (SELECT n FROM tv_falla) = 0; END")
                               .arg(nombre, QString(op), QString(t)));
            }
        }
    }
    ~FallaInyectada() {
        for (const char* t : kTablasEscritas) {
            const QString nombre = QString("tv_falla_%1").arg(QString(t).toLower());
            if (m_pg) correr(QString("DROP TRIGGER %1 ON \"%2\"").arg(nombre, QString(t).toUpper()));
            else
                for (const char* op : {"INSERT", "UPDATE", "DELETE"})
                    correr(QString("DROP TRIGGER %1_%2").arg(nombre, QString(op)));
        }
        if (m_pg) correr("DROP FUNCTION tv_falla()");
        correr("DROP TABLE tv_falla");
    }
    // The n-th row written from now on fails (0: none).
    void en(int n) { correr(QString("UPDATE tv_falla SET n = %1").arg(n > 0 ? n : -1)); }
    bool ok = true;

private:
    void correr(const QString& sql) {
        m_c.errors().clear();
        m_c.executeNative(sql);
        if (!m_c.errors().isEmpty()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_c.errors().first().description));
            ok = false;
        }
    }
    db::Connection& m_c;
    bool m_pg;
};

} // namespace

class TstGrabarArticulo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

    tvtest::PropagacionGrabada* propagacion = nullptr;

    // The window with the real save (the fixture records it) and a recording replication.
    FrmArtAlta& ventana() {
        instalarServiciosArticulo(nullptr);
        propagacion = tvtest::instalar<tvtest::PropagacionGrabada>(instalarPropagacionFicha);
        FrmArtAlta& f = e.ventana();
        f.inicializa();
        return f;
    }
    static void llenar(FrmArtAlta& f, const QString& cajas) {
        for (const auto& [campo, valor] : pares(cajas)) {
            if (campo.startsWith("desc:")) {
                f.descDe(campo.mid(5))->setText(valor);
            } else {
                f.caja(campo)->setText(valor);
            }
        }
    }
    void comprobar(const QString& sql, const QString& esperado) {
        const QList<QVariantList> filas = e.company.rows(sql);
        QVERIFY2(!filas.isEmpty(), qPrintable("no row: " + sql));
        const QVariantList fila = filas.first();
        const auto esperados = pares(esperado);
        QCOMPARE(fila.size(), esperados.size());
        for (int i = 0; i < esperados.size(); ++i)
            QCOMPARE(esperados[i].first + "=" + normal(fila[i]), esperados[i].first + "=" + esperados[i].second);
    }
    qint64 cuenta(const QString& sql) { return e.company.scalar(sql).toLongLong(); }
    // Every row of a table as text, in a stable order.
    QString tabla(const char* nombre) {
        QStringList filas;
        for (const QVariantList& fila : e.company.rows(QString("SELECT * FROM %1").arg(nombre))) {
            QStringList valores;
            for (const QVariant& v : fila) valores << texto(v);
            filas << valores.join('|');
        }
        filas.sort();
        return filas.join('\n');
    }
    void configurar(const QString& config) {
        for (const auto& [clave, valor] : pares(config))
            QVERIFY(e.company.exec(QString("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave)));
        e.cfgs(pares(config));
    }

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() { QVERIFY(e.init()); }
    void cleanup() {
        instalarPropagacionFicha(nullptr);
        e.cleanup();
    }

    // A new article: its code, its row and its price row, as the settings and boxes ask.
    // clang-format off
    void crear_data() {
        QTest::addColumn<QString>("previo");      // SQL run first
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("retail");
        QTest::addColumn<bool>("pesable");
        QTest::addColumn<QString>("cajas");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("articulo");    // columns of the new row: IdUnidad, CodigoBarra, TasaIVA, PRECIO1, PRECIO2, COSTO
        QTest::addColumn<QString>("precio");      // its price row: IDLISTA, PRECIO1, PRECIO2, COSTO, Nombre; empty: none
        const QString base = "Codigo=7790009000011;Descripcion=Tornillo;Costo=10;Precio=15;TasaIVA=21;IdUnidad=UN";
        const QString barra = fit("7790009000011", 25);
        QTest::newRow("first number (letter codes number nothing)")
            << "" << "" << false << false << base << "1"
            << "u=  UN;b=" + barra + ";t=21;p1=15;p2=<null>;c=10" << "l=   1;p1=15;p2=<null>;c=10;n=Mostrador";
        QTest::newRow("zero-filled after 00123")
            << QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', 'Viejo')").arg(fit("00123", 25))
            << "" << false << false << base << "00124"
            << "u=  UN;b=" + barra + ";t=21;p1=15;p2=<null>;c=10" << "l=   1;p1=15;p2=<null>;c=10;n=Mostrador";
        QTest::newRow("no list configured: no price row")
            << "" << "Zirk_ListaPR=" << false << false << base << "1"
            << "u=  UN;b=" + barra + ";t=21;p1=15;p2=<null>;c=10" << "";
        QTest::newRow("retail: the cost in its class too")
            << "" << "ClasePrecioListaProv=2" << true << false << base << "1"
            << "u=  UN;b=" + barra + ";t=21;p1=15;p2=10;c=10" << "l=   1;p1=15;p2=10;c=10;n=Mostrador";
        QTest::newRow("retail class equal to the sale class keeps the sale price")
            << "" << "ClasePrecioListaProv=1" << true << false << base << "1"
            << "u=  UN;b=" + barra + ";t=21;p1=15;p2=<null>;c=10" << "l=   1;p1=15;p2=<null>;c=10;n=Mostrador";
        QTest::newRow("scale article without barcode: its code zero-filled")
            << "" << "" << false << true << "Descripcion=Queso;Costo=10;Precio=15;IdUnidad=KG" << "1"
            << "u=  KG;b=" + fit("00001", 25) + ";t=21;p1=15;p2=<null>;c=10" << "l=   1;p1=15;p2=<null>;c=10;n=Mostrador";
        QTest::newRow("no unit: UD, made in its table")
            << "" << "" << false << false << "Codigo=77;Descripcion=Clavo;Precio=2" << "1"
            << "u=  UD;b=" + fit("77", 25) + ";t=21;p1=2;p2=<null>;c=0" << "l=   1;p1=2;p2=<null>;c=0;n=Mostrador";
    }
    // clang-format on
    void crear() {
        QFETCH(QString, previo);
        QFETCH(QString, config);
        QFETCH(bool, retail);
        QFETCH(bool, pesable);
        QFETCH(QString, cajas);
        QFETCH(QString, codigo);
        QFETCH(QString, articulo);
        QFETCH(QString, precio);
        if (!previo.isEmpty()) QVERIFY(e.company.exec(previo));
        configurar(config);
        FrmArtAlta& f = ventana();
        f.ModoRetail = retail;
        f.LargoCodigo = 5;
        llenar(f, cajas);
        f.chkCampo("Pesable")->setCheckState(pesable ? Qt::Checked : Qt::Unchecked);
        f.AltaArticulos();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        QCOMPARE(f.CodArtNuevo, fit(codigo, 25));
        const QString c = fit(codigo, 25);
        comprobar(
            QString("SELECT IdUnidad, CodigoBarra, TasaIVA, PRECIO1, PRECIO2, COSTO FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
                .arg(c),
            articulo);
        // Texts left blank are stored empty, not Null: the suite's other programs compare them with ''.
        comprobar(QString("SELECT CodigoArtProveedor, RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(c),
                  "ap=;r=");
        if (precio.isEmpty()) QCOMPARE(cuenta(QString("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(c)), 0);
        else
            comprobar(QString("SELECT idlista, PRECIO1, PRECIO2, COSTO, NOMBRE FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(c),
                      precio);
        if (articulo.contains("  UD"))
            QCOMPARE(texto(e.company.scalar("SELECT Descripcion FROM V_TA_Unidad WHERE IdUnidad = '  UD'")), "UNIDAD");
        // Only the row as it finally stands goes to the replicas, once.
        const QList<LlamadaPropagacion> esperadas{{"ActualizaGEmpresas", "V_MA_ARTICULOS", 2, {"'" + c + "'"}}};
        QCOMPARE(propagacion->llamadas(), esperadas);
    }

    // An article the window names: updated in place, its price row kept in its currency.
    // clang-format off
    void actualizar_data() {
        QTest::addColumn<QString>("previo");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("cajas");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("articulo");   // DESCRIPCION, CodigoBarra, PRECIO1, TasaIVA
        const QString mar = fit("MAR001", 25), lat = fit("LAT004", 25);
        QTest::newRow("by barcode")
            << "" << "" << "Codigo=7790001000017;Descripcion=Martillo grande;Precio=9000;Costo=5000;TasaIVA=10.5;IdUnidad=UN" << mar
            << "d=Martillo grande;b=" + fit("7790001000017", 25) + ";p=9000;t=10.5";
        QTest::newRow("by description, no barcode typed: the stored barcode stays")
            << "" << "" << "Descripcion=Latex exterior;Precio=1200;TasaIVA=0;IdUnidad=UN" << lat
            << "d=Latex exterior;b=" + fit("7790002000023", 25) + ";p=1200;t=0";
        QTest::newRow("several with the description: the lowest code")
            << QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', 'Latex exterior')").arg(fit("LAT999", 25))
            << "" << "Descripcion=Latex exterior;Precio=1300;TasaIVA=0;IdUnidad=UN" << lat
            << "d=Latex exterior;b=" + fit("7790002000023", 25) + ";p=1300;t=0";
        QTest::newRow("automatic barcode only for an article without one")
            << QString("UPDATE V_MA_ARTICULOS SET id = 77, CodigoBarra = NULL WHERE IDARTICULO = '%1'").arg(lat)
            << "CodigoBarraAutomatico=si" << "Descripcion=Latex exterior;Precio=1200;TasaIVA=0;IdUnidad=UN" << lat
            << "d=Latex exterior;b=" + fit("77", 25) + ";p=1200;t=0";
    }
    // clang-format on
    void actualizar() {
        QFETCH(QString, previo);
        QFETCH(QString, config);
        QFETCH(QString, cajas);
        QFETCH(QString, codigo);
        QFETCH(QString, articulo);
        if (!previo.isEmpty()) QVERIFY(e.company.exec(previo));
        QVERIFY(e.company.exec(QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA) VALUES ('%1', '   1', 'V')")
                                   .arg(fit("LAT004", 25))));
        QVERIFY(e.company.exec("UPDATE V_MA_Precios SET IDMONEDA = '   2'"));
        configurar(config);
        const qint64 antes = cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS");
        FrmArtAlta& f = ventana();
        llenar(f, cajas);
        f.AltaArticulos();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS"), antes);
        comprobar(
            QString("SELECT DESCRIPCION, CodigoBarra, PRECIO1, TasaIVA FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(codigo),
            articulo);
        comprobar(QString("SELECT CodigoArtProveedor, RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(codigo),
                  "ap=;r=");
        const QString precio = articulo.section("p=", 1).section(';', 0, 0);
        comprobar(QString("SELECT PRECIO1, IDMONEDA FROM V_MA_Precios WHERE IdArticulo = '%1' AND TIPOLISTA = 'V'").arg(codigo),
                  "p=" + precio + ";m=   2");
        QCOMPARE(propagacion->llamadas().size(), 1);
    }

    // The new code is another article's barcode (of any of its units): refused, nothing written.
    // clang-format off
    void rechazo_data() {
        QTest::addColumn<QString>("columna");
        for (const char* c : {"CodigoBarra", "CODIGOBARRADUN", "CODIGOBARRA1", "CODIGOBARRA4"}) QTest::newRow(c) << QString(c);
    }
    // clang-format on
    void rechazo() {
        QFETCH(QString, columna);
        QVERIFY(e.company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, %3) VALUES ('%1', 'Otro', '%2')")
                                   .arg(fit("ZZ9", 25), fit("1", 25), columna)));
        const qint64 articulos = cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS"),
                     precios = cuenta("SELECT COUNT(*) FROM V_MA_Precios");
        FrmArtAlta& f = ventana();
        llenar(f, "Codigo=555;Descripcion=Nuevo;Precio=1;desc:IdUnidad=Caja");
        f.AltaArticulos();
        QVERIFY(f.HayError);
        QCOMPARE(e.mensajes(),
                 QStringList{QString("Atención: Error al obtener el nuevo codigo %1\r\nNo se pudo dar de alta automaticamente")
                                 .arg(fit("1", 25))});
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS"), articulos);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MA_Precios"), precios);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_Unidad WHERE Descripcion = 'Caja'"), 0);
        QCOMPARE(f.caja("Descripcion")->text(), QString("Nuevo"));
        QVERIFY(propagacion->llamadas().isEmpty());
    }

    // A statement failing late (the price row meets a row already there) undoes the code row and
    // the article written before it; the window keeps what was typed and nothing is replicated.
    void fallaDeshaceTodo() {
        QVERIFY(e.company.exec(
            QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA) VALUES ('%1', '   1', 'V')").arg(fit("1", 25))));
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbOK); });
        FrmArtAlta& f = ventana();
        llenar(f, "Codigo=555;Descripcion=Nuevo;Precio=1;desc:IdUnidad=Caja");
        f.AltaArticulos();
        QVERIFY(f.HayError);
        QCOMPARE(e.mensajes().size(), 1);
        QCOMPARE(cuenta(QString("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(fit("1", 25))), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_Unidad WHERE Descripcion = 'Caja'"), 0);
        QCOMPARE(f.caja("Codigo")->text(), QString("555"));
        QVERIFY(propagacion->llamadas().isEmpty());
    }

    // A failure at any row the save writes, creating or updating: the database stays as it was,
    // the failure is told once, the window keeps what was typed and nothing goes to the replicas.
    // The failing row moves one further each round until the save goes through.
    // clang-format off
    void fallaEnCadaEscritura_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("cajas");
        QTest::addColumn<int>("minimo");   // rows the save writes at least
        // New: a rubro made from its description (and not written again), a brand renamed, the
        // unit UD made, the article and its price row; then the automatic barcode when it has one.
        QTest::newRow("creation")
            << "CodigoBarraAutomatico=SI"
            << "Descripcion=Destornillador;Costo=10;Precio=15;TasaIVA=21;desc:IdRubro=Herramientas;IdTipo=7;desc:IdTipo=Bahco Pro"
            << 5;
        // The same without the automatic barcode: the price row is the last write, its statement
        // carrying the commit.
        QTest::newRow("creation, the price row last")
            << ""
            << "Descripcion=Destornillador;Costo=10;Precio=15;TasaIVA=21;desc:IdRubro=Herramientas;IdTipo=7;desc:IdTipo=Bahco Pro"
            << 5;
        // Existing (by barcode): a rubro made, the brand renamed, the article and its price row.
        QTest::newRow("update")
            << ""
            << "Codigo=7790001000017;Descripcion=Martillo grande;Costo=5000;Precio=9000;TasaIVA=21;IdUnidad=UN;"
               "desc:IdRubro=Herramientas;IdTipo=7;desc:IdTipo=Bahco Pro"
            << 4;
    }
    // clang-format on
    void fallaEnCadaEscritura() {
        QFETCH(QString, config);
        QFETCH(QString, cajas);
        QFETCH(int, minimo);
        configurar(config);
        QStringList antes;
        for (const char* t : kTablasEscritas) antes << tabla(t);
        FallaInyectada falla(session().gDB->gCnn());
        QVERIFY(falla.ok);
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbOK); });
        FrmArtAlta& f = ventana();
        int n = 1;
        for (;; ++n) {
            QVERIFY2(n <= 40, "the save never went through");
            f.inicializa();
            llenar(f, cajas);
            msgbox::clearShown();
            propagacion->olvidarLlamadas();
            falla.en(n);
            f.AltaArticulos();
            if (!f.HayError) break;
            const QString ronda = QString("failing row %1: ").arg(n);
            QCOMPARE(e.mensajes().size(), 1);
            QVERIFY2(e.mensajes().first().contains("falla inyectada"), qPrintable(ronda + e.mensajes().first()));
            for (int i = 0; i < int(std::size(kTablasEscritas)); ++i)
                QVERIFY2(tabla(kTablasEscritas[i]) == antes[i], qPrintable(ronda + kTablasEscritas[i] + " changed"));
            for (const auto& [campo, valor] : pares(cajas))
                if (!campo.startsWith("desc:") && campo != "IdTipo") QCOMPARE(f.caja(campo)->text(), valor);
            QVERIFY(propagacion->llamadas().isEmpty());
        }
        falla.en(0);
        QVERIFY2(n - 1 >= minimo, qPrintable(QString("only %1 rows written").arg(n - 1)));
        QCOMPARE(propagacion->llamadas().size(), 1);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_Rubros WHERE DESCRIPCION = 'Herramientas'"), 1);
    }

    // Saved from the suite's purchases program: the sale list is not the program's. A new article
    // gets no price row, an update leaves the price rows alone, and the update's own new-article
    // branch writes the cost-list row of the list it was given.
    // clang-format off
    void programaCompras_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("creation: no price row") << "alta";
        QTest::newRow("update: price rows untouched") << "actualizacion";
        QTest::newRow("new through the update: a cost-list row") << "actualizarDatos";
    }
    // clang-format on
    void programaCompras() {
        QFETCH(QString, caso);
        fingirPrograma("Compras");
        struct Fin {
            ~Fin() { fingirPrograma(QString()); }
        } fin;
        const QString precios = tabla("V_MA_Precios");
        FrmArtAlta& f = ventana();
        f.pIdLista = "1";
        if (caso == "alta") {
            llenar(f, "Codigo=7790009000011;Descripcion=Tornillo;Costo=10;Precio=15;IdUnidad=UN");
            f.AltaArticulos();
            QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
            QCOMPARE(cuenta(QString("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(fit("1", 25))), 1);
            QCOMPARE(tabla("V_MA_Precios"), precios);
            QCOMPARE(f.pIdLista, QString());
        } else if (caso == "actualizacion") {
            llenar(f, "Codigo=7790001000017;Descripcion=Martillo grande;Costo=5000;Precio=9000;IdUnidad=UN");
            f.AltaArticulos();
            QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
            QCOMPARE(texto(e.company.scalar(
                               QString("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(fit("MAR001", 25))))
                         .toDouble(),
                     9000.0);
            QCOMPARE(tabla("V_MA_Precios"), precios);
        } else {
            llenar(f, "IdArticulo=500;Descripcion=Cable;Precio=3;Costo=2;IdUnidad=UN");
            f.EsNuevo = true;
            f.Modificando = false;
            f.ActualizarDatos();
            QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
            comprobar(QString("SELECT idlista, TIPOLISTA, PRECIO1, COSTO FROM V_MA_Precios WHERE IdArticulo = '%1'")
                          .arg(fit("500", 25)),
                      "l=   1;t=C;p=3;c=2");
        }
    }

    // The picture files are written only when the picture changed: a new one is stored with its
    // thumbnails under the article's code, an unchanged one writes nothing, a removed one is
    // deleted with its thumbnails.
    // clang-format off
    void imagen_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("new") << "nueva";
        QTest::newRow("unchanged") << "igual";
        QTest::newRow("removed") << "quitada";
    }
    // clang-format on
    void imagen() {
        QFETCH(QString, caso);
        QTemporaryDir carpeta, origenes;
        const QString origen = origenes.filePath("foto.png");
        QImage foto(40, 30, QImage::Format_RGB32);
        foto.fill(Qt::darkGreen);
        QVERIFY(foto.save(origen));
        configurar("RutaImagenes=" + carpeta.path());
        const QString mar = fit("MAR001", 25);
        QString guardada;
        if (caso != "nueva") {
            // The hammer keeps a picture stored as a save stores it.
            QString c = carpeta.path();
            QVERIFY(Rt_ImgThumbs::CrearThumbs(c, origen, "MAR001", 0, guardada, true));
            QVERIFY(e.company.exec(
                QString("UPDATE V_MA_ARTICULOS SET RutaImagen = '%1' WHERE IDARTICULO = '%2'").arg(guardada, mar)));
        }
        auto archivo = [&](const QString& relativo) { return QFile::exists(carpeta.filePath(relativo)); };
        FrmArtAlta& f = ventana();
        if (caso == "nueva") {
            llenar(f, "Codigo=7790009000011;Descripcion=Tornillo;Precio=15;IdUnidad=UN;RutaImagen=" + origen);
            QString r = origen;
            f.AsignarFoto(r);
        } else {
            // A thumbnail taken away shows whether the save wrote them again.
            QVERIFY(QFile::remove(carpeta.filePath("thumbs4/MAR001.bmp")));
            llenar(f, "Codigo=7790001000017;Descripcion=Martillo;Precio=9000;IdUnidad=UN;RutaImagen=" +
                          (caso == "igual" ? guardada : QString()));
            QString r = Rt_ImgThumbs::rutaLocal(guardada);
            f.AsignarFoto(r);
        }
        f.AltaArticulos();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        const QString codigo = caso == "nueva" ? fit("1", 25) : mar;
        const QVariant ruta = e.company.scalar(
            QString("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(codigo));
        if (caso == "nueva") {
            QVERIFY(archivo("1.jpg"));
            for (int i = 0; i < 5; ++i) QVERIFY2(archivo(QString("thumbs%1/1.bmp").arg(i)), qPrintable(QString::number(i)));
            QVERIFY2(ruta.toString().endsWith("1.jpg"), qPrintable(texto(ruta)));
        } else if (caso == "igual") {
            QVERIFY(archivo("MAR001.jpg"));
            QVERIFY(!archivo("thumbs4/MAR001.bmp"));
            QCOMPARE(ruta.toString(), guardada);
        } else {
            QVERIFY(!archivo("MAR001.jpg"));
            for (int i = 0; i < 5; ++i) QVERIFY2(!archivo(QString("thumbs%1/MAR001.bmp").arg(i)), qPrintable(QString::number(i)));
            // The removed picture leaves the path empty, as the other programs of the suite expect it.
            QCOMPARE(texto(ruta), QString(""));
        }
        QCOMPARE(propagacion->llamadas().size(), 1);
    }

    // A code another program takes between the allocation and the insert: the insert's duplicate
    // key undoes the save's transaction, which starts over (the code allocated again) and goes
    // through. The other program is a trigger that writes the code first, once (a sequence counts
    // the inserts tried whatever is rolled back; its row goes with the undone transaction).
    void codigoTomadoAlInsertar() {
        db::Connection& c = session().gDB->gCnn();
        if (c.backend() != db::Backend::PostgreSQL)
            QSKIP("SQLite's transactions write one at a time: no code is taken meanwhile");
        struct Toma {
            db::Connection& c;
            bool correr(const QString& sql) {
                c.errors().clear();
                c.executeNative(sql);
                if (!c.errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(c.errors().first().description));
                return c.errors().isEmpty();
            }
            ~Toma() {
                correr("DROP TRIGGER IF EXISTS tv_toma ON \"V_MA_ARTICULOS\"");
                correr("DROP FUNCTION IF EXISTS tv_toma()");
                correr("DROP SEQUENCE IF EXISTS tv_toma");
            }
        } toma{c};
        QVERIFY(toma.correr("CREATE SEQUENCE tv_toma"));
        QVERIFY(toma.correr("CREATE FUNCTION tv_toma() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF nextval('tv_toma') = 1 THEN INSERT INTO \"V_MA_ARTICULOS\" (\"IDARTICULO\", \"DESCRIPCION\") "
                            "VALUES (NEW.\"IDARTICULO\", 'Otro programa'); END IF; RETURN NEW; END $$"));
        QVERIFY(
            toma.correr("CREATE TRIGGER tv_toma BEFORE INSERT ON \"V_MA_ARTICULOS\" FOR EACH ROW EXECUTE FUNCTION tv_toma()"));
        FrmArtAlta& f = ventana();
        llenar(f, "Codigo=7790044000017;Descripcion=Tenaza;Costo=10;Precio=15;TasaIVA=21;IdUnidad=UN");
        f.AltaArticulos();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        // The article's insert (with the other program's inside it), then the article's again.
        auto intentos = c.executeNative("SELECT last_value FROM tv_toma");
        QVERIFY(intentos && !intentos->eof());
        QCOMPARE(intentos->value(0).toLongLong(), 3);
        comprobar(QString("SELECT DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(f.CodArtNuevo),
                  "d=Tenaza;p=15");
        comprobar(QString("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(f.CodArtNuevo), "p=15");
    }

    // A lock asked for in a typed query (refused, or released when the query ends) is not kept by
    // the idle query session: the save of a new article, which takes a lock of that name, goes on.
    void consultaTipeadaNoRetieneBloqueos() {
        db::Connection& c = session().gDB->gCnn();
        if (c.backend() != db::Backend::PostgreSQL) QSKIP("PostgreSQL's advisory locks");
        {
            SoloLectura consulta(c, 30);
            QVERIFY2(consulta.activa(), qPrintable(consulta.error()));
            consulta.conexion().executeSingle("SELECT pg_advisory_lock(hashtext('V_MA_ARTICULOS ALTA')) AS x");
            consulta.conexion().errors().clear();
        }
        c.errors().clear();
        c.executeNative("SET lock_timeout = '2s'");
        QVERIFY(c.errors().isEmpty());
        FrmArtAlta& f = ventana();
        llenar(f, "Codigo=7790055000016;Descripcion=Pinza;Costo=10;Precio=15;TasaIVA=21;IdUnidad=UN");
        f.AltaArticulos();
        const bool hayError = f.HayError;
        c.executeNative("RESET lock_timeout");
        QVERIFY2(!hayError, qPrintable(e.mensajes().join('\n')));
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'Pinza'"), 1);
    }

    // The update's own new-article branch, reached only by calling it: the unit's general
    // equivalences are copied and the price row is inserted.
    void actualizarDatosNuevo() {
        QVERIFY(
            e.company.exec(QString("INSERT INTO S_TA_EQUIV (IdArticulo, IdUnidad, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) VALUES "
                                   "('%1', '  UN', '  KG', 2.5, 1), ('%1', '  UN', '  CJ', 12, 0)")
                               .arg(fit("MAR001", 25))));
        FrmArtAlta& f = ventana();
        llenar(f, "IdArticulo=500;Descripcion=Cable;Precio=3;Costo=2;IdUnidad=UN");
        f.EsNuevo = true;
        f.Modificando = false;
        f.pIdLista = "1";
        f.ActualizarDatos();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        const QString c = fit("500", 25);
        comprobar(QString("SELECT IdUnidad, IDUNIDAD_EQUIV, Coeficiente FROM S_TA_EQUIV WHERE IdArticulo = '%1'").arg(c),
                  "u=  UN;e=  KG;c=2.5");
        QCOMPARE(cuenta(QString("SELECT COUNT(*) FROM S_TA_EQUIV WHERE IdArticulo = '%1'").arg(c)), 1);
        comprobar(QString("SELECT idlista, PRECIO1, IDMONEDA FROM V_MA_Precios WHERE IdArticulo = '%1'").arg(c),
                  "l=   1;p=3;m=   1");
    }

    // The descriptions beside the codes come from the session's cache of the code tables: a save
    // that changes a description or makes a code row shows at the next load of the article.
    // clang-format off
    void descripcionesTrasGrabar_data() {
        QTest::addColumn<QString>("cajas");
        QTest::addColumn<QStringList>("descripciones");   // rubro, brand, unit after loading again
        QTest::newRow("unchanged") << "" << QStringList{"Ferreteria", "Bahco", "Unidad"};
        QTest::newRow("a description changed") << "desc:IdRubro=Herramientas;desc:IdTipo=BAHCO"
                                               << QStringList{"Herramientas", "BAHCO", "Unidad"};
        QTest::newRow("a code row made") << "IdUnidad=CJ;desc:IdUnidad=Caja" << QStringList{"Ferreteria", "Bahco", "Caja"};
    }
    // clang-format on
    void descripcionesTrasGrabar() {
        QFETCH(QString, cajas);
        QFETCH(QStringList, descripciones);
        FrmArtAlta& f = ventana();
        const auto cargar = [&] {
            f.inicializa();
            f.txtField(8)->setText("7790001000017");
            f.CampoValida(f.txtField(8));
            return QStringList{f.TxtDesc(0)->text(), f.TxtDesc(1)->text(), f.TxtDesc(2)->text()};
        };
        QCOMPARE(cargar(), (QStringList{"Ferreteria", "Bahco", "Unidad"}));
        llenar(f, cajas);
        f.AltaArticulos();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        QCOMPARE(cargar(), descripciones);
    }

    // An article loaded by its barcode, another workstation writing before the clerk saves: the
    // save writes only what the clerk changed, as read where the clerk changed nothing, and stops
    // (told, nothing written, the window as typed) where the other workstation changed what the
    // window showed. A description of a code table is written only when the clerk changed it,
    // compared like the article's row.
    // clang-format off
    void otraEstacion_data() {
        QTest::addColumn<QString>("ajeno");      // SQL the other workstation runs after the load
        QTest::addColumn<QString>("cajas");      // what the clerk changes
        QTest::addColumn<bool>("rechazada");
        QTest::addColumn<QStringList>("despues"); // "query=value" of the database after the save
        const QString mar = fit("MAR001", 25);
        const QString art = QString("SELECT %2 FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(mar);
        const QString lista = QString("SELECT %2 FROM V_MA_Precios WHERE IdArticulo = '%1' AND TIPOLISTA = 'V'").arg(mar);
        const QString rubro = "SELECT DESCRIPCION FROM V_TA_Rubros WHERE IDRubro = '   1'";
        const QString costoAjeno = QString("UPDATE V_MA_ARTICULOS SET COSTO = 16000, CodigoArtProveedor = '%1' "
                                           "WHERE IDARTICULO = '%2'").arg(fit("BH-900", 25), mar);
        const QString rubroAjeno = "UPDATE V_TA_Rubros SET DESCRIPCION = 'Ferreteria Industrial' WHERE IDRubro = '   1'";
        QTest::newRow("untouched: nothing written, nulls stay null")
            << "" << "" << false
            << QStringList{art.arg("RutaImagen") + "=<null>", art.arg("DesdeTrigger") + "=<null>",
                           art.arg("PRECIO1") + "=8500", lista.arg("DESDETRIGGER") + "=<null>"};
        QTest::newRow("description only: the rest as read")
            << "" << "Descripcion=Martillo de carpintero" << false
            << QStringList{art.arg("DESCRIPCION") + "=Martillo de carpintero", art.arg("RutaImagen") + "=<null>",
                           art.arg("PRECIO1") + "=8500", art.arg("COSTO") + "=5000", art.arg("DesdeTrigger") + "=0",
                           lista.arg("DESCRIPCIONARTICULO") + "=Martillo de carpintero", lista.arg("PRECIO1") + "=13310",
                           rubro + "=Ferreteria"};
        QTest::newRow("cost and supplier's code changed elsewhere, description here")
            << costoAjeno << "Descripcion=Martillo de carpintero" << true
            << QStringList{art.arg("COSTO") + "=16000", art.arg("CodigoArtProveedor") + "=" + fit("BH-900", 25),
                           art.arg("DESCRIPCION") + "=Martillo carpintero", lista.arg("DESCRIPCIONARTICULO") + "=<null>"};
        QTest::newRow("list price changed elsewhere, price here")
            << QString("UPDATE V_MA_Precios SET PRECIO1 = 14000 WHERE IdArticulo = '%1' AND TIPOLISTA = 'V'").arg(mar)
            << "Precio=15000" << true
            << QStringList{lista.arg("PRECIO1") + "=14000", art.arg("PRECIO1") + "=8500"};
        QTest::newRow("deleted elsewhere")
            << QString("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(mar) << "Descripcion=Martillo de carpintero"
            << true << QStringList{QString("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(mar) + "=0"};
        QTest::newRow("rubro renamed elsewhere, price here: the rename stays")
            << rubroAjeno << "Precio=9000" << false
            << QStringList{rubro + "=Ferreteria Industrial", art.arg("PRECIO1") + "=9000", lista.arg("PRECIO1") + "=9000"};
        QTest::newRow("rubro renamed elsewhere and here")
            << rubroAjeno << "desc:IdRubro=Herramientas" << true << QStringList{rubro + "=Ferreteria Industrial"};
        QTest::newRow("rubro renamed here")
            << "" << "desc:IdRubro=Herramientas" << false
            << QStringList{rubro + "=Herramientas", art.arg("DesdeTrigger") + "=<null>"};
    }
    // clang-format on
    void otraEstacion() {
        QFETCH(QString, ajeno);
        QFETCH(QString, cajas);
        QFETCH(bool, rechazada);
        QFETCH(QStringList, despues);
        FrmArtAlta& f = ventana();
        f.txtField(8)->setText("7790001000017");
        f.CampoValida(f.txtField(8));
        QVERIFY(f.Modificando);
        QCOMPARE(f.TxtDesc(0)->text(), QString("Ferreteria"));
        if (!ajeno.isEmpty()) QVERIFY(e.company.exec(ajeno));
        llenar(f, cajas);
        msgbox::clearShown();
        // The refusal is told once the save's transaction is undone: its locks are not held while
        // the clerk reads it.
        int nivelAlAvisar = -1;
        msgbox::setHandler([&](const msgbox::Shown& m) {
            nivelAlAvisar = session().gDB->gCnn().transactionLevel();
            return msgbox::defaultAnswer(m.style);
        });
        f.AltaArticulos();
        QCOMPARE(f.HayError, rechazada);
        if (rechazada) {
            QCOMPARE(nivelAlAvisar, 0);
            QCOMPARE(e.mensajes().size(), 1);
            QVERIFY2(e.mensajes().first().contains("Otra estación de trabajo"), qPrintable(e.mensajes().first()));
            for (const auto& [campo, valor] : pares(cajas))
                QCOMPARE(campo.startsWith("desc:") ? f.descDe(campo.mid(5))->text() : f.caja(campo)->text(), valor);
            QVERIFY(propagacion->llamadas().isEmpty());
        } else {
            QVERIFY2(e.mensajes().isEmpty(), qPrintable(e.mensajes().join('\n')));
        }
        for (const QString& d : despues) {
            const qsizetype i = d.lastIndexOf('=');
            QCOMPARE(d.left(i) + " -> " + normal(e.company.scalar(d.left(i))), d.left(i) + " -> " + d.mid(i + 1));
        }
    }

    // The window keeps what its save stored: a second change of the same article saves, compared
    // with the first one's result, not with what the load read.
    void dosGrabacionesSeguidas() {
        FrmArtAlta& f = ventana();
        f.txtField(8)->setText("7790001000017");
        f.CampoValida(f.txtField(8));
        for (const QString cajas : {"Descripcion=Martillo de carpintero;desc:IdRubro=Herramientas", "Precio=15000",
                                     "desc:IdRubro=Herramientas y ferreteria;Costo=6000"}) {
            llenar(f, cajas);
            f.AltaArticulos();
            QVERIFY2(!f.HayError && e.mensajes().isEmpty(), qPrintable(cajas + ": " + e.mensajes().join('\n')));
        }
        const QString mar = fit("MAR001", 25);
        comprobar(QString("SELECT DESCRIPCION, COSTO FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(mar),
                  "d=Martillo de carpintero;c=6000");
        comprobar(QString("SELECT PRECIO1 FROM V_MA_Precios WHERE IdArticulo = '%1' AND TIPOLISTA = 'V'").arg(mar), "p=15000");
        comprobar("SELECT DESCRIPCION FROM V_TA_Rubros WHERE IDRubro = '   1'", "d=Herramientas y ferreteria");
    }

    // Typed in the window and saved with F2: found again by its barcode.
    void extremoAExtremo() {
        FrmArtAlta& f = ventana();
        f.DesdeConsulta = true;
        llenar(f, "Codigo=7790033000019;Descripcion=Pinza;Costo=100;Precio=150;TasaIVA=21;IdUnidad=UN");
        QTest::keyClick(&f, Qt::Key_F2);
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        QString codigo = "7790033000019";
        std::unique_ptr<db::Recordset> rs;
        bool primero = true;
        QString desc, unidad, lote;
        double cantidad = 0;
        Moneda importe = 0;
        int aviso = 0;
        QVERIFY(BuscarArticuloCodigo(codigo, rs, true, primero, desc, QString(), unidad, QString(), cantidad, importe, lote,
                                     QString(), aviso));
        QCOMPARE(rs->value("DESCRIPCION").toString().trimmed(), QString("Pinza"));
    }
};
TV_DB_TEST(TstGrabarArticulo)

#include "tst_grabar_articulo.moc"
