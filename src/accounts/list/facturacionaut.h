#pragma once
// Bulk changes of the automatic-invoicing lines (MA_CUENTAS_AUTOCPTESDET): the raise of the
// amounts of a set of accounts, by a percentage or to a fixed amount, and the new concept added to
// the accounts' headers. Amounts are the currency type: a whole number of ten-thousandths.
//
// The raise writes a stretch of accounts in a transaction of its own, so that a run stopped halfway
// leaves whole accounts raised and the rest untouched, and costs three statements per stretch: the
// lines read (and locked), one update of all of them and one insert of their log rows (a fixed
// amount on SQLite: the update hands back what it changed, and the read is left out).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <QtGlobal>
#include "common/text/moneda.h"

namespace tv {

namespace facauto {

using tv::dividirPar;
using tv::literalMoneda;
using tv::monedaDe;
using tv::textoMoneda;

// A line's new net amount after a raise of `porcentaje` %, with the VAT rate `alicuota` (%):
// the net amount raised, and, with totalSinDecimales, moved so that its total with VAT is a whole
// number (the total rounded halves to even, the net worked back from it).
Moneda ImporteAumentado(Moneda importe, Moneda porcentaje, Moneda alicuota, bool totalSinDecimales);

// The VAT rate and the additional VAT rate of a business unit: the unit's own VAT condition when
// the unit has a tax number, the company's otherwise; both rates 0 for the conditions 5 and 7
// (not charged VAT).
void VerAlicIVA(const QString& unidad, Moneda& gAlicIVA, Moneda& gAlicIVAREC);

// The codes once each (case and trailing blanks ignored, first occurrence kept), blank ones out.
QStringList CuentasSinRepetir(const QStringList& codigos);
// The accounts with at least one active automatic-invoicing header, once each.
QStringList CuentasConAutoActivo(bool* ok = nullptr);

struct ResultadoAumento {
    int cuentas = 0;        // accounts written
    int lineas = 0;         // lines raised
    int lineasFallidas = 0; // lines of accounts whose write failed (left as they were)
    QStringList cuentasFallidas;
    QString primerError;
};

// One raise run: its value, read once, and the rates of the business units met so far.
class AumentoFacAuto {
public:
    bool Porcentaje = true; // true: raise by `valor` %; false: set every line to `valor`
    Moneda valor = 0;
    bool TotalSinDecimales = false;
    // The VAT rate of a business unit; VerAlicIVA when not set. Asked once per unit and run.
    std::function<Moneda(const QString& unidad)> AlicuotaDe;

    // Raises the non-zero lines of one account in one transaction and logs each with its previous
    // amount ("AVFA"). False when the account could not be written: its lines keep their values
    // and are counted as failed.
    bool AumentarCuenta(const QString& cuenta, ResultadoAumento& r);
    // The same for several accounts (once each) in one transaction: all of them or none.
    bool AumentarCuentas(const QStringList& cuentas, ResultadoAumento& r);
    // A whole run over the accounts (once each), in stretches that grow from one account to about a
    // thousand: seguir(k, account) is asked before each stretch, with the position (from 1) and code
    // of its first account, so that a banner and its cancel get a turn soon after the start; a run
    // of many accounts pays a few statements per stretch, not per account. False from seguir ends
    // the run there. False when it was ended so.
    bool Aumentar(const QStringList& cuentas, ResultadoAumento& r,
                  const std::function<bool(int k, const QString& cuenta)>& seguir = {});

private:
    enum class Tramo { Hecho, Cambiado, Fallido };
    // One try at a stretch; Cambiado when a line changed elsewhere since it was read (nothing
    // written). On the last try that is a failure.
    Tramo aumentarTramo(const QStringList& cuentas, ResultadoAumento& r, bool ultimo);
    // A stretch set to a fixed amount on SQLite, inside its transaction (committed here); false
    // on a failure, the transaction left to undo and `leidas` the lines it would have written.
    bool fijarTramo(const QVariantList& cuentas, const QHash<QString, QString>& dada, ResultadoAumento& r, int& leidas);
    Moneda alicuota(const QString& unidad);
    QHash<QString, Moneda> m_alicuotas;
};

} // namespace facauto
} // namespace tv
