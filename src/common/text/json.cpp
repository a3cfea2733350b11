/*
 * A recursive reader that turns JSON text into QVariants holding shared dictionaries and lists,
 * with numbers kept as Decimal. JsonParse empties the shared error text and runs one Lector, whose
 * methods move a common position and track the nesting level and a failure flag. Once the flag is
 * set, each open container adds its error line and returns what it has read so far. The caller can
 * therefore receive a partial tree, and has to look at JsonErrores before the next parse clears
 * it.
 */
#include "common/text/json.h"
#include "common/text/runerr.h"
#include "common/text/stringbuilder.h"
#include "platform/variant.h"

namespace JSON {

// Asking for a missing key adds it with an empty value, so a lookup can change the dictionary and
// its key order.
QVariant Diccionario::Item(const QString& clave) {
    auto it = m_valores.constFind(clave);
    if (it != m_valores.constEnd()) return it.value();
    m_claves.append(clave);
    m_valores.insert(clave, QVariant());
    return QVariant();
}

// m_claves keeps the order of insertion and m_valores finds by key. The duplicate check stands
// before both writes so that they stay in step.
void Diccionario::Add(const QString& clave, const QVariant& valor) {
    if (m_valores.contains(clave)) tv::runerr::raise(tv::runerr::KeyExists);
    m_claves.append(clave);
    m_valores.insert(clave, valor);
}

// Replacing a value leaves the key at its old place in the order.
void Diccionario::setItem(const QString& clave, const QVariant& valor) {
    if (!m_valores.contains(clave)) m_claves.append(clave);
    m_valores.insert(clave, valor);
}

// Positions start at 1: Item(1) is the first element, and 0 is out of range.
QVariant Coleccion::Item(int posicion) const {
    if (posicion < 1 || posicion > m_items.size()) tv::runerr::raise(tv::runerr::SubscriptOutOfRange);
    return m_items.at(posicion - 1);
}

QVariant deDiccionario(DiccionarioPtr d) { return QVariant::fromValue(std::move(d)); }
QVariant deColeccion(ColeccionPtr c) { return QVariant::fromValue(std::move(c)); }

// Only an exact type match gives a pointer, so the reader also uses this as a test for "is it an
// object".
DiccionarioPtr comoDiccionario(const QVariant& v) {
    if (v.metaType() != QMetaType::fromType<DiccionarioPtr>()) return nullptr;
    return v.value<DiccionarioPtr>();
}

ColeccionPtr comoColeccion(const QVariant& v) {
    if (v.metaType() != QMetaType::fromType<ColeccionPtr>()) return nullptr;
    return v.value<ColeccionPtr>();
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// A reply full of broken values would otherwise repeat the rest of the text in every line and
// grow the error text with the square of the reply's length; lines past this size are dropped.
constexpr qsizetype kMaxTextoErrores = 1 << 20;

QString& textoErrores() {
    static QString t;
    return t;
}

// One read of one text. Positions are 1-based, as in the error lines.
class Lector {
public:
    explicit Lector(const QString& t) : m_t(t), m_n(int(qMin<qsizetype>(t.size(), 0x7fffffff - 8))) {}

    // Only an object or a list may stand at the top. Anything else, an empty text included, gives
    // an invalid QVariant and the single error "Invalid JSON".
    QVariant leer() {
        saltar();
        if (c() == u'{') return leerObjeto();
        if (c() == u'[') return leerLista();
        textoErrores() = QStringLiteral("Invalid JSON");
        return QVariant();
    }

private:
    // Outside the text this gives a null character, so tests for a given character simply fail
    // there without a bounds check of their own.
    QChar c() const { return m_pos >= 1 && m_pos <= m_n ? m_t.at(m_pos - 1) : QChar(); }
    bool dentro() const { return m_pos <= m_n; }
    QString mid(int desde, int cuantos = -1) const {
        if (desde > m_n) return QString();
        return m_t.mid(desde - 1, cuantos);
    }

    void linea(const QString& texto) {
        QString& e = textoErrores();
        // The limit is tested before adding, so the last line accepted goes in whole and may pass
        // it.
        if (e.size() >= kMaxTextoErrores) return;
        e += texto;
        e += kCrLf;
    }
    // Takes a function instead of a text so that a line past the limit is never built; some of
    // these lines copy the whole rest of the reply.
    template <class F>
    void lineaPerezosa(F armar) {
        if (textoErrores().size() >= kMaxTextoErrores) return;
        linea(armar());
    }
    // Only marks the failure and keeps its text. The container being read writes the line, because
    // it knows the key or the position.
    void fallar(int numero) {
        m_fallo = true;
        m_descripcion = tv::runerr::text(numero);
    }

    // Blanks, line ends, parentheses, lone slashes and stars, and both kinds of comment.
    void saltar() {
        bool bloque = false, omitiendo = false, pendiente = false;
        while (dentro()) {
            const char16_t ch = c().unicode();
            switch (ch) {
            case u'\r':
            case u'\n':
                // A line end finishes a "//" comment but not a block comment.
                if (!bloque) {
                    pendiente = false;
                    omitiendo = false;
                }
                break;
            case u'\t':
            case u' ':
            case u'(':
            case u')': break;
            case u'/':
                if (bloque) {
                    if (pendiente) {
                        bloque = false;
                        pendiente = false;
                        omitiendo = false;
                    }
                } else if (!pendiente) {
                    pendiente = true;
                    omitiendo = false;
                } else {
                    pendiente = false;
                    omitiendo = true;
                }
                break;
            case u'*':
                if (pendiente) {
                    pendiente = false;
                    bloque = true;
                    omitiendo = true;
                } else pendiente = true;
                break;
            default:
                // Stops on the first character that counts, leaving the position on it for the
                // caller.
                if (!omitiendo) return;
            }
            ++m_pos;
        }
    }

    QVariant leerObjeto() {
        auto dic = std::make_shared<Diccionario>();
        saltar();
        ++m_pos; // the "{"
        ++m_nivel;
        for (;;) {
            saltar();
            if (c() == u'}') {
                ++m_pos;
                break;
            }
            // A comma is passed over when present but not required: {"a":1 "b":2} gives both keys.
            if (c() == u',') {
                ++m_pos;
                saltar();
            } else if (!dentro()) {
                lineaPerezosa([&] { return QStringLiteral("Missing '}': ") + m_t.right(20); });
                break;
            }
            const QString clave = leerClave();
            const QVariant valor = leerValor();
            // A repeated key is a failure and the first value stays.
            if (!m_fallo) {
                if (dic->Exists(clave)) fallar(tv::runerr::KeyExists);
                else dic->Add(clave, valor);
            } else if (comoDiccionario(valor) || comoColeccion(valor)) {
                // a nested object or array keeps what it read before it failed
                if (!dic->Exists(clave)) dic->Add(clave, valor);
            }
            // The flag is never reset, so the error climbs through the enclosing containers. For
            // {"a":{"b":x}} the inner object writes a line ending in "b" and the outer one a line
            // ending in "a", after storing the inner object under that key.
            if (m_fallo) {
                linea(m_descripcion + QStringLiteral(": ") + clave);
                break;
            }
        }
        --m_nivel;
        return deDiccionario(dic);
    }

    QVariant leerLista() {
        auto lista = std::make_shared<Coleccion>();
        saltar();
        ++m_pos; // the "["
        ++m_nivel;
        for (;;) {
            saltar();
            if (c() == u']') {
                ++m_pos;
                break;
            }
            if (c() == u',') {
                ++m_pos;
                saltar();
            } else if (!dentro()) {
                lineaPerezosa([&] { return QStringLiteral("Missing ']': ") + m_t.right(20); });
                break;
            }
            // Taken after the blanks are skipped, so that a difference means the value itself used
            // up characters. For [tru] the position does not move: the false from leerBooleano is
            // stored and the list ends.
            const int antes = m_pos;
            const QVariant valor = leerValor();
            // After a failure only a nested object or list is kept, with what it had read; a
            // failed simple value is dropped.
            if (!m_fallo || comoDiccionario(valor) || comoColeccion(valor)) lista->Add(valor);
            if (!m_fallo && m_pos == antes && dentro()) {
                // A broken true/false/null does not move the position; read again, it would
                // give the same value for ever. The list stops here instead.
                m_fallo = true;
                m_descripcion = QStringLiteral("Valor no válido");
            }
            if (m_fallo) {
                lineaPerezosa([&] { return m_descripcion + QStringLiteral(": ") + mid(m_pos, 20); });
                break;
            }
        }
        --m_nivel;
        return deColeccion(lista);
    }

    QVariant leerValor() {
        saltar();
        switch (c().unicode()) {
        case u'{':
        case u'[':
            // m_nivel counts the containers now open. The test comes before the recursive call, so
            // deeply nested text ends in an error line and not in an exhausted call stack.
            if (m_nivel >= kMaxAnidamiento) {
                m_fallo = true;
                m_descripcion = QStringLiteral("Demasiados niveles de anidamiento");
                return QVariant();
            }
            return c() == u'{' ? leerObjeto() : leerLista();
        case u'"':
        case u'\'': return leerTexto();
        case u't':
        case u'f': return leerBooleano();
        case u'n': return leerNulo();
        // Any other first character is tried as a number, so an unquoted word or "TRUE" in
        // capitals ends as a type mismatch.
        default: return leerNumero();
        }
    }

    // Either quote opens a text and only the same one closes it, so "it's" needs no escape. A text
    // cut off by the end of the reply returns what was read, without an error line.
    QVariant leerTexto() {
        saltar();
        const QChar comilla = c();
        ++m_pos;
        // The builder is created at the first character, so an empty text costs no allocation for
        // it.
        std::unique_ptr<cStringBuilder> sb;
        auto agregar = [&](const QString& s) {
            if (!sb) sb = std::make_unique<cStringBuilder>();
            sb->Append(s);
        };
        while (dentro()) {
            const QChar ch = c();
            if (ch == u'\\') {
                ++m_pos;
                const QChar e = c();
                switch (e.unicode()) {
                case u'"':
                case u'\\':
                case u'/':
                case u'\'':
                    agregar(QString(e));
                    ++m_pos;
                    break;
                case u'b':
                    agregar(QString(QChar(8)));
                    ++m_pos;
                    break;
                case u'f':
                    agregar(QString(QChar(12)));
                    ++m_pos;
                    break;
                case u'n':
                    agregar(QString(QChar(10)));
                    ++m_pos;
                    break;
                case u'r':
                    agregar(QString(QChar(13)));
                    ++m_pos;
                    break;
                case u't':
                    agregar(QString(QChar(9)));
                    ++m_pos;
                    break;
                case u'u': {
                    char16_t valor = 0;
                    // The position is on the "u", so the digits start one further on; the 5 added
                    // below covers the "u" and its four digits. Each escape gives one UTF-16 unit,
                    // so a surrogate pair comes out of two escapes in a row.
                    const QString hex = mid(m_pos + 1, 4);
                    for (QChar h : hex) {
                        const int d = h.isDigit() && h.unicode() < 128             ? h.unicode() - '0'
                                      : (h.unicode() >= 'a' && h.unicode() <= 'f') ? h.unicode() - 'a' + 10
                                      : (h.unicode() >= 'A' && h.unicode() <= 'F') ? h.unicode() - 'A' + 10
                                                                                   : -1;
                        if (d < 0) break;
                        valor = char16_t(valor * 16 + d);
                    }
                    agregar(QString(QChar(valor)));
                    m_pos += 5;
                    break;
                }
                default:
                    // the next turn reads this character as ordinary text
                    break;
                }
            } else if (ch == comilla) {
                ++m_pos;
                break;
            } else {
                agregar(QString(ch));
                ++m_pos;
            }
        }
        return sb ? sb->toString() : QStringLiteral("");
    }

    // Collects the run of characters a number may contain and leaves the grammar to
    // Decimal::fromString, which refuses a run such as "1-2" or an empty one.
    QVariant leerNumero() {
        saltar();
        static const QString kCaracteres = QStringLiteral("+-0123456789.eE");
        const int inicio = m_pos;
        while (dentro() && kCaracteres.contains(c())) ++m_pos;
        if (!dentro()) return QVariant(); // cut by the end of the text: no value
        tv::Decimal::Lectura r;
        // The -1 turns the 1-based position into the view's 0-based offset.
        const tv::Decimal d = tv::Decimal::fromString(QStringView(m_t).mid(inicio - 1, m_pos - inicio), &r);
        if (r == tv::Decimal::Lectura::NoEsNumero) {
            fallar(tv::runerr::TypeMismatch);
            return QVariant();
        }
        if (r == tv::Decimal::Lectura::Desbordamiento) {
            fallar(tv::runerr::Overflow);
            return QVariant();
        }
        return QVariant::fromValue(d);
    }

    QVariant leerBooleano() {
        saltar();
        if (mid(m_pos, 4) == QLatin1String("true")) {
            m_pos += 4;
            return true;
        }
        if (mid(m_pos, 5) == QLatin1String("false")) {
            m_pos += 5;
            return false;
        }
        // Writes its line without setting m_fallo or moving the position; leerLista relies on that
        // standstill to notice the broken word.
        lineaPerezosa([&] {
            return QStringLiteral("Invalid Boolean at position ") + QString::number(m_pos) + QStringLiteral(" : ") + mid(m_pos);
        });
        return false;
    }

    // A real null gives tv::nullValue(), while a broken one gives an invalid QVariant and an error
    // line.
    QVariant leerNulo() {
        saltar();
        if (mid(m_pos, 4) == QLatin1String("null")) {
            m_pos += 4;
            return tv::nullValue();
        }
        lineaPerezosa([&] {
            return QStringLiteral("Invalid null value at position ") + QString::number(m_pos) + QStringLiteral(" : ") +
                   mid(m_pos);
        });
        return QVariant();
    }

    // Quotes are never part of a key, escapes are not read, blanks are dropped even inside
    // quotes, and an unquoted key runs up to the ":".
    QString leerClave() {
        saltar();
        QString clave;
        bool dobles = false, simples = false;
        while (dentro()) {
            const QChar ch = c();
            if (ch == u'"' || ch == u'\'') {
                ++m_pos;
                // Each kind of quote switches its own flag: the first one opens, the next of the
                // same kind closes.
                bool& bandera = ch == u'"' ? dobles : simples;
                bandera = !bandera;
                if (bandera) continue;
                // After a closing quote the ":" must follow. When it does, the next turn of the
                // loop consumes it and returns the key; otherwise a line is written and the key is
                // returned as it stands, without setting m_fallo.
                saltar();
                if (c() != u':') {
                    lineaPerezosa([&] {
                        return QStringLiteral("Invalid Key at position ") + QString::number(m_pos) + QStringLiteral(" : ") +
                               clave;
                    });
                    return clave;
                }
            } else if (ch == u':') {
                ++m_pos;
                // A colon ends the key only outside quotes, so "a:b": gives the key a:b.
                if (!dobles && !simples) return clave;
                clave += u':';
            } else if (ch == u'\r' || ch == u'\n' || ch == u'\t' || ch == u' ') {
                ++m_pos;
            } else {
                clave += ch;
                ++m_pos;
            }
        }
        // The text ended before a ":". For "{a" the key a is stored with an empty value, and the
        // object's next turn reports the missing brace.
        return clave;
    }

    // Held by reference, so the text has to outlive the reader; in JsonParse both last until the
    // call returns.
    const QString& m_t;
    const int m_n;
    int m_pos = 1;
    int m_nivel = 0;
    bool m_fallo = false;  // an error is raised and ends every enclosing container
    QString m_descripcion; // its text
};

} // namespace

QVariant JsonParse(const QString& texto) {
    // Done before reading so that the numbers in the result can be taken from their QVariant as
    // double or as text.
    tv::Decimal::registrarConversiones();
    textoErrores().clear();
    Lector lector(texto);
    return lector.leer();
}

QString JsonErrores() { return textoErrores(); }

} // namespace JSON
