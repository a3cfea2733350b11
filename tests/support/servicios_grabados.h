/*
 * The doubles override the services' virtual methods, note the call with its arguments as text,
 * and then pass it to the base class or give a scripted answer. They share a recorder base that
 * holds the list of calls, except the propagation double, which keeps typed records of its own.
 * The install template gives the double to its slot and returns a plain pointer, through which a
 * test sets the script and reads the record. That pointer ends with the double, so the record must
 * be read before another service takes the slot.
 */
#pragma once
// Test doubles of the services the program installs at start-up: each records, in order, what it
// was asked and then does what the installed service does (the base class's behaviour, or the
// room's own installed part). The program's services keep no record; a test that reads the calls
// installs one of these in its init (`instalar`) and puts the default back in its cleanup.
#include "accounts/card/comprobantes.h"
#include "accounts/card/contratoweb.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/salidas.h"
#include "accounts/card/ventanas.h"
#include "mail/transporte.h"
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <memory>

namespace tvtest {

// One call: its name and what the caller handed over, in the call's order.
struct Pedido {
    QString llamada;
    // Numbers and flags are held in their written form, so an expected call is spelled with
    // strings, such as "2" for a destination of 2.
    QStringList datos;
    bool operator==(const Pedido& o) const { return llamada == o.llamada && datos == o.datos; }
};

// Mixed in beside the service class: the double adds calls through the protected anotar, and tests
// can read or empty the list. The list has no lock, so calls and reads belong on one thread.
class Grabadora {
public:
    // A reference to the live list: it grows with later calls and ends with the double, so copy it
    // to compare before and after.
    const QList<Pedido>& pedidos() const { return m_pedidos; }
    void olvidarPedidos() { m_pedidos.clear(); }
    // Each call as "name|dato|dato…".
    QStringList renglones() const {
        QStringList out;
        // An empty datum still leaves its bar: FrmGuiaPrint with masivo false and code 5 gives
        // "FrmGuiaPrint||5". Bars inside a datum are not escaped, so a list joined into one datum
        // looks like several here; pedidos() keeps them apart.
        for (const Pedido& p : m_pedidos) out << (QStringList{p.llamada} + p.datos).join(QLatin1Char('|'));
        return out;
    }

protected:
    void anotar(const QString& llamada, const QStringList& datos) { m_pedidos.append({llamada, datos}); }
    // Writes a flag as text. Some callers pass a word and an empty string instead of 1 and 0; the
    // empty string keeps the flag's place, so the data after it do not shift.
    static QString si(bool b, const QString& verdad = QStringLiteral("1"), const QString& falso = QStringLiteral("0")) {
        return b ? verdad : falso;
    }

private:
    QList<Pedido> m_pedidos;
};

// Installs a new T, made of `args`, through `instalarFn` and returns it (owned by the installed slot).
template <class T, class Instalar, class... Args>
T* instalar(Instalar instalarFn, Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, which leaves p empty. It is a T*, not the service's base type, so the
    // test can reach the record and the script.
    T* r = p.get();
    instalarFn(std::move(p));
    return r;
}

// Each call is noted first and then handed to the base class by its qualified name; without the
// qualifier the override would call itself without end.
class SalidasGrabadas : public tv::ServiciosSalidas, public Grabadora {
public:
    void setDestino(int d) override {
        anotar(QStringLiteral("Destino"), {QString::number(d)});
        ServiciosSalidas::setDestino(d);
    }
    void ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& formula) override {
        // The formula is noted ahead of the orders, unlike in the parameter list, so the part of
        // variable length comes last: report R with orders A and B and formula F gives R, F, A, B.
        anotar(QStringLiteral("ImprimirReporte"), QStringList{reporte, formula} + ordenes);
        ServiciosSalidas::ImprimirReporte(reporte, ordenes, formula);
    }
    tv::EleccionGuia FrmGuiaPrint(bool masivo, const QString& codigo) override {
        anotar(QStringLiteral("FrmGuiaPrint"), {si(masivo, QStringLiteral("masivo"), QString()), codigo});
        return ServiciosSalidas::FrmGuiaPrint(masivo, codigo);
    }
    void FrmEnviar(const QString& remitente, const QString& destinatarios) override {
        anotar(QStringLiteral("FrmEnviar"), {remitente, destinatarios});
        ServiciosSalidas::FrmEnviar(remitente, destinatarios);
    }
    void FrmEnviar(const QString& remitente, const QString& destinatarios, const QString& asunto,
                   const QString& numeroWhatsapp) override {
        // Both overloads are noted under the same name; the number of data tells them apart, two
        // for the short one and four for this one.
        anotar(QStringLiteral("FrmEnviar"), {remitente, destinatarios, asunto, numeroWhatsapp});
        ServiciosSalidas::FrmEnviar(remitente, destinatarios, asunto, numeroWhatsapp);
    }
    void AgregaCuenta(const QString& Cta, const QString& Suc) override {
        anotar(QStringLiteral("AgregaCuenta"), {Cta, Suc});
        ServiciosSalidas::AgregaCuenta(Cta, Suc);
    }
    void CmdGenera_Click() override {
        anotar(QStringLiteral("CmdGenera"), {});
        ServiciosSalidas::CmdGenera_Click();
    }
};

