// The server dialect's text functions on SQLite (and SQLite's INSTR), and what every function of
// ours shares: its bounds (dialect_sqlite_p.h). Each takes time in proportion to its values and refuses a result
// past the handle's length limit before it is made.
#include "platform/db/dialect_sqlite_p.h"
#include <QChar>
#include <new>
#include <vector>

namespace tv::db::dialect::detail {

Tope::Tope(sqlite3_context* ctx)
    : m_sesion(static_cast<const SesionSqlite*>(sqlite3_user_data(ctx))),
      m_maximo(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)) {}

void Tope::revisar() {
    m_pasos = 0;
    if (m_sesion && m_sesion->parar && m_sesion->parar(m_sesion->datos)) throw Detenida{};
}

QString tamanioLegible(qint64 bytes) {
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return QString::number(bytes >> 20) + QStringLiteral(" MB");
    if (bytes >= 1024) return QString::number(bytes >> 10) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

void informarFallo(sqlite3_context* ctx) noexcept {
    auto error = [ctx](const QString& texto, int codigo) {
        const QByteArray b = texto.toUtf8();
        sqlite3_result_error(ctx, b.constData(), int(b.size()));
        sqlite3_result_error_code(ctx, codigo);
    };
    try {
        throw;
    } catch (const Detenida&) {
        error(QStringLiteral("La sentencia se detuvo: pasó su tiempo o se canceló"), SQLITE_INTERRUPT);
    } catch (const Demasiado& d) {
        error(QStringLiteral("Un valor de la sentencia pasaría de %1, el largo máximo de un valor").arg(tamanioLegible(d.limite)),
              SQLITE_TOOBIG);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        try {
            error(QStringLiteral("Error interno de una función de la sentencia"), SQLITE_ERROR);
        } catch (...) {
            sqlite3_result_error_nomem(ctx);
        }
    }
}

QString textArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const qint64 maximo = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
    // Every UTF-16 unit is at least one byte of UTF-8: a text longer than the limit is not encoded.
    if (s.size() > maximo) throw Demasiado{maximo};
    const QByteArray b = s.toUtf8();
    if (b.size() > maximo) throw Demasiado{maximo};
    sqlite3_result_text64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

namespace {

// The text with each character case-folded in place, unit for unit, so that where the folded
// needle stands in the folded text the needle stands in the text, ignoring case as the server's
// collation does.
QString plegado(QStringView s, Tope& tope) {
    QString out(s.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; tope.paso()) {
        const char16_t u = p[i];
        if (u < 0x80) {
            o[i++] = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t cp = QChar::surrogateToUcs4(u, p[i + 1]);
            char32_t f = QChar::toCaseFolded(cp);
            if (!QChar::requiresSurrogates(f)) f = cp;
            o[i++] = QChar::highSurrogate(f);
            o[i++] = QChar::lowSurrogate(f);
        } else {
            const char32_t f = QChar::toCaseFolded(char32_t(u));
            o[i++] = QChar::requiresSurrogates(f) ? u : char16_t(f);
        }
    }
    return out;
}

// Where a (folded) needle stands in a (folded) text, from left to right without overlapping, in
// one pass over the text whatever the two hold (Knuth-Morris-Pratt): a text and needle made to
// match almost everywhere cost no more than any other.
class Buscador {
public:
    Buscador(QStringView aguja, Tope& tope) : m_aguja(aguja), m_tope(tope), m_borde(size_t(aguja.size())) {
        // m_borde[i]: the longest proper prefix of aguja[0..i] that is also its suffix.
        qsizetype k = 0;
        for (qsizetype i = 1; i < aguja.size(); ++i) {
            while (k > 0 && aguja[i] != aguja[k]) {
                k = m_borde[size_t(k - 1)];
                m_tope.paso();
            }
            if (aguja[i] == aguja[k]) ++k;
            m_borde[size_t(i)] = qint32(k);
            m_tope.paso();
        }
    }
    // The first place at or after `desde` where the needle stands in `texto`, or -1.
    qsizetype siguiente(QStringView texto, qsizetype desde) {
        const qsizetype m = m_aguja.size();
        qsizetype k = 0;
        for (qsizetype i = desde; i < texto.size(); ++i) {
            while (k > 0 && texto[i] != m_aguja[k]) {
                k = m_borde[size_t(k - 1)];
                m_tope.paso();
            }
            if (texto[i] == m_aguja[k] && ++k == m) return i - m + 1;
            m_tope.paso();
        }
        return -1;
    }
private:
    QStringView m_aguja;
    Tope& m_tope;
    std::vector<qint32> m_borde;
};

void upperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textArg(argv[0]).toUpper());
}
void lowerFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textArg(argv[0]).toLower());
}

