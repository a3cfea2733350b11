#pragma once
// The demo company in a test database: made by the demo generator built beside the tests, then
// opened as the program's session (Spanish of Argentina, as a clerk's station formats amounts).
#include "support/testdb.h"
#include "data/session.h"
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QString>

namespace tvtest {

// Empty when the company is made and the session open; else what went wrong.
// `documentos`: where the sample documents go (empty: where the generator puts them by default).
inline QString abrirEmpresaDemo(TestDatabase& db, int cuentas = 5, const QString& documentos = QString()) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const QString demogen = QCoreApplication::applicationDirPath() + "/../tools/demogen/demogen";
    if (!QFile::exists(demogen)) return "build demogen first: " + demogen;
    QProcess p;
    QStringList argumentos{"--database", db.connectionText(), "--accounts", QString::number(cuentas)};
    if (!documentos.isEmpty()) argumentos << "--documentos" << documentos;
    p.start(demogen, argumentos);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return "demogen: " + QString::fromLocal8Bit(p.readAllStandardError());
    tv::installSession();
    tv::session().gDB->OpenServerADODB(false, 3, db.connectionText(), false, false);
    return tv::session().gDB->gOpenFlag ? QString() : QStringLiteral("no se abrio la empresa de demostracion");
}

} // namespace tvtest
