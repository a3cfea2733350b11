#include "printing/tools/imprimeencomandera.h"
#include "printing/tools/comanderas.h"
#include "printing/tools/frmmvventas.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "common/text/runerr.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <cmath>

namespace tv::ModImprimeEnComandera {

namespace {

const QString kRutina = QStringLiteral("ImprimeEnComandera");

// Print-mode sequences: ESC ! n selects double width (32) or normal (0) print, CR, then ESC a n
// the justification (0 left, 1 centred, 2 right). GS V 0 cuts the paper.
const QByteArray kDobleCentrado("\x1b\x21\x20\x0d\x1b\x61\x01", 7);
const QByteArray kDobleDerecha("\x1b\x21\x20\x0d\x1b\x61\x02", 7);
const QByteArray kNormalCentrado("\x1b\x21\x00\x0d\x1b\x61\x01", 7);
const QByteArray kNormalDerecha("\x1b\x21\x00\x0d\x1b\x61\x02", 7);
const QByteArray kNormalIzquierda("\x1b\x21\x00\x0d\x1b\x61\x00", 7);
const QByteArray kCorte("\x1d\x56\x00", 3);

// Ticket geometry: an amount line is 33 columns; the description block prints 27 characters a
// line (34 less the 7 of the quantity), at most three lines.
constexpr double kAnchoImporte = 33;
constexpr int kAnchoBloque = 27;
constexpr int kLineasBloque = 3;

struct Cabecera {
    QString transporte, IdVendedor, Nombre;
    Moneda Importe = 0;
};

struct Item {
    QString Descripcion;
    Moneda Importe = 0;
    QVariant Cantidad, Cantidadpreparada, CANTIDADAFACTURAR;
    QString TalleDefault;
    QVariant Pesable;
};

// An amount or quantity as the ticket writes it: at least one integer digit, two decimals, the
// station's decimal separator, no grouping.
QString conDosDecimales(Moneda m) { return FmtMoneda(dobleDe(m), 2, false); }

// The difference of two stored quantities; a NULL in either reads as nothing to print.
Moneda diferencia(const QVariant& a, const QVariant& b) {
    if (!hasValue(a) || !hasValue(b)) return 0;
    return monedaDe(a) - monedaDe(b);
}

// Price times quantity to the cent, halves to even, rounded once from the exact product.
Moneda importeLinea(Moneda precio, Moneda cantidad) {
    constexpr __int128 kCentesimos = __int128(kMonedaUnidad) * kMonedaUnidad / 100;
    return dividirPar(__int128(precio) * cantidad, kCentesimos) * (kMonedaUnidad / 100);
}

bool esVerdadero(const QVariant& v) { return hasValue(v) && TextoABooleano(session().gUtil->textOf(v)); }

// The bytes of a ticket: each line its text in Windows-1252 and a line feed, never a CR.
class Ticket {
public:
    void modo(const QByteArray& secuencia) { m_bytes += secuencia; }
    void linea(const QString& texto = QString()) {
        m_bytes += aWindows1252(texto);
        m_bytes += '\n';
    }
    void lineas(int n) {
        for (int i = 0; i < n; ++i) linea();
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The header and the items of the voucher; false, with the error, when the voucher is not there
// or a read fails. Type and identifier are bound, never written into the statement.
bool leerComprobante(const QString& TC, const QString& IdComprobante, Cabecera& cab, QList<Item>& items, ErrorInfo& error) {
    db::Connection& c = session().gDB->gCnn();
    const Util& u = *session().gUtil;
    auto fallo = [&] {
        error = c.errors().isEmpty() ? ErrorInfo::make(db::adoerr::Unspecified, QStringLiteral("No se pudo leer el comprobante"))
                                     : ErrorInfo::fromDb(c.errors().first());
        return false;
    };
    c.errors().clear();
    auto rs = c.executeBound(QStringLiteral("SELECT transporte, IdVendedor, Nombre, Importe FROM V_MV_CPTE with(nolock)"
                                            " WHERE TC = ? AND IDCOMPROBANTE = ?"),
                             {TC, IdComprobante});
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return fallo();
    if (rs->eof()) {
        error = ErrorInfo::make(db::adoerr::NoCurrentRecord,
                                QStringLiteral("No se encontro el comprobante %1 %2").arg(TC, IdComprobante));
        return false;
    }
    cab.transporte = u.textOf(rs->value(0));
    cab.IdVendedor = u.textOf(rs->value(1));
    cab.Nombre = u.textOf(rs->value(2));
    cab.Importe = monedaDe(rs->value(3));

    rs = c.executeBound(QStringLiteral("SELECT I.DESCRIPCION, I.IMPORTE, I.CANTIDAD, I.Cantidadpreparada, I.CANTIDADAFACTURAR,"
                                       " A.talledefault, A.Pesable"
                                       " FROM V_MV_CPTEINSUMOS I with(nolock) LEFT OUTER JOIN V_MA_ARTICULOS A with(nolock)"
                                       " ON I.IDARTICULO = A.IDARTICULO"
                                       " WHERE I.TC = ? AND I.IDCOMPROBANTE = ? ORDER BY I.ID"),
                        {TC, IdComprobante});
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return fallo();
    items.clear();
    for (; !rs->eof(); rs->moveNext()) {
        Item it;
        it.Descripcion = u.textOf(rs->value(0));
        it.Importe = monedaDe(rs->value(1));
        it.Cantidad = rs->value(2);
        it.Cantidadpreparada = rs->value(3);
        it.CANTIDADAFACTURAR = rs->value(4);
        it.TalleDefault = u.textOf(rs->value(5));
        it.Pesable = rs->value(6);
        items << it;
    }
    return true;
}

// The waiter's name from the session's copy of the waiters' table (key compared trimmed and
// ignoring case, as the database compares codes); no waiter gives an empty name.
QString nombreMozo(const QString& IdVendedor) {
    const Util& u = *session().gUtil;
    const QString clave = IdVendedor.trimmed();
    for (const auto& f : session().gCache->tabla(QStringLiteral("SELECT IdVendedor, NOMBRE FROM V_TA_VENDEDORES with(nolock)")))
        if (u.textOf(f.value(QStringLiteral("IDVENDEDOR"))).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return u.textOf(f.value(QStringLiteral("NOMBRE"))).trimmed();
    return QString();
}

QByteArray armarTicket(const RegComandera& reg, const Cabecera& cab, const QList<Item>& items, const QString& TC,
                       const QString& IdComprobante, bool Cocina, bool Barra, const QDateTime& ahora) {
    const Util& u = *session().gUtil;
    const bool completo = !Cocina && !Barra;
    const bool dosLineas = RegComandera::opcion(reg.DetalleDosLineas);
    Ticket t;

    if (RegComandera::opcion(reg.ImprimeNombre)) {
        QString nombre = u.withoutFill(reg.NombreEmpresa).trimmed();
        if (nombre.isEmpty()) nombre = Cfg(QStringLiteral("NOMBRE"));
        t.modo(kDobleCentrado);
        t.linea(nombre);
    }
    if (RegComandera::opcion(reg.ImprimeDireccion)) {
        QString direccion = u.withoutFill(reg.DireccionEmpresa).trimmed();
        if (direccion.isEmpty())
            direccion = Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + Cfg(QStringLiteral("NUMERO")) + QStringLiteral(" - ") +
                        Cfg(QStringLiteral("LOCALIDAD"));
        t.modo(kNormalCentrado);
        t.linea(direccion);
    }
    t.modo(kNormalDerecha);
    t.linea();
    t.linea(ahora.toString(QStringLiteral("dd/MM/yy HH:mm")));
    t.linea(QStringLiteral("MESA:") + cab.transporte.trimmed() + QStringLiteral("  Mozo:") +
            u.fitLeft(nombreMozo(cab.IdVendedor), 15).trimmed());
    if (RegComandera::opcion(reg.ImprimeComprobante)) {
        t.modo(kNormalDerecha);
        t.linea(TC + QLatin1Char(' ') + IdComprobante);
    }
    if (RegComandera::opcion(reg.ImprimeCliente)) {
        t.modo(kNormalIzquierda);
        t.linea(cab.Nombre.trimmed());
        t.lineas(2);
    }

    for (const Item& it : items) {
        Moneda cantidad = monedaDe(it.Cantidad);
        if (Cocina) {
            cantidad = diferencia(it.Cantidad, it.Cantidadpreparada);
            if (cantidad == 0 || !it.TalleDefault.contains(QLatin1Char('C'), Qt::CaseInsensitive)) continue;
        } else if (Barra) {
            cantidad = diferencia(it.Cantidad, it.CANTIDADAFACTURAR);
            if (cantidad == 0 || !it.TalleDefault.contains(QLatin1Char('B'), Qt::CaseInsensitive)) continue;
        }
        // An article sold by weight prints and charges the weight the order holds.
        if (esVerdadero(it.Pesable)) cantidad = monedaDe(it.Cantidad);
        const Moneda importe = importeLinea(it.Importe, cantidad);

        if (dosLineas) t.modo(kNormalIzquierda);
        if (completo) {
            const QString detalle = QStringLiteral("[") + conDosDecimales(cantidad) + QStringLiteral(" X $ ") +
                                    conDosDecimales(it.Importe) + QStringLiteral("]");
            if (dosLineas) {
                t.linea(detalle);
                t.linea(FormatoImporte(it.Descripcion, importe, kAnchoImporte));
            } else {
                t.linea(FormatoImporte(detalle + QLatin1Char(' ') + it.Descripcion, importe, kAnchoImporte));
            }
        } else {
            t.linea(conDosDecimales(cantidad) + QStringLiteral("  ") + it.Descripcion.left(kAnchoBloque));
            for (int i = 1; i < kLineasBloque && it.Descripcion.size() > i * kAnchoBloque; ++i)
                t.linea(QString(6, QLatin1Char(' ')) + it.Descripcion.mid(i * kAnchoBloque, kAnchoBloque));
        }
    }

    t.lineas(2);
    t.modo(kDobleDerecha);
    // The total keeps all its digits: a wider one makes the line longer rather than lose any.
    t.linea(completo ? QStringLiteral("TOTAL $") + u.fitTo(conDosDecimales(cab.Importe), 9) : QString());
    t.linea();
    if (Cocina) t.linea(QStringLiteral("** COCINA **"));
    if (Barra) t.linea(QStringLiteral("** BARRA **"));
    t.lineas(2);
    if (completo && RegComandera::opcion(reg.ImprimePie)) {
        t.modo(kNormalCentrado);
        t.linea(u.withoutFill(reg.Pie).trimmed());
    }
    t.lineas(3);
    t.modo(kCorte);
    return t.bytes();
}

// The port number of the record: "COM" taken out (any case), the rest read as a whole number.
bool numeroPuerto(const QString& Puerto, int& numero, ErrorInfo& error) {
    const QString texto = session().gUtil->withoutFill(Puerto).remove(QStringLiteral("COM"), Qt::CaseInsensitive).trimmed();
    bool ok = false;
    const double valor = QLocale::c().toDouble(texto, &ok);
    if (!ok) {
        error = ErrorInfo::make(runerr::TypeMismatch, runerr::text(runerr::TypeMismatch));
        return false;
    }
    if (valor < 1 || valor > 32767) {
        error = ErrorInfo::make(8002, QStringLiteral("Numero de puerto no valido (%1)").arg(Puerto.trimmed()));
        return false;
    }
    numero = int(std::nearbyint(valor));
    return true;
}

} // namespace

QString FormatoImporte(const QString& Descripcion, Moneda Importe, double Ancho) {
    const QString importe = session().gUtil->fitTo(conDosDecimales(Importe), 7);
    const int columnas = qMax(0, int(Ancho) - 2 - int(importe.size()));
    return session().gUtil->fitLeft(Descripcion, columnas) + QStringLiteral("$ ") + importe;
}

void ImprimeEnComandera(const QString& TC, const QString& IdComprobante, const QString& TextoDestino, bool Cocina, bool Barra) {
    const QString impresora = QString(TextoDestino).remove(QStringLiteral("Comandera :"), Qt::CaseInsensitive).trimmed();
    bool encontrado = false;
    LeerComanderaPuesto(encontrado, impresora);
    if (!encontrado) {
        MsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
               vbCritical | vbOKOnly, QStringLiteral("Aviso al operador!!! - 7"));
        return;
    }
    RegComandera reg = gComandera;

    // The whole ticket is made before the port opens: a voucher that cannot be read prints nothing.
    Cabecera cab;
    QList<Item> items;
    for (;;) {
        ErrorInfo error;
        if (leerComprobante(TC, IdComprobante, cab, items, error)) break;
        if (MostrarError(error, QVariant(), kRutina) != vbRetry) return;
    }
    const QByteArray ticket = armarTicket(reg, cab, items, TC, IdComprobante, Cocina, Barra, QDateTime::currentDateTime());

    int puerto = 0;
    for (;;) {
        ErrorInfo error;
        if (numeroPuerto(reg.Puerto, puerto, error)) break;
        if (MostrarError(error, QVariant(), kRutina) != vbRetry) return;
        // The operator may have corrected the station file meanwhile.
        bool otraVez = false;
        LeerComanderaPuesto(otraVez, impresora);
        if (otraVez) reg.Puerto = gComandera.Puerto;
    }

    FrmMvVentas& host = frmMvVentas();
    host.setCommPort(puerto);
    for (;;) {
        if (!host.setPortOpen(true)) {
            host.setPortOpen(false);
            QString guardado = reg.Puerto;
            guardado.replace(QChar(0), QLatin1Char(' '));
            MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + guardado +
                       QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
                   vbCritical, QStringLiteral("Aviso al operador!!"));
            return;
        }
        ErrorInfo error;
        const bool enviado = host.Output(ticket, error);
        host.setPortOpen(false);
        if (enviado) return;
        if (MostrarError(error, QVariant(), kRutina) != vbRetry) return;
    }
}

} // namespace tv::ModImprimeEnComandera
