/*
 * Runs one FTP job from a text of named items. EjecutarFTP reads the items into a Corrida, which
 * holds the connection, the folders and the state of the run, connects, and picks one path by the
 * file name and the DOWNLOAD value. conectar has to come first: it makes the remote folder
 * current, and the transfers pass bare remote names that depend on it. The whole-folder and list
 * uploads call it again after a file fails. Abort in an error box sets abortada, which ends the
 * loops early, and the notice is still closed at the end.
 */
#include "mail/swftpc.h"

#include "data/programa.h"
#include "data/session.h"
#include "mail/cftp.h"
#include "mail/frmmainftp.h"
#include "mail/notificacion.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace tv {

// Values come trimmed, so one made of blanks counts as empty. A password that isEnciphered does
// not recognise is used as it was read.
CuentaFTP leerCuentaFTP() {
    const auto ini = [](const char* clave) {
        return session().gIni->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("FTP"), QLatin1String(clave)).trimmed();
    };
    CuentaFTP c;
    c.Servidor = ini("Servidor");
    c.Usuario = ini("Usuario");
    c.ServidorOtro = ini("ServidorOtro");
    c.Puerto = ini("Puerto");
    c.Web = ini("Web");
    const QString guardada = ini("Password");
    c.Password = guardada;
    if (Util::isEnciphered(guardada)) {
        c.Password = session().gUtil->decipher(guardada, QStringLiteral("ZK412qm.INI/FTP/Password"));
        // One that cannot be read leaves the account without a password (the login fails, reported there).
        if (c.Password.isNull()) c.Password.clear();
    }
    return c;
}

namespace SWFTPc {

QString valorItem(const QString& Parametros, const QString& clave) {
    // An item ends at a single ";"; a doubled one is a ";" of the value (a password, a folder).
    QString item;
    const qsizetype n = Parametros.size();
    // The loop goes one step past the last character so that the end of the text closes the last
    // item as a ";" would. With "A=1;;2;B=3" and the name A, the doubled ";" adds one to the item,
    // the next single one closes "A=1;2", and the result is "1;2".
    for (qsizetype i = 0; i <= n; ++i) {
        const bool separador = i == n || Parametros.at(i) == QLatin1Char(';');
        if (separador && i + 1 < n && Parametros.at(i + 1) == QLatin1Char(';')) {
            item += QLatin1Char(';');
            ++i;
            continue;
        }
        if (!separador) {
            item += Parametros.at(i);
            continue;
        }
        const int igual = int(item.indexOf(QLatin1Char('=')));
        // The item is cut at its first "=", so the value may hold others. Blanks around the name
        // are ignored, those of the value are kept, and the first item with the name wins.
        if (igual >= 0 && item.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0) return item.mid(igual + 1);
        item.clear();
    }
    return QString();
}

// A value ending in ";" survives the trip: the value "x;" under K is written "K=x;;;", where
// valorItem takes the first two as one ";" of the value and the third as the end. The name is
// written unchanged, so it must hold neither ";" nor "=".
QString item(const QString& clave, QString valor) {
    return clave + QLatin1Char('=') + valor.replace(QLatin1Char(';'), QStringLiteral(";;")) + QLatin1Char(';');
}

namespace {

struct Corrida {
    QString download, server, usuario, password, puerto, archivo, dirWeb, dirDestino, proxy, proxyPass;
    QString archivoEnCurso, lineaEnCurso;
    cFTP ftp;
    bool conectado = false;
    bool abortada = false;

    void notificar(const QString& caption, const QString& titulo, const QString& info) {
        auto& f = frmNotificacionRecepcioon();
        f.setWindowTitle(caption);
        f.LblTitulo->setText(titulo);
        // repaint draws at once, where an update would wait for the event loop, which a running
        // transfer can hold up.
        f.LblTitulo->repaint();
        f.LblInfo->setText(info);
        f.LblInfo->repaint();
    }
    void mostrar() { ModNotificacion::MostrarNotificacion(&frmNotificacionRecepcioon(), 0, 220, 5, 6375, 2190); }
    void cerrar() {
        if (notificacionCargada()) ModNotificacion::MostrarNotificacion(&frmNotificacionRecepcioon(), 1, 220, 5, 6375, 2190);
    }

    // The "Atencion" box for a step that failed; true when the step is to be tried again.
    // Abort ends the run (the notice is closed by the caller).
    bool fallo(const QString& descripcion) {
        const int r = MsgBox(QStringLiteral("Error ") + descripcion + QStringLiteral("\r\nArchivo:") + archivoEnCurso +
                                 QStringLiteral("\r\nDest: ") + dirDestino + QStringLiteral("\r\nimagen: ") + lineaEnCurso +
                                 QStringLiteral("\r\nDirWeb ") + dirWeb,
                             vbAbortRetryIgnore, QStringLiteral("Atencion"));
        if (r == vbAbort) abortada = true;
        // Ignore also gives false, but leaves abortada unset; callers that must stop on Abort test
        // that flag.
        return r == vbRetry;
    }

