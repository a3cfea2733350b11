#pragma once
// Catches what the program hands to the desktop's associated program (a spreadsheet, a page):
// a test installs it as the "file" handler of QDesktopServices and reads what was opened.
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace tvtest {

class Escritorio : public QObject {
    Q_OBJECT
public:
    QStringList abiertos;
public slots:
    void open(const QUrl& u) { abiertos << u.toLocalFile(); }
};

} // namespace tvtest