// REPLACE and CHARINDEX find their text ignoring case, as under the server's collation.
void replaceFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Tope tope(ctx);
    const QString from = textArg(argv[1]);
    if (from.isEmpty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString s = textArg(argv[0]), to = textArg(argv[2]);
    const QString texto = plegado(s, tope), aguja = plegado(from, tope);
    Buscador buscador(aguja, tope);
    QString out;
    qsizetype desde = 0;
    for (qsizetype at; (at = buscador.siguiente(texto, desde)) >= 0; desde = at + from.size()) {
        // Each UTF-16 unit is at least a byte of the result: one past the limit is never made.
        tope.largo(out.size() + (at - desde) + to.size() + (s.size() - at - from.size()));
        out.append(QStringView(s).mid(desde, at - desde));
        out.append(to);
    }
    if (desde == 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    out.append(QStringView(s).mid(desde));
    resultText(ctx, out);
}
void charindexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Tope tope(ctx);
    const QString needle = textArg(argv[0]);
    const QString hay = textArg(argv[1]);
    qint64 start = argc >= 3 ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1) start = 1;
    if (needle.isEmpty() || start - 1 + needle.size() > hay.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const QString aguja = plegado(needle, tope);
    Buscador buscador(aguja, tope);
    const qsizetype at = buscador.siguiente(plegado(hay, tope), qsizetype(start - 1));
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}
// SQLite's INSTR (a saved import statement may use it, as Jet's InStr): where the second value first
// stands in the first, letter case counting, in characters from 1 (bytes for blobs); found in one
// pass, where the engine's own would compare the needle again at every place.
void instrFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Tope tope(ctx);
    const bool bytes = sqlite3_value_type(argv[0]) == SQLITE_BLOB && sqlite3_value_type(argv[1]) == SQLITE_BLOB;
    auto texto = [bytes](sqlite3_value* v) {
        if (!bytes) return textArg(v);
        return QString::fromLatin1(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    };
    const QString hay = texto(argv[0]), needle = texto(argv[1]);
    if (needle.isEmpty()) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    Buscador buscador(needle, tope);
    const qsizetype at = buscador.siguiente(hay, 0);
    if (at < 0) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Characters, not UTF-16 units: a character beyond the first plane counts once.
    qsizetype antes = at;
    if (!bytes)
        for (qsizetype i = 0; i < at; ++i) antes -= hay.at(i).isLowSurrogate() ? 1 : 0;
    sqlite3_result_int64(ctx, antes + 1);
}
void replicateFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 n = qMin<qint64>(sqlite3_value_int64(argv[1]), 1 << 20);
    if (n < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // Its size is known before it is made: refused at once past the limit.
    Tope(ctx).largo(qint64(sqlite3_value_bytes(argv[0])) * n);
    resultText(ctx, textArg(argv[0]).repeated(qsizetype(n)));
}
void rightFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textArg(argv[0]).right(qsizetype(n)));
}

} // namespace

void registrarFuncionesTexto(sqlite3* db, SesionSqlite* s) {
    registrar<upperFunction>(db, "upper", 1, s);
    registrar<lowerFunction>(db, "lower", 1, s);
    registrar<replaceFunction>(db, "replace", 3, s);
    registrar<charindexFunction>(db, "charindex", 2, s);
    registrar<charindexFunction>(db, "charindex", 3, s);
    registrar<replicateFunction>(db, "replicate", 2, s);
    registrar<instrFunction>(db, "instr", 2, s);
    registrar<rightFunction>(db, "tv_right", 2, s);
}

} // namespace tv::db::dialect::detail
