// The PostgreSQL client library is loaded the first time a PostgreSQL connection needs it, not at
// every start: it brings a dozen libraries of its own (Kerberos, LDAP, GnuTLS...) whose loading
// and relocation cost a start on a SQLite company tens of milliseconds for nothing. The program
// calls the library's functions by their usual names; these definitions find each one in the
// library once and pass the call on.
#include "platform/db/connection.h"
#include <libpq-fe.h>
#include <dlfcn.h>
#include <atomic>
#include <cstdlib>

namespace {

void* biblioteca() {
    static void* const h = [] {
        void* p = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!p) p = dlopen("libpq.so", RTLD_NOW | RTLD_LOCAL);
        return p;
    }();
    return h;
}

// The library's function of that name, found the first time (null without the library).
[[gnu::noinline]] void* buscar(std::atomic<void*>& cache, const char* nombre) {
    void* f = nullptr;
    if (void* h = biblioteca()) f = dlsym(h, nombre);
    cache.store(f, std::memory_order_release);
    return f;
}

// The library's own function of that name; null when the library is not installed. Found once:
// every later call (a page measures each of its cells through two of them) is a load and a jump.
template <typename F>
inline F funcion(std::atomic<void*>& cache, const char* nombre) {
    void* f = cache.load(std::memory_order_acquire);
    if (!f) [[unlikely]]
        f = buscar(cache, nombre);
    return reinterpret_cast<F>(f);
}

// A call that only a connection could lead to: without the library there is none.
[[noreturn]] void sinBiblioteca() { std::abort(); }

} // namespace

namespace tv::db {
void precargarClientePostgres() { biblioteca(); }
} // namespace tv::db

#define TV_PQ(tipo, nombre, params, args)                 \
    extern "C" tipo nombre params {                       \
        static std::atomic<void*> cache{nullptr};         \
        auto f = funcion<tipo(*) params>(cache, #nombre); \
        if (!f) sinBiblioteca();                          \
        return f args;                                    \
    }

// Connecting, its state and its message answer without the library too: the connection then
// fails with a message that says why.
extern "C" PGconn* PQconnectdb(const char* conninfo) {
    static std::atomic<void*> cache{nullptr};
    auto f = funcion<PGconn* (*)(const char*)>(cache, "PQconnectdb");
    return f ? f(conninfo) : nullptr;
}
extern "C" ConnStatusType PQstatus(const PGconn* conn) {
    static std::atomic<void*> cache{nullptr};
    auto f = funcion<ConnStatusType (*)(const PGconn*)>(cache, "PQstatus");
    return f ? f(conn) : CONNECTION_BAD;
}
extern "C" char* PQerrorMessage(const PGconn* conn) {
    static std::atomic<void*> cache{nullptr};
    auto f = funcion<char* (*)(const PGconn*)>(cache, "PQerrorMessage");
    static char sinLibpq[] = "no se pudo cargar la biblioteca cliente de PostgreSQL (libpq.so.5)";
    return f ? f(conn) : sinLibpq;
}
extern "C" void PQfinish(PGconn* conn) {
    if (!conn) return;
    static std::atomic<void*> cache{nullptr};
    auto f = funcion<void (*)(PGconn*)>(cache, "PQfinish");
    if (f) f(conn);
}
extern "C" void PQclear(PGresult* res) {
    if (!res) return;
    static std::atomic<void*> cache{nullptr};
    auto f = funcion<void (*)(PGresult*)>(cache, "PQclear");
    if (f) f(res);
}

// clang-format off
TV_PQ(void, PQfreemem, (void* ptr), (ptr))
TV_PQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn))
TV_PQ(int, PQsocket, (const PGconn* conn), (conn))
TV_PQ(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn* conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg))
TV_PQ(PGresult*, PQexec, (PGconn* conn, const char* query), (conn, query))
TV_PQ(int, PQsendQuery, (PGconn* conn, const char* query), (conn, query))
TV_PQ(PGresult*, PQexecParams,
      (PGconn* conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,
       const int* paramLengths, const int* paramFormats, int resultFormat),
      (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
TV_PQ(int, PQsendQueryParams,
      (PGconn* conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,
       const int* paramLengths, const int* paramFormats, int resultFormat),
      (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
TV_PQ(PGresult*, PQprepare,
      (PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
      (conn, stmtName, query, nParams, paramTypes))
TV_PQ(int, PQsendPrepare,
      (PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
      (conn, stmtName, query, nParams, paramTypes))
TV_PQ(int, PQsendQueryPrepared,
      (PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths,
       const int* paramFormats, int resultFormat),
      (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
TV_PQ(PGresult*, PQgetResult, (PGconn* conn), (conn))
TV_PQ(int, PQenterPipelineMode, (PGconn* conn), (conn))
TV_PQ(int, PQexitPipelineMode, (PGconn* conn), (conn))
TV_PQ(int, PQpipelineSync, (PGconn* conn), (conn))
TV_PQ(int, PQisBusy, (PGconn* conn), (conn))
TV_PQ(int, PQconsumeInput, (PGconn* conn), (conn))
TV_PQ(PGcancel*, PQgetCancel, (PGconn* conn), (conn))
TV_PQ(void, PQfreeCancel, (PGcancel* cancel), (cancel))
TV_PQ(int, PQcancel, (PGcancel* cancel, char* errbuf, int errbufsize), (cancel, errbuf, errbufsize))
TV_PQ(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
TV_PQ(char*, PQresultErrorMessage, (const PGresult* res), (res))
TV_PQ(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode))
TV_PQ(int, PQntuples, (const PGresult* res), (res))
TV_PQ(int, PQnfields, (const PGresult* res), (res))
TV_PQ(char*, PQfname, (const PGresult* res, int field_num), (res, field_num))
TV_PQ(Oid, PQftable, (const PGresult* res, int field_num), (res, field_num))
TV_PQ(int, PQftablecol, (const PGresult* res, int field_num), (res, field_num))
TV_PQ(Oid, PQftype, (const PGresult* res, int field_num), (res, field_num))
TV_PQ(int, PQfmod, (const PGresult* res, int field_num), (res, field_num))
TV_PQ(char*, PQcmdStatus, (PGresult* res), (res))
TV_PQ(char*, PQcmdTuples, (PGresult* res), (res))
TV_PQ(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
TV_PQ(int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
TV_PQ(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
TV_PQ(unsigned char*, PQunescapeBytea, (const unsigned char* strtext, size_t* retbuflen), (strtext, retbuflen))
TV_PQ(char*, PQencryptPasswordConn, (PGconn* conn, const char* passwd, const char* user, const char* algorithm),
      (conn, passwd, user, algorithm))
// clang-format on
