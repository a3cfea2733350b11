#pragma once
// The voucher printing the balances tab and the pending-vouchers window call: show a voucher of
// the statement, fill the print work tables for one voucher and print it, and the receipt hook.
// The printing itself belongs to the printing rooms; the program installs their services at
// start-up. Where none is installed (a test, a tool) the services do nothing (nothing is printed
// or written) and `disponible()` is false, so the caller can tell the user the option is not
// available.
#include <QString>
#include <QStringList>
#include <memory>

namespace tv {

// Destinations of a print: the screen, a printer, a file, an e-mail.
inline constexpr int kDestinoPantalla = 0;
inline constexpr int kDestinoImpresora = 1;
inline constexpr int kDestinoArchivo = 2;
inline constexpr int kDestinoMail = 3;

class ServiciosComprobantes {
public:
    virtual ~ServiciosComprobantes() = default;
    // False while the printing is not installed.
    virtual bool disponible() const { return false; }

    // Prints (or shows, or mails, as the type is configured) the voucher of type TC (trimmed here)
    // and 13-character number IdComprobante (branch 4, number 8, letter 1) of the account. The
    // date matters for the type "FCC" only.
    virtual void ImprimirComprobanteGenerico(const QString& TC, const QString& IdComprobante, const QString& Cuenta,
                                             const QString& Fecha);
    // Whether the voucher TC / IdComprobante may be reprinted from the account Cuenta: false (the
    // clerk told whose voucher it is) when it is another account's; true when nothing prints.
    virtual bool ComprobanteDeLaCuenta(const QString& TC, const QString& IdComprobante, const QString& Cuenta);
    // Fills the current user's print work tables with one voucher (header, lines, remarks, footer).
    // False when the voucher cannot be printed (not there, or rows missing): the clerk has been
    // told why and the caller prints nothing.
    virtual bool ArmarAuxCpte(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                              const QString& Complemento, int Modo, const QStringList& Textos, bool Bandera);
    // The receipt items of a collection voucher ("CB", "CBCT"); does nothing in this program.
    virtual void CargarItemsCobranza(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                     const QString& Cuenta, QStringList& Items, int Cantidad, int ItemsPorPagina);
    // Prints the voucher with its type's report (empty report key) to the destination given.
    struct Impresion {
        QString TC, IdComprobante, IdComplemento, Reporte;
        QStringList Ordenes;
        QString Formula;
        QStringList Formulas;
        int Destino = kDestinoPantalla;
        bool TodosDelTipo = false;
        QString Fecha, ArchivoReporte;
        bool UnaCopia = false;
        // The account the reprint is asked from: a purchase voucher prints that account's one.
        QString Cuenta;
    };
    // Returns the accounting flag the print leaves.
    virtual int ImprimirComprobante(const Impresion& i);
};

ServiciosComprobantes& serviciosComprobantes();
void instalarServiciosComprobantes(std::unique_ptr<ServiciosComprobantes> s);

// Tells the user an option whose service is not installed is not available.
void OpcionNoDisponible(const QString& opcion);

} // namespace tv
