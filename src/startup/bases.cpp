/*
 * Reads and extends the workstation's list of connections, a comma-separated text with five items
 * to a record. Bytes pass through decodificar into a flat list of items, which leerRegistrosBases
 * cuts into records; leerArchivoBases adds the file access and buscarBase searches the result.
 * RegistrarConexion appends one line and leaves the existing text alone, reading it beforehand to
 * check the key and to choose the line break and encoding. Nothing is cached, so a call sees the
 * file as it is at that moment.
 */
#include "startup/bases.h"
#include "data/programa.h"
#include "data/session.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace tv {

namespace {

// The suite writes this file in the Windows code page; files written here keep to Latin-1 as
// long as every character fits, UTF-8 otherwise.
QString decodificar(const QByteArray& bytes) {
    // UTF-8 has to be tried first because Latin-1 accepts any bytes. A Latin-1 Ñ is the byte D1,
    // which followed by a plain letter is not valid UTF-8, so such a file falls through to
    // Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(bytes);
    if (!utf8.hasError()) return t;
    return QString::fromLatin1(bytes);
}

bool tieneNoAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool cabeEnLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

ErrorInfo errorArchivo(const QFile& f) {
    // "Path/File access error", as the file routines of the platform raised it.
    return ErrorInfo::make(75,
                           QStringLiteral("Error de acceso a la ruta o el archivo %1: %2").arg(f.fileName(), f.errorString()));
}

} // namespace

QString rutaBases() { return carpetaDatos() + QStringLiteral("BASES.TXT"); }

QList<RegistroBase> leerRegistrosBases(const QByteArray& contenido) {
    const QString t = decodificar(contenido);
    QStringList items;
    int i = 0;
    const int n = t.size();
    auto finLinea = [&](int k) { return t.at(k) == QLatin1Char('\r') || t.at(k) == QLatin1Char('\n'); };
    while (i < n) {
        // Nothing but blanks and line breaks left: the file has ended.
        int k = i;
        while (k < n && (t.at(k) == QLatin1Char(' ') || t.at(k) == QLatin1Char('\t') || finLinea(k))) ++k;
        // This also ends a content whose last item is empty: "A,B,C,D," gives four items, and the
        // missing server is read as empty further down.
        if (k >= n) break;
        while (i < n && (t.at(i) == QLatin1Char(' ') || t.at(i) == QLatin1Char('\t'))) ++i;
        QString item;
        if (i < n && t.at(i) == QLatin1Char('"')) {
            // Commas and line breaks inside the quotes belong to the item. Without a closing quote
            // the item takes the rest of the content; after one, text up to the next separator is
            // skipped.
            const int cierre = t.indexOf(QLatin1Char('"'), i + 1);
            item = t.mid(i + 1, (cierre < 0 ? n : cierre) - i - 1);
            i = cierre < 0 ? n : cierre + 1;
            while (i < n && t.at(i) != QLatin1Char(',') && !finLinea(i)) ++i;
        } else {
            const int inicio = i;
            while (i < n && t.at(i) != QLatin1Char(',') && !finLinea(i)) ++i;
            item = t.mid(inicio, i - inicio);
            // Trailing blanks do not belong to an unquoted item.
            while (item.endsWith(QLatin1Char(' ')) || item.endsWith(QLatin1Char('\t'))) item.chop(1);
        }
        if (i < n) {
            // CR LF counts as one separator. Taken as two, it would add an empty item at each line
            // end and shift the records that follow.
            if (t.at(i) == QLatin1Char('\r') && i + 1 < n && t.at(i + 1) == QLatin1Char('\n')) i += 2;
            else ++i;
        }
        items << item;
    }
    QList<RegistroBase> out;
    // Items past the end are read as empty strings: seven items give two records, the second with
    // only its name and database filled.
    for (int r = 0; r < items.size(); r += 5) {
        RegistroBase b;
        b.nombre = items.value(r);
        b.base = items.value(r + 1);
        b.usuario = items.value(r + 2);
        b.password = items.value(r + 3);
        b.servidor = items.value(r + 4);
        out << b;
    }
    return out;
}