class ComprobantesGrabados : public tv::ServiciosComprobantes, public Grabadora {
public:
    void ImprimirComprobanteGenerico(const QString& TC, const QString& IdComprobante, const QString& Cuenta,
                                     const QString& Fecha) override {
        anotar(QStringLiteral("ImprimirComprobanteGenerico"), {TC, IdComprobante, Cuenta, Fecha});
        ServiciosComprobantes::ImprimirComprobanteGenerico(TC, IdComprobante, Cuenta, Fecha);
    }
    bool ArmarAuxCpte(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                      const QString& Complemento, int Modo, const QStringList& Textos, bool Bandera) override {
        // Textos is spread out between Modo, at index 5, and Bandera, which is always last: with
        // two texts there are nine data and Bandera is at index 8, with none it is at index 6.
        anotar(QStringLiteral("ArmarAuxCpte"), QStringList{TC, Sucursal, Numero, Letra, Complemento, QString::number(Modo)} +
                                                   Textos +
                                                   QStringList{si(Bandera, QStringLiteral("True"), QStringLiteral("False"))});
        return ServiciosComprobantes::ArmarAuxCpte(TC, Sucursal, Numero, Letra, Complemento, Modo, Textos, Bandera);
    }
    void CargarItemsCobranza(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                             const QString& Cuenta, QStringList& Items, int Cantidad, int ItemsPorPagina) override {
        // Items is a reference that the base class may change, so it is noted before the call, as
        // the caller handed it over. Joined into one datum, it leaves Cantidad at index 6 and
        // ItemsPorPagina at index 7 however many items there are.
        anotar(QStringLiteral("CargarItemsCobranza"), {TC, Sucursal, Numero, Letra, Cuenta, Items.join(QLatin1Char('|')),
                                                       QString::number(Cantidad), QString::number(ItemsPorPagina)});
        ServiciosComprobantes::CargarItemsCobranza(TC, Sucursal, Numero, Letra, Cuenta, Items, Cantidad, ItemsPorPagina);
    }
    int ImprimirComprobante(const Impresion& i) override {
        const QString v = QStringLiteral("True"), f = QStringLiteral("False");
        // The structure is flattened into twelve data in a fixed order. Its two lists are joined
        // into one datum each, so Destino stays at index 7 and UnaCopia at index 11.
        anotar(QStringLiteral("ImprimirComprobante"),
               {i.TC, i.IdComprobante, i.IdComplemento, i.Reporte, i.Ordenes.join(QLatin1Char('|')), i.Formula,
                i.Formulas.join(QLatin1Char('|')), QString::number(i.Destino), si(i.TodosDelTipo, v, f), i.Fecha,
                i.ArchivoReporte, si(i.UnaCopia, v, f)});
        return ServiciosComprobantes::ImprimirComprobante(i);
    }
};

// The contract's web services as a test scripts them: `guion` gives the answers the suite's web
// modules and mail form would give; what it leaves alone goes to the installed parts.
class ContratoWebGrabado : public tv::ServiciosContratoWeb, public Grabadora {
public:
    struct Guion {
        // True makes the services available; false leaves the answer to the base class, so it does
        // not force them off.
        bool disponible = false;
        QString link;
        bool subidaOk = true;
        // What "the user" does in the mail form (nothing when empty).
        std::function<void(tv::CorreoContrato&)> usuario;
    } guion;

    // Not in the record: the method is const, and anotar changes the list.
    bool disponible() const override { return guion.disponible || ServiciosContratoWeb::disponible(); }
    QString LinkContratoWeb(const QString& cuenta, const QString& contacto, const QString& extra) override {
        anotar(QStringLiteral("LinkContratoWeb"), {cuenta, contacto, extra});
        // The link comes from the script alone, without a call to the base class; it is empty
        // until the test sets one.
        return guion.link;
    }
    bool uploadAdjuntoWeb(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext, bool MantenerNombre,
                          bool EsContrato, bool EsPresupuesto) override {
        anotar(QStringLiteral("uploadAdjuntoWeb"),
               {archivoOriginal, nombreArchivo, Ext, si(MantenerNombre), si(EsContrato), si(EsPresupuesto)});
        // Nothing is uploaded whichever the answer: the base class is not called, and the file
        // need not exist.
        return guion.subidaOk;
    }
    void FrmEnviar(tv::CorreoContrato& c) override {
        // The form is noted as the caller filled it, before the script or the base class can
        // change it. The script gets the same object by reference, so what it sets there is what
        // the caller finds on return.
        anotar(QStringLiteral("FrmEnviar"), {c.De, c.Para, c.Asunto, c.Mensaje, c.txtParaWhatsapp, c.txtAttach, c.archAdjunto,
                                             c.ArchivoWeb, si(c.EnvioManual), si(c.WebBrowser1Visible)});
        if (guion.usuario) guion.usuario(c);
        else ServiciosContratoWeb::FrmEnviar(c);
    }
};

