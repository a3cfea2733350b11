// The actions on the ticked accounts of the list: one field of their additional data set to a
// chosen or typed value, and the outputs (envelopes, guides, map, message) handed to the output
// services.
#include "accounts/card/salidas.h"
#include "accounts/list/asignacioncuentas.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/config_fixture.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/msgbox.h"
#include "support/tvtest.h"
#include "support/consulta_guion.h"
#include "support/servicios_grabados.h"
#include "support/lista_fixture.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tv;

namespace {

const QString kMarca = QString::fromUtf8("þ");

// The guide dialog of the printing tools, answered with a choice already made.
struct GuiaElegida : tvtest::SalidasGrabadas {
    explicit GuiaElegida(int eleccion) {
        eleccion_.Impresora = eleccion == 1;
        eleccion_.Pantalla = eleccion == 2;
    }
    EleccionGuia FrmGuiaPrint(bool masivo, const QString& codigo) override {
        SalidasGrabadas::FrmGuiaPrint(masivo, codigo);
        return eleccion_;
    }
    EleccionGuia eleccion_;
};

} // namespace

class TstAccionesLista : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ListaPrueba lista;
    QString elige;                              // the text of the row the consult window picks; empty: it is cancelled
    QStringList consultas;                      // the statements the consult windows ran
    tvtest::SalidasGrabadas* salidas = nullptr; // the outputs the bulk actions asked for

    FrmPrincipalCliNew& abrir(bool clientes) { return lista.abrir(clientes, false); }
    void marcar(FrmPrincipalCliNew& l, const QStringList& cuentas) {
        grid::MSFlexGrid& m = *l.TvDbGridA1()->MsFlexGrid();
        const int c = l.queCol("CODIGO");
        for (int r = 1; r < m.Rows(); ++r)
            if (cuentas.contains(m.TextMatrix(r, c))) m.setTextMatrix(r, 0, kMarca);
        QCOMPARE(l.CuentasMarcadas().size(), cuentas.size());
    }
    QString columna(const QString& col, const QString& codigo) {
        return company
            .scalar("SELECT " + col + " FROM MA_CUENTASADIC WHERE CODIGO = '" + QString(codigo).replace("'", "''") + "'")
            .toString();
    }
    QStringList prompts() {
        QStringList out;
        for (const msgbox::Shown& s : msgbox::shown()) out << s.prompt;
        return out;
    }
    QStringList pedidos() { return salidas->renglones(); }