    // Leaves its result in conectado and can be called again within a run. By then dirWeb is
    // already absolute, and server stays on the second host once that one has been tried, so later
    // calls do not return to the first.
    void conectar() {
        conectado = false;
        bool ok = false;
        const int p = puerto.trimmed().toInt(&ok);
        while (!ok || p < 1 || p > 65535) {
            if (!fallo(QStringLiteral("El puerto no es valido: ") + puerto) || abortada) return;
        }
        if (!ftp.OpenConnection(server, usuario, password, puerto)) {
            // The second host only when one is configured.
            const QString otro = leerCuentaFTP().ServidorOtro;
            if (otro.isEmpty() || otro.compare(server, Qt::CaseInsensitive) == 0) return;
            server = otro;
            if (!ftp.OpenConnection(server, usuario, password, puerto)) return;
        }
        conectado = true;
        // A relative folder is taken from the root: "fotos/2024" becomes "/fotos/2024", and a
        // blank one becomes "/".
        if (dirWeb.trimmed().isEmpty()) dirWeb = QStringLiteral("/");
        else if (!dirWeb.startsWith(QLatin1Char('/'))) dirWeb.prepend(QLatin1Char('/'));
        ftp.FtpCreaArbolDirectorios(dirWeb);
        ftp.SetFTPDirectory(dirWeb);
        // conectado is already true here, so Ignore goes on to the transfer without the local
        // folder, while Abort is noticed by the callers through abortada.
        while (!dirDestino.isEmpty() && !QDir().mkpath(dirDestino)) {
            if (!fallo(QStringLiteral("No se puede crear la carpeta ") + dirDestino) || abortada) return;
        }
    }

    QString local(const QString& nombre) const { return QDir(dirDestino).filePath(nombre); }

    // Sends the files directly inside dirDestino in name order, hidden and system ones included,
    // without entering subfolders. A file that fails gets one new connection and one more try; if
    // that fails too, the loop moves on to the next file.
    void subirTodos() {
        const QStringList archivos = QDir(dirDestino).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& f : archivos) {
            archivoEnCurso = f;
            notificar(QStringLiteral("||FTP Subiendo||"), QStringLiteral("Subiendo Información"),
                      QStringLiteral("Subiendo ") + f);
            mostrar();
            QCoreApplication::processEvents();
            if (!ftp.FTPUploadFile(local(f), f)) {
                notificar(QStringLiteral("||FTP Subiendo||"), QStringLiteral("Subiendo "), QStringLiteral("** FALLO  ") + f);
                conectar();
                if (abortada) return;
                if (conectado) ftp.FTPUploadFile(local(f), f);
                mostrar();
            }
            QCoreApplication::processEvents();
        }
    }

    void bajarTodos() {
        ftp.GetDirectoryListing(QStringLiteral("*.*"));
        // The loop walks its own copy of the listing, so later calls on ftp cannot change it
        // underfoot.
        const cDirList lista = ftp.Directory();
        for (const cDirItem& d : lista) {
            if (d.Directory) continue;
            const QString nombre = d.Filename.trimmed();
            archivoEnCurso = legible(nombre);
            // The server's listing is outside input: a name that could lead out of the local folder
            // ("..", a folder part, an absolute path, control characters) is skipped and told.
            const QString destino = archivoEnCarpeta(dirDestino, nombre);
            if (destino.isEmpty()) {
                // Only Abort makes a difference in this box: Retry and Ignore both skip the name.
                fallo(QStringLiteral("Nombre de archivo no valido en el servidor, se omite: ") + legible(nombre));
                if (abortada) return;
                continue;
            }
            ftp.FTPDownloadFile(destino, nombre);
        }
    }

    // A name as it can be shown: its control characters as "?".
    static QString legible(QString nombre) {
        for (QChar& c : nombre)
            if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
        return nombre;
    }

    // A line of the commands file names a file of the local folder: no folder part, no "..".
    static bool lineaValida(const QString& l) {
        // The line serves both as the remote name and as the name given to local(), where
        // QDir::filePath would return an absolute path unchanged. The test for ".." looks anywhere
        // in the line, so "a..b" is refused as well.
        return !l.contains(QLatin1Char('/')) && !l.contains(QLatin1Char('\\')) && l != QLatin1String("..") &&
               l != QLatin1String(".") && !l.contains(QLatin1String(".."));
    }

