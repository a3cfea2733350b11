// The article window's save: the rows a new or an existing article leaves, all or nothing, and
// the hand-over to the replicas after the commit only.
#include "articulos_fixture.h"
#include "accounts/card/propagacion.h"
#include "articles/codigosarticulo.h"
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
    if (v.toString().startsWith(' ')) return v.toString();   // a stored code keeps its blanks
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok && !v.toString().trimmed().isEmpty() ? QString::number(d) : texto(v);
}

} // namespace

class TstGrabarArticulo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

    // The window with the real save (the fixture records it) and a recording replication.
    FrmArtAlta& ventana() {
        instalarServiciosArticulo(nullptr);
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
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
    void configurar(const QString& config) {
        for (const auto& [clave, valor] : pares(config))
            QVERIFY(e.company.exec(QString("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave)));
        e.cfgs(pares(config));
    }

private slots:
    void initTestCase() { e.initTestCase(); }
    void init() { QVERIFY(e.init()); }
    void cleanup() {
        instalarPropagacionFicha(nullptr);
        e.cleanup();
    }

    // A new article: its code, its row and its price row, as the settings and boxes ask.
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
        comprobar(QString("SELECT IdUnidad, CodigoBarra, TasaIVA, PRECIO1, PRECIO2, COSTO FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(c),
                  articulo);
        if (precio.isEmpty())
            QCOMPARE(cuenta(QString("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(c)), 0);
        else
            comprobar(QString("SELECT idlista, PRECIO1, PRECIO2, COSTO, NOMBRE FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(c), precio);
        if (articulo.contains("  UD")) QCOMPARE(texto(e.company.scalar("SELECT Descripcion FROM V_TA_Unidad WHERE IdUnidad = '  UD'")), "UNIDAD");
        // Only the row as it finally stands goes to the replicas, once.
        const QList<LlamadaPropagacion> esperadas{{"ActualizaGEmpresas", "V_MA_ARTICULOS", 2, {"'" + c + "'"}}};
        QCOMPARE(propagacionFicha().llamadas(), esperadas);
    }

    // An article the window names: updated in place, its price row kept in its currency.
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
        comprobar(QString("SELECT DESCRIPCION, CodigoBarra, PRECIO1, TasaIVA FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(codigo),
                  articulo);
        const QString precio = articulo.section("p=", 1).section(';', 0, 0);
        comprobar(QString("SELECT PRECIO1, IDMONEDA FROM V_MA_Precios WHERE IdArticulo = '%1' AND TIPOLISTA = 'V'").arg(codigo),
                  "p=" + precio + ";m=   2");
        QCOMPARE(propagacionFicha().llamadas().size(), 1);
    }

    // The new code is another article's barcode: refused, nothing written.
    void rechazo() {
        QVERIFY(e.company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra) VALUES ('%1', 'Otro', '%2')")
                                   .arg(fit("ZZ9", 25), fit("1", 25))));
        const qint64 articulos = cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS"), precios = cuenta("SELECT COUNT(*) FROM V_MA_Precios");
        FrmArtAlta& f = ventana();
        llenar(f, "Codigo=555;Descripcion=Nuevo;Precio=1;desc:IdUnidad=Caja");
        f.AltaArticulos();
        QVERIFY(f.HayError);
        QCOMPARE(e.mensajes(), QStringList{QString("Atención: Error al obtener el nuevo codigo %1\r\nNo se pudo dar de alta automaticamente")
                                                   .arg(fit("1", 25))});
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS"), articulos);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MA_Precios"), precios);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_Unidad WHERE Descripcion = 'Caja'"), 0);
        QCOMPARE(f.caja("Descripcion")->text(), QString("Nuevo"));
        QVERIFY(propagacionFicha().llamadas().isEmpty());
    }

    // A statement failing late (the price row meets a row already there) undoes the code row and
    // the article written before it; the window keeps what was typed and nothing is replicated.
    void fallaDeshaceTodo() {
        QVERIFY(e.company.exec(QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA) VALUES ('%1', '   1', 'V')").arg(fit("1", 25))));
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbOK); });
        FrmArtAlta& f = ventana();
        llenar(f, "Codigo=555;Descripcion=Nuevo;Precio=1;desc:IdUnidad=Caja");
        f.AltaArticulos();
        QVERIFY(f.HayError);
        QCOMPARE(e.mensajes().size(), 1);
        QCOMPARE(cuenta(QString("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(fit("1", 25))), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_Unidad WHERE Descripcion = 'Caja'"), 0);
        QCOMPARE(f.caja("Codigo")->text(), QString("555"));
        QVERIFY(propagacionFicha().llamadas().isEmpty());
    }

    // The update's own new-article branch, reached only by calling it: the unit's general
    // equivalences are copied and the price row is inserted.
    void actualizarDatosNuevo() {
        QVERIFY(e.company.exec(QString("INSERT INTO S_TA_EQUIV (IdArticulo, IdUnidad, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) VALUES "
                                       "('%1', '  UN', '  KG', 2.5, 1), ('%1', '  UN', '  CJ', 12, 0)").arg(fit("MAR001", 25))));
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
        comprobar(QString("SELECT idlista, PRECIO1, IDMONEDA FROM V_MA_Precios WHERE IdArticulo = '%1'").arg(c), "l=   1;p=3;m=   1");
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
        QVERIFY(BuscarArticuloCodigo(codigo, rs, true, primero, desc, QString(), unidad, QString(), cantidad, importe, lote, QString(), aviso));
        QCOMPARE(rs->value("DESCRIPCION").toString().trimmed(), QString("Pinza"));
    }
};
TV_DB_TEST(TstGrabarArticulo)

#include "tst_grabar_articulo.moc"
