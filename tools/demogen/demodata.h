#pragma once
// The demo company: users, code tables, settings and a chart of accounts with as many
// customers and suppliers as asked, with Argentine names, addresses, VAT conditions and
// CUITs whose check digit is right. The same seed gives the same company.
#include <QString>
#include <QVariantList>
#include <functional>
#include <cstdint>

namespace tv::db {
class Connection;
}

namespace tv::demo {

struct Options {
    int accounts = 3000; // customers and suppliers together
    std::uint64_t seed = 1;
    QString adminPassword; // stored in the one-way form
    int customersPercent = 70;
    int movements = 0;           // current-account movements (VE_CTACTE) of the customers
    int bigAccountMovements = 0; // of them, those of the first customer (a heavy account)
    // The first customer's unpaid vouchers (of them, `bigAccountRepeatedKeys` repeat the key of an
    // earlier one, as a voucher with several due dates does), credits and cheques in portfolio.
    // Without them a few customers and suppliers get a handful of each.
    int bigAccountPending = 0;
    int bigAccountRepeatedKeys = 0;
    int bigAccountCredits = 0;
    int bigAccountCheques = 0;
    // Where the sample documents (the contracts' Word template) are written; empty: none.
    QString documentsFolder;
};

// Check digit of a CUIT/CUIL from its first ten digits (weights 5,4,3,2,7,6,5,4,3,2):
// 11 - sum % 11, where 11 gives 0. -1 when it comes out 10 (no valid CUIT with those digits)
// or the text is not ten digits.
int cuitCheckDigit(const QString& firstTen);

// Codes of the demo chart: the title accounts under which customers and suppliers hang.
inline constexpr const char* kTituloClientes = "110301";
inline constexpr const char* kTituloProveedores = "210101";

// The letter of a voucher between the company (a registered VAT taxpayer) and an account, as
// their VAT conditions call for: a sale to a registered taxpayer is A, to a final consumer, an
// exempt or a simplified-regime customer B, abroad E; a purchase from a registered taxpayer is A,
// from the simplified regime or an exempt supplier C, from abroad E.
QString letraCuenta(tv::db::Connection& conn, const QString& cuenta, bool compras);
// The first customer whose vouchers take that letter; the first customer when none does.
QString clienteConLetra(tv::db::Connection& conn, const QString& letra);
// A voucher of letter A shows its net lines and their 21 % VAT, each to the cent: its net amount,
// and the total those two make nearest to the one asked for (a total the sum of a net amount and
// its VAT cannot reach is one cent off).
double netoConIva(double total);
double totalConIva(double total);

// Runs one statement with bound values; false with the database's first error in *error.
bool runBound(tv::db::Connection& conn, const QString& sql, const QVariantList& values, QString* error);

// Creates the suite schema where missing and fills the company in one transaction. Refuses a
// database that already holds accounts. progress (may be empty) gets the accounts written so far.
bool generate(tv::db::Connection& conn, const Options& options, QString* error, const std::function<void(int)>& progress = {});

// The type-ahead look-up's tables besides the plain code tables (part of generate).
bool fillTypeAheadTables(tv::db::Connection& conn, QString* error);
// A few vouchers for the print preparation (part of generate).
bool fillComprobantes(tv::db::Connection& conn, QString* error);
// A voucher with lines of each further type the program prints (part of generate).
bool fillComprobantesTipos(tv::db::Connection& conn, QString* error);
// The current-account movements and the vouchers behind the pending rows (part of generate).
bool fillCuentaCorriente(tv::db::Connection& conn, QString* error);
// Contracts, alerts, visit days and the contracts' sample template (part of generate).
bool fillFichaDemo(tv::db::Connection& conn, const Options& options, QString* error);
// Voucher types, report files of a few report names and printer settings (part of generate).
bool fillReportes(tv::db::Connection& conn, QString* error);

} // namespace tv::demo