    void subirComandos(const QString& carpeta, bool& HayError) {
        // The name as given, else the folder's file of that name in other letters.
        QString ruta = QDir(carpeta).filePath(archivo);
        // Matters where the file system tells upper and lower case apart. If several names match,
        // the last one listed is taken.
        if (!QFileInfo::exists(ruta))
            for (const QString& n : QDir(carpeta).entryList(QDir::Files))
                if (n.compare(archivo, Qt::CaseInsensitive) == 0) ruta = QDir(carpeta).filePath(n);
        archivoEnCurso = ruta;
        QFile f(ruta);
        while (!f.open(QIODevice::ReadOnly)) {
            if (!fallo(QStringLiteral("No se puede abrir el archivo de comandos ") + ruta) || abortada) return;
        }
        // Both kinds of line break work: "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece,
        // and ends as the two lines "a" and "b".
        const QStringList lineas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"));
        f.close();
        QStringList usadas;
        for (QString l : lineas) usadas << l.remove(QLatin1Char('\r'));
        // A last line break does not make one more line.
        if (!usadas.isEmpty() && usadas.last().isEmpty()) usadas.removeLast();
        const int j = int(usadas.size());
        // i starts at 1 because it is shown as "1 de 3". Blank and refused lines count in both
        // numbers although nothing is sent for them.
        for (int i = 1; i <= j && !abortada; ++i) {
            const QString L = usadas[i - 1];
            lineaEnCurso = L;
            if (L.isEmpty()) continue;
            if (!lineaValida(L)) {
                fallo(QStringLiteral("Linea no valida en el archivo de comandos, se omite: ") + L);
                continue;
            }
            const QString titulo = QStringLiteral("Subiendo ") + QString::number(i) + QStringLiteral(" de ") + QString::number(j);
            notificar(QStringLiteral("||FTP Subiendo||"), titulo, QStringLiteral("Subiendo ") + L);
            mostrar();
            QCoreApplication::processEvents();
            if (ftp.FTPUploadFile(local(L), L)) {
                // One upload is enough to clear it, and a later failure in the list does not set
                // it again.
                HayError = false;
            } else {
                notificar(QStringLiteral("||FTP Subiendo||"), titulo, QStringLiteral("** FALLO  ") + L);
                conectar();
                if (abortada) return;
                if (conectado) {
                    notificar(QStringLiteral("||FTP Subiendo||"), titulo, QStringLiteral("** REINTENTANDO  ") + L);
                    if (ftp.FTPUploadFile(local(L), L)) {
                        HayError = false;
                        notificar(QStringLiteral("||FTP Subiendo||"), titulo, QStringLiteral("** OK  ") + L);
                    }
                }
                mostrar();
            }
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

void EjecutarFTP(const QString& Parametros, bool& HayError, QString& CarpetaComandos) {
    if (CarpetaComandos.isEmpty()) CarpetaComandos = carpetaDatos();
    HayError = true;
    if (Parametros.trimmed().isEmpty()) {
        frmMainFTP().show();
        return;
    }
    Corrida c;
    c.download = valorItem(Parametros, QStringLiteral("DOWNLOAD"));
    c.server = valorItem(Parametros, QStringLiteral("SERVER"));
    c.usuario = valorItem(Parametros, QStringLiteral("USUARIO"));
    c.password = valorItem(Parametros, QStringLiteral("PASSWORD"));
    c.puerto = valorItem(Parametros, QStringLiteral("PUERTO"));
    c.archivo = valorItem(Parametros, QStringLiteral("ARCHIVO"));
    c.dirWeb = valorItem(Parametros, QStringLiteral("DIRWEB"));
    c.dirDestino = valorItem(Parametros, QStringLiteral("DIRDESTINO"));
    c.proxy = valorItem(Parametros, QStringLiteral("PROXY"));
    c.proxyPass = valorItem(Parametros, QStringLiteral("PROXYPASS"));
    c.archivoEnCurso = c.archivo;
    if (c.puerto.trimmed().isEmpty()) c.puerto = QStringLiteral("21");
    // The options of the connection are set before conectar, so they are in place when the first
    // host is tried.
    c.ftp.OcultarMsg = true;
    c.ftp.pProxyName = c.proxy;
    c.ftp.pProxyPass = c.proxyPass;
    c.ftp.SetModePassive();
    c.ftp.SetTransferBinary();
    c.conectar();
    if (c.conectado && !c.abortada) {
        const bool todos = c.archivo.compare(QStringLiteral("TODOS"), Qt::CaseInsensitive) == 0;
        const bool comandos = c.archivo.compare(QStringLiteral("ComandosI.txt"), Qt::CaseInsensitive) == 0;
        const auto es = [&](const char* v) { return c.download.compare(QLatin1String(v), Qt::CaseInsensitive) == 0; };
        if (todos && es("SI")) c.bajarTodos();
        else if (todos) c.subirTodos();
        else if (comandos) c.subirComandos(CarpetaComandos, HayError);
        else if (es("SI")) {
            c.notificar(QStringLiteral("||FTP Descargando||"), QStringLiteral("Descargando Información"),
                        QStringLiteral("Descargando ") + c.archivo);
            c.mostrar();
            c.ftp.FTPDownloadFile(c.local(c.archivo), c.archivo);
        } else if (es("NO")) {
            c.notificar(QStringLiteral("||FTP Subiendo||"), QStringLiteral("Subiendo Información"),
                        QStringLiteral("Subiendo ") + c.archivo);
            c.mostrar();
            c.ftp.FTPUploadFile(c.local(c.archivo), c.archivo);
        } else if (es("BORRAR")) {
            c.ftp.DeleteFTPFile(c.archivo);
        }
    }
    // Abort too closes the notice; the commands file is never left open.
    c.cerrar();
    descargarFrmMainFTP();
}

} // namespace SWFTPc
} // namespace tv
