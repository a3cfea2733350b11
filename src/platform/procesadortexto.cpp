#include "platform/procesadortexto.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <zip.h>

namespace tv {

namespace {

QString decodificar(const QString& s) {
    if (!s.contains(QLatin1Char('&'))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out += s[i];
            continue;
        }
        const qsizetype fin = s.indexOf(QLatin1Char(';'), i);
        if (fin < 0) {
            out += s.mid(i);
            break;
        }
        const QString e = s.mid(i + 1, fin - i - 1);
        if (e == QLatin1String("amp")) out += QLatin1Char('&');
        else if (e == QLatin1String("lt")) out += QLatin1Char('<');
        else if (e == QLatin1String("gt")) out += QLatin1Char('>');
        else if (e == QLatin1String("quot")) out += QLatin1Char('"');
        else if (e == QLatin1String("apos")) out += QLatin1Char('\'');
        else if (e.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint c = e.startsWith(QLatin1String("#x")) ? e.mid(2).toUInt(&ok, 16) : e.mid(1).toUInt(&ok, 10);
            if (ok) {
                const char32_t cp = c;
                out += QString::fromUcs4(&cp, 1);
            } else {
                out += s.mid(i, fin - i + 1);
            }
        } else {
            out += s.mid(i, fin - i + 1);
        }
        i = fin;
    }
    return out;
}

QString escapar(const QString& s) {
    QString out = s.toHtmlEscaped(); // & < > "
    return out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
}

// Whether a paragraph starts or ends in the stretch of XML between two text nodes.
bool cambiaParrafo(QStringView tramo) {
    return tramo.contains(QLatin1String("</w:p>")) || tramo.contains(QLatin1String("<w:p>")) ||
           tramo.contains(QLatin1String("<w:p "));
}

struct Nodo {
    qsizetype inicio = 0, largo = 0; // the whole element in the XML
    QString texto;                   // decoded
    bool cambiado = false;
};

void reemplazarEnGrupo(QList<Nodo>& nodos, qsizetype desde, qsizetype hasta, const QList<Reemplazo>& reemplazos) {
    for (const Reemplazo& r : reemplazos) {
        if (r.marca.isEmpty()) continue;
        qsizetype busca = 0;
        for (;;) {
            QString junto;
            QList<qsizetype> comienzos;
            for (qsizetype k = desde; k < hasta; ++k) {
                comienzos << junto.size();
                junto += nodos[k].texto;
            }
            const qsizetype a = junto.indexOf(r.marca, busca);
            if (a < 0) break;
            const qsizetype b = a + r.marca.size();
            qsizetype i = desde, j = desde;
            for (qsizetype k = desde; k < hasta; ++k) {
                const qsizetype c = comienzos[k - desde];
                if (c <= a && a < c + nodos[k].texto.size()) i = k;
                if (c < b && b <= c + nodos[k].texto.size()) j = k;
            }
            const qsizetype ci = comienzos[i - desde], cj = comienzos[j - desde];
            const QString resto = nodos[j].texto.mid(b - cj);
            nodos[i].texto = nodos[i].texto.left(a - ci) + r.valor + (i == j ? resto : QString());
            nodos[i].cambiado = true;
            for (qsizetype k = i + 1; k <= j; ++k) {
                nodos[k].texto = k == j ? resto : QString();
                nodos[k].cambiado = true;
            }
            busca = a + r.valor.size();
        }
    }
}

} // namespace

QString ReemplazarEnDocumentoXml(const QString& xml, const QList<Reemplazo>& reemplazos) {
    static const QRegularExpression re(QStringLiteral("<w:t(?:\\s[^>]*)?>([^<]*)</w:t>"));
    QList<Nodo> nodos;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        nodos.append({m.capturedStart(), m.capturedLength(), decodificar(m.captured(1)), false});
    }
    // Runs of one paragraph are searched together; a placeholder never spans two paragraphs.
    qsizetype desde = 0;
    for (qsizetype k = 1; k <= nodos.size(); ++k) {
        const bool corte = k == nodos.size() ||
                           cambiaParrafo(QStringView(xml).mid(nodos[k - 1].inicio + nodos[k - 1].largo,
                                                              nodos[k].inicio - nodos[k - 1].inicio - nodos[k - 1].largo));
        if (!corte) continue;
        reemplazarEnGrupo(nodos, desde, k, reemplazos);
        desde = k;
    }
    QString out;
    out.reserve(xml.size() + 256);
    qsizetype pos = 0;
    for (const Nodo& n : std::as_const(nodos)) {
        if (!n.cambiado) continue;
        out += QStringView(xml).mid(pos, n.inicio - pos);
        out += QStringLiteral("<w:t xml:space=\"preserve\">") + escapar(n.texto) + QStringLiteral("</w:t>");
        pos = n.inicio + n.largo;
    }
    out += QStringView(xml).mid(pos);
    return out;
}

