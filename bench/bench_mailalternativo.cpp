// The second mail form sending one page (with a local picture embedded) to 50 chosen addresses,
// against a bare libcurl loop sending 50 messages of the same size on one connection, both to the
// loopback SMTP peer (STARTTLS, login) in the same run, in alternating rounds. Prints the medians,
// their ratio, the connections the form opened and whether the goal is met: within 2 times the
// bare loop, one SMTP connection.
//
//   bench_mailalternativo [--accounts=N] [--only-postgres]   (default 1,000 accounts: the send log is what the database sees)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "common/red/clientehttp.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "demodata.h"
#include "mail/emailaux.h"
#include "mail/frmenviaralternativo2.h"
#include "platform/db/connection.h"
#include "support/servidorsmtp.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>

namespace {

constexpr int kDirecciones = 50;
int g_accounts = 1000;

struct Lectura {
    QByteArray datos;
    qsizetype pos = 0;
};

size_t leer(char* d, size_t t, size_t n, void* u) {
    auto* l = static_cast<Lectura*>(u);
    const size_t k = std::min(t * n, size_t(l->datos.size() - l->pos));
    memcpy(d, l->datos.constData() + l->pos, k);
    l->pos += qsizetype(k);
    return k;
}

// 50 messages of `mensaje` on one handle (one connection, STARTTLS, login); milliseconds, or -1.
qint64 curlSolo(const tvtest::ServidorSmtp& s, const QByteArray& mensaje, const QByteArray& autoridad) {
    QElapsedTimer t;
    t.start();
    CURL* c = curl_easy_init();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(s.puerto());
    for (int i = 0; i < kDirecciones; ++i) {
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_blob blob{const_cast<char*>(autoridad.constData()), size_t(autoridad.size()), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_USERNAME, "bench@firma.example");
        curl_easy_setopt(c, CURLOPT_PASSWORD, tvtest::ServidorSmtp::clave);
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<bench@firma.example>");
        const QByteArray para = "<bare" + QByteArray::number(i) + "@cliente.example>";
        curl_slist* rcpt = curl_slist_append(nullptr, para.constData());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        Lectura l{mensaje};
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(l.datos.size()));
        curl_easy_setopt(c, CURLOPT_READFUNCTION, leer);
        curl_easy_setopt(c, CURLOPT_READDATA, &l);
        const CURLcode r = curl_easy_perform(c);
        curl_slist_free_all(rcpt);
        if (r != CURLE_OK) {
            std::fprintf(stderr, "bare send failed: %s\n", curl_easy_strerror(r));
            curl_easy_cleanup(c);
            return -1;
        }
    }
    curl_easy_cleanup(c);
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    tvtest::ServidorSmtp peer;
    if (!peer.iniciar(tvtest::ServidorSmtp::Tls::Starttls)) {
        std::fprintf(stderr, "the SMTP peer did not start (python3-aiosmtpd)\n");
        return 1;
    }
    tv::red::ajustesHttp().AutoridadesAdicionales = {peer.autoridad()};
    const QByteArray autoridad = peer.autoridad().toPem();
    QTemporaryDir dir;
    QImage img(200, 80, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    img.save(dir.filePath("logo.png"));
    {
        QFile p(dir.filePath("pagina.htm"));
        p.open(QIODevice::WriteOnly);
        p.write("<html><body><h1>Lista de precios</h1><img src=\"logo.png\"><p>" + QByteArray(4000, 'x') + "</p></body></html>");
    }

    const QStringList args = app.arguments();
    auto generar = [](const QString& texto, QString* error) {
        tv::demo::Options o;
        o.accounts = g_accounts;
        o.adminPassword = QStringLiteral("bench");
        return benchdb::generarEmpresa(texto, o, error);
    };
    return benchdb::enAmbosMotores(args, QStringLiteral("--accounts="), g_accounts, QStringLiteral("mailalt"),
                                   QStringLiteral("bench_mailalt"), generar, [&](const char* motor, const QString& texto) {
        tv::installSession();
        tv::Session& s = tv::session();
        s.gDB->OpenServerADODB(false, 3, texto, false, false);
        if (!s.gDB->gOpenFlag) return 1;
        tv::db::Connection& c = s.gDB->gCnn();
        c.exec(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = 'BENCHMAIL'"));
        c.executeBound(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, Email_Nombre, "
                                      "email_ServerOtro) VALUES ('BENCHMAIL', 'Otro', 'bench@firma.example', ?, 'Bench', '127.0.0.1')"),
                       {QString(tvtest::ServidorSmtp::clave)});
        s.gUsuarioLogeado = QStringLiteral("BENCHMAIL");

        tv::FrmEnviarAlternativo2& f = tv::frmEnviarAlternativo2();
        // One send of the page to the 50 addresses through the form; milliseconds, -1 on failure.
        auto enviarForm = [&](QByteArray& mensaje) -> qint64 {
            f.Unload();
            QCoreApplication::processEvents();
            f.MostrarAntes = false;
            f.ventana();
            f.MailPuerto = QString::number(peer.puerto());
            f.WebBrowser1()->setSource(QUrl::fromLocalFile(dir.filePath("pagina.htm")));
            f.setTexto(QStringLiteral("De"), QStringLiteral("bench@firma.example"));
            f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Lista de precios"));
            f.setTexto(QStringLiteral("Para"), QStringLiteral("Seleccion Multiple"));
            QStringList lista{QString()};
            for (int i = 0; i < kDirecciones; ++i) lista << QStringLiteral("cliente%1@cliente.example").arg(i);
            tv::eMailAux::gDestinatarios = lista;
            const int antes = int(peer.mensajes().size());
            QElapsedTimer t;
            t.start();
            f.cmdSend_Click();
            const qint64 o = t.elapsed();
            const auto ms = peer.mensajes();
            if (ms.size() - antes != kDirecciones) {
                std::fprintf(stderr, "%s: the form delivered %d messages of %d\n", motor, int(ms.size() - antes), kDirecciones);
                return -1;
            }
            mensaje = ms.last().crudo;
            return o;
        };
        // A first send only warms the peer and takes the message's size for the bare loop. Then the
        // two alternate, each going first in every other round, so a busy moment of the shared
        // machine falls on both alike; the medians are compared.
        QByteArray tamano;
        if (enviarForm(tamano) < 0) return 1;
        constexpr int kVueltas = 5;
        constexpr double kMeta = 2.0;
        QList<qint64> form, bare;
        for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
            for (int paso = 0; paso < 2; ++paso) {
                QByteArray m;
                const qint64 ms = (vuelta + paso) % 2 == 0 ? curlSolo(peer, tamano, autoridad) : enviarForm(m);
                if (ms < 0) return 1;
                ((vuelta + paso) % 2 == 0 ? bare : form) << ms;
            }
        const long conexiones = f.ConexionesUltimoEnvio;
        f.Unload();
        const auto mediana = [](QList<qint64> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const qint64 mForm = mediana(form), mBare = mediana(bare);
        const double ratio = double(mForm) / double(qMax<qint64>(mBare, 1));
        std::printf("%s: %d messages of %d bytes, median of %d alternating rounds: second form %lld ms (%ld SMTP "
                    "connection(s)), bare libcurl %lld ms, ratio %.2f, goal %.2f and one connection: %s\n",
                    motor, kDirecciones, int(tamano.size()), kVueltas, static_cast<long long>(mForm), conexiones,
                    static_cast<long long>(mBare), ratio, kMeta, ratio <= kMeta && conexiones == 1 ? "met" : "NOT met");
        return 0;
    });
}
