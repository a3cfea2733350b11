// The readers of outside address files on files made byte by byte (or kept with the fuzz targets):
// what a well-formed table gives, and that a file describing more than it holds is refused
// instead of read past its end.
#include "support/tvtest.h"
#include "platform/db/lectoresarchivo.h"
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/stat.h>

using namespace tv::db;

namespace {

struct CampoDbf {
    QByteArray nombre;
    char tipo;
    int largo;
    int decimales = 0;
};

// A dBase III table: the header, one descriptor per field, the records as given (each already
// holding its deletion mark), the end-of-file mark.
QByteArray dbf(const QList<CampoDbf>& campos, int largoRegistro, const QList<QByteArray>& registros) {
    QByteArray b(32, '\0');
    b[0] = 0x03;
    const int largoEncabezado = 32 + 32 * int(campos.size()) + 1;
    qToLittleEndian<quint32>(quint32(registros.size()), b.data() + 4);
    qToLittleEndian<quint16>(quint16(largoEncabezado), b.data() + 8);
    qToLittleEndian<quint16>(quint16(largoRegistro), b.data() + 10);
    for (const CampoDbf& c : campos) {
        QByteArray d(32, '\0');
        d.replace(0, c.nombre.size(), c.nombre);
        d[11] = c.tipo;
        d[16] = char(c.largo);
        d[17] = char(c.decimales);
        b += d;
    }
    b += '\r';
    for (const QByteArray& r : registros) b += r;
    b += '\x1A';
    return b;
}

} // namespace

class TstLectoresArchivo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString escribir(const QString& nombre, const QByteArray& bytes) {
        const QString r = dir.filePath(nombre);
        QFile f(r);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        f.write(bytes);
        return r;
    }

