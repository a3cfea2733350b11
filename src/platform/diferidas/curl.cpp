// libcurl, loaded when the first transfer (FTP, SMTP) starts.
#define CURL_DISABLE_TYPECHECK
#include "platform/bibliotecadiferida_p.h"
#include <curl/curl.h>
#include <cstdarg>

namespace {
constexpr const char* kCurl[] = {"libcurl.so.4", nullptr};
}

// clang-format off
TV_DIFERIDA(kCurl, CURLcode, curl_global_init, (long flags), (flags))
TV_DIFERIDA(kCurl, CURL*, curl_easy_init, (void), ())
TV_DIFERIDA(kCurl, void, curl_easy_cleanup, (CURL* curl), (curl))
TV_DIFERIDA(kCurl, void, curl_easy_reset, (CURL* curl), (curl))
TV_DIFERIDA(kCurl, CURLcode, curl_easy_perform, (CURL* curl), (curl))
TV_DIFERIDA(kCurl, curl_slist*, curl_slist_append, (curl_slist* lista, const char* texto), (lista, texto))
TV_DIFERIDA(kCurl, void, curl_slist_free_all, (curl_slist* lista), (lista))
TV_DIFERIDA(kCurl, const char*, curl_easy_strerror, (CURLcode codigo), (codigo))
TV_DIFERIDA(kCurl, CURLM*, curl_multi_init, (void), ())
TV_DIFERIDA(kCurl, CURLMcode, curl_multi_cleanup, (CURLM* multi), (multi))
TV_DIFERIDA(kCurl, CURLMcode, curl_multi_add_handle, (CURLM* multi, CURL* curl), (multi, curl))
TV_DIFERIDA(kCurl, CURLMcode, curl_multi_remove_handle, (CURLM* multi, CURL* curl), (multi, curl))
TV_DIFERIDA(kCurl, CURLMcode, curl_multi_perform, (CURLM* multi, int* activos), (multi, activos))
TV_DIFERIDA(kCurl, CURLMcode, curl_multi_timeout, (CURLM* multi, long* espera), (multi, espera))
TV_DIFERIDA(kCurl, CURLMcode, curl_multi_poll,
            (CURLM* multi, curl_waitfd* extra, unsigned int cuantos, int espera, int* listos),
            (multi, extra, cuantos, espera, listos))
TV_DIFERIDA(kCurl, CURLMsg*, curl_multi_info_read, (CURLM* multi, int* quedan), (multi, quedan))
// clang-format on

// The option's value and the information's destination are one argument each: a long, a pointer
// (to data or to a function) or a curl_off_t, all of which travel alike as one machine word.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption opcion, ...) {
    static const auto f = reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(
        tv::diferida::funcion(kCurl, "curl_easy_setopt"));
    va_list va;
    va_start(va, opcion);
    void* valor = va_arg(va, void*);
    va_end(va);
    return f(curl, opcion, valor);
}

extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO dato, ...) {
    static const auto f = reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(tv::diferida::funcion(kCurl, "curl_easy_getinfo"));
    va_list va;
    va_start(va, dato);
    void* destino = va_arg(va, void*);
    va_end(va);
    return f(curl, dato, destino);
}
