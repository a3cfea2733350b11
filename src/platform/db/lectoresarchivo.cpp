#include "platform/db/lectoresarchivo.h"
#include "platform/db/ayudante_formato.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::db::lectores {

namespace {

// Columns named as the drivers name them: a blank name is F<position>, a repeated one gets its
// position appended, so that every column can be asked for by name.
QStringList nombresColumnas(const QStringList& crudos) {
    QStringList out;
    QSet<QString> vistos;
    for (int i = 0; i < crudos.size(); ++i) {
        QString n = crudos.at(i).trimmed();
        if (n.isEmpty()) n = QStringLiteral("F") + QString::number(i + 1);
        if (vistos.contains(n.toUpper())) n += QString::number(i + 1);
        vistos.insert(n.toUpper());
        out << n;
    }
    return out;
}

// Files of a folder with one of the extensions (any case), in name order.
QStringList archivosCon(const QString& carpeta, const QStringList& extensiones) {
    QStringList out;
    const QDir d(carpeta);
    if (carpeta.isEmpty() || !d.exists()) return out;
    const QFileInfoList lista = d.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : lista)
        if (extensiones.contains(fi.suffix().toLower())) out << fi.absoluteFilePath();
    return out;
}

QString demasiadoGrande(const QString& ruta, const QString& cuanto) {
    return QStringLiteral("El archivo \"%1\" %2: es demasiado grande para leerlo").arg(ruta, cuanto);
}

// The whole file, read only while it stays within maxBytes, or false with the message. Only an
// ordinary file is read: a pipe would be read for as long as its writer writes (or wait for one
// forever), a device such as /dev/zero never ends. The file is opened without waiting for a
// writer and looked at as opened, so a name changed meanwhile is no other kind of file.
bool leerArchivo(const QString& ruta, QByteArray& bytes, QString* error, const QString& queEs, qint64 maxBytes) {
    bytes.clear();
    auto fallar = [&](const QString& m) {
        if (error) *error = m;
        bytes.clear();
        return false;
    };
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fallar(QStringLiteral("No se puede leer %1 \"%2\"").arg(queEs, ruta));
    struct Cerrar {
        int fd;
        ~Cerrar() { ::close(fd); }
    } cerrar{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fallar(QStringLiteral("No se puede leer %1 \"%2\": no es un archivo común (es una tubería, un dispositivo o "
                                     "una carpeta)")
                          .arg(queEs, ruta));
    // The size it has now sizes the buffer; the reading stops at the bound whatever it says.
    bytes.reserve(qsizetype(qMin<qint64>(st.st_size, maxBytes) + 1));
    char trozo[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, trozo, sizeof trozo);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fallar(QStringLiteral("No se puede leer %1 \"%2\"").arg(queEs, ruta));
        if (n == 0) break;
        if (bytes.size() + n > maxBytes)
            return fallar(demasiadoGrande(ruta, maxBytes >= (1 << 20) ? QStringLiteral("pasa de %1 MB").arg(maxBytes >> 20)
                                                                      : QStringLiteral("pasa de %1 bytes").arg(maxBytes)));
        bytes.append(trozo, n);
    }
    return true;
}

// The values the text reader would make of these bytes, counted as it reads them, without making
// any: more than `tope` stops the count (tope + 1). The separators are ASCII bytes, read alike in
// Windows-1252 and UTF-8.
qint64 contarValores(const char* p, qsizetype n, qint64 tope) {
    qint64 valores = 0;
    qsizetype i = 0;
    while (i < n) {
        bool entreComillas = false;
        if (p[i] == '"') {
            entreComillas = true;
            ++i;
        }
        for (; i < n; ++i) {
            const char c = p[i];
            if (entreComillas) {
                if (c == '"') {
                    if (i + 1 < n && p[i + 1] == '"') ++i;
                    else entreComillas = false;
                }
                continue;
            }
            if (c == ',' || c == '\n' || c == '\r') break;
        }
        if (++valores > tope) return valores;
        const bool finFila = i >= n || p[i] != ',';
        if (i < n && p[i] == ',') ++i;
        if (finFila) {
            if (i < n && p[i] == '\r') ++i;
            if (i < n && p[i] == '\n') ++i;
        }
    }
    return valores;
}

} // namespace

