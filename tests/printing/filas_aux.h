#pragma once
// The print rows of a user as the tests compare them: in ID order, each row's columns joined by
// "|", NULL shown as "~".
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QLocale>
#include <QStringList>

namespace tvtest {

inline QStringList filasAux(const QString& columnas, const QString& donde, const QString& usuario) {
    auto rs = tv::session().gDB->gCnn().executeBound(
        "SELECT " + columnas + " FROM AUX_MV_CPTE WHERE Usuario = ? AND " + donde + " ORDER BY ID", {usuario});
    QStringList out;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << (tv::hasValue(rs->value(i)) ? tv::session().gUtil->textOf(rs->value(i)) : QString("~"));
        out << r.join('|');
    }
    return out;
}

// A statement of the fixture with its values; a failure is printed and gives false.
inline bool ejecutar(const QString& sql, const QVariantList& valores = {}) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    c.errors().clear();
    c.executeBound(sql, valores);
    if (!c.errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(c.errors().first().description));
    return c.errors().isEmpty();
}

// A setting of the group DATOS, replacing the key's rows; the session reads it afresh.
inline void ajuste(const QString& clave, const QString& valor) {
    ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?", {clave});
    ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)", {clave, valor});
    tv::session().gCache->olvidarCfg();
}

// The regional settings and the user name a print test changes, given back when it ends.
class EntornoGuardado {
public:
    EntornoGuardado() : m_locale(QLocale()), m_user(qgetenv("USER")) {}
    ~EntornoGuardado() {
        QLocale::setDefault(m_locale);
        qputenv("USER", m_user);
    }

private:
    QLocale m_locale;
    QByteArray m_user;
};

} // namespace tvtest
