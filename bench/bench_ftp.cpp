// A 20 MB file up and down through the program's FTP client (with its 255-byte progress events)
// and through bare libcurl, against the loopback FTP peer in the same run, in alternating rounds;
// prints the medians, their ratio and whether it is within the goal of 1.5 times the bare one.
//
// Both sides use passive data connections, as the program's FTP windows do. libcurl's own loop
// (curl_easy_perform) rests up to a second when a passive transfer's data-port reply arrives with
// the command's answer (it then has no socket to wait on); the quicker the peer, the more often.
// The program drives libcurl's multi interface with short waits for that reason, and so does the
// bare side here, as a developer who met those rests would: both then measure the transfer itself.
//
// Both sides save the download as a careful developer saving into the firm's folders does, whole
// or not at all: into a temporary file beside the target, flushed to the disk (fdatasync), then
// renamed over the target. The program does it through QSaveFile; the bare side by hand with
// stdio and libcurl's own write to a FILE*.
#include "mail/cftp.h"
#include "support/servidorftp.h"
#include "veredicto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

namespace {

size_t leer(char* d, size_t t, size_t n, void* u) { return size_t(static_cast<QFile*>(u)->read(d, qint64(t * n))); }

struct Tiempos {
    qint64 conexion = 0, subida = 0, bajada = 0;
    qint64 total() const { return conexion + subida + bajada; }
};

// One request on the multi handle, waiting 10 ms at most at a time; libcurl's result.
CURLcode correr(CURLM* m, CURL* c) {
    curl_multi_add_handle(m, c);
    for (int activos = 1; activos > 0;) {
        if (curl_multi_perform(m, &activos) != CURLM_OK || activos == 0) break;
        long espera = -1;
        curl_multi_timeout(m, &espera);
        curl_multi_poll(m, nullptr, 0, int(espera < 0 || espera > 10 ? 10 : espera), nullptr);
    }
    CURLcode r = CURLE_GOT_NOTHING;
    int quedan = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &quedan))
        if (msg->msg == CURLMSG_DONE) r = msg->data.result;
    curl_multi_remove_handle(m, c);
    return r;
}

// One upload and one download with libcurl alone (the login is part of the upload); milliseconds.
Tiempos curlSolo(const QString& base, const QString& local, const QString& bajada) {
    Tiempos r;
    QElapsedTimer t;
    t.start();
    CURLM* m = curl_multi_init();
    CURL* c = curl_easy_init();
    QFile in(local);
    in.open(QIODevice::ReadOnly);
    const QByteArray u = (base + "/bare.bin").toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERPWD, "tv:clave");
    // The program's client names files by full path too; the same commands reach the server.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(in.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leer);
    curl_easy_setopt(c, CURLOPT_READDATA, &in);
    if (correr(m, c) != CURLE_OK) std::fprintf(stderr, "bare upload failed\n");
    r.subida = t.restart();
    curl_easy_reset(c);
    // The download whole or not at all: a temporary file beside the target, on the disk before
    // it takes the target's name.
    const QByteArray destino = QFile::encodeName(bajada), temporal = destino + ".part";
    std::FILE* out = std::fopen(temporal.constData(), "wb");
    if (!out) std::fprintf(stderr, "bare download: no temporary file\n");
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERPWD, "tv:clave");
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_WRITEDATA, out); // libcurl's own fwrite
    const bool bajo = out && correr(m, c) == CURLE_OK;
    const bool guardado = out && std::fflush(out) == 0 && ::fdatasync(fileno(out)) == 0;
    if (out) std::fclose(out);
    if (!bajo || !guardado || std::rename(temporal.constData(), destino.constData()) != 0) {
        std::fprintf(stderr, "bare download failed\n");
        std::remove(temporal.constData());
    }
    r.bajada = t.elapsed();
    // Closing the session is not timed, as the program's client closes it after the timing too.
    curl_multi_cleanup(m);
    curl_easy_cleanup(c);
    return r;
}

