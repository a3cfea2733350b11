// The plain driver of a fuzz target: runs it once on every file of the folders (or on the files)
// named on the command line, as libFuzzer would run one input, and says how many it ran. A crash
// or a failed check in the target ends the program; an empty or missing folder is an error, so
// that a moved corpus does not pass unnoticed.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    int corridas = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList archivos;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) archivos << it.next();
            archivos.sort();
        } else {
            archivos << arg;
        }
        for (const QString& a : std::as_const(archivos)) {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(a));
                return 1;
            }
            const QByteArray datos = f.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(a));
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(datos.constData()), std::size_t(datos.size()));
            ++corridas;
        }
    }
    std::printf("%d entradas\n", corridas);
    return corridas > 0 ? 0 : 1;
}
