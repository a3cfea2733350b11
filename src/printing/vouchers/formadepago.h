#pragma once
// What a voucher's print needs to know of the payments around it: how an invoice was paid (the
// footer "Su pago: ..."), and to whom its mail goes.
#include "common/text/moneda.h"
#include <QString>

namespace tv::ModGlobal {

// The means of payment of an invoice, from the first collection receipt applied to it ("CBFP"
// for an "FP", "CBCT" for any other type): the receipt's accounting lines on accounts that carry
// a means of payment, summed by class (cash "EF", card "TJ", cheque "CH", anything else others;
// debit "D" adds, anything else subtracts). Each description is the account's name when every
// line of the class ends like the first, else the class's word ("EFECTIVO", "TARJETA",
// "CHEQUE", "OTROS"); a class without lines keeps an empty description and 0. A line without an
// amount or a name counts as 0 and an empty text. IdComprobante is branch (4), number (8) and
// letter (1). False when a read failed (the errors stay on the connection); the outputs are then
// as far as they got.
bool LeyendaFormaDePago(const QString& TC, const QString& IdComprobante, Moneda& ImporteEfectivo, Moneda& ImporteTarjeta,
                        QString& DescEfectivo, QString& DescTarjeta, QString& DescOtros, Moneda& ImporteOtros,
                        QString& DescCheque, Moneda& ImporteCheque);

// The footer's two reads, bound by position: the first receipt of type TC applied to the invoice
// (branch, number, letter of the invoice), then that receipt's lines on accounts with a means of
// payment (TC, branch, number, letter of the receipt). The benchmark runs them bare beside the
// routine.
QString SqlAplicacionRecibo();
QString SqlLineasMedioDePago();

// The addresses a voucher of type TC is mailed to for an account, joined by ";": its contacts
// with an address flagged for the type (payments and collections "PG", "OPG", "PGFP", "CB",
// "CBFP", "CBCT": mailPGCB; work orders "OT": mailOT; purchase orders "OC": mailOC; any other
// type: every contact with an address), else the account's own address, else empty. Empty too
// when a read failed (the errors stay on the connection).
QString MailsDestinatariosCpte(const QString& TC, const QString& Cuenta);

} // namespace tv::ModGlobal
