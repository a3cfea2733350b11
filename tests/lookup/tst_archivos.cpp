// The look-up files: the mask file's records byte for byte, its readers, and the width file.
#include "support/tvtest.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "data/session.h"
#include <QTemporaryDir>

using namespace tv;

namespace {

// A record written by hand from the layout: 100 + 100 + 500 + 500 bytes, blank padded, CR LF.
QByteArray registroFijo(const QByteArray& nombre, const QByteArray& tabla, const QByteArray& campos, const QByteArray& condicion,
                        char relleno = ' ') {
    // Only the table field takes the padding argument; the other three are always padded with
    // blanks. leftJustified pads but does not cut, so an argument longer than its field would push
    // the later fields out of place. With fitting arguments the result is 100 + 100 + 500 + 500 +
    // 2 = 1202 bytes.
    QByteArray b;
    b += nombre.leftJustified(100, ' ');
    b += tabla.leftJustified(100, relleno);
    b += campos.leftJustified(500, ' ');
    b += condicion.leftJustified(500, ' ');
    b += "\r\n";
    return b;
}

// A failed QVERIFY here marks the test as failed but returns from this helper alone, so the
// calling test still runs on. The bytes reach the disk when f goes out of scope and closes.
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so callers see a missing file as a size or content
// mismatch.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The tests share one temporary folder, which stands in for the data folder, and two file names
// inside it. What keeps them independent is init(), which deletes both files, so a test must
// create any record it relies on.
class TestArchivosConsulta : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString mascara() const { return dir.path() + "/CONSULTAS.TVN"; }
    QString anchos() const { return dir.path() + "/CONSULTASLEN.TVN"; }

private slots:
    // Runs once, ahead of the first init(), which already asks for the mask file's path.
    void initTestCase() { qputenv("TV_DATA_DIR", dir.path().toLocal8Bit()); }
    // Qt Test calls this before each test function and again before each data row, so a row never
    // sees records or session flags left by the previous one.
    void init() {
        installSession();
        ResetConsulta();
        QFile::remove(mascara());
        QFile::remove(anchos());
        gConsulta().gRutaMascaraConsultas = RutaMascaraConsultas();
    }

    void theFolderIsTheDataFolder() {
        QCOMPARE(RutaMascaraConsultas(), mascara());
        QCOMPARE(RutaAnchosConsultas(), anchos());
    }

    // The first literal is split after \xCD because a hex escape takes in all the hex digits that
    // follow, and the C of CULOS is one. The fields are compared trimmed, since reading keeps
    // their padding, while the last check wants all 1202 bytes back, padding and line end
    // included.
    void recordRoundTripsByteForByte() {
        // Windows-1252 bytes: "Descripción" (ó = F3) and a euro sign (80) in the condition.
        const QByteArray fijo = registroFijo("ART\xCD"
                                             "CULOS",
                                             "V_MA_ARTICULOS", "|DESCRIPCI\xD3N|IDARTICULO|", "PRECIO > 0 AND MONEDA = '\x80'");
        const RegistroConsulta r = RegistroConsulta::deBytes(fijo);
        QCOMPARE(r.Nombre.trimmed(), QString::fromUtf8("ARTÍCULOS"));
        QCOMPARE(r.Campos.trimmed(), QString::fromUtf8("|DESCRIPCIÓN|IDARTICULO|"));
        QCOMPARE(r.Condicion.trimmed(), QString::fromUtf8("PRECIO > 0 AND MONEDA = '€'"));
        QCOMPARE(r.aBytes(), fijo);
        // A text longer than its field is cut to the field.
        RegistroConsulta largo;
        // 150 letters go into a 100-byte field. If they were not cut, the record would grow by 50
        // bytes and the fields after the table would shift.
        largo.Tabla = QString(150, 'T');
        QCOMPARE(largo.aBytes().size(), RegistroConsulta::kLargo);
        QCOMPARE(largo.aBytes().mid(100, 100), QByteArray(100, 'T'));
    }