QString desdeWindows1252(const char* datos, qsizetype n) {
    // 0x80..0x9F are where Windows-1252 differs from Latin-1.
    static const char16_t alto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString s(n, Qt::Uninitialized);
    QChar* o = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(datos[i]);
        o[i] = QChar(b >= 0x80 && b < 0xA0 ? alto[b - 0x80] : char16_t(b));
    }
    return s;
}

// ---- text files --------------------------------------------------------------------------------

bool leerTexto(const QString& ruta, Tabla& t, QString* error, const Limites& limites) {
    t = Tabla();
    auto fallar = [&](const QString& m) {
        if (error) *error = m;
        t = Tabla();
        return false;
    };
    QByteArray bytes;
    if (!leerArchivo(ruta, bytes, error, QStringLiteral("el archivo"), limites.bytes)) return false;
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    const qsizetype bom = utf8 ? 3 : 0;
    // Counted before any value is made: the values of a file past the bound would take the
    // memory long before the last of them was reached.
    if (contarValores(bytes.constData() + bom, bytes.size() - bom, limites.valores) > limites.valores)
        return fallar(demasiadoGrande(ruta, QStringLiteral("tiene más de %1 valores").arg(limites.valores)));
    QString texto;
    if (utf8) texto = QString::fromUtf8(bytes.constData() + bom, bytes.size() - bom);
    else texto = desdeWindows1252(bytes.constData(), bytes.size());
    bytes = QByteArray();
    // A NUL would cut the value it stands in once stored ("Calle\0 1" kept as "Calle"): the file
    // is refused, naming the line, rather than read as something it does not say.
    if (const qsizetype nulo = texto.indexOf(QChar(0)); nulo >= 0)
        return fallar(QStringLiteral("El archivo \"%1\" tiene un carácter nulo en la línea %2: no se puede leer")
                          .arg(ruta, QString::number(QStringView(texto).left(nulo).count(u'\n') + 1)));
    const QChar* p = texto.constData();
    const qsizetype n = texto.size();
    qsizetype i = 0;
    QVariantList fila;
    QStringList encabezado;
    bool primera = true;
    int columnas = 0;
    // One field at a time; a record ends at a line end outside quotes.
    while (i < n) {
        QString campo;
        bool entreComillas = false, citado = false;
        if (p[i] == u'"') {
            citado = entreComillas = true;
            ++i;
        }
        const qsizetype desde = i;
        bool simple = !citado;
        while (i < n) {
            const QChar c = p[i];
            if (entreComillas) {
                if (c == u'"') {
                    if (i + 1 < n && p[i + 1] == u'"') {
                        campo += u'"';
                        i += 2;
                        continue;
                    }
                    entreComillas = false;
                    ++i;
                    continue;
                }
                campo += c;
                ++i;
                continue;
            }
            if (c == u',' || c == u'\n' || c == u'\r') break;
            if (!simple) campo += c;
            ++i;
        }
        if (simple) campo = texto.mid(desde, i - desde);
        const bool finFila = i >= n || p[i] != u',';
        if (primera) encabezado << campo;
        else if (citado || !campo.isEmpty()) fila << campo;
        else fila << QVariant();
        if (i < n && p[i] == u',') ++i;
        if (finFila) {
            if (i < n && p[i] == u'\r') ++i;
            if (i < n && p[i] == u'\n') ++i;
            if (primera) {
                t.columnas = nombresColumnas(encabezado);
                columnas = int(t.columnas.size());
                primera = false;
            } else if (!(fila.size() == 1 && fila.at(0).isNull())) { // blank lines hold no record
                while (fila.size() < columnas) fila << QVariant();
                while (fila.size() > columnas) fila.removeLast();
                t.filas.append(std::move(fila));
            }
            fila = QVariantList();
            fila.reserve(columnas);
        }
    }
    return true;
}

