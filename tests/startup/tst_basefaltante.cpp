// A session that names a database that is not there: the start-up says it cannot be opened and
// ends, and nothing is made in its place.
#include "support/testdb.h"
#include "support/tvtest.h"
#include "app/cliepro_main.h"
#include "common/windows/dll_display.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "startup/verificaconexion.h"
#include <QDir>
#include <QTemporaryDir>

// Runs the whole start-up once against a server on which no database called NO_ESTA was made, and
// checks how it ends. The end-of-program handler turns the exit into an exception, so control
// comes back to the test with the status, and the message-box handler answers in place of a user.
// Status and boxes are collected first, then the session, banner and handlers are put back, and
// only then come the checks, because a failed check leaves the method at once.
class TstBaseFaltante : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        qputenv("TV_KEY_FILE", QFile::encodeName(m_dir.filePath("clave")));
        qputenv("TV_INI_DIR", QFile::encodeName(m_dir.path()));
        if (tvtest::backend() == tv::db::Backend::PostgreSQL) qputenv("TV_DB_USER", tvtest::pgUser().toUtf8());
        QDir(m_dir.path()).mkpath("programa");
        QDir(m_dir.path()).mkpath("datos");
    }
    void cleanupTestCase() {
        qunsetenv("TV_DB_USER");
        tv::setCarpetaPrograma(QString());
    }

    void startUpSaysTheDatabaseCannotBeOpened() {
        tv::installSession();
        tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
        tv::setCarpetaPrograma(m_dir.filePath("programa"));
        // "No" to trying again with another database.
        tv::msgbox::setHandler([](const tv::msgbox::Shown& s) {
            // The low four bits of a style hold the buttons and the higher ones the icon: a
            // question with Yes and No is 32 + 4 = 36, and 36 & 0x0f gives 4.
            return (s.style & 0x0f) == tv::vbYesNo ? int(tv::vbNo) : tv::msgbox::defaultAnswer(s.style);
        });
        const QString server = tvtest::backend() == tv::db::Backend::PostgreSQL
                                   ? QString("pg:%1:%2").arg(tvtest::pgHost()).arg(tvtest::pgPort())
                                   : "sqlite:" + m_dir.filePath("datos");
        const QString texto = QString("@Server=%1;@DbName=NO_ESTA;@Usuario=ANA;@UsuarioLogeado=ANA;@Password=x;"
                                      "@Caja=1;@ParametroAdicional=1;")
                                  .arg(server);
        // Stays at -1 when Main returns without ending the program.
        int status = -1;
        try {
            tv::CliePro::Main(texto);
        } catch (const tv::ProgramEnded& e) {
            status = e.status;
        }
        const QList<tv::msgbox::Shown> shown = tv::msgbox::shown();
        tv::msgbox::stopScripting();
        tv::gCartel().CartelCerrar();
        tv::installSession();
        tv::setEndProgramHandler({});

        QCOMPARE(status, tv::kFinSinConexion);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QString(" Error de Conexion a Base de Datos"));
        QVERIFY2(shown.first().prompt.contains("Codigo Nativo: 4060"), qPrintable(shown.first().prompt));
        // Opening a missing SQLite file would normally create it, so the server folder must still
        // be empty.
        QVERIFY(QDir(m_dir.filePath("datos")).isEmpty());
    }
};
TV_DB_TEST(TstBaseFaltante)
#include "tst_basefaltante.moc"
