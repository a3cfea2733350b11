#pragma once
// The rewriter's class and vocabulary, shared by its parts: dialect.cpp (the entry points) and
// the dialect_*.cpp files, one a section of the rewriter. Nothing outside them includes it.
#include "platform/db/dialect.h"
#include "platform/db/dialect_tokens.h"
#include <QChar>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tv::db::dialect::detail {

// A LIKE of a bound value is written in both its forms, between marks no SQL text holds (Unicode
// noncharacters, outside literals and names): open, the LIKE as written, sets, its escape
// character, sets, the LIKE as an expression, close. splitBoundLikes parts them.
inline constexpr QChar kLikeOpen(0xFDD0), kLikeSets(0xFDD1), kLikeClose(0xFDD2);
void splitBoundLikes(QList<Step>& steps); // dialect_like.cpp

// A date column's type, the file times included (isDateType in driver.h leaves them out).
bool isDateAdType(int t);

// The words the rewriter knows (upper case).
const QSet<QString>& keywords();
const QSet<QString>& startWords();
const QSet<QString>& tableHints();
const QSet<QString>& knownFunctions();
const QSet<QString>& textTypeNames();
const QSet<QString>& dateTypeNames();

QString isoDateLiteral(const QString& text, bool monthFirst);
QString pgIdent(const QString& name);
QString sqliteQuoted(const QString& name);

// Rewrites one batch of SQL Server text into the steps of a backend. Each member is defined in
// the file its section's heading names; those above the first heading, in dialect.cpp.
class Rewriter {
public:
    Rewriter(const QList<Token>& toks, Backend b, const ColumnTypes* types, const QString& database);
    QList<Step> batch();

private:
    const QList<Token> t;
    Backend be;
    bool pg;
    const ColumnTypes* colTypes;
    const QString database;            // the connection's own database
    QHash<int, QString> otherDatabase; // three-part names of another database: first token -> the name as written
    QList<int> match;
    QList<bool> skip;
    QHash<int, QString> pending; // text to write before token i (LIMIT, ESCAPE)
    int stmtEnd = 0;             // end of the statement being written
    QHash<int, bool> keepAlias;  // PostgreSQL: aliases of the outer select list
    QHash<QString, QString> aliasSpelling;
    int orderByFrom = -1;               // outer ORDER BY of a query statement
    QStringList scopeTables;            // the tables the statement names (upper case)
    QHash<QString, QString> aliasTable; // alias -> table
    QHash<int, QString> opText;         // + and - written otherwise (||, a date function's comma)
    QHash<int, QString> literalText;    // literals written otherwise (dates read into ISO form)
    QString viewName;                   // CREATE VIEW on PostgreSQL: the view, as written
    QStringList viewSpellings;          // and the names of its columns not in upper case
    QSet<QString> selectAliases;        // names given with AS in the statement
    QHash<QString, bool> batchColumns;  // "TABLE.COLUMN" of tables created in this batch -> NOT NULL

    int size() const { return int(t.size()); }
    bool word(int i, const char* w) const { return i >= 0 && i < size() && t[i].is(w); }
    bool punctAt(int i, QChar c) const { return i >= 0 && i < size() && t[i].punct(c); }
    bool isIdent(int i) const {
        if (i < 0 || i >= size()) return false;
        if (t[i].kind == Tk::Quoted) return true;
        return t[i].kind == Tk::Word && !keywords().contains(t[i].up);
    }
    int closeOf(int open) const { return (open >= 0 && open < size() && match[open] > open) ? match[open] : -1; }

    void markSkips();
    bool isHintList(int a, int b) const;

    // -------------------------------------------------------------------- batch: dialect_batch.cpp
    QList<Step> one(int& i, int limit);
    bool refuseOtherDatabase(int s, int e, QList<Step>& out) const;
    int statementEnd(int s, int limit) const;
    int queryHints(int s, int e, bool* loopJoin, bool* sinValores) const;
    QList<Step> parseIf(int& i, int limit);
    QString catalogTest(int a, int e) const;
    QString objectQuery(int a, int e, QString kind = QString()) const;

    // ---------------------------------------------------------------- prepare: dialect_prepare.cpp
    void prepare(int s, int e);
    void finish(int s, int e);
    void noteTables(int a, int e);
    int enclosingCall(int i) const;
    bool dateOperandEndingAt(int p) const;
    int dateContext(int i) const;
    void noteDateLiterals(int s, int e);
    void noteSelectLiterals(int a, int e);
    static bool pareceFecha(const QString& v);
    QSet<QString> aliasesOfLevel(int k, int a) const;
    void noteOrderBy(int a, int e);

    // ---------------------------------------------------------- statements: dialect_statements.cpp
    QList<Step> statement(int s, int e);
    int mainSelect(int a, int e) const;
    int selectListStart(int k) const;
    QList<int> dateColumns(int a, int e) const;
    QString writeTop(int s, int e);
    QString writeThroughJoins(int s, int e);
    bool recursiveCte(int s, int e) const;
    QString expressionText(int a, int e, bool query);
    void noteAliases(int a, int e);

    // ---------------------------------------------------------------- writing: dialect_writing.cpp
    QString takePending(int i);
    void addPending(int i, const QString& s) { pending[i] += s; }
    QString ident(const QString& name, bool quoted, bool keepCase = false) const;
    QString sub(int a, int b);
    void emitRange(int a, int b, QString& out);
    int emitOne(int i, int b, QString& out);
    int emitIdentifier(int i, QString& out);
    static bool isComparison(const Token& k);
    bool comparedWithNumber(int s, int e) const;
    bool isCall(int i) const;
    QString identAt(int i) const;
    QString lastId() const { return pg ? QStringLiteral("lastval()") : QStringLiteral("last_insert_rowid()"); }
    QString now() const;
    QString userExpr() const;
    int emitSelect(int i, int b, QString& out);
    int emitOffsetFetch(int i, QString& out);
    QString sourceText(int a, int b) const;
    int scopeEnd(int s, int b) const;