class VentanasGrabadas : public tv::ServiciosVentanas, public Grabadora {
public:
    bool FrmCliEventual(bool EsDesdeMaestro, bool esCliente, tv::CajasVentana& txtFields) override {
        QStringList datos{si(EsDesdeMaestro, QStringLiteral("EsDesdeMaestro"), QString()),
                          si(esCliente, QStringLiteral("esCliente"), QString())};
        // The boxes are noted as they stand before the base class runs, one "key=value" each from
        // index 2 on, in the container's own order.
        for (auto it = txtFields.cbegin(); it != txtFields.cend(); ++it) datos << it.key() + QLatin1Char('=') + it.value();
        anotar(QStringLiteral("FrmCliEventual"), datos);
        return ServiciosVentanas::FrmCliEventual(EsDesdeMaestro, esCliente, txtFields);
    }
};

// The mail form's report export; with `guion.exportaOk` the export "writes" the destination file
// with `guion.contenido` instead of reaching the print component.
class EnviarGrabado : public tv::ServiciosEnviar, public Grabadora {
public:
    struct Guion {
        bool exportaOk = false;
        QByteArray contenido;
    } guion;

    bool exportarReporte(const QString& reporte, const QString& destino, int formato, QString* error) override {
        anotar(QStringLiteral("exportarReporte"), {reporte, destino, QString::number(formato)});
        // Without exportaOk the base class does the export and gets the error pointer. With it,
        // error is left untouched, even when the file cannot be opened or is written short and the
        // answer is false; an empty contenido makes an empty file and counts as success.
        if (!guion.exportaOk) return ServiciosEnviar::exportarReporte(reporte, destino, formato, error);
        QFile f(destino);
        return f.open(QIODevice::WriteOnly) && f.write(guion.contenido) == guion.contenido.size();
    }
};

// The hand-off after a save, the table named without its "@ADMIN_" marker.
class PropagacionGrabada : public tv::PropagacionFicha {
public:
    const QList<tv::LlamadaPropagacion>& llamadas() const { return m_llamadas; }
    void olvidarLlamadas() { m_llamadas.clear(); }

    bool ActualizaGEmpresas(const QString& tabla, int operacion, const QStringList& claves) override {
        anotar(QStringLiteral("ActualizaGEmpresas"), tabla, operacion, claves);
        return PropagacionFicha::ActualizaGEmpresas(tabla, operacion, claves);
    }
    bool AltaCliente(const QString& codigo, bool flag, const QString& clave) override {
        // The record has no field for a flag, so it travels as the operation, 1 or 0, with the
        // table empty: code 7, flag true and key K are noted as operation 1 with keys 7 and K.
        anotar(QStringLiteral("AltaCliente"), QString(), flag ? 1 : 0, {codigo, clave});
        return PropagacionFicha::AltaCliente(codigo, flag, clave);
    }
    bool AltaProveedor(const QString& codigo, bool flag) override {
        anotar(QStringLiteral("AltaProveedor"), QString(), flag ? 1 : 0, {codigo});
        return PropagacionFicha::AltaProveedor(codigo, flag);
    }
    bool ActualizarCostosProveedor(tv::FrmMaClientes& ficha) override {
        // Just the fact of the call is noted; the card it was made for is not.
        anotar(QStringLiteral("ActualizarCostosProveedor"), QString(), 0, {});
        return PropagacionFicha::ActualizarCostosProveedor(ficha);
    }

private:
    void anotar(const QString& rutina, const QString& tabla, int operacion, const QStringList& claves) {
        // Trimmed first, so leading blanks do not hide the marker, whose 7 characters are then cut
        // in any letter case: " @admin_X" is noted as "X". The base class still receives the table
        // name as the caller wrote it.
        QString t = tabla.trimmed();
        if (t.startsWith(QLatin1String("@ADMIN_"), Qt::CaseInsensitive)) t = t.mid(7);
        m_llamadas.append(tv::LlamadaPropagacion{rutina, t, operacion, claves});
    }
    QList<tv::LlamadaPropagacion> m_llamadas;
};

} // namespace tvtest