bool leerArchivoBases(const QString& ruta, QList<RegistroBase>* registros, ErrorInfo* error) {
    // Emptied first, so a missing or unreadable file does not leave the caller with records from
    // an earlier read.
    registros->clear();
    QFile f(ruta);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = errorArchivo(f);
        return false;
    }
    *registros = leerRegistrosBases(f.readAll());
    return true;
}

bool buscarBase(const QList<RegistroBase>& registros, const QString& nombre, RegistroBase* encontrado) {
    const QString buscado = nombre.trimmed();
    for (const RegistroBase& r : registros) {
        if (r.nombre.trimmed() == buscado) {
            if (encontrado) *encontrado = r;
            return true;
        }
    }
    return false;
}

namespace LBM_Common {

bool RegistrarConexion(const QString& Nombre, const QString& Base, const QString& Usuario, const QString& Password,
                       const QString& Servidor, ErrorInfo* error) {
    const QString ruta = rutaBases();
    QFile f(ruta);
    QByteArray actual;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = errorArchivo(f);
            return false;
        }
        actual = f.readAll();
        // Closed so that the same QFile can be opened again for appending.
        f.close();
    }
    // The last piece after the last CR LF: empty when the file ends with a line break.
    const QString texto = decodificar(actual);
    const int corte = texto.lastIndexOf(QStringLiteral("\r\n"));
    const QString ultimo = corte < 0 ? texto : texto.mid(corte + 2);
    // A file holding enciphered passwords while this workstation has no company key: a new key
    // would leave those passwords unreadable for good. The operator is told where the key goes.
    const QList<RegistroBase> existentes = leerRegistrosBases(actual);
    const bool hayCifradas = std::any_of(existentes.begin(), existentes.end(),
                                         [](const RegistroBase& r) { return Util::isEnciphered(r.password); });
    if (hayCifradas && !Util::keyExists()) {
        if (error)
            *error = ErrorInfo::make(75, QStringLiteral("No se encuentra el archivo de clave %1 y %2 tiene claves "
                                                        "cifradas con el. Copie alli el archivo de clave de la empresa.")
                                             .arg(Util::keyFilePath(), ruta));
        return false;
    }
    QString errorCifrado;
    const QString cifrada = session().gUtil->encipher(Password, QString::fromLatin1(kCampoPasswordBases), &errorCifrado);
    // A null string marks the failure here; an empty but not null one would go on to be stored.
    if (cifrada.isNull()) {
        if (error) *error = ErrorInfo::make(75, errorCifrado);
        return false;
    }
    QString linea = Nombre.trimmed() + QLatin1Char(',') + Base.trimmed() + QLatin1Char(',') + Usuario.trimmed() +
                    QLatin1Char(',') + cifrada.trimmed() + QLatin1Char(',') + Servidor.trimmed() + QStringLiteral("\r\n");
    // Without this break the new name would run on from the last item of the unfinished line.
    // leerRegistrosBases takes a lone CR as a separator.
    if (!ultimo.trimmed().isEmpty()) linea.prepend(QLatin1Char('\r'));
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // An ASCII file counts as Latin-1, so a new name with Ñ is written as one byte. A file whose
    // text differs between the two readings is already UTF-8, and the new line follows it.
    const bool utf8 = !cabeEnLatin1(linea) || (tieneNoAscii(actual) && decodificar(actual) != QString::fromLatin1(actual));
    const QByteArray bytes = utf8 ? linea.toUtf8() : linea.toLatin1();
    // Append mode leaves the earlier records in place, and a short write is reported as a failure
    // too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size()) {
        if (error) *error = errorArchivo(f);
        return false;
    }
    f.close();
    return true;
}

} // namespace LBM_Common
} // namespace tv
