#pragma once
// The certificate check of every TLS connection libcurl makes for this room (mail, FTP): the
// server's certificate and host name, against the system's authorities and the extra ones of the
// program's HTTP client (red::ajustesHttp().AutoridadesAdicionales, where installations and tests
// put theirs). Never waived.

namespace tv {

// Sets the checks on a curl handle (CURL*), after any curl_easy_reset.
void verificarCertificadosCurl(void* curl);

} // namespace tv
