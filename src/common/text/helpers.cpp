#include "common/text/helpers.h"
#include "common/text/texto.h"
#include "common/store/settings.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "platform/util.h"
#include "data/session.h"
#include <cmath>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QLocale>
#include <QUrl>

namespace tv {

int DigitosMonedaRegional() {
    const QLocale loc;
    // Worked out once for each regional setting in use: amounts are shown one after another.
    thread_local QLocale visto(QLocale::C);
    thread_local int digitos = -1;
    if (digitos >= 0 && loc == visto) return digitos;
    visto = loc;
    const QString sample = loc.toCurrencyString(0.0);
    const QString dp = loc.decimalPoint();
    const qsizetype at = sample.lastIndexOf(dp);
    int n = 0;
    for (qsizetype i = at + 1; at >= 0 && i < sample.size() && sample.at(i).isDigit(); ++i) ++n;
    return digitos = n;
}

namespace {

QString formatFixed(qint64 v, int d, bool separadores) {
    // v holds ten-thousandths; round to d decimals, ties to the even digit.
    const bool neg = v < 0;
    quint64 a = neg ? quint64(-(v + 1)) + 1 : quint64(v);
    if (d < 4) {
        quint64 div = 1;
        for (int i = d; i < 4; ++i) div *= 10;
        quint64 q = a / div, r = a % div;
        if (r * 2 > div || (r * 2 == div && (q % 2) == 1)) ++q;
        a = q;
    }
    const int scale = d < 4 ? d : 4;
    quint64 unit = 1;
    for (int i = 0; i < scale; ++i) unit *= 10;
    const quint64 whole = a / unit;

    const QLocale loc;
    QString s = QString::number(whole);
    if (separadores) {
        const QString gp = loc.groupSeparator().isEmpty() ? QStringLiteral(",") : loc.groupSeparator();
        for (qsizetype i = s.size() - 3; i > 0; i -= 3) s.insert(i, gp);
    }
    if (d > 0) {
        // The decimals: the kept ones zero-padded, then zeros up to d (an amount has four).
        char frac[32];
        quint64 f = a % unit;
        for (int i = scale - 1; i >= 0; --i, f /= 10) frac[i] = char('0' + f % 10);
        for (int i = scale; i < d && i < int(sizeof frac); ++i) frac[i] = '0';
        s.reserve(s.size() + 1 + d + 1);
        s += loc.decimalPoint();
        s += QLatin1StringView(frac, qMin(d, int(sizeof frac)));
        if (d > int(sizeof frac)) s += QString(d - int(sizeof frac), QLatin1Char('0'));
    }
    if (neg && a != 0) s.prepend(QLatin1Char('-'));
    return s;
}

QString finish(QString s, int Ancho, int* AnchoUsado) {
    if (Ancho > 0) {
        if (Ancho > 25) Ancho = 25;
        s = Util().zeroFill(s, Ancho);
    }
    if (AnchoUsado) *AnchoUsado = Ancho;
    return s;
}

int decimalsFor(int Decimales) {
    int d = Decimales == -1 ? int(texto::ValEntero(cantidadDecimalesConfigurada())) : Decimales;
    if (d == 0) d = DigitosMonedaRegional();
    if (d == -2) d = 0;
    if (d < 0) d = 0;
    return d;
}

} // namespace

QString FmtMoneda(const QString& Valor, int Decimales, bool Separadores, int Ancho, int* AnchoUsado) {
    if (Decimales == -3) {
        if (AnchoUsado) *AnchoUsado = Ancho;
        return Valor;
    }
    qint64 v = 0;
    texto::leerImporte(Valor, &v);
    return finish(formatFixed(v, decimalsFor(Decimales), Separadores), Ancho, AnchoUsado);
}

QString FmtMoneda(double Valor, int Decimales, bool Separadores, int Ancho, int* AnchoUsado) {
    if (Decimales == -3) {
        if (AnchoUsado) *AnchoUsado = Ancho;
        return QLocale().toString(Valor, 'g', 15);
    }
    qint64 v = 0;
    if (std::isfinite(Valor) && std::fabs(Valor) < 9e14) v = static_cast<qint64>(std::nearbyint(Valor * 10000.0));
    return finish(formatFixed(v, decimalsFor(Decimales), Separadores), Ancho, AnchoUsado);
}

bool TextoABooleano(QString& Texto, const QVariant& PorDefecto) {
    if (Texto.isEmpty()) Texto = QStringLiteral("0");
    const QString t = Texto.toUpper();
    const bool porDefecto = hasValue(PorDefecto) && PorDefecto.toBool();
    if (porDefecto) {
        static const QStringList falsos{QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                        QStringLiteral("NO"), QStringLiteral("N")};
        return !falsos.contains(t);
    }
    static const QStringList verdaderos{QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("-1"),
                                        QStringLiteral("1"),    QStringLiteral("SI"),        QStringLiteral("S")};
    return verdaderos.contains(t);
}

bool TextoABooleano(const QString& Texto, const QVariant& PorDefecto) {
    QString copy = Texto;
    return TextoABooleano(copy, PorDefecto);
}

QString SeparadorDecimal() {
    return QLocale().toString(10.0 / 3.0).contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}

bool ExisteArch(const QString& Ruta) {
    // A file that is not there cannot be opened: one look at the folder says so, without the
    // failed open and its message (a load looks for pictures most articles do not have).
    if (!QFileInfo::exists(Ruta)) return false;
    QFile f(Ruta);
    const bool ok = f.open(QIODevice::ReadOnly);
    f.close();
    return ok;
}

bool ExisteArchivo(const QString& Ruta) {
    QString r = Ruta;
    r.remove(QLatin1Char('"'));
    return ExisteArch(r);
}

bool CopiarArchivo(const QString& Origen, const QString& Destino) {
    if (!ExisteArchivo(Origen)) return false;
    QFile in(Origen);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Through a temporary file beside the target, renamed at the end: a copy onto the same file
    // under another spelling does not empty it, and a failed copy leaves the old target whole.
    QSaveFile out(Destino);
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buffer[32768];
    qint64 n;
    while ((n = in.read(buffer, sizeof buffer)) > 0) {
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    if (n < 0) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool AbrirArchivoAsociado(const QString& Ruta, const QVariant& Minimizado) {
    // Quotes around a path with blanks are for a command line; the desktop takes the bare path.
    QString r = Ruta;
    r.remove(QLatin1Char('"'));
    const bool minimizado = hasValue(Minimizado) && Minimizado.toBool();
    return session().gEquipo->openWithAssociated(nullptr, QString(), r, QString(), QString(), minimizado ? 6 : 1);
}

void AbrirURL(const QString& URL) {
    const QString u = URL.trimmed();
    if (u.isEmpty()) {
        MsgBox(QStringLiteral("URL vacia"), vbExclamation);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(u))) {
        MsgBox(QStringLiteral("No se pudo abrir la URL: ") + u + QStringLiteral("\r\n") + QStringLiteral("Codigo: 0"),
               vbCritical);
    }
}

bool AbrirPagina(const QString& pagina) {
    if (AbrirArchivoAsociado(pagina, true)) return true;
    // A web address is shown as it is written; a file the way this system writes paths.
    const bool direccion = QUrl(pagina).scheme().size() > 1;
    MsgBox(QStringLiteral("No hay un programa para abrir la página ") + (direccion ? pagina : QDir::toNativeSeparators(pagina)) +
               QStringLiteral(". Ábrala con un navegador."),
           vbExclamation, QStringLiteral("Aviso al operador"));
    return false;
}

QString ColorARGB(const QString& Color, bool* ok) {
    bool numero = false;
    const qint64 n = Color.trimmed().toLongLong(&numero);
    if (ok) *ok = numero;
    const quint32 v = quint32(numero ? n : 0); // a negative value in its 32-bit two's complement
    const QString h = (QStringLiteral("00000") + QString::number(v, 16).toUpper()).right(6);
    return QLatin1Char('#') + h.mid(4, 2) + h.mid(2, 2) + h.mid(0, 2);
}

QString recortarBlancos(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == u' ') ++a;
    while (b > a && s.at(b - 1) == u' ') --b;
    return s.mid(a, b - a);
}

} // namespace tv
