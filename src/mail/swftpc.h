#pragma once
// One FTP job described by a parameter text of "KEY=value;" items: connect, make the remote folder
// current (creating it), then upload, download or delete one file, move a whole folder, or upload
// the files named in a commands file, showing the corner notice while files travel.
#include <QString>

namespace tv {

// The suite's FTP account, kept outside the database: the suite INI's section "FTP" (Servidor,
// Usuario, Password enciphered with the company key, ServidorOtro: a second host tried when the
// first does not answer, Puerto: 21 when empty). The web site that serves the uploads is the same
// host over https unless Web gives its address ("https://host[:port]").
struct CuentaFTP {
    QString Servidor, Usuario, Password, ServidorOtro, Puerto, Web;
    bool configurada() const { return !Servidor.trimmed().isEmpty() && !Usuario.trimmed().isEmpty(); }
    QString web() const {
        const QString w = Web.isEmpty() ? QStringLiteral("https://") + Servidor.trimmed() : Web;
        return w.endsWith(QLatin1Char('/')) ? w.chopped(1) : w;
    }
};
CuentaFTP leerCuentaFTP();

namespace SWFTPc {

// A blank Parametros opens the FTP window and does nothing else. An empty CarpetaComandos becomes
// the user's data folder. HayError ends false only when an entry of the commands file went up.
void EjecutarFTP(const QString& Parametros, bool& HayError, QString& CarpetaComandos);

// The value of one item: the item whose name (ignoring case) starts it; the last item may end
// without ";". A ";" of a value travels doubled (";;"), so passwords and folders holding one
// arrive whole. Missing: empty.
QString valorItem(const QString& Parametros, const QString& clave);
// One item as valorItem reads it back: "KEY=value;", the value's ";" doubled.
QString item(const QString& clave, QString valor);

} // namespace SWFTPc
} // namespace tv