QStringList tablasTexto(const QString& carpeta, QStringList* archivos) {
    const QStringList a = archivosCon(carpeta, {QStringLiteral("txt"), QStringLiteral("csv")});
    if (archivos) *archivos = a;
    QStringList out;
    for (const QString& r : a) {
        const QFileInfo fi(r);
        const QString nombre = fi.fileName();
        const qsizetype punto = nombre.lastIndexOf(u'.');
        out << nombre.left(punto) + u'#' + nombre.mid(punto + 1);
    }
    return out;
}

// ---- the reading helpers --------------------------------------------------------------------

namespace {

namespace fx = ayudante;

QString noEsLibro(const QString& ruta) {
    return QStringLiteral("El archivo \"%1\" no es un libro de Excel 97-2003 (.xls) que se pueda leer").arg(ruta);
}

QString noEsBase(const QString& ruta) {
    return QStringLiteral("El archivo \"%1\" no es una base de Access (.mdb) que se pueda leer").arg(ruta);
}

// A helper beside the program (or, for a program run from the build tree, where it was built).
QString programaAyudante(const char* nombre) {
    QStringList carpetas;
    if (QCoreApplication::instance()) carpetas << QCoreApplication::applicationDirPath();
#ifdef TV_AYUDANTES_COMPILACION
    carpetas << QStringLiteral(TV_AYUDANTES_COMPILACION);
#endif
    for (const QString& c : carpetas) {
        const QFileInfo f(QDir(c).filePath(QLatin1String(nombre)));
        if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    }
    return QString();
}

QString libroEnorme(const QString& ruta) {
    return QStringLiteral("El libro \"%1\" declara más de %2 celdas: es demasiado grande para leerlo")
        .arg(ruta, QString::number(fx::kMaxCeldas));
}

QString tablaEnorme(const QString& ruta) {
    return QStringLiteral("La tabla de la base \"%1\" declara más de %2 celdas: es demasiado grande para leerla")
        .arg(ruta, QString::number(fx::kMaxCeldas));
}

// What a helper is for: its program, what it reads (for the message when it is missing) and the
// messages for a file it cannot read and for one too big to read, how long it may take.
struct Ayudante {
    const char* programa;
    const char* queLee;
    QString (*noSePuedeLeer)(const QString& ruta);
    QString (*demasiado)(const QString& ruta);
    int esperaMs;
};
const Ayudante kLectorXls{fx::kProgramaXls, "los libros de Excel", noEsLibro, libroEnorme, fx::kEsperaMs};
const Ayudante kLectorMdb{fx::kProgramaMdb, "las bases de Access", noEsBase, tablaEnorme, fx::kEsperaMsMdb};

// Runs the helper on the file (the file first, then `opciones`); its whole output, or false with
// the message. A helper that crashes, hangs past the wait or says more than it may is a file that
// cannot be read.
bool correrAyudante(const Ayudante& a, const QString& ruta, const QStringList& opciones, QByteArray& salida, QString* error) {
    auto fallar = [&](const QString& m) {
        if (error) *error = m;
        return false;
    };
    if (!QFileInfo::exists(ruta)) return fallar(QStringLiteral("No se encuentra el archivo \"%1\"").arg(ruta));
    const QString programa = programaAyudante(a.programa);
    if (programa.isEmpty())
        return fallar(QStringLiteral("No se encuentra el programa que lee %1 (%2)")
                          .arg(QLatin1String(a.queLee), QLatin1String(a.programa)));
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(programa, QStringList{ruta} + opciones);
    if (!p.waitForStarted()) return fallar(a.noSePuedeLeer(ruta));
    QElapsedTimer reloj;
    reloj.start();
    salida.clear();
    bool bien = true;
    while (bien) {
        const qint64 resta = a.esperaMs - reloj.elapsed();
        if (resta <= 0) {
            bien = false;
            break;
        }
        if (p.state() == QProcess::NotRunning) break;
        p.waitForReadyRead(int(qMin<qint64>(resta, 1000)));
        salida += p.readAllStandardOutput();
        if (quint64(salida.size()) > fx::kMaxBytes) bien = false;
    }
    if (!bien) {
        p.kill();
        p.waitForFinished();
        return fallar(a.noSePuedeLeer(ruta));
    }
    p.waitForFinished();
    salida += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return fallar(a.noSePuedeLeer(ruta));
    return true;
}

// Reads the helper's stream; each piece is checked against what is left of it.
class Flujo {
public:
    explicit Flujo(const QByteArray& b) : m_b(b) {}
    bool fin() const { return m_i >= m_b.size(); }
    bool byte(char& c) {
        if (m_i + 1 > m_b.size()) return false;
        c = m_b.at(m_i++);
        return true;
    }
    template <class T>
    bool numero(T& v) {
        if (m_i + qsizetype(sizeof(T)) > m_b.size()) return false;
        v = qFromLittleEndian<T>(m_b.constData() + m_i);
        m_i += sizeof(T);
        return true;
    }
    bool texto(QString& t) {
        quint32 n = 0;
        if (!numero(n) || n > quint64(m_b.size() - m_i)) return false;
        t = QString::fromUtf8(m_b.constData() + m_i, qsizetype(n));
        m_i += n;
        return true;
    }
    qsizetype resto() const { return m_b.size() - m_i; }

private:
    const QByteArray& m_b;
    qsizetype m_i = 0;
};

QVariant valorCelda(Flujo& f, bool& ok) {
    char tipo = 0;
    ok = f.byte(tipo);
    if (!ok) return {};
    switch (tipo) {
    case fx::kNulo: return {};
    case fx::kEntero: {
        qint64 v = 0;
        ok = f.numero(v);
        return QVariant(qlonglong(v));
    }
    case fx::kDoble: {
        double d = 0;
        ok = f.numero(d);
        // Whole numbers read as whole numbers: a postal code 1824 is "1824", not "1824.0".
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) return QVariant(qlonglong(d));
        return QVariant(d);
    }
    case fx::kTexto: {
        QString t;
        ok = f.texto(t);
        return t;
    }
    default: ok = false; return {};
    }
}

} // namespace

