#pragma once
// What the grid engine's files share: the case-blind text tests the query's parts are found
// with, and the texts a page's cells take. Private to the grid room.
#include "controls/grid/gridengine.h"
#include "common/text/helpers.h"
#include "common/text/texto.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDate>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <utility>

namespace tv::grid::motor {

using tv::db::dialect::detail::Tk;
using tv::db::dialect::detail::Token;
using tv::db::dialect::detail::tokenize;
using tv::db::dialect::detail::quoteName;

inline bool has(const QString& s, const QString& what) { return s.contains(what, Qt::CaseInsensitive); }
inline int at(const QString& s, const QString& what, int from = 0) { return int(s.indexOf(what, from, Qt::CaseInsensitive)); }

inline QString replaced(QString s, const QString& what, const QString& with) {
    return s.replace(what, with, Qt::CaseInsensitive);
}

// "where" as a word, so that a column like NOWHERE does not count.
inline int wherePos(const QString& s) {
    static const QRegularExpression re(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(s);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
}
inline int orderByPos(const QString& s) {
    static const QRegularExpression re(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(s);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
}

// The items of a column list: split at the commas and "|" that stand outside parentheses,
// brackets and literals (a "|" inside a literal is text, not a separator).
inline QStringList itemsDeLista(const QString& lista) {
    QStringList out;
    const QList<Token> t = tokenize(lista);
    QString cur;
    int depth = 0;
    for (const Token& k : t) {
        if (k.kind == Tk::Punct && k.text == QLatin1String("(")) ++depth;
        if (k.kind == Tk::Punct && k.text == QLatin1String(")")) --depth;
        if (depth == 0 && k.kind == Tk::Punct && (k.text == QLatin1String(",") || k.text == QLatin1String("|"))) {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        if (k.kind == Tk::Quoted) cur += k.ws + quoteName(k.text);
        else cur += k.ws + k.text;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// The text a value takes in a cell.
inline QString textoCelda(const QVariant& v, int adType) {
    if (!tv::hasValue(v)) return {};
    // Most cells are texts: shared as they are, without QVariant's general conversion.
    if (v.data_ptr().typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
        if (adType == tv::db::adtype::Numeric || adType == tv::db::adtype::Currency || adType == tv::db::adtype::Decimal)
            return QString::number(v.toDouble(), 'f', 2);
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default: return v.toString();
    }
}

// An amount in ten-thousandths, from the value as the backend gave it.
inline qint64 diezMilesimos(const QVariant& v) {
    if (!tv::hasValue(v)) return 0;
    const int id = v.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) return qint64(std::llround(v.toDouble() * 10000.0));
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong)
        return v.toLongLong() * 10000;
    qint64 out = 0;
    QString s = v.toString().trimmed();
    if (tv::texto::leerImporte(s, &out)) return out;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? qint64(std::llround(d * 10000.0)) : 0;
}

inline QString importe(qint64 diezMil, int decimales, bool separadores) {
    return tv::FmtMoneda(double(diezMil) / 10000.0, decimales, separadores);
}

// The length of the text a value takes in a cell (textoCelda's), without making it when it is
// a text, a whole number or an amount in the usual range.
inline qsizetype largoCelda(const QVariant& v, int adType) {
    switch (v.data_ptr().typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return 0;
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->size();
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 x = v.toLongLong();
        quint64 u = x < 0 ? 0 - quint64(x) : quint64(x);
        qsizetype n = x < 0 ? 2 : 1;
        while (u >= 10) {
            u /= 10;
            ++n;
        }
        return n;
    }
    case QMetaType::Double:
        if (adType == tv::db::adtype::Numeric || adType == tv::db::adtype::Currency || adType == tv::db::adtype::Decimal) {
            // Two decimals of a correctly rounded fixed notation (a halfway case never carries
            // into a new digit); amounts near zero or very large are formatted to be sure.
            const double d = v.toDouble();
            if (std::isfinite(d) && std::fabs(d) >= 0.01 && std::fabs(d) < 1e15) {
                char b[48];
                const auto r = std::to_chars(b, b + sizeof b, d, std::chars_format::fixed, 2);
                if (r.ec == std::errc()) return r.ptr - b;
            }
        }
        break;
    default: break;
    }
    return textoCelda(v, adType).size();
}

// The texts of a page's cells, made from the values as the grid's cells are read. A totals
// column shows its amounts in the totals' format.
class TextosPagina final : public tv::grid::TextosDiferidos {
public:
    enum class Formato : quint8 { Celda, Total, TotalConfigurado };
    TextosPagina(tv::grid::ValoresPagina valores, QList<int> tipos)
        : m_valores(std::move(valores)), m_tipos(std::move(tipos)), m_formatos(m_tipos.size(), Formato::Celda) {}
    QString texto(qsizetype fila, int columna) const override {
        const QVariant v = m_valores.valor(fila, columna);
        switch (m_formatos.value(columna)) {
        case Formato::Total: return importe(diezMilesimos(v), 2, true).rightJustified(15);
        case Formato::TotalConfigurado: return importe(diezMilesimos(v), -1, false);
        case Formato::Celda: break;
        }
        return textoCelda(v, m_tipos.value(columna));
    }
    // A text cell's text is its value: measured without being made.
    qsizetype largo(qsizetype fila, int columna) const override {
        if (m_formatos.value(columna) != Formato::Celda) return texto(fila, columna).size();
        const qsizetype n = m_valores.largoTexto(fila, columna);
        return n >= 0 ? n : largoCelda(m_valores.valor(fila, columna), m_tipos.value(columna));
    }
    qsizetype largoMaximo(qsizetype filas, int columna) const override {
        if (filas == m_valores.size() && m_formatos.value(columna) == Formato::Celda)
            if (const qsizetype n = m_valores.largoMaximoTexto(columna); n >= 0) return n;
        return TextosDiferidos::largoMaximo(filas, columna);
    }
    void setFormato(int columna, Formato f) {
        if (columna >= 0 && columna < m_formatos.size()) m_formatos[columna] = f;
    }
private:
    tv::grid::ValoresPagina m_valores;
    QList<int> m_tipos;
    QList<Formato> m_formatos;
};

} // namespace tv::grid::motor
