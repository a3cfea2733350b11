/*
 * Turns on libcurl's certificate and host name checks for one handle and adds the program's extra
 * authorities, joined as PEM text.
 */
#include "mail/tlscurl_p.h"

#include "common/red/clientehttp.h"

#include <curl/curl.h>

namespace tv {

void verificarCertificadosCurl(void* curl) {
    CURL* c = static_cast<CURL*>(curl);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    QByteArray pem;
    for (const QSslCertificate& a : red::ajustesHttp().AutoridadesAdicionales) pem += a.toPem();
    if (!pem.isEmpty()) {
        // Added to the system's authorities, not in their place.
        curl_blob blob{pem.data(), size_t(pem.size()), CURL_BLOB_COPY};
        // CURL_BLOB_COPY is needed because pem is destroyed on return.
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }
}

} // namespace tv