bool leerFlujoAyudante(const QByteArray& flujo, QStringList& nombres, QList<Tabla>& hojas, QString* motivo) {
    nombres.clear();
    hojas.clear();
    Flujo f(flujo);
    auto mal = [&](const QString& m) {
        if (motivo) *motivo = m;
        nombres.clear();
        hojas.clear();
        return false;
    };
    bool encabezado = false;
    while (!f.fin()) {
        char tag = 0;
        f.byte(tag);
        if (tag == fx::kFin) return f.fin() ? true : mal(QStringLiteral("datos tras el final"));
        if (tag == fx::kFallo) {
            char r = 0;
            f.byte(r);
            return mal(r == char(fx::kDemasiado)    ? QStringLiteral("demasiado")
                       : r == char(fx::kNoHayTabla) ? QStringLiteral("no hay tabla")
                                                    : QStringLiteral("no es un libro"));
        }
        if (tag == fx::kHoja) {
            QString n;
            if (!f.texto(n)) return mal(QStringLiteral("hoja cortada"));
            nombres << n;
            hojas.append(Tabla());
            encabezado = true;
            continue;
        }
        if (tag != fx::kFila || hojas.isEmpty()) return mal(QStringLiteral("mensaje desconocido"));
        quint32 n = 0;
        // Each cell takes a byte at least: a count beyond what is left is a broken stream.
        if (!f.numero(n) || n > quint64(f.resto())) return mal(QStringLiteral("fila cortada"));
        Tabla& t = hojas.last();
        QVariantList fila;
        fila.reserve(n);
        for (quint32 c = 0; c < n; ++c) {
            bool ok = false;
            fila << valorCelda(f, ok);
            if (!ok) return mal(QStringLiteral("celda cortada"));
        }
        if (encabezado) {
            QStringList crudos;
            for (const QVariant& v : std::as_const(fila)) crudos << v.toString();
            t.columnas = nombresColumnas(crudos);
            encabezado = false;
        } else {
            while (fila.size() < t.columnas.size()) fila << QVariant();
            while (fila.size() > t.columnas.size()) fila.removeLast();
            t.filas.append(std::move(fila));
        }
    }
    return mal(QStringLiteral("sin final"));
}

