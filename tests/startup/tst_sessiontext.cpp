// Reading and writing the session text the suite passes on the command line.
#include "support/tvtest.h"
#include "startup/sessiontext.h"

using tv::TextoSesion;

// Checks, table by table, how the session text is parsed, written back and reduced to a server
// name. Qt Test pairs each slot with the one of the same name ending in _data, which fills the
// table first, and then runs the slot once per row. The reading rows go through leerTextoSesion,
// the password rows add passwordSesion, and the round trip feeds the output of armarTextoSesion to
// the reader. The cases share no state, so their order is free.
class TstTextoSesion : public QObject {
    Q_OBJECT
private slots:
    void lectura_data();
    void lectura();
    void marcaPassword_data();
    void marcaPassword();
    void ida_y_vuelta();
    void obtieneIP_data();
    void obtieneIP();
};

// clang-format off
void TstTextoSesion::lectura_data() {
    // Each row below streams its values in this column order and with these types; the names are
    // what lectura looks the values up by.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("logeado");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hayPassword");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("adicional");
    QTest::addColumn<QStringList>("sinSeparador");

    QTest::newRow("as the suite writes it")
        << "@Server=pg:db1:5432;@DbName=EMPRESA;@Usuario=ANA;@UsuarioLogeado=ANA;@Password=clave;@Caja=3;@ParametroAdicional=1;"
        << "pg:db1:5432" << "EMPRESA" << "ANA" << "ANA" << "clave" << true << "3" << "1" << QStringList();
    // The bare orvo@ piece is skipped, outer blanks are trimmed, and the blank inside the password
    // "* *" is kept.
    QTest::newRow("the launcher's text, with blanks and the end marker")
        << " ; @server=sqlite:/srv/datos; @dbname=DEMO; @usuario=LUIS; @Password=* *; @ParametroAdicional=0X1; orvo@ ; @UsuarioLogeado = LUIS; @Caja=2;"
        << "sqlite:/srv/datos" << "DEMO" << "LUIS" << "LUIS" << "* *" << true << "2" << "0X1" << QStringList();
    QTest::newRow("names in any case, any order, blanks around =")
        << "@CAJA = 7 ;@password =  x ;@dbname= D ;@SERVER =S;@usuario = u;"
        << "S" << "D" << "u" << "u" << "x" << true << "7" << "" << QStringList();
    // Every = is dropped from the value, not just the first: "=a=b" becomes "ab".
    QTest::newRow("a value holding = loses it")
        << "@Server=s;@DbName=d;@Usuario=u;@Password=a=b;@Caja=1;" << "s" << "d" << "u" << "u" << "ab" << true << "1" << ""
        << QStringList();
    // The value has 24 characters and 18 come back; the 19 of the row name fits when the = is
    // counted before it is dropped. Unlike @Caja and @Server, this item is not reported in
    // sinSeparador when its ; is missing.
    QTest::newRow("ParametroAdicional last without ; reads 19 characters")
        << "@Server=s;@DbName=d;@Usuario=u;@Caja=1;@ParametroAdicional=1C0012345678901234567890"
        << "s" << "d" << "u" << "u" << "" << false << "1" << "1C0012345678901234" << QStringList();
    QTest::newRow("ParametroAdicional last, short")
        << "@Server=s;@Caja=1;@ParametroAdicional=1C00123" << "s" << "" << "" << "" << "" << false << "1" << "1C00123"
        << QStringList();
    // An unterminated item is not the same as an absent one: it is reported in sinSeparador and
    // stays empty, while an absent @Caja gives "1".
    QTest::newRow("Caja last without ; reads empty, not 1")
        << "@Server=s;@DbName=d;@Usuario=u;@Caja=4" << "s" << "d" << "u" << "u" << "" << false << "" << ""
        << QStringList{"@Caja"};
    QTest::newRow("absent items: Caja 1, logged user from Usuario")
        << "@Usuario= pepe ;" << "" << "" << "pepe" << "pepe" << "" << false << "1" << "" << QStringList();
    QTest::newRow("blank UsuarioLogeado takes Usuario")
        << "@usuario=pepe;@UsuarioLogeado=  ;" << "" << "" << "pepe" << "pepe" << "" << false << "1" << ""
        << QStringList();
    // The search for @Usuario stops inside @UsuarioLogeado, so the value starts at "Logeado=MARTA"
    // and, without the =, reads "LogeadoMARTA".
    QTest::newRow("only UsuarioLogeado: @Usuario matches inside it")
        << "@UsuarioLogeado=MARTA;@Caja=1;" << "" << "" << "LogeadoMARTA" << "MARTA" << "" << false << "1" << ""
        << QStringList();
    // The first match wins, so the proper @Usuario=JUAN further on is never reached. A text must
    // therefore put @Usuario ahead of @UsuarioLogeado.
    QTest::newRow("UsuarioLogeado before Usuario: @Usuario takes the first")
        << "@UsuarioLogeado=MARTA;@Usuario=JUAN;" << "" << "" << "LogeadoMARTA" << "MARTA" << "" << false << "1" << ""
        << QStringList();
    QTest::newRow("empty command line") << "" << "" << "" << "" << "" << "" << false << "1" << "" << QStringList();
    // hayPassword tells an empty password from a missing one; both leave password as an empty
    // string.
    QTest::newRow("Password present but empty")
        << "@DbName=d;@Password=;" << "" << "d" << "" << "" << "" << true << "1" << "" << QStringList();
    QTest::newRow("Server last without ;")
        << "@DbName=d;@Server=pg:h" << "" << "d" << "" << "" << "" << false << "1" << "" << QStringList{"@Server"};
}
// clang-format on