    // ---------------------------------------------------------------------- LIKE: dialect_like.cpp
    int emitLike(int likeAt, bool negated, QString& out);
    // The pattern of the LIKE whose right side starts at r, when it is one literal or one mark,
    // bare or in lower() or upper(), with no escape or one written character.
    struct Pattern {
        int at = -1;  // the literal's or the mark's token; -1 for any other pattern
        int next = 0; // the token after the pattern and its ESCAPE clause
        QChar escape;
    };
    Pattern patternAt(int r) const;
    bool bothLowered(int likeAt) const;
    static bool caselessPattern(const QString& pattern);
    void addPrefixRange(int likeAt, QString& out);

    // -------------------------------------------------------------- expressions: dialect_types.cpp
    int atomEnd(int s) const;
    int operandEnd(int s) const;
    int atomStart(int e) const;

    // -------------------------------------------------------------------- types: dialect_types.cpp
    // What an expression holds, as far as the rewriter can tell from the schema and the text.
    enum class Ty { Unknown, Null, Text, Number, Date };
    static Ty tyOfColumn(const ColumnType& c);
    static Ty tyOfTypeName(const QString& up);
    const ColumnType* columnAt(int last) const;
    int nameLast(int s, int e) const;
    Ty atomType(int s, int e) const;
    Ty callType(int s) const;

    // ------------------------------------------------------------------ + and -: dialect_types.cpp
    // SQL Server's type precedence: texts join only when both sides are text (or one is NULL or
    // of unknown type); a number with a text adds, the text read as a number; a date plus or
    // minus a number moves by that many days.
    enum class Role { Plain, Concat, Add, DateAdd, DateSub };
    static Ty fold(Ty a, QChar op, Ty b, Role* r);
    static bool isArith(const Token& k);
    bool isBinary(int p) const;
    struct Chain {
        QList<int> ops;               // the + and - tokens
        QList<QPair<int, int>> terms; // the operands between them ([start, end) each)
    };
    Chain chainAt(int s, int limit) const;
    Ty termType(const QPair<int, int>& r) const;
    Ty exprType(int a, int b) const;
    void planChain(int s, int limit);

    // --------------------------------------- numbers as the server types them: dialect_numbers.cpp
    // The server's type of a number: int (and its kin), decimal(p, s), money or float. A whole
    // number written in the text meets a decimal as decimal(digits, 0).
    struct Num {
        enum Kind { None, Int, Dec, Money, Float } kind = None;
        int p = 0, s = 0;
        bool literal = false;
    };
    static Num decimalOf(const Num& n);
    static Num capped(Num n, bool keepSix);
    static Num combine(const Num& a, QChar op, const Num& b);
    static Num numOfType(const ColumnType& c);
    Num numOfTypeName(int a, int b) const;
    Num numAtom(int s, int e) const;
    Num numExpr(int a, int b) const;
    Num numTerm(const QPair<int, int>& r) const;
    void planDivisions(int a, int e);
    void planChains(int a, int e);

    // -------------------------------------------------------------------- calls: dialect_calls.cpp
    QList<QPair<int, int>> args(int open, int close) const;
    int emitCall(int i, QString& out);
    QString datePart(const QString& f, const QString& x) const;
    static QString unitOf(const QString& u);
    QString dateAdd(const QString& unitWord, const QString& n, const QString& d) const;
    QString dateDiff(const QString& unitWord, const QString& a, const QString& b) const;
    // How the number given by tokens [a, b) reads as text on the server: the decimals it keeps
    // (money two, a decimal its scale), kFloatText for float and real (six significant digits), or
    // kPlainText when the backend's own text is the server's (integers, expressions).
    static constexpr int kPlainText = -2, kFloatText = -1;
    int numberText(int a, int b) const;
    QString castTo(int a, int b, const QString& x, const QString& style, int srcA, int srcB) const;
    QString toWhole(const QString& x, const Num& source, bool big) const;
    QString cutAt(const QString& x, int scale) const;
    QString average(int i, const QPair<int, int>& a, const QString& window);
    QString isNull(const QList<QPair<int, int>>& a);
    QString convert(const QList<QPair<int, int>>& a, int, int);
    QString castCall(int o, int c);

    // -------------------------------------------------------------------- DDL: dialect_columns.cpp
    QString tableName(int& k, int e);
    QString createView(int s, int e);
    QString createIndex(int k, int e, bool unique);
    struct ColumnOut {
        QString text;
        QString name;
        bool identity = false;
        bool primaryKey = false;
        bool notNull = false;
    };
    ColumnOut columnDef(int s, int e, bool tableHasIdentity);
    struct ColumnClauses {
        bool notNull = false; // NOT NULL written
        QString identitySeed = QStringLiteral("1"), identityStep = QStringLiteral("1");
        QStringList constraints; // as the backend writes them
    };
    ColumnClauses columnClauses(int k, int e, bool tableHasIdentity, ColumnOut& c);
    QString columnType(const QString& typeName, const QString& typeUp, const QStringList& nums, bool identity,
                       const ColumnClauses& clauses) const;
    QString tableConstraint(int s, int e, const QString& identityColumn, bool* dropIt);
    QString createTable(int s, int e);
    QStringList alterTable(int s, int e);
};

} // namespace tv::db::dialect::detail
