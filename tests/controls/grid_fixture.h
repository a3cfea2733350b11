#pragma once
// A database of the pass's backend with the suite schema and a few accounts' movements, and a
// grid engine that runs its statements on it.
#include "support/testdb.h"
#include "controls/grid/gridengine.h"
#include "data/schema.h"
#include "platform/db/connection.h"
#include <QtTest/QtTest>
#include <memory>

namespace gridtest {

struct Db {
    std::unique_ptr<tvtest::TestDatabase> db;
    std::unique_ptr<tv::db::Connection> conn;

    bool open() {
        db = std::make_unique<tvtest::TestDatabase>();
        conn = std::make_unique<tv::db::Connection>();
        if (!conn->open(db->connectionText())) return false;
        QString error;
        return tv::db::ensureSuiteSchema(*conn, &error);
    }
    bool exec(const QString& sql) {
        if (conn->exec(sql)) return true;
        qWarning("%s: %s", qPrintable(sql),
                 qPrintable(conn->errors().isEmpty() ? QString() : conn->errors().first().description));
        return false;
    }
    bool bound(const QString& sql, const QVariantList& params) {
        conn->executeBound(sql, params);
        if (conn->errors().isEmpty()) return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(conn->errors().first().description));
        return false;
    }
    // The first column of every row, as text.
    QStringList column(const QString& sql) {
        QStringList out;
        auto rs = conn->execute(sql);
        if (!rs || !rs->isOpen()) {
            qWarning("%s: %s", qPrintable(sql),
                     qPrintable(conn->errors().isEmpty() ? QString() : conn->errors().first().description));
            return out;
        }
        for (; !rs->eof(); rs->moveNext()) out << rs->value(0).toString();
        return out;
    }
};

// The values of one grid column over the data rows of the page on view.
inline QStringList gridColumn(tv::grid::GridEngine& e, const QString& caption, int dataRows = -1) {
    const int c = tv::grid::GridEngine::IndexColGrid(caption, e.MsFlexGrid);
    QStringList out;
    const int rows = dataRows >= 0 ? dataRows + 1 : e.MsFlexGrid->Rows();
    for (int r = 1; r < rows; ++r) out << e.MsFlexGrid->TextMatrix(r, c).trimmed();
    return out;
}

} // namespace gridtest
