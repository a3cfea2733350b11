#include "startup/validausuario.h"
#include "data/session.h"
#include "platform/variant.h"

namespace tv {

namespace {

const QString kFamilia = QStringLiteral(" AND (SISTEMA = 'zk412qm' OR SISTEMA = 'ORVO')");

// The administrator column holds a number (or a yes/no word on old rows).
bool esAdministrador(const QVariant& v) {
    const QString t = session().gUtil->textOf(v).trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0)
        return true;
    return val(t) != 0.0;
}

// The earlier cipher gives "" both for an enciphered empty password and for a text it cannot
// authenticate: only a text holding nothing but the nonce and the tag can be an empty password.
bool anteriorVacia(const QString& t) {
    static const QString prefijo = QStringLiteral("TV1:");
    return t.startsWith(prefijo) && QByteArray::fromBase64(t.mid(prefijo.size()).toLatin1()).size() == 12 + 16;
}

} // namespace

ClaveGuardada formaClaveGuardada(const QString& textoGuardado) {
    const QString t = textoGuardado.trimmed();
    if (t.isEmpty()) return ClaveGuardada::Vacia;
    if (Util::isPasswordHash(t)) return ClaveGuardada::Hash;
    if (!session().gUtil->decipherLegacy(t).isEmpty() || anteriorVacia(t)) return ClaveGuardada::Anterior;
    return ClaveGuardada::Ilegible;
}

bool claveCoincide(const QString& textoGuardado, const QString& password, bool* reescribir) {
    if (reescribir) *reescribir = false;
    const QString t = textoGuardado.trimmed();
    switch (formaClaveGuardada(t)) {
    case ClaveGuardada::Hash: return Util::verifyPassword(password, t);
    case ClaveGuardada::Vacia: return password.isEmpty();
    case ClaveGuardada::Anterior: {
        const bool ok = session().gUtil->decipherLegacy(t) == password;
        if (reescribir) *reescribir = ok;
        return ok;
    }
    case ClaveGuardada::Ilegible: break;
    }
    return false;
}

bool GrabarClaveUsuario(const QString& Usuario, const QString& Password, QString* error) {
    const QString hash = Util::hashPassword(Password);
    if (hash.isEmpty()) {
        if (error) *error = QStringLiteral("No se pudo calcular la clave.");
        return false;
    }
    db::Connection& c = session().gDB->gCnn();
    long filas = 0;
    c.executeBound(QStringLiteral("UPDATE TA_USUARIOS SET Password = ? WHERE NOMBRE = ?") + kFamilia, {hash, Usuario.trimmed()},
                   &filas);
    if (!c.errors().isEmpty()) {
        if (error) *error = c.errors().first().description;
        return false;
    }
    if (filas < 1) {
        if (error) *error = QStringLiteral("No existe el usuario ") + Usuario.trimmed();
        return false;
    }
    return true;
}

bool UsuarioValido(const QString& Usuario, const QString& Password, bool claveGuardada) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    const Util& u = *s.gUtil;
    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + db.SQLValue(Usuario.trimmed()) + kFamilia;
    db.AbrirRecordset(sql, rs, &db.gCnn(), 0, 1, -1, true);
    bool valido = false, reescribir = false;
    QString clave;
    if (rs.isOpen() && !rs.eof()) {
        rs.moveFirst();
        s.gUsuarioLogeado = Usuario;
        const QString guardada = u.textOf(rs.value(QStringLiteral("Password")));
        clave = Password;
        if (claveGuardada) {
            const ClaveGuardada forma = formaClaveGuardada(guardada);
            valido = forma != ClaveGuardada::Ilegible;
            reescribir = forma == ClaveGuardada::Anterior;
            if (reescribir) clave = u.decipherLegacy(guardada.trimmed());
        } else {
            valido = claveCoincide(guardada, Password, &reescribir);
        }
        db.gEsAdmin = valido && esAdministrador(rs.value(QStringLiteral("Administrador")));
    } else {
        db.gEsAdmin = false;
    }
    db.CierraRecordset(rs);
    // The earlier enciphered form is read once: the password replaces it in the one-way form. A
    // failure to write leaves the login as it is; the next one tries again.
    if (reescribir) GrabarClaveUsuario(Usuario, clave);
    return valido;
}

} // namespace tv