private slots:
    void initTestCase() { QVERIFY(lista.prepararConsultas()); }
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        session().gDB->gUsuario = "ADMIN";
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "TA_USUARIOS", "V_TA_VENDEDORES", "V_TA_RETENCIONES",
                       "V_TA_MotivoCpra", "V_TA_categoria", "TA_CLASIFICACIONES"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.cfg("email_de", "ventas@empresa.com");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa SA', 'CL'), "
                     "('110301000002', 'O''Brien SRL', 'CL'), ('110301000003', 'Gamma sin datos', 'CL'), "
                     "('C''OBRIEN', 'Codigo con apostrofo', 'CL'), "
                     "('210101000005', 'Proveedor Uno', 'PR'), ('210101000006', 'Proveedor Dos', 'PR'), "
                     "('510101000001', 'Gastos O''Brien', NULL), ('110301', 'Deudores', NULL)");
        company.exec("UPDATE MA_CUENTAS SET Titulo = 1 WHERE CODIGO = '110301'");
        // 110301000003 has no additional data.
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, MAIL, Zona) VALUES "
                     "('110301000001', 'Mitre', 'alfa@x.com', 'NORT'), "
                     "('110301000002', 'Sarmiento', 'obrien@x.com; ventas@x.com;', 'O''BR'), "
                     "('C''OBRIEN', 'Alsina', NULL, NULL), "
                     "('210101000005', 'Alsina', 'uno@x.com', NULL), ('210101000006', 'Belgrano', NULL, NULL)");
        company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('12', 'Perez'), ('  13', 'Gomez')");
        company.exec("INSERT INTO V_TA_RETENCIONES (IDRETENCION, DESCRIPCION) VALUES ('3', 'Retencion tres')");
        company.exec("INSERT INTO V_TA_MotivoCpra (IDMotivoCpra, DESCRIPCION) VALUES ('7', 'Reventa')");
        company.exec("INSERT INTO V_TA_categoria (IDCategoria, DESCRIPCION) VALUES ('A1', 'Mayorista')");
        company.exec("INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION) VALUES ('9', 'Critico')");
        company.exec("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario) VALUES ('ADMIN', 'admin@empresa.com')");

        elige.clear();
        consultas.clear();
        Lib_ClsCons3::setAntesDeMostrar([this](QWidget* w) {
            auto* frm = qobject_cast<Lib_FrmCons3*>(w);
            QVERIFY(frm);
            consultas << frm->sql;
            tvtest::responderConsulta(*frm, elige);
        });
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        inputbox::stopScripting();
        inputbox::scriptAnswers({});
        salidas = tvtest::instalar<tvtest::SalidasGrabadas>(instalarServiciosSalidas);
    }
    void cleanup() {
        lista.cerrar();
        Lib_ClsCons3::setAntesDeMostrar({});
        msgbox::stopScripting();
        inputbox::stopScripting();
        instalarServiciosSalidas(nullptr);
    }

    // Each assignment writes its column, for every ticked account and nothing else, with the value
    // in its stored form; the page reloads with the same accounts ticked.
    // clang-format off
    void assignments_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("valor");   // row picked in the consult window, or text typed
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("seller, fitted") << true << "Asignar Vendedor" << "Perez" << "IDVendedor" << "  12";
        QTest::newRow("zone, action text with blanks") << true << " asignar zona " << "O'BR" << "Zona" << "O'BR";
        QTest::newRow("delivery place typed") << true << "Lugar de Entrega" << "D'A" << "LugarEntrega" << " D'A";
        QTest::newRow("income tax withholding") << false << "Asignar Retencion Ganancias" << "Retencion tres"
                                                << "RETGAN_IdRetencion" << "   3";
        QTest::newRow("gross income withholding") << false << "Asignar Retencion Ingresos Brutos" << "Retencion tres"
                                                  << "RETIBR_IdRetencion" << "   3";
        QTest::newRow("SUSS withholding") << false << "Asignar Retencion Ingresos SUSS" << "Retencion tres"
                                          << "RETSUSS_IdRetencion" << "   3";
        QTest::newRow("purchase reason") << false << "Asignar Motivo De Compra" << "Reventa" << "IdMotivoCpra" << "   7";
        QTest::newRow("category") << false << "Asignar Categoria" << "Mayorista" << "IDCategoria" << "  A1";
        QTest::newRow("classification") << false << "Asignar Clasificacion" << "Critico" << "Clasificacion" << "   9";
        QTest::newRow("imputation written whole") << false << "Asignar Imputacion" << "Gastos O'Brien"
                                                  << "CodigoImputacion" << "510101000001";
    }
    // clang-format on
    void assignments() {
        QFETCH(bool, clientes);
        QFETCH(QString, accion);
        QFETCH(QString, valor);
        QFETCH(QString, columna);
        QFETCH(QString, escrito);
        FrmPrincipalCliNew& l = abrir(clientes);
        const QStringList cuentas = clientes ? QStringList{"110301000002", "C'OBRIEN"}
                                             : QStringList{"210101000005", "210101000006"};
        const QString otra = clientes ? "110301000001" : "110301000002";
        const QString antes = this->columna(columna, otra);
        marcar(l, cuentas);
        if (columna == "LugarEntrega") inputbox::scriptAnswers({valor});
        else elige = valor;

        emit l.TvDbGridA1()->cmbAccionClick(accion);

        for (const QString& c : cuentas) QCOMPARE(this->columna(columna, c), escrito);
        QCOMPARE(this->columna(columna, otra), antes);
        const QStringList p = prompts();
        QCOMPARE(p.size(), 2);
        QVERIFY2(p.first().contains("a 2 cuentas marcadas en la pagina cargada"), qPrintable(p.first()));
        QVERIFY2(p.last().startsWith("proceso finalizado\r\n2 cuentas modificadas"), qPrintable(p.last()));
        QVERIFY2(!p.last().contains("no modificadas"), qPrintable(p.last()));
        QCOMPARE(l.CuentasMarcadas(), cuentas);
        if (columna == "LugarEntrega") {
            QCOMPARE(inputbox::shown().size(), 1);
            QCOMPARE(inputbox::shown().first().prompt, QString("Por favor, indique el lugar de entrega."));
            QVERIFY(consultas.isEmpty());
        } else {
            QCOMPARE(consultas.size(), 1);
        }
    }

    // Codes of the page that have no additional data are left out and named; the others change.
    void codesWithoutRow() {
        FrmPrincipalCliNew& l = abrir(true);
        marcar(l, {"110301000001", "110301000003"});
        elige = "Gomez";
        QString accion = "Asignar Vendedor";
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        QCOMPARE(columna("IDVendedor", "110301000001"), QString("  13"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE CODIGO = '110301000003'").toInt(), 0);
        const QString fin = prompts().last();
        QVERIFY2(fin.contains("1 cuenta modificada"), qPrintable(fin));
        QVERIFY2(fin.contains("no modificadas (1): 110301000003"), qPrintable(fin));

        // Directly: codes compare as stored codes do, a repeated code counts once.
        const ResultadoAsignacion r = AsignarColumnaCuentas(
            session().gDB->gCnn(), "Zona", "SUR", {"110301000002 ", "c'obrien", "C'OBRIEN", "NO-EXISTE", "110301000003"});
        QVERIFY(r.ok);
        QCOMPARE(r.modificadas, 2L);
        QCOMPARE(r.sinFila, (QStringList{"NO-EXISTE", "110301000003"}));
        QCOMPARE(columna("Zona", "C'OBRIEN"), QString("SUR"));
        QCOMPARE(columna("Zona", "110301000002"), QString("SUR"));
    }

    // Cancelled, declined or refused: nothing is written and no end message is shown.
    // clang-format off
    void nothingWritten_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("marcar");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("confirmacion");
        QTest::addColumn<QStringList>("mensajes");   // the start of each box shown
        QTest::newRow("nothing ticked") << "Asignar Vendedor" << false << "Perez" << int(vbYes)
                                        << QStringList{"Debe seleccionar al menos una cuenta!"};
        QTest::newRow("chooser cancelled") << "Asignar Vendedor" << true << "" << int(vbYes) << QStringList{};
        QTest::newRow("input box cancelled") << "Lugar de Entrega" << true << "" << int(vbYes) << QStringList{};
        QTest::newRow("only blanks typed") << "Lugar de Entrega" << true << "   " << int(vbYes) << QStringList{};
        QTest::newRow("place longer than its column")
            << "Lugar de Entrega" << true << "DEPOS" << int(vbYes)
            << QStringList{"El valor \"DEPOS\" de el lugar de entrega es mas largo que su campo (4 caracteres)"};
        QTest::newRow("confirmation declined") << "Asignar Vendedor" << true << "Perez" << int(vbNo)
                                               << QStringList{"Se asignara el vendedor \"12\" a 2 cuentas marcadas"};
    }
    // clang-format on
    void nothingWritten() {
        QFETCH(QString, accion);
        QFETCH(bool, marcar);
        QFETCH(QString, valor);
        QFETCH(int, confirmacion);
        QFETCH(QStringList, mensajes);
        FrmPrincipalCliNew& l = abrir(true);
        if (marcar) this->marcar(l, {"110301000001", "110301000002"});
        if (accion == "Lugar de Entrega") inputbox::scriptAnswers({valor});
        else elige = valor;
        msgbox::setHandler([&](const msgbox::Shown& s) { return (s.style & 7) == vbYesNo ? confirmacion : int(vbOK); });
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        const QStringList p = prompts();
        QCOMPARE(p.size(), mensajes.size());
        for (int i = 0; i < p.size(); ++i) QVERIFY2(p[i].startsWith(mensajes[i]), qPrintable(p[i]));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE IDVendedor IS NOT NULL OR LugarEntrega IS NOT NULL")
                     .toInt(),
                 0);
    }

    // A write that fails leaves every account as it was, across statements too, and says so.
    void failureWritesNothing() {
        // Two accounts may not share a zone: the assignment of one zone to both must fail.
        QVERIFY(company.exec("CREATE UNIQUE INDEX UX_PRUEBA_ZONA ON MA_CUENTASADIC (Zona)"));
        FrmPrincipalCliNew& l = abrir(true);
        marcar(l, {"110301000001", "C'OBRIEN"});
        elige = "O'BR";
        QString accion = "Asignar Zona";
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        const QStringList p = prompts();
        QCOMPARE(p.size(), 2);
        QVERIFY2(p.last().startsWith("No se pudo asignar la zona: "), qPrintable(p.last()));
        QVERIFY2(p.last().endsWith("Ninguna cuenta fue modificada."), qPrintable(p.last()));
        QCOMPARE(columna("Zona", "110301000001"), QString("NORT"));
        QVERIFY(columna("Zona", "C'OBRIEN").isEmpty());

        // The first statement's account is written back too when a later one fails.
        QStringList codigos{"110301000001"};
        for (int i = 0; i < kCodigosPorSentencia; ++i) codigos << QString("X%1").arg(i);
        codigos << "210101000005";
        db::Connection& cn = session().gDB->gCnn();
        const ResultadoAsignacion r = AsignarColumnaCuentas(cn, "Zona", "ESTE", codigos);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.modificadas, 0L);
        QCOMPARE(cn.transactionLevel(), 0);
        QCOMPARE(columna("Zona", "110301000001"), QString("NORT"));
        QVERIFY(columna("Zona", "210101000005").isEmpty());
        cn.executeNative("DROP INDEX UX_PRUEBA_ZONA");
    }

    // The outputs ask the services for what the ticked accounts (the map: every loaded account with
    // its data) need; the user is told they are not available yet.
    // clang-format off
    void outputs_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QStringList>("cuentas");
        QTest::addColumn<int>("guia");   // the guide dialog's answer: 0 closed, 1 printer, 2 screen
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<QStringList>("mensajes");
        const QString noDisponible = QString::fromUtf8("todavía no está disponible");
        QTest::newRow("envelopes")
            << true << "imprimir SOBRE" << QStringList{"110301000001", "C'OBRIEN"} << 0
            << QStringList{"ImprimirReporte|SobreEmpresa|{vt_clientes.Codigo} = '110301000001'|+{vt_clientes.razon_social}",
                           "ImprimirReporte|SobreEmpresa|{vt_clientes.Codigo} = 'C''OBRIEN'|+{vt_clientes.razon_social}"}
            << QStringList{"Se imprimiran los sobres de 2 cuentas marcadas", noDisponible};
        QTest::newRow("supplier envelopes")
            << false << "SOBRE" << QStringList{"210101000006"} << 0
            << QStringList{"ImprimirReporte|SobreEmpresaProv|{vt_proveedores.Codigo} = '210101000006'|+{vt_proveedores.razon_social}"}
            << QStringList{"Se imprimiran los sobres de 1 cuenta marcada", noDisponible};
        QTest::newRow("envelopes, nothing ticked") << true << "Imprimir Sobre" << QStringList{} << 0 << QStringList{}
                                                   << QStringList{"Debe seleccionar al menos una cuenta!"};
        QTest::newRow("guides to the printer")
            << true << "Imprimir Guia Transporte" << QStringList{"110301000001", "110301000002"} << 1
            << QStringList{"FrmGuiaPrint|masivo|", "Destino|1",
                           "ImprimirReporte|GuiaTransporte|{vt_clientes.Codigo} = '110301000001'|+{vt_clientes.razon_social}",
                           "Destino|1",
                           "ImprimirReporte|GuiaTransporte|{vt_clientes.Codigo} = '110301000002'|+{vt_clientes.razon_social}"}
            << QStringList{"Se imprimiran las guias de transporte de 2 cuentas marcadas", noDisponible};
        QTest::newRow("guides on screen")
            << true << "HOJARUTA" << QStringList{"110301000002"} << 2
            << QStringList{"FrmGuiaPrint|masivo|", "Destino|0",
                           "ImprimirReporte|GuiaTransporte|{vt_clientes.Codigo} = '110301000002'|+{vt_clientes.razon_social}"}
            << QStringList{"Se imprimiran las guias de transporte de 1 cuenta marcada", noDisponible};
        QTest::newRow("guide dialog closed: nothing printed")
            << true << "Imprimir Guia Transporte" << QStringList{"110301000002"} << 0 << QStringList{"FrmGuiaPrint|masivo|"}
            << QStringList{"Se imprimiran las guias", noDisponible};
        QTest::newRow("map of every loaded account with data")
            << true << "Ver Mapa" << QStringList{"110301000001"} << 0
            << QStringList{"AgregaCuenta|110301000001|", "AgregaCuenta|110301000002|", "AgregaCuenta|C'OBRIEN|", "CmdGenera"}
            << QStringList{noDisponible};
        QTest::newRow("message to the ticked accounts")
            << true << "Enviar Mensaje" << QStringList{"110301000002", "110301000003", "110301000001"} << 0
            << QStringList{"FrmEnviar|admin@empresa.com|alfa@x.com;obrien@x.com;ventas@x.com"} << QStringList{noDisponible};
        QTest::newRow("message, nothing ticked") << false << "MAIL" << QStringList{} << 0
                                                 << QStringList{"FrmEnviar|admin@empresa.com|"} << QStringList{noDisponible};
    }
    // clang-format on
    void outputs() {
        QFETCH(bool, clientes);
        QFETCH(QString, accion);
        QFETCH(QStringList, cuentas);
        QFETCH(int, guia);
        QFETCH(QStringList, pedidos);
        QFETCH(QStringList, mensajes);
        if (guia) salidas = tvtest::instalar<GuiaElegida>(instalarServiciosSalidas, guia);
        FrmPrincipalCliNew& l = abrir(clientes);
        marcar(l, cuentas);
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        QCOMPARE(this->pedidos(), pedidos);
        const QStringList p = prompts();
        QCOMPARE(p.size(), mensajes.size());
        for (int i = 0; i < p.size(); ++i) QVERIFY2(p[i].contains(mensajes[i]), qPrintable(p[i]));
    }

    // Without an address of the user's own, the sender is the company's setting for users.
    void messageSenderFallback() {
        company.exec("UPDATE TA_USUARIOS SET email_usuario = NULL");
        company.cfg("email_usuario", "usuarios@empresa.com");
        FrmPrincipalCliNew& l = abrir(true);
        QString accion = "Enviar Mensaje";
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        QCOMPARE(pedidos(), QStringList{"FrmEnviar|usuarios@empresa.com|"});
        session().gDB->gUsuario = "OTRO";
        salidas->olvidarPedidos();
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        QCOMPARE(pedidos(), QStringList{"FrmEnviar|ventas@empresa.com|"});
    }
};
TV_DB_TEST(TstAccionesLista)

#include "tst_acciones_lista.moc"
