// Literals, type tests, name helpers and the restricted views of the data-access object.
#include "data/db_dll.h"
#include "data/restricted_views.h"
#include "data/session.h"
#include "platform/db/types.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include <QRegularExpression>
#include <QDate>
#include <QDateTime>
#include <initializer_list>

namespace tv {

namespace {
constexpr Qt::CaseSensitivity CItexto = Qt::CaseInsensitive;

bool codeIn(const QVariant& code, std::initializer_list<int> list) {
    const int c = tipoDato(code);
    for (int x : list)
        if (x == c) return true;
    return false;
}
} // namespace

int tipoDato(const QVariant& code) {
    if (!hasValue(code)) return 0;
    if (code.metaType().id() == QMetaType::QString) {
        return int(val(code.toString()));
    }
    return code.toInt();
}

// ---- literals ---------------------------------------------------------------------------------

namespace {

// "No coinciden los tipos": the number the platform raised for a value of the wrong kind.
[[noreturn]] void noEsNumero(const QString& texto) {
    throw RuntimeError(13, QStringLiteral("No coinciden los tipos: '%1' no es un numero").arg(texto));
}

// The number kinds, booleans included: the platform's True and False are numbers.
bool numeroOBooleano(const QVariant& v) { return tv::esTipoNumerico(v) || v.typeId() == QMetaType::Bool; }

// A text the number kind reads: digits with "." or "," as decimal point and thousands marks,
// an optional sign, blanks around.
bool textoNumerico(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\s*(\\d[\\d.,]*|[.,]\\d+)\\s*$"));
    return re.match(t).hasMatch();
}

// A text the bare kind passes on: an SQL number literal as it stands.
bool literalNumerico(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(t).hasMatch();
}

} // namespace

// The number kinds ("@", and the bare kind callers use for numeric columns) take numbers only: a
// value that is not one raises an error instead of landing in the statement as SQL.
QString DB_Dll::SQLValue(const QVariant& valor, const QString& Tipo) {
    const Util util;
    if (Tipo == QLatin1String("@")) {
        if (isNullValue(valor)) return QStringLiteral("0");
        const QString t = util.textOf(valor);
        if (!numeroOBooleano(valor) && !t.trimmed().isEmpty() && !textoNumerico(t)) noEsNumero(t);
        return numberText(util.numberOf(t), 4);
    }
    if (isNullValue(valor)) return QStringLiteral("NULL");
    QString body = util.textOf(valor);
    if (Tipo == QLatin1String("'")) {
        // Inside a quoted literal the value's own apostrophes are doubled: O'Brien stays O'Brien.
        body.replace('\'', QLatin1String("''"));
        return QLatin1Char('\'') + body + QLatin1Char('\'');
    }
    if (!numeroOBooleano(valor) && !literalNumerico(body.trimmed())) noEsNumero(body);
    return body.trimmed();
}

QString DB_Dll::SQLValue2(const QVariant& valor, const QString& Tipo) { return SQLValue(valor, Tipo); }

// ---- type tests -------------------------------------------------------------------------------

bool DB_Dll::adodate(const QVariant& Qtype) { return codeIn(Qtype, {7, 64, 133, 134, 135, 137}); }
bool DB_Dll::ADOText(const QVariant& Qtype) { return codeIn(Qtype, {8, 129, 130, 200, 201, 202, 203}); }
bool DB_Dll::ADONumeric(const QVariant& Qtype) { return codeIn(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131}); }
bool DB_Dll::ADOCurrency(const QVariant& Qtype) { return codeIn(Qtype, {6}); }
bool DB_Dll::ADOBoolean(const QVariant& Qtype) { return codeIn(Qtype, {11}); }
QString DB_Dll::ADOComilla(const QVariant& Qtype) { return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString(); }

// ---- names ------------------------------------------------------------------------------------

QString DB_Dll::stSTF(QString& rsName, int rnPart) {
    const int dot = rsName.indexOf('.');
    if (dot < 0) return rsName;
    if (rsName.indexOf('.', dot + 1) >= 0) return StripOwner(rsName);
    return rnPart == 0 ? rsName.left(dot) : rsName.mid(dot + 1);
}

QString DB_Dll::AddBrackets(const QString& rObjName) {
    if (rObjName.contains(' ') && !rObjName.startsWith('[')) return '[' + rObjName + ']';
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) {
    const int arrow = rsTblName.indexOf(QLatin1String("->"));
    if (arrow < 0) return rsTblName;
    // the text before the arrow without the one character just before it
    return rsTblName.left(qMax(0, arrow - 1));
}

QString DB_Dll::StripBrackets(const QString& rsObjName) {
    if (rsObjName.startsWith('[')) return rsObjName.mid(1, qMax(0, rsObjName.size() - 2));
    return rsObjName;
}

QString DB_Dll::StripOwner(QString& rsTblName) {
    const int dot = rsTblName.indexOf('.');
    if (dot < 0) return rsTblName;
    rsTblName = rsTblName.mid(dot + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) {
    // Paths here may use either separator.
    const int sep = qMax(rsFileName.lastIndexOf('\\'), rsFileName.lastIndexOf('/'));
    if (sep < 0) return QString();
    return rsFileName.left(sep);
}

void DB_Dll::QConsulta(const QString&, double&, const QString&, const QString&, const QString&, const QVariant&) {}
void DB_Dll::QGridConsulta(const QString&, const QString&, const QString&, const QVariant&, const QVariant&) {}

// ---- restricted views -------------------------------------------------------------------------

QString DB_Dll::SS_TSinonimos(const QString& sql) const {
    return restricted::rewrite(sql, gEsAdmin, session().gConfidencialidad);
}

} // namespace tv