namespace {

// Runs the helper and reads its stream; false with the message the user is told.
bool leerConAyudante(const Ayudante& a, const QString& ruta, const QStringList& opciones, QStringList& nombres,
                     QList<Tabla>& tablas, QString* error) {
    QByteArray salida;
    if (!correrAyudante(a, ruta, opciones, salida, error)) return false;
    QString motivo;
    if (leerFlujoAyudante(salida, nombres, tablas, &motivo)) return true;
    if (error) {
        if (motivo == QLatin1String("demasiado")) *error = a.demasiado(ruta);
        else if (motivo == QLatin1String("no hay tabla") && !opciones.isEmpty())
            *error = QStringLiteral("No se encuentra la tabla \"%1\"").arg(opciones.last());
        else *error = a.noSePuedeLeer(ruta);
    }
    return false;
}

bool leerLibro(const QString& ruta, bool soloHojas, QStringList& nombres, QList<Tabla>& hojas, QString* error) {
    return leerConAyudante(kLectorXls, ruta, soloHojas ? QStringList{QStringLiteral("--hojas")} : QStringList(), nombres, hojas,
                           error);
}

} // namespace

bool hojasXls(const QString& ruta, QStringList& hojas, QString* error) {
    QList<Tabla> nada;
    QStringList nombres;
    hojas.clear();
    if (!leerLibro(ruta, true, nombres, nada, error)) return false;
    for (const QString& n : std::as_const(nombres)) hojas << n + u'$';
    return true;
}

bool leerXls(const QString& ruta, QList<Tabla>& hojas, QString* error) {
    QStringList nombres;
    return leerLibro(ruta, false, nombres, hojas, error);
}

// ---- dBase -----------------------------------------------------------------------------------

QStringList tablasDbf(const QString& carpeta, QStringList* archivos) {
    const QStringList a = archivosCon(carpeta, {QStringLiteral("dbf")});
    if (archivos) *archivos = a;
    QStringList out;
    for (const QString& r : a) out << QFileInfo(r).completeBaseName();
    return out;
}

