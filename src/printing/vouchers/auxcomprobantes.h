#pragma once
// The print preparation of vouchers: before a voucher is printed, previewed or mailed, its
// printable rows are written into the work tables AUX_MV_CPTE (owner machine|user) and
// AUX_MV_CPTEQR (owner the station key), where the voucher reports read them by owner, type,
// voucher key and complement, in ID order.
#include <QString>
#include <QVariant>

namespace tv::ModGlobal {

// Prepares the chosen vouchers for the workstation user: removes the user's earlier rows (unless
// ConservarFilas is true) and writes, voucher by voucher, its header, work-order, supply, other
// concepts and footer rows, then its amount in words, heading and payment-means legend into each
// of its rows. Each voucher is written in one transaction, so a report never reads half of one.
//
// The vouchers: those of ListaComprobantes (voucher keys, each between apostrophes, separated by
// commas) when it is given; else those of ListaIds (ids of V_MV_CPTE: digits and commas) of the
// type TC, or of any type when TC is "Todo" (the rows then carry the first voucher's type); else
// the range from Sucursal+Numero+Letra and IdComplemento to the "Hasta" values (to the first
// voucher when those are empty). A list of any other form, or a complement that is not a whole
// number, chooses no voucher. With IdTarea the print covers that work-order task: no header,
// supplies, other concepts, footer nor heading. FilasTitulo is the height of a section heading block.
//
// TC comes back cut to four characters (or the type found in the "Todo" mode). A statement that
// fails does not stop the run: it is written to the error log and to AUX_ERR with its statement,
// and the result is false (also kept for AuxCpteIncompleto()), so that the caller does not print a
// voucher that lacks rows.
bool GeneraAuxiliarComprobantes(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                const QString& IdComplemento, int FilasTitulo, const QString& SucursalHasta,
                                const QString& NumeroHasta, const QString& LetraHasta, const QString& IdComplementoHasta,
                                const QString& ListaIds, const QString& ListaComprobantes, const QString& IdTarea,
                                const QVariant& ConservarFilas);
// The same routine under the name the other printing routines call it by.
bool ArmarAuxCpte(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra, const QString& IdComplemento,
                  int FilasTitulo, const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                  const QString& IdComplementoHasta, const QString& ListaIds, const QString& ListaComprobantes,
                  const QString& IdTarea, const QVariant& ConservarFilas);
// Whether the last preparation left a voucher without some of its rows (a statement failed).
bool AuxCpteIncompleto();
// How many vouchers the last preparation found in V_MV_CPTE and wrote.
int AuxCpteComprobantes();
// What every caller that prepared one voucher (TC, branch, number, letter) asks before it prints,
// previews or mails it, with the preparation's result: true when the work tables hold the whole
// voucher. Otherwise the clerk has been told why (the voucher is not there, or some of its rows
// could not be written) and nothing is to be printed or mailed. Accounting, stock and purchase
// vouchers, which print from views of their own, need not be in the work tables.
bool ComprobantePreparado(bool resultado, const QString& TC, const QString& Sucursal, const QString& Numero,
                          const QString& Letra);

// A number of minutes as a time: hours and minutes of at least two digits each joined by the
// setting "SeparadorHora" (":" when blank or when separadorFijo; 90 gives "01:30"), or, when the
// setting is ".", decimal hours with a point (90 gives "1.50", 30 gives ".50"). horas and resto get
// the whole hours and the remaining minutes in the first form only. Minutes that are empty or no
// number give an empty text.
QString FmtMinutosHora(const QVariant& minutos, long& horas, long& resto, bool separadorFijo = false);
QString FmtMinutosHora(const QVariant& minutos);

} // namespace tv::ModGlobal
