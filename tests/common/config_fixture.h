#pragma once
// A fresh company database with the suite's schema, opened as the session's main connection,
// and a temporary folder for the error log. Tables are emptied between test functions.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "data/schema.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/variant.h"
#include "data/session.h"
#include <QTemporaryDir>
#include <memory>

namespace tvtest {

class CompanyDb {
public:
    // Opens (creating the schema once) and installs a fresh session on it.
    bool open() {
        if (!m_db) m_db = std::make_unique<TestDatabase>();
        tv::installSession();
        tv::DB_Dll& db = *tv::session().gDB;
        db.OpenServerADODB(false, 3, m_db->connectionText(), false, false);
        if (!db.gOpenFlag) return false;
        db.gEsAdmin = true;
        if (!m_schema) {
            QString error;
            if (!tv::db::ensureSuiteSchema(db.gCnn(), &error)) {
                qWarning("schema: %s", qPrintable(error));
                return false;
            }
            m_schema = true;
        }
        return true;
    }
    // A setting of the group DATOS.
    void cfg(const QString& clave, const QString& valor) {
        exec(QString("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('%1', 'DATOS', '%2')")
                 .arg(clave, QString(valor).replace('\'', "''")));
    }
    // The chart's digits of the accounts' fixtures: 1.1.02.02.000001 (twelve digits, no sub-account).
    void digitosPlan() {
        const char* digitos[][2] = {{"DIGITOS_CAPITULO", "1"}, {"DIGITOS_SUBCAPITULO", "1"}, {"DIGITOS_RUBRO", "2"},
                                    {"DIGITOS_SUBRUBRO", "2"}, {"DIGITOS_CUENTA", "6"},      {"DIGITOS_SUBCUENTA", "0"}};
        for (const auto& d : digitos) cfg(d[0], d[1]);
    }
    // Empties the tables a test writes.
    void clear(const QStringList& tables) {
        for (const QString& t : tables) exec("DELETE FROM " + t);
    }
    bool exec(const QString& sql) {
        tv::db::Connection& c = tv::session().gDB->gCnn();
        c.errors().clear();
        const bool ok = c.exec(sql);
        if (!ok && !c.errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(c.errors().first().description));
        return ok;
    }
    // The rows of a query, each as a list of values.
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> out;
        auto rs = tv::session().gDB->gCnn().execute(sql);
        if (!rs || !rs->isOpen()) return out;
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList r;
            for (int i = 0; i < rs->fieldCount(); ++i) r << rs->value(i);
            out << r;
        }
        return out;
    }
    QVariant scalar(const QString& sql) {
        const auto r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    QString connectionText() const { return m_db->connectionText(); }
    QString server() const { return m_db->server(); } // as the session names it ("sqlite:<folder>", "pg:...")

private:
    std::unique_ptr<TestDatabase> m_db;
    bool m_schema = false;
};

// Points the error log at a folder of the test's own (TEMP set, TMP the folder).
class ErrorLogFolder {
public:
    ErrorLogFolder() {
        m_oldTemp = qgetenv("TEMP");
        m_oldTmp = qgetenv("TMP");
        qputenv("TEMP", "1");
        qputenv("TMP", m_dir.path().toLocal8Bit());
    }
    ~ErrorLogFolder() {
        restore("TEMP", m_oldTemp);
        restore("TMP", m_oldTmp);
    }
    QString path() const { return m_dir.path() + "/TVERR.LOG"; }
    QStringList lines() const {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList l = QString::fromLocal8Bit(f.readAll()).split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
private:
    static void restore(const char* name, const QByteArray& v) {
        if (v.isNull()) qunsetenv(name);
        else qputenv(name, v);
    }
    QTemporaryDir m_dir;
    QByteArray m_oldTemp, m_oldTmp;
};

} // namespace tvtest
