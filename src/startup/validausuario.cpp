#include "startup/validausuario.h"
#include "data/session.h"
#include "platform/variant.h"
#include <QByteArray>

namespace tv {

bool passwordGuardada(const QString& textoGuardado, QString* password) {
    const Util& u = *session().gUtil;
    password->clear();
    if (textoGuardado.trimmed().isEmpty()) return true;
    const QString claro = u.decipher(textoGuardado.trimmed());
    if (!claro.isEmpty()) {
        *password = claro;
        return true;
    }
    // The cipher gives "" both for an enciphered empty password and for a text it cannot
    // authenticate. Only a text that holds nothing but the nonce and the tag ("TV1:" + base64 of
    // 12 + 16 bytes) can be an empty password; anything else was written by another cipher or key.
    static const QString prefijo = QStringLiteral("TV1:");
    if (!textoGuardado.trimmed().startsWith(prefijo)) return false;
    const QByteArray crudo = QByteArray::fromBase64(textoGuardado.trimmed().mid(prefijo.size()).toLatin1());
    return crudo.size() == 12 + 16;
}

namespace {

// The administrator column holds a number (or a yes/no word on old rows).
bool esAdministrador(const QVariant& v) {
    const QString t = session().gUtil->textOf(v).trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0)
        return true;
    return val(t) != 0.0;
}

} // namespace

bool UsuarioValido(const QString& Usuario, const QString& Password) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    const Util& u = *s.gUtil;
    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + db.SQLValue(Usuario.trimmed()) +
                        QStringLiteral(" AND (SISTEMA = 'zk412qm' OR SISTEMA = 'ORVO')");
    db.AbrirRecordset(sql, rs, &db.gCnn(), 0, 1, -1, true);
    bool valido = false;
    if (rs.isOpen() && !rs.eof()) {
        rs.moveFirst();
        s.gUsuarioLogeado = Usuario;
        QString guardada;
        valido = passwordGuardada(u.textOf(rs.value(QStringLiteral("Password"))), &guardada) &&
                 guardada.compare(Password, Qt::CaseInsensitive) == 0;
        db.gEsAdmin = valido && esAdministrador(rs.value(QStringLiteral("Administrador")));
    } else {
        db.gEsAdmin = false;
    }
    db.CierraRecordset(rs);
    return valido;
}

} // namespace tv
