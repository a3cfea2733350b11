#pragma once
// Tokens of SQL Server text, shared by the rewriter's parts. Whitespace and comments are not
// tokens: each token keeps the blanks that stood before it so the rewritten text reads like
// the original.
#include <QString>
#include <QList>
#include <QPair>

namespace tv::db::dialect::detail {

enum class Tk { Word, Quoted, String, Number, Var, Punct, Go };

struct Token {
    Tk kind = Tk::Punct;
    QString ws;   // blanks (and comments, as one blank) before the token
    QString text; // Word/Number/Var/Punct: as written; String: the literal with its quotes
                  // (N prefix dropped); Quoted: the name without brackets or quotes
    QString up;   // Word: upper case
    int pos = 0;  // where the token stands in the source text (an N prefix, brackets and
    int len = 0;  // quotes included), for callers that change single tokens in place
    bool is(const char* word) const { return kind == Tk::Word && up == QLatin1String(word); }
    bool punct(QChar c) const { return kind == Tk::Punct && text.size() == 1 && text[0] == c; }
};

// Splits SQL Server text into tokens; linear in the length of the text.
QList<Token> tokenize(const QString& sql);

// The content of a string literal token ('' undoubled).
QString literalContent(const QString& literal);
// A string literal for a content (apostrophes doubled).
QString quoteLiteral(const QString& content);
// A name between brackets, as the dialect writes it, with every "]" in it doubled: no name can
// close its brackets and go on as SQL. Every name written into a statement goes through it.
QString quoteName(const QString& name);
// A name between double quotes, as PostgreSQL and SQLite read it, with every '"' in it doubled:
// the form of every name written into a backend's own text.
QString quoteNativeName(const QString& name);
// PostgreSQL's own text of a read that holds the write lock of the rows it finds until the
// transaction ends: SELECT <columns> FROM <table> WHERE ... FOR UPDATE (SQL Server says it with
// a table hint, which the rewriter drops), names as the rewriter writes them. `where`: each
// column with the number of values it is compared with (one: =, more: IN), bound as $1, $2, ...
// in that order; the rows are taken in the first column's order, as every such read takes them.
QString pgLockingSelect(const QString& columns, const QString& table, const QList<QPair<QString, int>>& where);

} // namespace tv::db::dialect::detail
