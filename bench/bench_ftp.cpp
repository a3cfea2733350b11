// A 20 MB file up and down through the program's FTP client (with its 255-byte progress events)
// and through bare libcurl, against the loopback FTP peer in the same run; prints both times and
// their ratio.
#include "mail/cftp.h"
#include "support/servidorftp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <curl/curl.h>

namespace {

size_t leer(char* d, size_t t, size_t n, void* u) { return size_t(static_cast<QFile*>(u)->read(d, qint64(t * n))); }
size_t escribir(char* d, size_t t, size_t n, void* u) { return size_t(static_cast<QFile*>(u)->write(d, qint64(t * n))); }

// One upload and one download with libcurl alone; milliseconds.
qint64 curlSolo(const QString& base, const QString& local, const QString& bajada) {
    QElapsedTimer t;
    t.start();
    CURL* c = curl_easy_init();
    QFile in(local);
    in.open(QIODevice::ReadOnly);
    const QByteArray u = (base + "/bare.bin").toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERPWD, "tv:clave");
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(in.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leer);
    curl_easy_setopt(c, CURLOPT_READDATA, &in);
    if (curl_easy_perform(c) != CURLE_OK) std::fprintf(stderr, "bare upload failed\n");
    curl_easy_reset(c);
    QFile out(bajada);
    out.open(QIODevice::WriteOnly);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERPWD, "tv:clave");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escribir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out);
    if (curl_easy_perform(c) != CURLE_OK) std::fprintf(stderr, "bare download failed\n");
    curl_easy_cleanup(c);
    return t.elapsed();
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
    qint64 mejorCurl = -1, mejorNuestro = -1, eventos = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const qint64 b = curlSolo(base, local, dir.filePath("bare.bin"));
        tv::cFTP ftp;
        ftp.SetTransferBinary();
        qint64 n = 0;
        QObject::connect(&ftp, &tv::cFTP::FileTransferProgress, [&n](qint64, qint64) { ++n; });
        QElapsedTimer t;
        t.start();
        bool ok = ftp.OpenConnection("127.0.0.1", "tv", "clave", peer.puertoTexto());
        ok = ok && ftp.FTPUploadFile(local, "nuestro.bin") && ftp.FTPDownloadFile(dir.filePath("nuestro.bin"), "nuestro.bin");
        const qint64 o = t.elapsed();
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(ftp.GetLastErrorMessage()));
            return 1;
        }
        eventos = n;
        if (mejorCurl < 0 || b < mejorCurl) mejorCurl = b;
        if (mejorNuestro < 0 || o < mejorNuestro) mejorNuestro = o;
    }
    std::printf("20 MB up and down, best of 3: bare libcurl %lld ms, cFTP %lld ms (%lld progress events), ratio %.2f\n",
                static_cast<long long>(mejorCurl), static_cast<long long>(mejorNuestro), static_cast<long long>(eventos),
                double(mejorNuestro) / double(qMax<qint64>(mejorCurl, 1)));
    return 0;
}