// The same through the program's client, its login timed apart; false when it failed.
bool nuestro(const QString& puerto, const QString& local, const QString& bajada, Tiempos& r, qint64& eventos) {
    tv::cFTP ftp;
    ftp.SetTransferBinary();
    ftp.SetModePassive();
    eventos = 0;
    QObject::connect(&ftp, &tv::cFTP::FileTransferProgress, [&eventos](qint64, qint64) { ++eventos; });
    QElapsedTimer t;
    t.start();
    bool ok = ftp.OpenConnection("127.0.0.1", "tv", "clave", puerto);
    r.conexion = t.restart();
    ok = ok && ftp.FTPUploadFile(local, "nuestro.bin");
    r.subida = t.restart();
    ok = ok && ftp.FTPDownloadFile(bajada, "nuestro.bin");
    r.bajada = t.elapsed();
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(ftp.GetLastErrorMessage()));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    tvtest::ServidorFtp peer;
    if (!peer.iniciar()) {
        std::fprintf(stderr, "the FTP peer did not start (python3-pyftpdlib)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString local = dir.filePath("origen.bin");
    {
        QFile f(local);
        f.open(QIODevice::WriteOnly);
        QByteArray bloque(1 << 20, 'x');
        for (int i = 0; i < 20; ++i) f.write(bloque);
    }
    const QString base = "ftp://127.0.0.1:" + peer.puertoTexto();
    constexpr int kVueltas = 7;
    constexpr double kMeta = 1.5;
    std::vector<double> bare, bareSube, bareBaja, prog, progConecta, progSube, progBaja;
    qint64 eventos = 0;
    // The two alternate, each going first in every other round, so a busy moment of the machine
    // falls on both alike; medians of the rounds.
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        for (int paso = 0; paso < 2; ++paso) {
            if ((vuelta + paso) % 2 == 0) {
                const Tiempos b = curlSolo(base, local, dir.filePath("bare.bin"));
                std::printf("  round %d: bare up %lld, down %lld ms\n", vuelta + 1, static_cast<long long>(b.subida),
                            static_cast<long long>(b.bajada));
                bare.push_back(double(b.total()));
                bareSube.push_back(double(b.subida));
                bareBaja.push_back(double(b.bajada));
            } else {
                Tiempos o;
                if (!nuestro(peer.puertoTexto(), local, dir.filePath("nuestro.bin"), o, eventos)) return 1;
                std::printf("  round %d: cFTP login %lld, up %lld, down %lld ms\n", vuelta + 1,
                            static_cast<long long>(o.conexion), static_cast<long long>(o.subida),
                            static_cast<long long>(o.bajada));
                prog.push_back(double(o.total()));
                progConecta.push_back(double(o.conexion));
                progSube.push_back(double(o.subida));
                progBaja.push_back(double(o.bajada));
            }
        }
    }
    // The median says what a transfer usually costs, the best rounds what it costs on a quiet
    // machine: both ratios must be within the goal.
    const double ratio = benchveredicto::mediana(prog) / std::max(benchveredicto::mediana(bare), 1.0);
    const double ratioMejor = benchveredicto::minimo(prog) / std::max(benchveredicto::minimo(bare), 1.0);
    std::printf("20 MB up and down, %d alternating rounds (both sides save the download whole: temporary file, "
                "fdatasync, rename):\n",
                kVueltas);
    std::printf("  median bare libcurl %.0f ms (up %.0f, down %.0f)\n", benchveredicto::mediana(bare),
                benchveredicto::mediana(bareSube), benchveredicto::mediana(bareBaja));
    std::printf("  median cFTP         %.0f ms (login %.0f, up %.0f, down %.0f; %lld progress events)\n",
                benchveredicto::mediana(prog), benchveredicto::mediana(progConecta), benchveredicto::mediana(progSube),
                benchveredicto::mediana(progBaja), static_cast<long long>(eventos));
    std::printf("  best rounds: bare libcurl %.0f ms, cFTP %.0f ms\n", benchveredicto::minimo(bare),
                benchveredicto::minimo(prog));
    // The bare side saves the download as the program does (temporary file, fdatasync, rename).
    benchveredicto::veredicto("ftp", "-", "20 MB up and down, median ratio to bare libcurl saving safely", ratio, kMeta, "x");
    benchveredicto::veredicto("ftp", "-", "20 MB up and down, best-round ratio to bare libcurl saving safely", ratioMejor, kMeta,
                              "x");
    return 0;
}