private slots:
    // A field that reaches past the record is a broken header, whatever its type: the file is
    // refused with the reader's message. Every record is 2 bytes; the file is a few dozen bytes.
    // clang-format off
    void dbfCampoFueraDelRegistro_data() {
        QTest::addColumn<QList<CampoDbf>>("campos");
        QTest::addColumn<int>("largoRegistro");
        for (const char tipo : QByteArray("CVNFDLIBYTM0"))
            QTest::addRow("%c de 200", tipo) << QList<CampoDbf>{{"A", tipo, 200}} << 2;
        QTest::addRow("I de 4") << QList<CampoDbf>{{"A", 'I', 4}} << 2;
        QTest::addRow("T de 8") << QList<CampoDbf>{{"A", 'T', 8}} << 2;
        QTest::addRow("dos que juntos no caben") << QList<CampoDbf>{{"A", 'C', 1}, {"B", 'C', 1}} << 2;
    }
    // clang-format on
    void dbfCampoFueraDelRegistro() {
        QFETCH(QList<CampoDbf>, campos);
        QFETCH(int, largoRegistro);
        const QString r = escribir("roto.dbf", dbf(campos, largoRegistro, {QByteArray(" x", largoRegistro)}));
        lectores::Tabla t;
        QString error;
        QVERIFY(!lectores::leerDbf(r, t, &error));
        QVERIFY2(error.contains("no es una tabla dBase"), qPrintable(error));
        QVERIFY(t.filas.isEmpty());
    }

    // Fields that fill the record to its last byte are read, each by its type; a deleted record
    // is left out and a record longer than its fields is read all the same.
    // clang-format off
    void dbfCampos_data() {
        QTest::addColumn<int>("relleno");   // bytes of the record past the last field
        QTest::newRow("justo") << 0;
        QTest::newRow("con sobrante") << 3;
    }
    // clang-format on
    void dbfCampos() {
        QFETCH(int, relleno);
        const QList<CampoDbf> campos{{"NOMBRE", 'C', 6}, {"NUMERO", 'N', 4}, {"ALTA", 'D', 8}, {"ACTIVO", 'L', 1}};
        const int largo = 1 + 6 + 4 + 8 + 1 + relleno;
        const QByteArray sobra(relleno, ' ');
        const QString r = escribir("bien.dbf", dbf(campos, largo,
                                                   {QByteArray(" ") +
                                                        "Pe\xf1"
                                                        "a  " +
                                                        "  12" + "20240501" + "T" + sobra,
                                                    QByteArray("*") + "Borra " + "  99" + "20240101" + "F" + sobra,
                                                    QByteArray(" ") + "Beta  " + "  -3" + "        " + "?" + sobra}));
        lectores::Tabla t;
        QString error;
        QVERIFY2(lectores::leerDbf(r, t, &error), qPrintable(error));
        QCOMPARE(t.columnas, (QStringList{"NOMBRE", "NUMERO", "ALTA", "ACTIVO"}));
        QCOMPARE(t.filas.size(), 2);
        QCOMPARE(t.filas[0], (QVariantList{QString::fromUtf8("Peña"), 12LL, QDate(2024, 5, 1), true}));
        QCOMPARE(t.filas[1].at(0), QVariant(QString("Beta")));
        QCOMPARE(t.filas[1].at(1), QVariant(-3LL));
        QVERIFY(t.filas[1].at(2).isNull());
        QVERIFY(t.filas[1].at(3).isNull());
    }

    // A NUL in a text file is never stored as the end of its value: the file is refused naming
    // the line it is on, in a value, a quoted value or the header. A file past the size bound is
    // refused before it is read.
    // clang-format off
    void textos_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("tamano");    // the file made this long (a hole): 0 leaves it as written
        QTest::addColumn<QString>("error");    // empty: read
        QTest::newRow("nulo en un valor") << QByteArray("Nombre,Domicilio\r\nPe\xf1" "a,Calle\0 1\r\n", 33) << 0LL << "nulo en la línea 2";
        QTest::newRow("nulo entre comillas") << QByteArray("A,B\nx,y\n\"z\nz\0\",w\n", 17) << 0LL << "nulo en la línea 4";
        QTest::newRow("nulo en el encabezado") << QByteArray("Nom\0bre,B\nx,y\n", 14) << 0LL << "nulo en la línea 1";
        QTest::newRow("sin nulos") << QByteArray("Nombre,Domicilio\nUno,Calle 1\n") << 0LL << "";
        QTest::newRow("demasiado grande") << QByteArray("Nombre,Domicilio\nUno,Calle 1\n") << lectores::kMaxBytesTexto + 1
                                          << "es demasiado grande para leerlo";
    }
    // clang-format on
    void textos() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, tamano);
        QFETCH(QString, error);
        const QString r = escribir("t.csv", bytes);
        if (tamano > 0) QVERIFY(QFile::resize(r, tamano));
        lectores::Tabla t;
        QString e;
        QCOMPARE(lectores::leerTexto(r, t, &e), error.isEmpty());
        QVERIFY2(error.isEmpty() ? e.isEmpty() : e.contains(error), qPrintable(e));
        if (!error.isEmpty()) {
            QVERIFY(t.filas.isEmpty());
            return;
        }
        QCOMPARE(t.filas, (QList<QVariantList>{{"Uno", "Calle 1"}}));
    }

    // A file is read only within its bounds, whatever its size says: a pipe or a device (/dev/zero
    // behind a .csv name) is not read at all, an ordinary file stops being read at the byte bound,
    // and its values are counted before any is made. Small bounds set here stand for the real ones.
    // clang-format off
    void dentroDeSusLimites_data() {
        QTest::addColumn<QString>("nombre");       // .csv or .dbf: which reader
        QTest::addColumn<QString>("clase");        // "archivo", "tuberia" or "dispositivo"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<qint64>("maxValores");
        QTest::addColumn<QString>("error");        // empty: read
        QTest::addColumn<int>("filas");
        const QByteArray csv("Nombre,Domicilio\n\"Uno, SA\",Calle 1\nDos,\"Calle\n2\"\n");  // 6 values
        const QList<CampoDbf> campos{{"NOMBRE", 'C', 3}, {"NUMERO", 'N', 2}};
        const QList<QByteArray> registros{" Uno 1", " Dos 2", "*Tre 3"};                    // 2 live, 6 values held
        QByteArray declaraMillones = dbf(campos, 6, registros);
        qToLittleEndian<quint32>(1'000'000u, declaraMillones.data() + 4);
        const QString noComun = "no es un archivo común";
        QTest::newRow("texto") << "t.csv" << "archivo" << csv << 1000LL << 6LL << "" << 2;
        QTest::newRow("texto, un valor de más") << "t.csv" << "archivo" << csv << 1000LL << 5LL << "tiene más de 5 valores" << 0;
        QTest::newRow("texto, un byte de más") << "t.csv" << "archivo" << csv << qint64(csv.size() - 1) << 6LL << "demasiado grande" << 0;
        QTest::newRow("texto, tubería") << "t.csv" << "tuberia" << QByteArray() << 1000LL << 6LL << noComun << 0;
        QTest::newRow("texto, enlace a /dev/zero") << "t.csv" << "dispositivo" << QByteArray() << 1000LL << 6LL << noComun << 0;
        QTest::newRow("dbase") << "t.dbf" << "archivo" << dbf(campos, 6, registros) << 1000LL << 6LL << "" << 2;
        QTest::newRow("dbase, un valor de más") << "t.dbf" << "archivo" << dbf(campos, 6, registros) << 1000LL << 5LL
                                                << "tiene más de 5 valores" << 0;
        QTest::newRow("dbase, un byte de más") << "t.dbf" << "archivo" << dbf(campos, 6, registros) << 100LL << 6LL
                                               << "demasiado grande" << 0;
        QTest::newRow("dbase, declara más registros de los que tiene") << "t.dbf" << "archivo" << declaraMillones << 1000LL
                                                                        << 6LL << "" << 2;
        QTest::newRow("dbase, tubería") << "t.dbf" << "tuberia" << QByteArray() << 1000LL << 6LL << noComun << 0;
        QTest::newRow("dbase, enlace a /dev/zero") << "t.dbf" << "dispositivo" << QByteArray() << 1000LL << 6LL << noComun << 0;
    }
    // clang-format on
    void dentroDeSusLimites() {
        QFETCH(QString, nombre);
        QFETCH(QString, clase);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxBytes);
        QFETCH(qint64, maxValores);
        QFETCH(QString, error);
        QFETCH(int, filas);
        QTemporaryDir d;
        const QString r = d.filePath(nombre);
        if (clase == "tuberia") QCOMPARE(::mkfifo(QFile::encodeName(r).constData(), 0600), 0);
        else if (clase == "dispositivo") QVERIFY(QFile::link("/dev/zero", r));
        else QVERIFY(!escribir(nombre, bytes).isEmpty() && QFile::rename(dir.filePath(nombre), r));
        lectores::Tabla t;
        QString e;
        const lectores::Limites limites{maxBytes, maxValores};
        const bool leido = nombre.endsWith(".csv") ? lectores::leerTexto(r, t, &e, limites) : lectores::leerDbf(r, t, &e, limites);
        QCOMPARE(leido, error.isEmpty());
        QVERIFY2(error.isEmpty() ? e.isEmpty() : e.contains(error) && e.contains(r), qPrintable(e));
        QCOMPARE(t.filas.size(), filas);
        if (leido) QCOMPARE(t.filas.at(1).at(0), QVariant(QString("Dos")));
    }

    // Workbooks are read by their helper program: one that kills it with its library is refused
    // with the reader's message (the program goes on), one that declares a sheet of millions of
    // cells is refused before its cells are read; a plain workbook reads.
    // clang-format off
    void libros_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("error");   // empty: read
        QTest::addColumn<QStringList>("hojas");
        const QString f = QStringLiteral(TV_FUZZ_ENTRADAS);
        QTest::newRow("revienta la biblioteca") << f + "/xls_revientan/revienta_al_abrir.xls"
                                                << "no es un libro de Excel 97-2003 (.xls) que se pueda leer" << QStringList{};
        QTest::newRow("revienta la biblioteca, otra") << f + "/xls_revientan/revienta_al_abrir_2.xls"
                                                      << "no es un libro de Excel 97-2003 (.xls) que se pueda leer" << QStringList{};
        QTest::newRow("hoja enorme") << f + "/xls/hoja_enorme.xls" << "demasiado grande" << QStringList{"H$"};
        QTest::newRow("no existe") << f + "/xls/no_esta.xls" << "No se encuentra el archivo" << QStringList{};
        QTest::newRow("no es un libro") << f + "/json_fuzz.cpp"
                                        << "no es un libro de Excel 97-2003 (.xls) que se pueda leer" << QStringList{};
        QTest::newRow("libro") << f + "/xls/libro.xls" << "" << QStringList{"Clientes$", "Otra$"};
    }
    // clang-format on
    void libros() {
        QFETCH(QString, archivo);
        QFETCH(QString, error);
        QFETCH(QStringList, hojas);
        QList<lectores::Tabla> leidas;
        QString e;
        QCOMPARE(lectores::leerXls(archivo, leidas, &e), error.isEmpty());
        QVERIFY2(error.isEmpty() ? e.isEmpty() : e.contains(error), qPrintable(e));
        QStringList nombres;
        e.clear();
        // Only the sheet names: a workbook too big to read still lists them.
        lectores::hojasXls(archivo, nombres, &e);
        QCOMPARE(nombres, hojas);
        if (!error.isEmpty()) return;
        QCOMPARE(leidas.size(), 2);
        QCOMPARE(leidas[0].columnas, (QStringList{"RazonSocial", "Domicilio", "Localidad", "CP"}));
        QCOMPARE(leidas[0].filas.size(), 2);
        QCOMPARE(leidas[0].filas[0],
                 (QVariantList{QString::fromUtf8("Ñandú SRL"), "Rivadavia 100", QString::fromUtf8("Morón"), 1708LL}));
        QCOMPARE(leidas[0].filas[1].at(0), QVariant(1.5));
        QVERIFY(leidas[1].filas.isEmpty());
    }

    // Access databases are read by their helper program as workbooks are: a file that crashes
    // MDB Tools while a table is read, or sends it round its catalog for ever, is refused with the
    // reader's message (the program goes on); so is a table whose pages the library cannot follow.
    // fruit.mdb is a public sample database; the others are it with bytes changed.
    // clang-format off
    void bases_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("tabla");   // empty: the table list alone
        QTest::addColumn<QString>("error");   // empty: read
        QTest::addColumn<bool>("conTablas");  // the list names the sample's tables
        const QString f = QStringLiteral(TV_FUZZ_ENTRADAS);
        const QString noEs = "no es una base de Access (.mdb) que se pueda leer";
        QTest::newRow("base") << f + "/mdb/fruit.mdb" << "Fruit" << "" << true;
        QTest::newRow("tabla que no esta") << f + "/mdb/fruit.mdb" << "Kiwi" << "No se encuentra la tabla \"Kiwi\"" << true;
        QTest::newRow("revienta la biblioteca al leer") << f + "/mdb_revientan/revienta_al_leer.mdb" << "Muffin/Bread" << noEs << true;
        QTest::newRow("catalogo sin fin") << f + "/mdb_revientan/catalogo_sin_fin.mdb" << "" << noEs << false;
        QTest::newRow("paginas rotas") << f + "/mdb/sin_mapa_de_paginas_2.mdb" << "Dried" << noEs << true;
        QTest::newRow("no existe") << f + "/mdb/no_esta.mdb" << "" << "No se encuentra el archivo" << false;
        QTest::newRow("no es una base") << f + "/json_fuzz.cpp" << "" << noEs << false;
    }
    // clang-format on
    void bases() {
        QFETCH(QString, archivo);
        QFETCH(QString, tabla);
        QFETCH(QString, error);
        QFETCH(bool, conTablas);
        QStringList tablas;
        QString e;
        QCOMPARE(lectores::tablasMdb(archivo, tablas, &e), conTablas);
        QCOMPARE(tablas.contains("Fruit") && tablas.contains("MSysObjects"), conTablas);
        if (tabla.isEmpty()) {
            QVERIFY2(e.contains(error), qPrintable(e));
            return;
        }
        lectores::Tabla t;
        e.clear();
        QCOMPARE(lectores::leerMdb(archivo, tabla, t, &e), error.isEmpty());
        QVERIFY2(error.isEmpty() ? e.isEmpty() : e.contains(error), qPrintable(e));
        if (!error.isEmpty()) return;
        QCOMPARE(t.columnas.mid(0, 3), (QStringList{"Fruit", "Fiber", "Fat"}));
        QVERIFY(t.filas.size() > 10);
        QCOMPARE(t.filas[0].mid(0, 3), (QVariantList{"Apple", "2", "0"}));
        for (const QVariantList& fila : std::as_const(t.filas)) QCOMPARE(fila.size(), t.columnas.size());
    }

    // What comes back from the helper is read as outside data: a stream it did not finish, or
    // one that says more than it holds, is no workbook.
    // clang-format off
    void flujoDelAyudante_data() {
        QTest::addColumn<QByteArray>("flujo");
        QTest::addColumn<bool>("leido");
        const QByteArray hoja = QByteArray("S\x01\0\0\0H", 6);
        QTest::newRow("vacio") << QByteArray() << false;
        QTest::newRow("solo el final") << QByteArray("F") << true;
        QTest::newRow("hoja y final") << hoja + "F" << true;
        QTest::newRow("sin final") << hoja << false;
        QTest::newRow("fila sin hoja") << QByteArray("R\0\0\0\0F", 6) << false;
        QTest::newRow("fila de mas celdas que bytes") << hoja + QByteArray("R\xff\xff\xff\x7fNF", 7) << false;
        QTest::newRow("texto mas largo que el resto") << hoja + QByteArray("R\x01\0\0\0T\xff\0\0\0abcF", 13) << false;
        QTest::newRow("entero cortado") << hoja + QByteArray("R\x01\0\0\0I\x01\x02", 8) << false;
        QTest::newRow("celda desconocida") << hoja + QByteArray("R\x01\0\0\0ZF", 7) << false;
        QTest::newRow("mensaje desconocido") << hoja + "XF" << false;
        QTest::newRow("rechazado") << hoja + QByteArray("E\x02", 2) << false;
        QTest::newRow("algo tras el final") << hoja + "FS" << false;
    }
    // clang-format on
    void flujoDelAyudante() {
        QFETCH(QByteArray, flujo);
        QFETCH(bool, leido);
        QStringList nombres;
        QList<lectores::Tabla> hojas;
        QString motivo;
        QCOMPARE(lectores::leerFlujoAyudante(flujo, nombres, hojas, &motivo), leido);
        if (!leido) QVERIFY(hojas.isEmpty() && nombres.isEmpty());
    }
};
TV_TEST(TstLectoresArchivo)
#include "tst_lectoresarchivo.moc"