bool leerDbf(const QString& ruta, Tabla& t, QString* error, const Limites& limites) {
    t = Tabla();
    QByteArray b;
    if (!leerArchivo(ruta, b, error, QStringLiteral("la tabla"), limites.bytes)) return false;
    auto mala = [&] {
        if (error) *error = QStringLiteral("El archivo \"%1\" no es una tabla dBase o Visual FoxPro").arg(ruta);
        return false;
    };
    if (b.size() < 33) return mala();
    const auto* u = reinterpret_cast<const uchar*>(b.constData());
    const uchar version = u[0];
    const bool foxpro = version == 0x30 || version == 0x31 || version == 0x32;
    if (!foxpro && version != 0x03 && version != 0x83 && version != 0x8B && version != 0xF5) return mala();
    const quint32 registros = qFromLittleEndian<quint32>(u + 4);
    const quint16 largoEncabezado = qFromLittleEndian<quint16>(u + 8);
    const quint16 largoRegistro = qFromLittleEndian<quint16>(u + 10);
    if (largoEncabezado > b.size() || largoRegistro == 0) return mala();
    // The code page the table was written in: DOS tables name it; the rest is Windows-1252.
    const uchar idioma = u[29];
    std::optional<QStringDecoder> dos;
    if (idioma == 0x01) dos.emplace("IBM437");
    else if (idioma == 0x02) dos.emplace("IBM850");
    if (dos && !dos->isValid()) dos.reset();
    auto texto = [&](const char* d, qsizetype n) { return dos ? dos->decode(QByteArrayView(d, n)) : desdeWindows1252(d, n); };

    struct Campo {
        QString nombre;
        char tipo;
        int largo, decimales, desde;
    };
    QList<Campo> campos;
    int desde = 1; // the first byte of a record is its deletion mark
    for (qsizetype p = 32; p + 32 <= largoEncabezado && u[p] != 0x0D; p += 32) {
        Campo c;
        const char* nombre = b.constData() + p;
        c.nombre = QString::fromLatin1(nombre, qsizetype(strnlen(nombre, 11)));
        c.tipo = char(u[p + 11]);
        c.largo = u[p + 16];
        c.decimales = u[p + 17];
        c.desde = desde;
        desde += c.largo;
        // Every field lies inside the record: a header that says otherwise would have the rows read
        // past the file's end.
        if (desde > largoRegistro) return mala();
        campos << c;
    }
    QStringList nombres;
    QList<int> visibles;
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].tipo != '0') { // Visual FoxPro's null flags are no column of the user's
            nombres << campos[i].nombre;
            visibles << i;
        }
    // The records the file holds (never more than the header claims): their values counted before
    // any is made, a record without columns as one.
    const qint64 presentes = qMin<qint64>(registros, (b.size() - largoEncabezado) / largoRegistro);
    if (presentes * qMax<qint64>(visibles.size(), 1) > limites.valores) {
        if (error) *error = demasiadoGrande(ruta, QStringLiteral("tiene más de %1 valores").arg(limites.valores));
        return false;
    }
    t.columnas = nombresColumnas(nombres);
    t.filas.reserve(qsizetype(presentes));
    for (quint32 r = 0; r < registros; ++r) {
        const qsizetype base = largoEncabezado + qsizetype(r) * largoRegistro;
        if (base + largoRegistro > b.size()) break;
        if (u[base] == '*') continue; // deleted
        QVariantList fila;
        fila.reserve(visibles.size());
        for (int i : visibles) {
            const Campo& c = campos[i];
            const char* d = b.constData() + base + c.desde;
            const uchar* ud = u + base + c.desde;
            QVariant v;
            switch (c.tipo) {
            case 'C':
            case 'V': {
                qsizetype n = c.largo;
                while (n > 0 && (d[n - 1] == ' ' || d[n - 1] == '\0')) --n;
                v = texto(d, n);
                break;
            }
            case 'N':
            case 'F': {
                const QByteArray s = QByteArray(d, c.largo).trimmed();
                if (s.isEmpty() || s.startsWith('*')) break;
                bool ok = false;
                if (c.decimales == 0) {
                    const qlonglong x = s.toLongLong(&ok);
                    if (ok) v = x;
                } else {
                    const double x = s.toDouble(&ok);
                    if (ok) v = x;
                }
                break;
            }
            case 'D': {
                const QDate fecha = QDate::fromString(QString::fromLatin1(d, c.largo), QStringLiteral("yyyyMMdd"));
                if (fecha.isValid()) v = fecha;
                break;
            }
            case 'L': {
                const char x = c.largo > 0 ? d[0] : ' ';
                if (x == 'T' || x == 't' || x == 'Y' || x == 'y') v = true;
                else if (x == 'F' || x == 'f' || x == 'N' || x == 'n') v = false;
                break;
            }
            case 'I':
                if (c.largo == 4) v = qlonglong(qFromLittleEndian<qint32>(ud));
                break;
            case 'B':
                if (c.largo == 8) v = qFromLittleEndian<double>(ud);
                break;
            case 'Y':
                if (c.largo == 8) v = double(qFromLittleEndian<qint64>(ud)) / 10000.0;
                break;
            case 'T':
                if (c.largo == 8) {
                    const qint32 dia = qFromLittleEndian<qint32>(ud);
                    const qint32 ms = qFromLittleEndian<qint32>(ud + 4);
                    if (dia > 0) v = QDateTime(QDate::fromJulianDay(dia), QTime(0, 0).addMSecs(ms));
                }
                break;
            default: break; // memos and pictures live in another file: read as null
            }
            fila << v;
        }
        t.filas.append(std::move(fila));
    }
    return true;
}

// ---- Access ----------------------------------------------------------------------------------

bool tablasMdb(const QString& ruta, QStringList& tablas, QString* error) {
    QList<Tabla> nada;
    return leerConAyudante(kLectorMdb, ruta, {QStringLiteral("--tablas")}, tablas, nada, error);
}

bool leerMdb(const QString& ruta, const QString& tabla, Tabla& t, QString* error) {
    t = Tabla();
    QStringList nombres;
    QList<Tabla> tablas;
    if (!leerConAyudante(kLectorMdb, ruta, {QStringLiteral("--tabla"), tabla}, nombres, tablas, error)) return false;
    // The helper sends the one table asked for.
    if (tablas.size() != 1) {
        if (error) *error = noEsBase(ruta);
        return false;
    }
    t = tablas.takeFirst();
    return true;
}

} // namespace tv::db::lectores