void TstTextoSesion::lectura() {
    QFETCH(QString, texto);
    const TextoSesion s = tv::leerTextoSesion(texto);
    // QTEST compares with the current row's column of that name and leaves the function at the
    // first mismatch, so later fields go unchecked for that row.
    QTEST(s.servidor, "servidor");
    QTEST(s.dbName, "base");
    QTEST(s.usuario, "usuario");
    QTEST(s.usuarioLogeado, "logeado");
    QTEST(s.password, "password");
    QTEST(s.hayPassword, "hayPassword");
    QTEST(s.caja, "caja");
    QTEST(s.parametroAdicional, "adicional");
    QTEST(s.sinSeparador, "sinSeparador");
}

// clang-format off
void TstTextoSesion::marcaPassword_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sesion");
    // The comparison with the database name ignores case, and a match yields the marker instead of
    // the password.
    QTest::newRow("password equal to the database, other case") << "@DbName=empresa;@Password=EMPRESA;" << "* *";
    QTest::newRow("the marker itself") << "@DbName=empresa;@Password=* *;" << "* *";
    QTest::newRow("a real password") << "@DbName=empresa;@Password=Secreta;" << "Secreta";
}
// clang-format on

void TstTextoSesion::marcaPassword() {
    QFETCH(QString, texto);
    QTEST(tv::leerTextoSesion(texto).passwordSesion(), "sesion");
}

void TstTextoSesion::ida_y_vuelta() {
    const QString t = tv::armarTextoSesion("pg:/run/postgresql:5433", "EMP", "ANA", "* *", "1C001", "ANA", "2");
    // The exact text is pinned because the reader depends on its layout: @usuario comes before
    // @UsuarioLogeado, and the final @Caja carries its ; so that it does not read empty.
    QCOMPARE(t, QString(" ; @server=pg:/run/postgresql:5433; @dbname=EMP; @usuario=ANA; @Password=* *; "
                        "@ParametroAdicional=1C001; orvo@ ; @UsuarioLogeado = ANA; @Caja=2;"));
    const TextoSesion s = tv::leerTextoSesion(t);
    QCOMPARE(s.servidor, QString("pg:/run/postgresql:5433"));
    QCOMPARE(s.dbName, QString("EMP"));
    QCOMPARE(s.usuario, QString("ANA"));
    QCOMPARE(s.usuarioLogeado, QString("ANA"));
    QCOMPARE(s.passwordSesion(), QString("* *"));
    QCOMPARE(s.parametroAdicional, QString("1C001"));
    QCOMPARE(s.caja, QString("2"));
}

// clang-format off
void TstTextoSesion::obtieneIP_data() {
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("plain") << "SRV01" << "SRV01";
    // What lies between the slash and the colon is kept, here dropping "tcp/" and ":1433".
    QTest::newRow("a/b:c gives b") << "tcp/10.0.0.5:1433" << "10.0.0.5";
    QTest::newRow("name and port") << "srv01:1433" << "srv01";
    QTest::newRow("instance kept") << "SRV01\\ORVOLUM" << "SRV01\\ORVOLUM";
    // The sqlite: and pg: forms also hold colons and slashes, so they must bypass the cutting;
    // otherwise "pg:db1:5433" would lose its host.
    QTest::newRow("sqlite folder unchanged") << "sqlite:/home/ana/datos" << "sqlite:/home/ana/datos";
    QTest::newRow("postgres host and port unchanged") << "pg:db1:5433" << "pg:db1:5433";
    // The prefix is recognised in capitals too, and the text comes back with its case untouched.
    QTest::newRow("postgres socket unchanged") << "PG:/run/postgresql" << "PG:/run/postgresql";
}
// clang-format on

void TstTextoSesion::obtieneIP() {
    QFETCH(QString, servidor);
    QTEST(tv::ObtieneIP(servidor), "esperado");
}

TV_TEST(TstTextoSesion)
#include "tst_sessiontext.moc"