bool RellenarDocx(const QString& plantilla, const QString& destino, const QList<Reemplazo>& reemplazos, QString* error) {
    auto fallar = [error](const QString& t) {
        if (error) *error = t;
        return false;
    };
    QFile::remove(destino);
    if (!QFile::copy(plantilla, destino)) return fallar(QStringLiteral("No se pudo leer la plantilla ") + plantilla);
    QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    int ze = 0;
    zip_t* z = zip_open(QFile::encodeName(destino).constData(), 0, &ze);
    if (!z) return fallar(QStringLiteral("La plantilla no es un documento de Word: ") + plantilla);
    const char* parte = "word/document.xml";
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* f = zip_stat(z, parte, 0, &st) == 0 ? zip_fopen(z, parte, 0) : nullptr;
    if (!f) {
        zip_discard(z);
        return fallar(QStringLiteral("La plantilla no es un documento de Word: ") + plantilla);
    }
    QByteArray datos(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t leidos = zip_fread(f, datos.data(), st.size);
    zip_fclose(f);
    if (leidos != zip_int64_t(st.size)) {
        zip_discard(z);
        return fallar(QStringLiteral("No se pudo leer la plantilla ") + plantilla);
    }
    const QByteArray nuevo = ReemplazarEnDocumentoXml(QString::fromUtf8(datos), reemplazos).toUtf8();
    // libzip reads the buffer when the archive is closed and frees it then.
    void* copia = malloc(size_t(nuevo.size()));
    memcpy(copia, nuevo.constData(), size_t(nuevo.size()));
    zip_source_t* src = zip_source_buffer(z, copia, zip_uint64_t(nuevo.size()), 1);
    if (!src || zip_file_add(z, parte, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src) zip_source_free(src);
        else free(copia);
        zip_discard(z);
        return fallar(QStringLiteral("No se pudo escribir el documento ") + destino);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return fallar(QStringLiteral("No se pudo escribir el documento ") + destino);
    }
    return true;
}

bool CrearDocx(const QString& ruta, const QList<QList<TramoDocx>>& parrafos, QString* error) {
    QString cuerpo;
    for (const QList<TramoDocx>& p : parrafos) {
        cuerpo += QStringLiteral("<w:p>");
        for (const TramoDocx& t : p)
            cuerpo += QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
                          .arg(t.negrita ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString(), escapar(t.texto));
        cuerpo += QStringLiteral("</w:p>");
    }
    const QByteArray tipos =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
        " Target=\"word/document.xml\"/></Relationships>";
    const QByteArray doc = (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                           "<w:body>") +
                            cuerpo + QStringLiteral("</w:body></w:document>"))
                               .toUtf8();
    int ze = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &ze);
    if (!z) {
        if (error) *error = QStringLiteral("No se puede escribir ") + ruta;
        return false;
    }
    const std::pair<const char*, const QByteArray*> partes[] = {
        {"[Content_Types].xml", &tipos}, {"_rels/.rels", &rels}, {"word/document.xml", &doc}};
    for (const auto& [nombre, datos] : partes) {
        zip_source_t* src = zip_source_buffer(z, datos->constData(), zip_uint64_t(datos->size()), 0);
        if (!src || zip_file_add(z, nombre, src, ZIP_FL_OVERWRITE) < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            if (error) *error = QStringLiteral("No se puede escribir ") + ruta;
            return false;
        }
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        if (error) *error = QStringLiteral("No se puede escribir ") + ruta;
        return false;
    }
    return true;
}

