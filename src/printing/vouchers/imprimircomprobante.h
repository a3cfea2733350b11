#pragma once
// The one routine through which the program prints, previews or files a business voucher
// (invoices, notes, tickets, receipts, payments, delivery notes, orders, work orders, purchase
// and stock vouchers), and the card's launcher that prepares a voucher and hands it over.
//
//   QStringList orden{QString()};
//   QString seleccion;
//   int destino = 0;
//   bool contable = false;
//   ModGlobal::ImprimirComprobante("FC", "000100000123A", "0", QString(), orden, seleccion, {QString()},
//                                  destino, false, QString(), QString(), contable, false);
#include <QString>
#include <QStringList>

namespace tv::ModGlobal {

// Prints the voucher TC / IdComprobante (branch 4, number 8, letter 1) through the print
// component: the report, selection, sort fields, printer, copies and destination come from the
// voucher type, its letter and the station. Accounting vouchers (and any voucher when Contable
// comes in true) print their accounting entries of FechaAsiento instead, and nothing else
// happens.
//
// Reporte: the caller's report key (empty: by type; "OT2", "LiqOPG", a withholding certificate
// "RETIGAN", "RETIBR", "RETIVA", "RETSUSS", or "STK5CLIENTE"). CamposOrden and FormulaSeleccion
// come back as the print used them (a caller's starting condition stays in front, joined with
// AND, where the type keeps it). Formulas: extra report formulas. Destino: a destination code of
// the print component, or -1 for the type's default destination, which comes back settled.
// SoloTipo selects every voucher of the type. Archivo: empty or "Todos" prints the copies with
// their own report files, any other file prints once. Contable comes back true for an accounting
// voucher. UnaCopia prints one copy whatever the type's settings.
//
// Errors go to the error reporter as "ImprimirComprobante" (retry runs the step again, ignore
// goes on, abort leaves); what printed stays printed and the print run is always closed.
void ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, const QString& Reporte,
                         QStringList& CamposOrden, QString& FormulaSeleccion, const QStringList& Formulas, int& Destino,
                         bool SoloTipo, const QString& FechaAsiento, const QString& Archivo, bool& Contable, bool UnaCopia);

// A reprint asked from an account prints that account's voucher only: false, with the clerk told
// whose voucher it is, when the voucher TC / IdComprobante is another account's. Purchase
// vouchers (numbered by each supplier) count as the account's when one of that number is. An
// empty account, a voucher that names no account or one not found pass: the preparation and the
// print tell their own failures.
bool ComprobanteDeLaCuenta(const QString& TC, const QString& IdComprobante, const QString& Cuenta);
// The selection that keeps a purchase voucher of a reprint to the account's own (empty for any
// other type, or without an account).
// Purchase vouchers (received from suppliers, numbered by each of them) live in C_MV_CPTE and
// print from it: they have no sales work tables to prepare.
bool EsComprobanteCompra(const QString& TC);
QString SeleccionCuentaCompra(const QString& TC, const QString& Cuenta);

} // namespace tv::ModGlobal

namespace tv::ModImprimirGenerico {

// The card's "Ver  Comprobante": prepares the voucher's print data as its type needs and prints
// it to the screen. TC is trimmed in place; IdComprobante is branch 4, number 8, letter 1; Cuenta
// the card's account (it selects the purchase vouchers "FCC"); Fecha the movement's date (it
// chooses the entries of an accounting voucher). A voucher that could not be prepared is not
// printed (the clerk is told why).
void ImprimirComprobanteGenerico(QString& TC, const QString& IdComprobante, const QString& Cuenta, const QString& Fecha);

} // namespace tv::ModImprimirGenerico

namespace tv::ModOrvoCore {

// The place where another program of the suite loads the items of a collection receipt before it
// prints; this program has none: every argument is left as it came.
void CargarItemsCobranza(QString& TC, QString& Sucursal, QString& Numero, QString& Letra, QString& Cuenta, QStringList& Items,
                         int& Cantidad, double& CantidadItems);

} // namespace tv::ModOrvoCore
