// The second mail form sending one page (with a local picture embedded) to 50 chosen addresses,
// against a bare libcurl loop sending 50 messages of the same size on one connection and writing
// after each the send-log row the form writes (one insert prepared once through the backend's own
// API), both to the loopback SMTP peer (STARTTLS, login) in the same run, in alternating rounds.
// Prints the medians and a verdict per goal: the median ratio within 2 times the bare loop, one
// SMTP connection.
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
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "support/servidorsmtp.h"
#include "veredicto.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <cstdio>
#include <curl/curl.h>
#include <functional>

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

// 50 messages of `mensaje` on one handle (one connection, STARTTLS, login), each followed by
// registrar(its address) as the form logs each message once it went; milliseconds, or -1.
qint64 curlSolo(const tvtest::ServidorSmtp& s, const QByteArray& mensaje, const QByteArray& autoridad,
                const std::function<bool(const QByteArray&)>& registrar) {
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
        const QByteArray direccion = "bare" + QByteArray::number(i) + "@cliente.example", para = '<' + direccion + '>';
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
        if (!registrar(direccion)) {
            curl_easy_cleanup(c);
            return -1;
        }
    }
    curl_easy_cleanup(c);
    return t.elapsed();
}

// The newest send-log row of the address, without its number, time and address: the values the
// form and the bare side must both have written ("NULL" for a null); empty when there is none.
QStringList filaRegistro(tv::db::Connection& c, const QString& para) {
    const auto rs = c.executeBound(QStringLiteral("SELECT De, Asunto, mensaje, Adjunto, CodigoActivador, Usuario, TC, "
                                                  "IdComprobante, STATUS, Cuenta, CuentaEmail, Tipo, FechaHora "
                                                  "FROM V_MA_EMAILMOV WHERE Para = ? ORDER BY Id DESC"),
                                   {para});
    QStringList fila;
    if (!rs || rs->eof()) return fila;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        const QVariant v = rs->value(i);
        fila << (v.isNull() ? QStringLiteral("NULL") : i + 1 == rs->fieldCount() ? QStringLiteral("fecha") : v.toString());
    }
    return fila;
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
    return benchdb::enAmbosMotores(
        args, QStringLiteral("--accounts="), g_accounts, QStringLiteral("mailalt"), QStringLiteral("bench_mailalt"), generar,
        [&](const char* motor, const QString& texto) {
            tv::installSession();
            tv::Session& s = tv::session();
            s.gDB->OpenServerADODB(false, 3, texto, false, false);
            if (!s.gDB->gOpenFlag) return 1;
            tv::db::Connection& c = s.gDB->gCnn();
            c.exec(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = 'BENCHMAIL'"));
            c.executeBound(
                QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, Email_Nombre, "
                               "email_ServerOtro) VALUES ('BENCHMAIL', 'Otro', 'bench@firma.example', ?, 'Bench', '127.0.0.1')"),
                {QString(tvtest::ServidorSmtp::clave)});
            s.gUsuarioLogeado = QStringLiteral("BENCHMAIL");

            tv::FrmEnviarAlternativo2& f = tv::frmEnviarAlternativo2();
            f.Unload();
            QCoreApplication::processEvents();
            f.MostrarAntes = false;
            f.ventana();
            f.MailPuerto = QString::number(peer.puerto());
            f.WebBrowser1()->setSource(QUrl::fromLocalFile(dir.filePath("pagina.htm")));
            f.setTexto(QStringLiteral("De"), QStringLiteral("bench@firma.example"));
            f.setTexto(QStringLiteral("Asunto"), QStringLiteral("Lista de precios"));
            QStringList lista{QString()};
            for (int i = 0; i < kDirecciones; ++i) lista << QStringLiteral("cliente%1@cliente.example").arg(i);
            // One send of the page to the 50 addresses through the form. What the peer got is read after
            // the rounds: reading its store costs more than a send.
            auto enviarForm = [&]() -> bool {
                f.setTexto(QStringLiteral("Para"), QStringLiteral("Seleccion Multiple"));
                tv::eMailAux::gDestinatarios = lista;
                f.cmdSend_Click();
                return true;
            };
            // A first send only warms the peer and takes the message's size for the bare loop.
            const int antes = int(peer.mensajes().size());
            QStringList sentencias;
            tv::db::setBatchObserver([&](const QString& sql) { sentencias << sql.simplified().left(60); });
            enviarForm();
            tv::db::setBatchObserver({});
            const qsizetype cuantas = sentencias.size();
            sentencias.removeDuplicates();
            std::printf("%s: a send of %d messages ran %lld statements: %s\n", motor, kDirecciones, qlonglong(cuantas),
                        qPrintable(sentencias.join(" | ")));
            const auto primeros = peer.mensajes();
            if (primeros.size() - antes != kDirecciones) {
                std::fprintf(stderr, "%s: the form delivered %d messages of %d\n", motor, int(primeros.size() - antes),
                             kDirecciones);
                return 1;
            }
            const QByteArray tamano = primeros.last().crudo;
            // The bare side logs each message as the form does: the same insert with the same values,
            // as the backend runs it, prepared once and run after each message.
            benchdb::Desnudo desnudo(c);
            std::vector<benchdb::Bare> registro = benchdb::bareOf(
                c,
                QStringLiteral("INSERT INTO V_MA_EMAILMOV (De, Para, Asunto, mensaje, Adjunto, CodigoActivador, FechaHora, "
                               "Usuario, TC, IdComprobante, STATUS, Cuenta, CuentaEmail, Tipo) "
                               "VALUES (?, ?, ?, ?, ?, ?, GETDATE(), ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{f.texto(QStringLiteral("De")), QStringLiteral("bare0@cliente.example"),
                             f.texto(QStringLiteral("Asunto")), f.texto(QStringLiteral("Mensaje")), f.txtAttach()->text(),
                             QString(), s.gUsuarioLogeado, f.TC, f.IdComprobante, QStringLiteral("OK"), f.Cuenta, f.MailUsuario,
                             QStringLiteral("E")});
            if (registro.size() != 1) {
                std::fprintf(stderr, "%s: the log insert is %d statements\n", motor, int(registro.size()));
                return 1;
            }
            auto registrar = [&](const QByteArray& direccion) {
                registro[0].params[1] = direccion;
                if (desnudo.correr(registro[0])) return true;
                std::fprintf(stderr, "%s: the bare log insert failed: %s\n", motor, qPrintable(desnudo.error));
                return false;
            };
            constexpr int kVueltas = 9;
            bool ok = true;
            const benchveredicto::Rondas r = benchveredicto::alternar(
                kVueltas, enviarForm, [&] { return curlSolo(peer, tamano, autoridad, registrar) >= 0; }, &ok);
            if (!ok) return 1;
            const QStringList delForm = filaRegistro(c, QStringLiteral("cliente0@cliente.example")),
                              delDesnudo = filaRegistro(c, QStringLiteral("bare0@cliente.example"));
            if (delForm.isEmpty() || delForm != delDesnudo) {
                std::fprintf(stderr, "%s: the logs differ: form [%s], bare [%s]\n", motor, qPrintable(delForm.join('|')),
                             qPrintable(delDesnudo.join('|')));
                return 1;
            }
            const int llegados = int(peer.mensajes().size() - primeros.size()), esperados = 2 * kVueltas * kDirecciones;
            if (llegados != esperados) {
                std::fprintf(stderr, "%s: the peer got %d messages of %d\n", motor, llegados, esperados);
                return 1;
            }
            const long conexiones = f.ConexionesUltimoEnvio;
            f.Unload();
            std::printf("%s: %d messages of %d bytes, medians of %d alternating rounds: second form %.0f ms (%ld SMTP "
                        "connection(s)), bare libcurl %.0f ms; best rounds %.0f and %.0f ms\n",
                        motor, kDirecciones, int(tamano.size()), kVueltas, r.medianaPrograma(), conexiones, r.medianaDesnudo(),
                        benchveredicto::minimo(r.programa), benchveredicto::minimo(r.desnudo));
            benchveredicto::veredicto("mailalternativo", motor, "50 messages: median ratio to bare libcurl", r.razon(), 2.0, "x");
            benchveredicto::veredicto("mailalternativo", motor, "50 messages: SMTP connections", double(conexiones), 1,
                                      "conexiones");
            return 0;
        });
}