namespace {

QString& programaFijado() {
    static QString p;
    return p;
}
} // namespace

QString ConvertidorOffice::programa() {
    if (!programaFijado().isEmpty()) return QFileInfo(programaFijado()).isExecutable() ? programaFijado() : QString();
    const QString env = qEnvironmentVariable("TV_SOFFICE");
    if (!env.isEmpty()) return QFileInfo(env).isExecutable() ? env : QString();
    for (const char* n : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(n));
        if (!p.isEmpty()) return p;
    }
    return QString();
}

void ConvertidorOffice::fijarPrograma(const QString& ruta) { programaFijado() = ruta; }

bool ConvertidorOffice::convertir(const QString& origen, const QString& formato, const QString& carpeta, QString* salida,
                                  QString* error, int segundos) {
    auto fallar = [error](const QString& t) {
        if (error) *error = t;
        return false;
    };
    const QString prog = programa();
    if (prog.isEmpty())
        return fallar(QStringLiteral("No se encontró LibreOffice (soffice), necesario para convertir ") +
                      QFileInfo(origen).fileName() + QStringLiteral(" a ") + formato.toUpper());
    QTemporaryDir perfil;
    if (!perfil.isValid()) return fallar(QStringLiteral("No se pudo crear una carpeta temporal"));
    const QString esperado = QDir(carpeta).filePath(QFileInfo(origen).completeBaseName() + QLatin1Char('.') + formato);
    QFile::remove(esperado);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(prog, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil.path()).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                   QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                   QStringLiteral("--convert-to"), formato, QStringLiteral("--outdir"), carpeta, origen});
    if (!p.waitForStarted(15000)) return fallar(QStringLiteral("No se pudo iniciar LibreOffice (") + prog + QLatin1Char(')'));
    if (!p.waitForFinished(segundos * 1000)) {
        p.kill();
        p.waitForFinished(5000);
        return fallar(QStringLiteral("LibreOffice no terminó de convertir ") + QFileInfo(origen).fileName() +
                      QStringLiteral(" en %1 segundos").arg(segundos));
    }
    const QString salidaProg = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo(esperado).isFile() ||
        QFileInfo(esperado).size() == 0)
        return fallar(QStringLiteral("LibreOffice no pudo convertir ") + QFileInfo(origen).fileName() +
                      (salidaProg.isEmpty() ? QString() : QStringLiteral(": ") + salidaProg.left(400)));
    if (salida) *salida = esperado;
    return true;
}

bool GenerarPdfDePlantilla(const QString& plantilla, const QList<Reemplazo>& reemplazos, const QString& destinoPdf,
                           QString* error) {
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        if (error) *error = QStringLiteral("No se pudo crear una carpeta temporal");
        return false;
    }
    QString docx = plantilla;
    const QString ext = QFileInfo(plantilla).suffix().toLower();
    if (ext == QLatin1String("doc")) {
        // The old binary format is read only by LibreOffice: it becomes a .docx first.
        const QString copia = QDir(tmp.path()).filePath(QStringLiteral("plantilla.doc"));
        if (!QFile::copy(plantilla, copia)) {
            if (error) *error = QStringLiteral("No se pudo leer la plantilla ") + plantilla;
            return false;
        }
        const QString conv = QDir(tmp.path()).filePath(QStringLiteral("conv"));
        QDir().mkpath(conv);
        if (!ConvertidorOffice::convertir(copia, QStringLiteral("docx"), conv, &docx, error)) return false;
    }
    // The filled copy keeps the template's kind (.docm stays .docm) under a name of our own.
    const QString lleno =
        QDir(tmp.path()).filePath(QStringLiteral("contrato.") + (ext == QLatin1String("docm") ? ext : QStringLiteral("docx")));
    if (!RellenarDocx(docx, lleno, reemplazos, error)) return false;
    QString pdf;
    if (!ConvertidorOffice::convertir(lleno, QStringLiteral("pdf"), tmp.path(), &pdf, error)) return false;
    QFile::remove(destinoPdf);
    if (!QFile::copy(pdf, destinoPdf)) {
        if (error) *error = QStringLiteral("No se pudo escribir ") + destinoPdf;
        return false;
    }
    return true;
}

} // namespace tv
