// The rewriter's batch section: a batch split into its statements, and IF, BEGIN...END,
// transactions and EXEC made the steps the connection runs in order.
#include "platform/db/dialect_rewriter_p.h"
#include "platform/db/procedures.h"

namespace tv::db::dialect::detail {

QList<Step> Rewriter::one(int& i, int limit) {
    QList<Step> out;
    while (i < limit && (t[i].punct(u';') || t[i].kind == Tk::Go)) ++i;
    if (i >= limit) return out;
    const Token& w = t[i];
    if (w.is("IF")) return parseIf(i, limit);
    if (w.is("BEGIN")) {
        if (word(i + 1, "TRAN") || word(i + 1, "TRANSACTION") || word(i + 1, "DISTRIBUTED")) {
            ++i;
            if (word(i, "DISTRIBUTED")) ++i;
            ++i;                                                                 // TRAN / TRANSACTION
            if (i < limit && isIdent(i) && !startWords().contains(t[i].up)) ++i; // transaction name
            Step s;
            s.kind = Step::Begin;
            out << s;
            return out;
        }
        if (word(i + 1, "TRY") || word(i + 1, "CATCH")) {
            i += 2;
            return out;
        }
        ++i;
        while (i < limit && !word(i, "END")) {
            const int before = i;
            out += one(i, limit);
            if (i == before) ++i;
        }
        if (word(i, "END")) {
            ++i;
            if (word(i, "TRY") || word(i, "CATCH")) ++i;
        }
        return out;
    }
    if (w.is("COMMIT") || w.is("ROLLBACK")) {
        Step s;
        s.kind = w.is("COMMIT") ? Step::Commit : Step::Rollback;
        ++i;
        if (word(i, "TRAN") || word(i, "TRANSACTION") || word(i, "WORK")) ++i;
        if (i < limit && isIdent(i) && !startWords().contains(t[i].up)) ++i;
        out << s;
        return out;
    }
    if (w.is("END")) {
        ++i;
        return out;
    } // stray END
    if ((w.is("EXEC") || w.is("EXECUTE")) && (punctAt(i + 1, u'(') || word(i + 1, "SP_EXECUTESQL"))) {
        int a = i + 1;
        int e;
        if (word(a, "SP_EXECUTESQL")) {
            ++a;
            e = a;
            while (e < limit && (t[e].kind == Tk::String || t[e].punct(u'+'))) ++e;
            i = e;
        } else {
            e = closeOf(a);
            if (e < 0) e = limit;
            ++a;
            i = qMin(limit, e + 1);
        }
        QString body;
        for (int k = a; k < e; ++k)
            if (t[k].kind == Tk::String) body += literalContent(t[k].text);
        Rewriter inner(tokenize(body), be, colTypes, database);
        return inner.batch();
    }
    if ((w.is("EXEC") || w.is("EXECUTE")) && i + 1 < limit && (t[i + 1].kind == Tk::Word || t[i + 1].kind == Tk::Quoted)) {
        // A call of one of the suite's procedures runs its body (kept by the procedures store).
        const int e = statementEnd(i, limit);
        const QString body = procedures::expandCall(sourceText(i, e));
        if (!body.isEmpty()) {
            i = e;
            Rewriter inner(tokenize(body), be, colTypes, database);
            return inner.batch();
        }
    }
    const int e = statementEnd(i, limit);
    const int s = i;
    i = e;
    if (w.is("SET") || w.is("USE") || w.is("PRINT") || w.is("DECLARE") || w.is("SAVE")) return out; // session switches
    if (refuseOtherDatabase(s, e, out)) return out;
    bool loopJoin = false, sinValores = false;
    const int fin = queryHints(s, e, &loopJoin, &sinValores);
    prepare(s, fin);
    out = statement(s, fin);
    finish(s, fin);
    // PostgreSQL takes no hints: they become settings around the one statement. Loop joins
    // switch its other join methods off; OPTIMIZE FOR UNKNOWN plans for any value, as a
    // prepared statement's generic plan does, not for the values sent. SQLite joins row by row
    // anyway and keeps no statistics a value could mislead.
    QStringList antes, despues;
    if (loopJoin) {
        antes << QStringLiteral("SET enable_hashjoin = off") << QStringLiteral("SET enable_mergejoin = off");
        despues << QStringLiteral("RESET enable_hashjoin") << QStringLiteral("RESET enable_mergejoin");
    }
    if (sinValores) {
        antes << QStringLiteral("SET plan_cache_mode = force_generic_plan");
        despues << QStringLiteral("RESET plan_cache_mode");
    }
    if (pg && !antes.isEmpty())
        for (Step& st : out)
            if (st.kind == Step::Exec) {
                st.before = antes.join(QStringLiteral("; "));
                st.after = despues.join(QStringLiteral("; "));
            }
    return out;
}

// A statement (or a condition) [s, e) that names a table of another database: a step that
// fails saying so goes to out, and nothing of it runs.
bool Rewriter::refuseOtherDatabase(int s, int e, QList<Step>& out) const {
    for (auto it = otherDatabase.constBegin(); it != otherDatabase.constEnd(); ++it)
        if (it.key() >= s && it.key() < e) {
            Step st;
            st.sql = sourceText(s, e).trimmed();
            st.error = QStringLiteral("La sentencia nombra %1, de la base de datos %2, y esta conexión trabaja en %3: "
                                      "para leer o escribir en otra base de datos abra una conexión a ella.")
                           .arg(it.value(), t[it.key()].text,
                                database.isEmpty() ? QStringLiteral("una base sin nombre") : database);
            out << st;
            return true;
        }
    return false;
}

// Where the statement that starts at s ends.
int Rewriter::statementEnd(int s, int limit) const {
    const QString first = t[s].up;
    bool isInsert = first == QLatin1String("INSERT");
    bool isUpdate = first == QLatin1String("UPDATE");
    const bool isAlter = first == QLatin1String("ALTER");
    bool cteBody = first == QLatin1String("WITH"); // WITH x AS (...) SELECT / INSERT ...
    bool seenSet = false, seenBody = false;
    int caseDepth = 0;
    int j = s + 1;
    while (j < limit) {
        const Token& k = t[j];
        if (k.punct(u'(')) {
            const int c = closeOf(j);
            j = c > 0 ? c + 1 : j + 1;
            continue;
        }
        if (k.punct(u';') || k.kind == Tk::Go) return j;
        if (k.kind == Tk::Word) {
            if (k.up == QLatin1String("CASE")) ++caseDepth;
            else if (k.up == QLatin1String("END")) {
                if (caseDepth == 0) return j;
                --caseDepth;
            } else if (k.up == QLatin1String("ELSE") && caseDepth == 0) return j;
            else if (k.up == QLatin1String("VALUES")) seenBody = true;
            else if (startWords().contains(k.up)) {
                const QString prev = t[j - 1].kind == Tk::Word ? t[j - 1].up : QString();
                bool cont = false;
                if (cteBody && (k.up == QLatin1String("SELECT") || k.up == QLatin1String("INSERT") ||
                                k.up == QLatin1String("UPDATE") || k.up == QLatin1String("DELETE"))) {
                    cont = true;
                    cteBody = false;
                    isInsert = k.up == QLatin1String("INSERT"); // the statement the expressions feed
                    isUpdate = k.up == QLatin1String("UPDATE");
                } else if (k.up == QLatin1String("SELECT")) {
                    if (prev == QLatin1String("UNION") || prev == QLatin1String("ALL") || prev == QLatin1String("EXCEPT") ||
                        prev == QLatin1String("INTERSECT") || prev == QLatin1String("AS"))
                        cont = true;
                    else if (isInsert && !seenBody) {
                        cont = true;
                        seenBody = true;
                    }
                } else if (k.up == QLatin1String("SET")) {
                    if (isUpdate && !seenSet) {
                        cont = true;
                        seenSet = true;
                    }
                } else if (k.up == QLatin1String("UPDATE") || k.up == QLatin1String("DELETE")) {
                    cont = prev == QLatin1String("ON") || prev == QLatin1String("FOR");
                } else if (k.up == QLatin1String("DROP") || k.up == QLatin1String("ALTER")) {
                    cont = isAlter;
                } else if ((k.up == QLatin1String("EXEC") || k.up == QLatin1String("EXECUTE")) && isInsert && !seenBody) {
                    cont = true;
                    seenBody = true;
                }
                if (!cont) return j;
            }
        }
        ++j;
    }
    return limit;
}

// A query's closing OPTION (...) clause: where the statement ends without it, and whether
// it asks for loop joins or a plan for unknown values. The other hints have nothing to stand
// for on these backends.
int Rewriter::queryHints(int s, int e, bool* loopJoin, bool* sinValores) const {
    int last = e - 1;
    while (last > s && (t[last].punct(u';') || t[last].kind == Tk::Go)) --last;
    if (!punctAt(last, u')')) return e;
    for (int k = s + 1; k < last; ++k) {
        if (punctAt(k, u'(') && closeOf(k) > k) {
            if (closeOf(k) == last && word(k - 1, "OPTION")) {
                for (int j = k + 1; j + 1 < last; ++j) {
                    *loopJoin = *loopJoin || (word(j, "LOOP") && word(j + 1, "JOIN"));
                    *sinValores = *sinValores || (word(j, "OPTIMIZE") && word(j + 1, "FOR") && word(j + 2, "UNKNOWN"));
                }
                return k - 1;
            }
            k = closeOf(k);
        }
    }
    return e;
}

QList<Step> Rewriter::parseIf(int& i, int limit) {
    QList<Step> out;
    Step s;
    s.kind = Step::IfExists;
    ++i; // IF
    bool negate = false;
    if (word(i, "NOT") && (word(i + 1, "EXISTS") || word(i + 1, "OBJECT_ID"))) {
        negate = true;
        ++i;
    }
    if (word(i, "EXISTS") && punctAt(i + 1, u'(') && closeOf(i + 1) > 0) {
        const int a = i + 2, e = closeOf(i + 1);
        if (refuseOtherDatabase(a, e, out)) {
            i = e + 1;
            one(i, limit); // the statement it guards is not run either
            while (i < limit && t[i].punct(u';')) ++i;
            if (word(i, "ELSE")) {
                ++i;
                one(i, limit);
            }
            return out;
        }
        s.sql = catalogTest(a, e);
        if (s.sql.isEmpty()) {
            prepare(a, e);
            s.sql = expressionText(a, e, true);
            finish(a, e);
        }
        i = e + 1;
    } else if (word(i, "OBJECT_ID") && punctAt(i + 1, u'(') && closeOf(i + 1) > 0) {
        const int e = closeOf(i + 1);
        s.sql = objectQuery(i + 2, e);
        i = e + 1;
        bool isNull = true;
        if (word(i, "IS")) {
            ++i;
            if (word(i, "NOT")) {
                isNull = false;
                ++i;
            }
            if (word(i, "NULL")) ++i;
        }
        // OBJECT_ID(...) IS NULL holds when the object is missing
        if (isNull) negate = !negate;
    } else {
        int e = i;
        while (e < limit) {
            if (t[e].punct(u'(') && closeOf(e) > 0) {
                e = closeOf(e) + 1;
                continue;
            }
            if (t[e].kind == Tk::Word && startWords().contains(t[e].up)) break;
            ++e;
        }
        prepare(i, e);
        s.sql = QStringLiteral("SELECT 1 WHERE ") + expressionText(i, e, false).trimmed();
        finish(i, e);
        i = e;
    }
    s.negate = negate;
    s.then = one(i, limit);
    while (i < limit && t[i].punct(u';')) ++i;
    if (word(i, "ELSE")) {
        ++i;
        s.otherwise = one(i, limit);
    }
    out << s;
    return out;
}

// IF EXISTS (SELECT * FROM sysobjects WHERE id = OBJECT_ID(N'[dbo].[X]') AND OBJECTPROPERTY(id, N'IsView') = 1)
QString Rewriter::catalogTest(int a, int e) const {
    int objectId = -1;
    bool sysobjects = false;
    QString kind;
    for (int k = a; k < e; ++k) {
        if (t[k].kind == Tk::Word || t[k].kind == Tk::Quoted) {
            if (t[k].up == QLatin1String("SYSOBJECTS") || t[k].up == QLatin1String("OBJECTS") ||
                t[k].up == QLatin1String("TABLES") || t[k].up == QLatin1String("VIEWS"))
                sysobjects = true;
            if (t[k].up == QLatin1String("OBJECT_ID") && punctAt(k + 1, u'(')) objectId = k;
        }
        if (t[k].kind == Tk::String) {
            const QString c = literalContent(t[k].text).toUpper();
            if (c == QLatin1String("ISVIEW")) kind = QStringLiteral("V");
            else if (c == QLatin1String("ISUSERTABLE") || c == QLatin1String("ISTABLE")) kind = QStringLiteral("U");
        }
    }
    if (!sysobjects || objectId < 0 || closeOf(objectId + 1) < 0) return QString();
    return objectQuery(objectId + 2, closeOf(objectId + 1), kind);
}

// A query that yields a row when the object named by OBJECT_ID's arguments exists.
QString Rewriter::objectQuery(int a, int e, QString kind) const {
    QString name;
    int k = a;
    for (; k < e && !t[k].punct(u','); ++k)
        if (t[k].kind == Tk::String) name += literalContent(t[k].text);
    if (k < e) {
        for (++k; k < e; ++k)
            if (t[k].kind == Tk::String) kind = literalContent(t[k].text).trimmed().toUpper();
    }
    // [dbo].[Name], dbo.Name -> Name
    const int dot = name.lastIndexOf(u'.');
    if (dot >= 0) name = name.mid(dot + 1);
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    name = name.trimmed();
    const QString lit = quoteLiteral(name);
    if (!kind.isEmpty() && kind != QLatin1String("U") && kind != QLatin1String("V"))
        return QStringLiteral("SELECT 1 WHERE 1 = 0"); // procedures, functions, triggers: none here
    if (pg) {
        const QString kinds = kind == QLatin1String("U")   ? QStringLiteral("'r','p'")
                              : kind == QLatin1String("V") ? QStringLiteral("'v','m'")
                                                           : QStringLiteral("'r','p','v','m'");
        return QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = current_schema() AND upper(c.relname) = upper(%1) "
                              "AND c.relkind IN (%2)")
            .arg(lit, kinds);
    }
    const QString kinds = kind == QLatin1String("U")   ? QStringLiteral("'table'")
                          : kind == QLatin1String("V") ? QStringLiteral("'view'")
                                                       : QStringLiteral("'table','view'");
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN (%2) AND name = %1 COLLATE NOCASE").arg(lit, kinds);
}

} // namespace tv::db::dialect::detail
