/*
 * Turns the command-line session text into a TextoSesion and builds that text for a started
 * program. leerTextoSesion runs one leerItem search per name over the whole text, so the order of
 * the items matters only where one name is the start of another. Items cut off by a missing ";"
 * are collected in sinSeparador instead of stopping the read. ObtieneIP works apart from this, on
 * a server name alone.
 */
#include "data/sessiontext.h"

namespace tv {

namespace {

struct Lectura {
    bool presente = false;
    bool sinSeparador = false;
    QString valor;
};

// One item: the first occurrence of the name, its value up to the next ";" without "=".
Lectura leerItem(const QString& texto, const QString& nombre, int largoSinSeparador = -1) {
    Lectura r;
    const int pos = texto.indexOf(nombre, 0, Qt::CaseInsensitive);
    if (pos < 0) return r;
    r.presente = true;
    const int inicio = pos + nombre.size();
    const int fin = texto.indexOf(QLatin1Char(';'), pos);
    QString crudo;
    if (fin >= 0) {
        crudo = texto.mid(inicio, fin - inicio);
    } else if (largoSinSeparador > 0) {
        // mid() stops at the end of the text, so a shorter rest is fine. The "=" counts among the
        // 19 characters: "@ParametroAdicional=C112" takes "=C112" and yields "C112".
        crudo = texto.mid(inicio, largoSinSeparador);
    } else {
        // presente stays true here, so a final "@Password=x" without ";" sets hayPassword but
        // leaves the password empty.
        r.sinSeparador = true;
        return r;
    }
    r.valor = QString(crudo).remove(QLatin1Char('=')).trimmed();
    return r;
}

} // namespace

QString TextoSesion::passwordSesion() const {
    // Two empty strings also compare equal, so a text with neither item gives the marker as well.
    if (password.compare(dbName, Qt::CaseInsensitive) == 0) return marcaPasswordGuardada();
    return password;
}

TextoSesion leerTextoSesion(const QString& texto) {
    TextoSesion s;
    auto leer = [&](const char* nombre, int largoSinSeparador = -1) {
        const QString n = QString::fromLatin1(nombre);
        Lectura l = leerItem(texto, n, largoSinSeparador);
        if (l.sinSeparador) s.sinSeparador << n;
        return l;
    };
    // "@ParametroAdicional" is often written last, so without a ";" it still reads as many
    // characters as its own name has.
    s.parametroAdicional = leer("@ParametroAdicional", 19).valor;
    s.menu = leer("@Menu").valor;
    s.servidor = leer("@Server").valor;
    s.dbName = leer("@DbName").valor;
    s.usuario = leer("@Usuario").valor;
    const Lectura logeado = leer("@UsuarioLogeado");
    s.usuarioLogeado = logeado.valor.trimmed().isEmpty() ? s.usuario.trimmed() : logeado.valor;
    const Lectura pw = leer("@Password");
    s.hayPassword = pw.presente;
    s.password = pw.valor;
    const Lectura caja = leer("@Caja");
    // The default depends on presence, not on content: "@Caja=;" gives an empty caja, not "1".
    s.caja = caja.presente ? caja.valor : QStringLiteral("1");
    return s;
}

QString armarTextoSesion(const QString& servidor, const QString& dbName, const QString& usuario, const QString& password,
                         const QString& parametroAdicional, const QString& usuarioLogeado, const QString& caja) {
    // "@usuario" must stay ahead of "@UsuarioLogeado", because the reader takes the first match of
    // the shorter name. The closing ";" is what lets "@Caja" be read back.
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName + QStringLiteral("; @usuario=") +
           usuario + QStringLiteral("; @Password=") + password + QStringLiteral("; @ParametroAdicional=") + parametroAdicional +
           QStringLiteral("; orvo@ ; @UsuarioLogeado = ") + usuarioLogeado + QStringLiteral("; @Caja=") + caja +
           QStringLiteral(";");
}

QString ObtieneIP(const QString& servidor) {
    const QString t = servidor.trimmed();
    if (t.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive))
        return servidor;
    // The "/" is cut before the ":", so a colon ahead of the slash goes away with its part:
    // "a:1/b:2" becomes "b:2" and then "b". Cutting at the colon first would leave "a".
    QString r = servidor;
    const int barra = r.indexOf(QLatin1Char('/'));
    if (barra >= 0) r = r.mid(barra + 1);
    const int dosPuntos = r.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) r = r.left(dosPuntos);
    return r;
}

} // namespace tv