    void defaultFileHasElevenRecords() {
        CrearConsultasDefault();
        const QByteArray b = leer(mascara());
        // 11 records of 1202 bytes make 13222. The line end of record i sits at i * 1202 + 1200,
        // so the last one is at 13220.
        QCOMPARE(b.size(), 13222);
        for (int i = 0; i < 11; ++i) QCOMPARE(b.mid(i * 1202 + 1200, 2), QByteArray("\r\n"));
        QCOMPARE(b.left(1202), registroFijo("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", ""));
        // The tasks record keeps its table text as given and its field list trimmed.
        QCOMPARE(b.mid(8 * 1202, 1202), registroFijo("TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea|", ""));
    }

    // clang-format off
    void matchingRule_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("campos");
        QTest::newRow("lower case name") << registroFijo("C", "VT_CLIENTES", "|A|B|", "") << "vt_clientes" << "|A|B|";
        QTest::newRow("padded with NUL") << registroFijo("C", "VT_CLIENTES", "|A|", "", '\0') << " VT_CLIENTES " << "|A|";
        QTest::newRow("padded with 255") << registroFijo("C", "VT_CLIENTES", "|A|", "", '\xFF') << "VT_CLIENTES" << "|A|";
        QTest::newRow("first of two wins") << registroFijo("C", "MA_CUENTAS", "|UNO|", "") + registroFijo("C", "MA_CUENTAS", "|DOS|", "")
                                           << "MA_CUENTAS" << "|UNO|";
        // The 11 bytes after the first record spell the wanted table but do not fill a record. The
        // empty expected list means that no match may be found.
        QTest::newRow("short tail ignored") << registroFijo("C", "X", "|A|", "") + QByteArray("VT_CLIENTES") << "VT_CLIENTES" << "";
    }
    // clang-format on
    void matchingRule() {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, tabla);
        QFETCH(QString, campos);
        escribir(mascara(), archivo);
        RegistroConsulta r;
        const bool hallado = BuscarMascara(mascara(), tabla, r);
        // An empty expected list doubles as "not found", so a row cannot expect a match whose
        // field list is blank.
        QCOMPARE(hallado, !campos.isEmpty());
        if (hallado) QCOMPARE(r.Campos.trimmed(), campos);
    }

    // clang-format off
    void fieldList_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("stock");
        QTest::addColumn<QString>("camposEntrada");
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("busqueda");
        QTest::newRow("customers") << "VT_CLIENTES" << false << "" << "RAZON_SOCIAL,CODIGO,CONTACTO" << "RAZON_SOCIAL";
        QTest::newRow("one column") << "UNA" << false << "" << "CODIGO" << "CODIGO";
        QTest::newRow("no record") << "NADA" << false << "" << "*" << "";
        QTest::newRow("no record keeps the caller's") << "NADA" << false << "X,Y" << "X,Y" << "";
        // The record exists, but its blank list gives the same result as no record at all: "*" and
        // no search column.
        QTest::newRow("blank list") << "VACIA" << false << "" << "*" << "";
        QTest::newRow("articles") << "V_MA_ARTICULOS" << true << ""
                                  << "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO" << "V_MA_ARTICULOS.DESCRIPCION";
        // The columns come from the articles' default record, yet carry the stock view's name as
        // prefix. The stock flag decides whether Stock and PuntoPedido follow Deposito.
        QTest::newRow("stock view with stock") << "STK_MA_ARTICULOS" << true << ""
            << "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido" << "STK_MA_ARTICULOS.DESCRIPCION";
        QTest::newRow("stock view without stock") << "stk_ma_articulos" << false << ""
            << "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito" << "STK_MA_ARTICULOS.DESCRIPCION";
    }
    // clang-format on
    void fieldList() {
        QFETCH(QString, tabla);
        QFETCH(bool, stock);
        QFETCH(QString, camposEntrada);
        QFETCH(QString, campos);
        QFETCH(QString, busqueda);
        CrearConsultasDefault();
        RegistroConsulta una, vacia, stk;
        una.Tabla = "UNA";
        una.Campos = "|CODIGO|";
        vacia.Tabla = "VACIA";
        // A record of the stock view after the articles' one is never reached.
        stk.Tabla = "STK_MA_ARTICULOS";
        stk.Campos = "|OTRA|COSA|";
        // Appended after the defaults, so these records come behind the articles' one in the file.
        for (const auto& r : {una, vacia, stk}) QVERIFY(AgregarMascara(mascara(), r));
        session().gMostrarStockEnConsultas = stock;
        // The search column starts with a leftover value, so the rows that expect an empty one
        // prove that the call clears it.
        QString c = camposEntrada, b = "previo";
        LeerCamposConsulta(tabla, c, b);
        QCOMPARE(c, campos);
        QCOMPARE(b, busqueda);
    }

    void cattleBatchRecords() {
        CrearConsultasDefault();
        // A width line for another table is written first, so the two lines counted below show
        // that the cattle widths are added without replacing it.
        GrabarAnchosColumnas("VT_CLIENTES", "100|200|");
        AgregarConsultasTropa("V_MV_TROPA");
        QCOMPARE(leer(mascara()).size(), 12 * 1202);
        RegistroConsulta r;
        QVERIFY(BuscarMascara(mascara(), "v_mv_tropa", r));
        QCOMPARE(r.Nombre.trimmed(), QString("TROPA"));
        const auto lineas = LeerArchivoAnchos(anchos());
        QCOMPARE(lineas.size(), 2);
        QCOMPARE(lineas.at(1).tabla, QString("V_MV_TROPA"));
        QCOMPARE(lineas.at(1).anchos, QString("1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"));
        // This call must add no record: the file stays at 12 * 1202 = 14424 bytes.
        AgregarConsultasTropa("MA_CUENTAS");
        QCOMPARE(leer(mascara()).size(), 12 * 1202);
    }

    void widthFileRewrite() {
        // The table is in lower case here and rewritten in upper case below, so the old line goes
        // away only if names are matched without regard to case.
        escribir(anchos(), "\"vt_clientes\",\"1|2|\"\r\n\"MA_CUENTAS\",\"3|4|\"\r\n\"V_TA_RUBROS\",\"5|\"\r\n");
        QVERIFY(GrabarAnchosColumnas("VT_CLIENTES", "10.5|20|"));
        // The others keep their order; the rewritten table goes last, its old lower-case record gone.
        QCOMPARE(leer(anchos()),
                 QByteArray("\"MA_CUENTAS\",\"3|4|\"\r\n\"V_TA_RUBROS\",\"5|\"\r\n\"VT_CLIENTES\",\"10.5|20|\"\r\n"));
        // No work file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList({"CONSULTASLEN*"}, QDir::Files), QStringList{"CONSULTASLEN.TVN"});
    }

    void widthFileFirstWriteAndUnwritableFolder() {
        QVERIFY(GrabarAnchosColumnas("X", "1|"));
        QCOMPARE(leer(anchos()), QByteArray("\"X\",\"1|\"\r\n"));
        // A folder that cannot be written: the old file stays whole.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // A user with rights over everything, such as root, can still write here, so the refusal
        // cannot be provoked. Permissions are restored before QSKIP because it returns from the
        // function at once.
        if (QFileInfo(dir.path()).isWritable()) {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights over every folder");
        }
        QVERIFY(!GrabarAnchosColumnas("Y", "2|"));
        // Write permission comes back before the final comparison, so that later tests can create
        // files in the shared folder and QTemporaryDir can delete it at the end.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(leer(anchos()), QByteArray("\"X\",\"1|\"\r\n"));
    }
};

TV_TEST(TestArchivosConsulta)
#include "tst_archivos.moc"
