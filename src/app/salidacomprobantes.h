#pragma once
// The voucher printing as the card's balances tab and pending-vouchers window reach it, installed
// at start-up: the card and the printing room do not reach each other.
namespace tv::CliePro {

void instalarServiciosComprobantesImpresion();

} // namespace tv::CliePro
