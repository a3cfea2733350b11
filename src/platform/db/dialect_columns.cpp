// The rewriter's DDL section: tables, views and indexes created or altered, each column
// definition written in the backend's own types with the server's rules (identity, lengths,
// keys, collations).
#include "platform/db/dialect_rewriter_p.h"

namespace tv::db::dialect::detail {

// Moves k past the tokens marked in skip and then past the name itself, so the caller goes on at k
// with whatever follows. If no token is left before e, the result is empty and k stays at e.
QString Rewriter::tableName(int& k, int e) {
    // [owner.]name
    QString out;
    while (k < e && skip[k]) ++k;
    if (k < e) {
        out = identAt(k);
        ++k;
    }
    return out;
}

// Takes the tokens from CREATE at s up to e. The column list goes over as sub() gives it, options
// between it and AS are dropped, and the SELECT behind AS is rewritten by expressionText(). On the
// way it resets viewName and viewSpellings, the rewriter's record of the view it wrote last.
QString Rewriter::createView(int s, int e) {
    int k = s + 2;
    const QString name = tableName(k, e);
    QString cols;
    if (punctAt(k, u'(') && closeOf(k) > 0) {
        cols = u' ' + sub(k, closeOf(k) + 1).trimmed();
        k = closeOf(k) + 1;
    }
    while (k < e && !t[k].is("AS")) ++k; // WITH SCHEMABINDING and the like
    ++k;
    viewName = name;
    // Cleared for each view, on both backends, so that no alias of an earlier view stays listed
    // under the new name.
    viewSpellings.clear();
    // PostgreSQL folds unquoted names to lower case, so an alias's own spelling would be lost
    // there. An explicit column list names the columns itself, and then no alias is collected.
    if (pg && cols.isEmpty() && word(k, "SELECT")) {
        int j = selectListStart(k);
        for (int itemStart = j; j <= e; ++j) {
            const bool last = j == e || t[j].is("FROM") || t[j].is("UNION") || t[j].is("INTO");
            // Brackets are jumped whole: the comma in coalesce(a, b) or a FROM inside a subquery
            // does not end the item.
            if (!last && t[j].punct(u'(') && closeOf(j) > 0) {
                j = closeOf(j);
                continue;
            }
            if (!last && !t[j].punct(u',')) continue;
            // f is the item's last token, the one place an alias can stand. In "SELECT a.Code,
            // count(*) AS Total FROM x", Code follows a dot and is passed over, while Total
            // follows AS and counts. "count(*) Total" counts too, because a closing bracket may
            // come before an alias, and other punctuation may not.
            const int f = j - 1;
            // an alias (a bare column keeps its table's name, on SQLite as well)
            const bool named = f > itemStart && (t[f].kind == Tk::Word || t[f].kind == Tk::Quoted) &&
                               (word(f - 1, "AS") || t[f - 1].kind != Tk::Punct || t[f - 1].punct(u')'));
            // An alias wholly in upper case is not listed, nor is one that is also a keyword.
            if (named && t[f].text != t[f].text.toUpper() && !keywords().contains(t[f].up)) viewSpellings << t[f].text;
            itemStart = j + 1;
            // The walk ends at the first FROM, UNION or INTO, so the names come from the first
            // SELECT alone.
            if (last) break;
        }
    }
    return QStringLiteral("CREATE VIEW ") + name + cols + QStringLiteral(" AS ") + expressionText(k, e, false).trimmed();
}

// Unlike the other statements here, k starts at the index's name and not at CREATE; the caller has
// already read UNIQUE and passes it as a flag.
QString Rewriter::createIndex(int k, int e, bool unique) {
    const QString name = tableName(k, e);
    if (!word(k, "ON")) return expressionText(k, e, false);
    ++k;
    while (k < e && skip[k]) ++k;
    // Read before tableName() moves k on. The upper-case name is the first half of the
    // "TABLE.COLUMN" key under which createTable() stores nullability.
    const QString tableUp = k < e ? t[k].up : QString();
    const QString table = tableName(k, e);
    QString cols;
    if (punctAt(k, u'(') && closeOf(k) > 0) {
        if (!pg) cols = sub(k, closeOf(k) + 1).trimmed();
        else {
            // the index keeps NULL lowest, in the order the rewritten ORDER BY asks for, so
            // that sorted pages still read it
            QStringList items;
            for (const auto& r : args(k, closeOf(k))) {
                QString item = sub(r.first, r.second).trimmed();
                const bool desc = word(r.second - 1, "DESC");
                const QString key = tableUp + u'.' + t[r.first].up;
                // A column created earlier in this batch is answered by batchColumns, and colTypes
                // is asked just for those the batch does not know. A column found in neither
                // counts as nullable and gets the NULLS clause.
                bool notNull = batchColumns.value(key, false);
                if (colTypes && !batchColumns.contains(key)) {
                    const auto it = colTypes->constFind(key);
                    notNull = it != colTypes->constEnd() && it->notNull;
                }
                // PostgreSQL by default sorts NULL as the highest value: last ascending, first
                // descending. Keeping it lowest takes the opposite word each way, so "b DESC"
                // becomes "b DESC NULLS LAST". A NOT NULL column needs neither.
                if (!notNull) item += desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
                items << item;
            }
            cols = u'(' + items.join(QStringLiteral(", ")) + u')';
        }
    }
    // A filtered index keeps its filter (both backends call it a partial index): without
    // it the index would cover every row, and a unique one would refuse rows it should let
    // through. Included columns and storage options have no equal and are left out.
    QString filtro;
    // k still stands on the column list, so its end is worked out again here; INCLUDE and its
    // bracket are then stepped over to reach WHERE.
    int j = punctAt(k, u'(') && closeOf(k) > 0 ? closeOf(k) + 1 : k;
    if (word(j, "INCLUDE") && closeOf(j + 1) > 0) j = closeOf(j + 1) + 1;
    if (word(j, "WHERE")) {
        int fin = j + 1;
        // The filter ends at the storage options (WITH) or the filegroup (ON). Bracketed parts are
        // passed as one, so a word inside them cannot end it early.
        while (fin < e && !word(fin, "WITH") && !word(fin, "ON"))
            fin = punctAt(fin, u'(') && closeOf(fin) > 0 ? closeOf(fin) + 1 : fin + 1;
        filtro = QStringLiteral(" WHERE ") + expressionText(j + 1, fin, false).trimmed();
    }
    // One arg() call fills all five places at once. Chained calls would search the text already
    // put in, and a filter holding '%1' would be taken for a place to fill.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 %4%5")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, table, cols, filtro);
}

// One column definition of CREATE TABLE or ALTER TABLE ADD, tokens [s, e).
Rewriter::ColumnOut Rewriter::columnDef(int s, int e, bool tableHasIdentity) {
    ColumnOut c;
    int k = s;
    // Two forms of the name are kept: the token's text for lookups and for the length check's
    // name, and identAt()'s form for the statement.
    const QString rawName = t[k].text;
    c.name = rawName;
    const QString name = identAt(k);
    ++k;
    QString typeName, typeUp;
    QStringList nums;
    if (k < e && (t[k].kind == Tk::Word || t[k].kind == Tk::Quoted)) {
        typeName = t[k].text;
        typeUp = t[k].up;
        ++k;
        if (punctAt(k, u'(') && closeOf(k) > 0 && closeOf(k) < e) {
            // Words are taken as well as numbers so that MAX arrives in nums; commas are left out.
            // decimal(9,2) gives "9" and "2".
            for (int j = k + 1; j < closeOf(k); ++j)
                if (t[j].kind == Tk::Number || t[j].kind == Tk::Word) nums << t[j].text;
            k = closeOf(k) + 1;
        }
    }
    // Must come before columnType(): it sets c.identity, which decides the type that is written.
    const ColumnClauses clauses = columnClauses(k, e, tableHasIdentity, c);
    // A key or identity column counts as not null even when the definition does not say so.
    // createTable() hands this on to createIndex() through batchColumns, while the text below gets
    // NOT NULL just where it was written.
    c.notNull = clauses.notNull || c.primaryKey || c.identity;

    const bool isText = textTypeNames().contains(typeUp);
    const bool hasMax = !nums.isEmpty() && nums[0].toUpper() == QLatin1String("MAX");
    int length = 0;
    // toInt() gives 0 for anything that is not a number, and a length of 0 means no check.
    if (isText && !nums.isEmpty() && !hasMax) length = nums[0].toInt();
    if (isText && nums.isEmpty() &&
        (typeUp == QLatin1String("CHAR") || typeUp == QLatin1String("NCHAR") || typeUp == QLatin1String("VARCHAR") ||
         typeUp == QLatin1String("NVARCHAR")))
        length = 1; // char without a length holds one character
    QString text = name + u' ' + columnType(typeName, typeUp, nums, c.identity, clauses);
    if (clauses.notNull) text += QStringLiteral(" NOT NULL");
    if (!clauses.constraints.isEmpty()) text += u' ' + clauses.constraints.join(u' ');
    // The declared type does not hold the limit: SQLite ignores lengths, and columnType() writes
    // PostgreSQL text without one. A varchar(5) column therefore gets a check of "<= 5", and
    // varchar(max) none. Trailing blanks do not count: rtrim() removes them on SQLite, and
    // char_length() leaves them out for bpchar.
    if (length > 0) {
        const QString col = ident(rawName, true);
        const QString check = pg ? QStringLiteral("char_length(%1) <= %2").arg(col, QString::number(length))
                                 : QStringLiteral("length(rtrim(%1)) <= %2").arg(col, QString::number(length));
        // The check's name holds the column's: quoted as a name too, or a '"' in it ends it early.
        text += QStringLiteral(" CONSTRAINT ") + ident(QStringLiteral("tvlen_") + rawName.toUpper(), true, true) +
                QStringLiteral(" CHECK (") + check + u')';
    }
    c.text = text;
    return c;
}

// What follows a column's type, tokens [k, e): nullability, identity, defaults, keys, checks.
// Marks c as the identity or a primary key.
Rewriter::ColumnClauses Rewriter::columnClauses(int k, int e, bool tableHasIdentity, ColumnOut& c) {
    // The clauses may come in any order. Each turn of the loop recognises one at k and moves k
    // past it, and a token that starts none of them is stepped over singly, so the loop ends.
    ColumnClauses out;
    QString pendingName;
    // a clause, under the name a CONSTRAINT before it gave
    auto add = [&](const QString& clause) {
        out.constraints << (pendingName.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + pendingName + u' ') + clause;
        // A name serves one clause; the next one is unnamed unless another CONSTRAINT comes first.
        pendingName.clear();
    };
    while (k < e) {
        const Token& w = t[k];
        // Tested as a pair, so that the NOT of NOT FOR REPLICATION does not make the column NOT
        // NULL.
        if (w.is("NOT") && word(k + 1, "NULL")) {
            out.notNull = true;
            k += 2;
            continue;
        }
        if (w.is("NULL")) {
            ++k;
            continue;
        }
        if (w.is("IDENTITY")) {
            c.identity = true;
            ++k;
            if (punctAt(k, u'(') && closeOf(k) > 0) {
                const auto a = args(k, closeOf(k));
                // Seed and step are taken together: IDENTITY(100,5) sets "100" and "5". With no
                // bracket, or another count of arguments, both keep the values ColumnClauses
                // starts with.
                if (a.size() == 2) {
                    out.identitySeed = sub(a[0].first, a[0].second).trimmed();
                    out.identityStep = sub(a[1].first, a[1].second).trimmed();
                }
                k = closeOf(k) + 1;
            }
            continue;
        }
        if (w.is("CONSTRAINT")) {
            pendingName = k + 1 < e ? identAt(k + 1) : QString();
            k += 2;
            continue;
        }
        if (w.is("DEFAULT")) {
            int f = k + 1;
            int g = operandEnd(f);
            QString expr = sub(f, g).trimmed();
            // SQLite accepts a bare literal as a default but wants brackets around an expression
            // such as a function call, so they are added wherever the text does not open with one.
            if (!expr.startsWith(u'(')) expr = u'(' + expr + u')';
            add(QStringLiteral("DEFAULT ") + expr);
            k = g;
            continue;
        }
        if (w.is("PRIMARY") && word(k + 1, "KEY")) {
            c.primaryKey = true;
            k += 2;
            if (word(k, "CLUSTERED") || word(k, "NONCLUSTERED")) ++k;
            // SQLite keeps its key in the identity column: another declared key stays unique
            const QString key = (!pg && tableHasIdentity) ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY");
            // On SQLite the identity column's type already reads INTEGER PRIMARY KEY
            // AUTOINCREMENT, and a second PRIMARY KEY would be refused.
            if (!c.identity || pg) add(key);
            // add() may not have run, and an unused name would otherwise pass to the next clause.
            pendingName.clear();
            continue;
        }
        if (w.is("UNIQUE")) {
            ++k;
            if (word(k, "CLUSTERED") || word(k, "NONCLUSTERED")) ++k;
            add(QStringLiteral("UNIQUE"));
            continue;
        }
        if (w.is("CHECK") && punctAt(k + 1, u'(') && closeOf(k + 1) > 0) {
            add(QStringLiteral("CHECK ") + sub(k + 1, closeOf(k + 1) + 1).trimmed());
            k = closeOf(k + 1) + 1;
            continue;
        }
        if (w.is("REFERENCES")) {
            int g = k + 1;
            while (g < e && !t[g].is("CONSTRAINT") && !t[g].is("NOT") && !t[g].is("NULL") && !t[g].is("DEFAULT") &&
                   !t[g].is("CHECK") && !t[g].is("UNIQUE")) {
                if (t[g].punct(u'(') && closeOf(g) > 0) g = closeOf(g);
                ++g;
            }
            add(sub(k, g).trimmed());
            k = g;
            continue;
        }
        // The server's collation name means nothing to the backends; columnType() writes theirs.
        if (w.is("COLLATE")) {
            k += 2;
            continue;
        }
        ++k; // ROWGUIDCOL, SPARSE, NOT FOR REPLICATION ...
    }
    return out;
}

// A column's type as the backend declares it: typeName as written, typeUp in upper case, nums
// the arguments between its brackets.
QString Rewriter::columnType(const QString& typeName, const QString& typeUp, const QStringList& nums, bool identity,
                             const ColumnClauses& clauses) const {
    const bool isText = textTypeNames().contains(typeUp);
    const bool isDate = dateTypeNames().contains(typeUp);
    const bool hasMax = !nums.isEmpty() && nums[0].toUpper() == QLatin1String("MAX");
    if (!pg) {
        // SQLite grants AUTOINCREMENT to a column declared exactly INTEGER PRIMARY KEY, so bigint
        // and the rest give way to it.
        if (identity) return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        QString type = typeName;
        // SQLite takes the type name as written, but MAX is no number to it: varchar(max) becomes
        // varchar.
        if (!nums.isEmpty() && !hasMax) type += u'(' + nums.join(u',') + u')';
        if (isText) type += QStringLiteral(" COLLATE TVCI");
        else if (isDate) type += QStringLiteral(" COLLATE TVDATE");
        return type;
    }
    if (identity) {
        // BY DEFAULT, unlike ALWAYS, lets an INSERT give its own value for the column.
        QString type = (typeUp == QLatin1String("BIGINT") ? QStringLiteral("bigint") : QStringLiteral("integer")) +
                       QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        if (clauses.identitySeed != QLatin1String("1") || clauses.identityStep != QLatin1String("1"))
            type += QStringLiteral(" (START WITH %1 INCREMENT BY %2)").arg(clauses.identitySeed, clauses.identityStep);
        return type;
    }
    // No length here: columnDef() adds it as a check.
    if (isText) return QStringLiteral("bpchar COLLATE tvci");
    if (isDate) return QStringLiteral("timestamp(3)");
    if (typeUp == QLatin1String("INT") || typeUp == QLatin1String("INTEGER")) return QStringLiteral("integer");
    if (typeUp == QLatin1String("TINYINT") || typeUp == QLatin1String("SMALLINT")) return QStringLiteral("smallint");
    if (typeUp == QLatin1String("BIGINT")) return QStringLiteral("bigint");
    if (typeUp == QLatin1String("BIT")) return QStringLiteral("tvbit");
    if (typeUp == QLatin1String("MONEY")) return QStringLiteral("numeric(19,4)");
    if (typeUp == QLatin1String("SMALLMONEY")) return QStringLiteral("numeric(10,4)");
    // A missing scale is 0 and a missing precision 18, as on the server: decimal(9) becomes
    // numeric(9,0). PostgreSQL's bare numeric would keep any number of decimals.
    if (typeUp == QLatin1String("DECIMAL") || typeUp == QLatin1String("NUMERIC"))
        return nums.size() >= 2   ? QStringLiteral("numeric(%1,%2)").arg(nums[0], nums[1])
               : nums.size() == 1 ? QStringLiteral("numeric(%1,0)").arg(nums[0])
                                  : QStringLiteral("numeric(18,0)");
    if (typeUp == QLatin1String("FLOAT")) return QStringLiteral("double precision");
    if (typeUp == QLatin1String("REAL")) return QStringLiteral("real");
    if (typeUp == QLatin1String("IMAGE") || typeUp == QLatin1String("VARBINARY") || typeUp == QLatin1String("BINARY"))
        return QStringLiteral("bytea");
    if (typeUp == QLatin1String("UNIQUEIDENTIFIER")) return QStringLiteral("uuid");
    // Any other type goes over by name, without its bracketed arguments.
    return typeName;
}

// A table constraint: CONSTRAINT n PRIMARY KEY CLUSTERED (a, b) WITH (...) ON [PRIMARY]
QString Rewriter::tableConstraint(int s, int e, const QString& identityColumn, bool* dropIt) {
    *dropIt = false;
    QString out;
    int k = s;
    if (word(k, "CONSTRAINT")) {
        out += QStringLiteral("CONSTRAINT ") + identAt(k + 1) + u' ';
        k += 2;
    }
    if (word(k, "PRIMARY") || word(k, "UNIQUE")) {
        bool primary = word(k, "PRIMARY");
        k += primary ? 2 : 1;
        if (word(k, "CLUSTERED") || word(k, "NONCLUSTERED")) ++k;
        QString cols;
        QStringList names;
        if (punctAt(k, u'(') && closeOf(k) > 0) {
            cols = sub(k, closeOf(k) + 1).trimmed();
            for (int j = k + 1; j < closeOf(k); ++j)
                if (isIdent(j)) names << t[j].up;
        }
        // With identity column Id on SQLite, PRIMARY KEY (Id) repeats what the column already
        // declares and is dropped through dropIt, while PRIMARY KEY (Id, Line) turns into UNIQUE
        // (Id, Line).
        if (primary && !identityColumn.isEmpty() && !pg) {
            if (names.size() == 1 && names[0] == identityColumn.toUpper()) {
                *dropIt = true;
                return QString();
            }
            primary = false; // the identity column holds SQLite's key: the declared key stays unique
        }
        // Taking just the bracketed columns leaves the index options and the filegroup behind.
        return out + (primary ? QStringLiteral("PRIMARY KEY ") : QStringLiteral("UNIQUE ")) + cols;
    }
    // FOREIGN KEY, CHECK: as written, without index options
    int g = k;
    // ON ends the text just before PRIMARY or a quoted filegroup name, so ON DELETE CASCADE stays
    // part of a foreign key.
    while (g < e && !(t[g].is("WITH") && punctAt(g + 1, u'(')) &&
           !(t[g].is("ON") && (g + 1 < e) && (t[g + 1].up == QLatin1String("PRIMARY") || t[g + 1].kind == Tk::Quoted))) {
        if (t[g].punct(u'(') && closeOf(g) > 0) g = closeOf(g);
        ++g;
    }
    return out + sub(k, g).trimmed();
}

// Works in three passes over the bracketed items: look for an identity, write the columns, then
// write the constraints. What follows the closing bracket, such as a filegroup, does not reach the
// result.
QString Rewriter::createTable(int s, int e) {
    int k = s + 2;
    while (k < e && skip[k]) ++k;
    const QString tableUp = k < e ? t[k].up : QString();
    const QString name = tableName(k, e);
    if (!punctAt(k, u'(') || closeOf(k) < 0) return expressionText(s, e, false);
    const int o = k, c = closeOf(k);
    QList<QPair<int, int>> items = args(o, c);
    QString identityColumn;
    QStringList cols, cons;
    QList<QPair<int, int>> constraintItems;
    // Must be known before the first column is written: on SQLite a PRIMARY KEY column standing
    // ahead of the identity has to become UNIQUE.
    bool hasIdentity = false;
    for (const auto& it : items)
        for (int j = it.first; j < it.second; ++j)
            if (t[j].is("IDENTITY")) hasIdentity = true;
    for (const auto& it : items) {
        if (it.first >= it.second) continue; // a trailing comma
        const Token& w = t[it.first];
        if (w.is("CONSTRAINT") || w.is("PRIMARY") || w.is("UNIQUE") || w.is("FOREIGN") || w.is("CHECK") || w.is("INDEX")) {
            // Held back until identityColumn is known, which tableConstraint() needs, and because
            // SQLite wants constraints after the columns.
            constraintItems << it;
            continue;
        }
        const ColumnOut col = columnDef(it.first, it.second, hasIdentity);
        if (col.identity) identityColumn = col.name;
        // Lets a CREATE INDEX later in the batch see whether the column can hold NULL.
        batchColumns.insert(tableUp + u'.' + col.name.toUpper(), col.notNull);
        cols << col.text;
    }
    for (const auto& it : constraintItems) {
        // Neither backend takes an index inside CREATE TABLE, so the item is left out.
        if (t[it.first].is("INDEX")) continue;
        bool drop = false;
        const QString text = tableConstraint(it.first, it.second, identityColumn, &drop);
        if (!drop && !text.isEmpty()) cons << text;
    }
    return QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (\n    ") + (cols + cons).join(QStringLiteral(",\n    ")) +
           QStringLiteral("\n)");
}

// Gives one statement for each item added, since SQLite's ALTER TABLE takes a single column at a
// time: "ADD a int, b int" yields two.
QStringList Rewriter::alterTable(int s, int e) {
    int k = s + 2;
    const QString name = tableName(k, e);
    QStringList out;
    if (word(k, "ADD")) {
        ++k;
        // args() splits what lies between two brackets; here ADD stands in for the opening one and
        // e for the closing one.
        for (const auto& it : args(k - 1, e)) {
            if (it.first >= it.second) continue;
            const Token& w = t[it.first];
            if (w.is("CONSTRAINT") || w.is("PRIMARY") || w.is("UNIQUE") || w.is("FOREIGN") || w.is("CHECK")) {
                // No identity column is passed, so tableConstraint() neither drops the key nor
                // turns it into UNIQUE, and the flag needs no test.
                bool drop = false;
                out << QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD ") +
                           tableConstraint(it.first, it.second, QString(), &drop);
                continue;
            }
            int f = it.first;
            if (t[f].is("COLUMN")) ++f;
            out << QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD COLUMN ") + columnDef(f, it.second, false).text;
        }
        return out;
    }
    if (word(k, "ALTER") && word(k + 1, "COLUMN") && pg) {
        // ALTER COLUMN c type [NULL | NOT NULL]
        const int f = k + 2;
        const ColumnOut col = columnDef(f, e, false);
        const QString cname = identAt(f);
        const int sp = col.text.indexOf(u' ');
        QString rest = col.text.mid(sp + 1);
        QString type = rest;
        // TYPE takes a type and its collation but no constraints, so the definition is cut at NOT
        // NULL and then at the first CONSTRAINT, the length check included. For varchar(20) NOT
        // NULL, "bpchar COLLATE tvci" is left.
        const int cut = rest.indexOf(QLatin1String(" NOT NULL"));
        if (cut >= 0) type = rest.left(cut);
        const int ck = type.indexOf(QLatin1String(" CONSTRAINT"));
        if (ck >= 0) type = type.left(ck);
        out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(name, cname, type);
        return out;
    }
    // Other forms, and ALTER COLUMN on SQLite, go through the general rewriting as one statement.
    out << expressionText(s, e, false);
    return out;
}

} // namespace tv::db::dialect::detail
