#pragma once
// A clean setting for toolbar tests: the suite INI read from a temporary folder, a known user,
// computer and database, and no session text on the command line.
#include "controls/lineacomando.h"
#include "controls/toolbar/modutillumbar.h"
#include <QFile>
#include <QTemporaryDir>
#include <QDateTime>

struct ToolbarEnv {
    QTemporaryDir dir;
    QString lineaVacia;
    ToolbarEnv() {
        qputenv("TV_INI_DIR", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        qputenv("USERNAME", "ana");
        qputenv("COMPUTERNAME", "pc01");
        for (const char* v : {"KRX_DBNAME", "GDBNAME", "DBNAME"}) qunsetenv(v);
        qputenv("DBNAME", "empresa1");
        tv::fijarLineaComando(&lineaVacia);
    }
    ~ToolbarEnv() {
        tv::fijarLineaComando(nullptr);
        for (const char* v : {"TV_INI_DIR", "XDG_CONFIG_HOME", "USERNAME", "COMPUTERNAME", "DBNAME"}) qunsetenv(v);
    }
    // Writes the suite INI in the Windows code page, with a modification time that moves forward
    // on every write so that the reader sees the change.
    void ini(const QByteArray& contents) {
        static int tick = 0;
        const QString path = dir.filePath(QStringLiteral("zk412qm.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contents);
        f.setFileTime(QDateTime::currentDateTime().addSecs(++tick), QFileDevice::FileModificationTime);
        f.close();
    }
    void sinIni() { QFile::remove(dir.filePath(QStringLiteral("zk412qm.ini"))); }
};
