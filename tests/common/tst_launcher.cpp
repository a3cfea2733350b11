// Starting a sibling program of the suite with the session handed over.
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "common/programas/launcher.h"
#include "data/programa.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include <QTemporaryDir>

// The cases call tv::MenuExes with the session that init() sets up, then check the result number,
// the message boxes recorded and, when a program did start, the file of arguments it left behind.
class TstLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void programaDeLaCarpeta_data();
    void programaDeLaCarpeta();
    void programaInexistente();
    void edgeAusente();
private:
    QStringList mensajes() const {
        QStringList m;
        for (const auto& s : tv::msgbox::shown()) m << s.prompt;
        return m;
    }
    // Serves as the program folder for all the cases, and as the place where the started script
    // leaves its file. As a member it outlives every case, so the data rows can build a full path
    // from it.
    QTemporaryDir m_dir;
};

void TstLauncher::initTestCase() {
    tv::setCarpetaPrograma(m_dir.path());
    // A sibling program that writes down the arguments it was given, one per line.
    QFile f(m_dir.filePath("hermano"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script finds its own folder through $0, so argumentos.txt lands beside it whatever the
    // working directory is. The redirection creates the file before the loop writes to it, so for
    // a moment it can exist and be empty.
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumentos.txt\"\n");
    f.close();
    // A file just written has no execute permission, and without it the script could not be
    // started directly.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

void TstLauncher::init() {
    tv::installSession();
    tv::Session& s = tv::session();
    s.gDB->gServidor = "pg:db1:5433";
    s.gDB->gDBName = "EMPRESA";
    s.gUsuarioLogeado = "ANA";
    s.gPasswordUsuario = "secreta";
    s.gCaja = "3";
    // A file left by the previous row would satisfy the wait in programaDeLaCarpeta before the new
    // program had written anything.
    QFile::remove(m_dir.filePath("argumentos.txt"));
    tv::msgbox::stopScripting();
    // The low three bits of the style hold the button set: 18 & 7 is 2, Abort/Retry/Ignore, which
    // is answered with Ignore. Other boxes get their default answer.
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) {
        return (s.style & 7) == tv::vbAbortRetryIgnore ? int(tv::vbIgnore) : tv::msgbox::defaultAnswer(s.style);
    });
}

void TstLauncher::cleanupTestCase() {
    tv::setCarpetaPrograma(QString());
    tv::msgbox::stopScripting();
}

// clang-format off
void TstLauncher::programaDeLaCarpeta_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("pasado");
    QTest::newRow("SHELL: and a program of the folder") << "SHELL:hermano" << "CLI C001" << "C001";
    QTest::newRow("a program of the folder") << "hermano" << "1" << "1";
    // The file on disk is called hermano, without an extension, and must be found all the same.
    // The empty parameter must stay empty.
    QTest::newRow("written with .exe") << "SHELL:hermano.exe" << "" << "";
    QTest::newRow("a full path") << QString("SHELL:") + m_dir.filePath("hermano") << "0X" << "0X";
}
// clang-format on

void TstLauncher::programaDeLaCarpeta() {
    QFETCH(QString, comando);
    QFETCH(QString, parametro);
    qint64 resultado = 0;
    tv::MenuExes(comando, parametro, resultado);
    QVERIFY(resultado > 1);
    QTEST(parametro, "pasado"); // the caller's variable holds what was passed
    QCOMPARE(mensajes(), QStringList());
    QFile f(m_dir.filePath("argumentos.txt"));
    // The program runs on its own, so its file is waited for, and an empty one counts as not yet
    // written.
    QTRY_VERIFY(f.exists() && f.size() > 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString args = QString::fromUtf8(f.readAll());
    // printf ends each argument with a line break, so one is removed. A second argument would
    // leave a break inside the text and the comparison would fail.
    if (args.endsWith(QLatin1Char('\n'))) args.chop(1);
    // One argument: the session text; the password stays with the session (the started program
    // takes the user's stored one).
    QCOMPARE(args, tv::armarTextoSesion("pg:db1:5433", "EMPRESA", "ANA", "* *", parametro, "ANA", "3"));
    QVERIFY(!args.contains("secreta"));
    const tv::TextoSesion t = tv::leerTextoSesion(args);
    QCOMPARE(t.usuarioLogeado, QString("ANA"));
    QCOMPARE(t.passwordSesion(), tv::marcaPasswordGuardada());
}

// A program that is not installed here is said so plainly: no error box offering Retry, no
// "not implemented" afterwards.
void TstLauncher::programaInexistente() {
    QString comando = "SHELL:TORBANEX", parametro = "1";
    qint64 resultado = 0;
    tv::MenuExes(comando, parametro, resultado);
    QCOMPARE(resultado, qint64(0));
    QCOMPARE(mensajes(), QStringList{"No se pudo iniciar el programa " + m_dir.filePath("TORBANEX") +
                                     "\r\nNo está instalado en este equipo: verifique que esté instalado en la carpeta del "
                                     "sistema."});
    QCOMPARE(tv::msgbox::shown().first().title, QString("Atencion"));
    QCOMPARE(tv::msgbox::shown().first().style, int(tv::vbCritical));
}

void TstLauncher::edgeAusente() {
    // The message expected below belongs to a computer where RutaEdge() finds nothing.
    if (!tv::RutaEdge().isEmpty()) QSKIP("Edge is installed here");
    // The prefix is written here in lower case with a blank after the colon; the message must show
    // the command without it.
    QString comando = "shell: msedge https://example.invalid/", parametro;
    qint64 resultado = 0;
    tv::MenuExes(comando, parametro, resultado);
    QCOMPARE(resultado, qint64(0));
    QCOMPARE(mensajes(), QStringList{"No se pudo abrir Microsoft Edge.\r\nmsedge https://example.invalid/"});
    QCOMPARE(tv::msgbox::shown().first().title, QString("Atencion"));
}

TV_TEST(TstLauncher)
#include "tst_launcher.moc"
