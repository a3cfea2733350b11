/*
 * Finds accounts in MA_CUENTAS and gathers the reserved account codes into one SQL list. Both
 * ExisteCuenta overloads rely on the same search helper, which leaves its recordset open on the
 * row found so that the stored code can be read from it. CuentasReservadas takes its codes from
 * the settings first and from Ta_CuentasIVA after them. Everything runs on the session's database
 * connection, which must be in place before a call.
 */
#include "common/business/cuentas.h"
#include "common/store/config.h"
#include "platform/db/recordset.h"
#include "data/session.h"

namespace tv {

namespace {

// columna goes into the statement as it is, so it must stay a column name fixed in the code; only
// Codigo passes through SQLValue.
bool buscar(DB_Dll& db, db::Recordset& rs, const QString& columna, const QString& Codigo, bool SoloLectura) {
    QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + columna + QStringLiteral(" =  ") +
                  db.SQLValue(Codigo);
    db.AbrirRecordset(sql, rs, nullptr, SoloLectura ? 0 : 2, SoloLectura ? 1 : 3, -1, true);
    return rs.isOpen() && !rs.eof();
}

} // namespace

bool ExisteCuenta(QString& Codigo, db::Recordset* LRCS, bool SoloLectura, bool& PorCodigoOpcional) {
    DB_Dll& db = *session().gDB;
    db::Recordset propio;
    db::Recordset& rs = LRCS ? *LRCS : propio;
    const Util& u = *session().gUtil;
    const QString primera = PorCodigoOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo");
    if (buscar(db, rs, primera, Codigo, SoloLectura)) {
        Codigo = u.textOf(rs.value(QStringLiteral("codigo")));
        return true;
    }
    if (PorCodigoOpcional) return buscar(db, rs, QStringLiteral("Codigo"), Codigo, SoloLectura);
    if (buscar(db, rs, QStringLiteral("CodigoOpcional"), Codigo, SoloLectura)) {
        // Set only after the second search has hit, so a caller that passed false can tell which
        // kind of code was typed.
        PorCodigoOpcional = true;
        Codigo = u.textOf(rs.value(QStringLiteral("codigo")));
        return true;
    }
    return false;
}

bool ExisteCuenta(QString& Codigo, bool SoloLectura) {
    bool porOpcional = false;
    return ExisteCuenta(Codigo, nullptr, SoloLectura, porOpcional);
}

QString CuentasReservadas() {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    QString lista;
    // Each code goes in front with its own comma: reading A and then B gives 'B','A', with a comma
    // left at the end. Blank codes add nothing.
    auto poner = [&](const QString& codigo) {
        if (!codigo.trimmed().isEmpty()) lista.prepend(db.SQLValue(codigo) + QLatin1Char(','));
    };
    for (const char* clave : {"CuentaDesCuentosOtorgados", "CuentaDesCuentosRecibidos", "CuentaPercepcionIVA",
                              "CuentaPercepcionIB", "CuentaImpuestoInterno"})
        poner(Cfg(QString::fromLatin1(clave)).trimmed());
    db::Recordset rs;
    QString sql = QStringLiteral("Select * from Ta_CuentasIVA with(nolock)  ");
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    // Only the first row is read; an empty table leaves the list with the settings' accounts
    // alone.
    if (rs.isOpen() && !rs.eof()) {
        rs.moveFirst();
        for (const char* col :
             {"CFI_IVARI", "CFI_IVARI1", "CFI_IVARI2", "CFI_IVARI3", "CFI_IVARI4", "CFI_IVARI5", "CFI_RETPERC", "CFI_RETIGAN",
              "CFI_RETIBTOS", "DFI_IVARI", "DFI_IVARNI", "DFI_IVAREC", "DFI_RETPERC", "DFI_RETIBTOS", "DFI_IVARM", "DFI_IVACF"})
            poner(s.gUtil->textOf(rs.value(QString::fromLatin1(col))).trimmed());
    }
    db.CierraRecordset(rs);
    if (lista.endsWith(QLatin1Char(','))) lista.chop(1);
    return lista;
}

} // namespace tv
