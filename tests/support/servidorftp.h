#pragma once
// An FTP server on 127.0.0.1 for the tests of the program's FTP client: Debian's pyftpdlib run by
// Debian's own python3, serving a temporary folder to one account ("tv" / "clave"). It can refuse
// the first uploads it receives, for the tests of a retry.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tvtest {

class ServidorFtp {
public:
    static constexpr const char* usuario = "tv";
    static constexpr const char* clave = "clave";
    ~ServidorFtp();
    // Starts the server (false: python3 or pyftpdlib missing, or it did not start). `subidasRechazadas`
    // first uploads are answered "451".
    bool iniciar(int subidasRechazadas = 0);
    void detener();
    int puerto() const { return m_puerto; }
    QString puertoTexto() const { return QString::number(m_puerto); }
    // The served folder (the account's root).
    QString raiz() const { return m_raiz.path(); }

private:
    QTemporaryDir m_raiz;
    QProcess m_proceso;
    int m_puerto = 0;
};

} // namespace tvtest
