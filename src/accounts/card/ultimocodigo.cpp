#include "accounts/card/ultimocodigo.h"
#include "common/business/plancuentas.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"

namespace tv {

QString UltimoClienteProveedor(const QString& Titulo, bool EsProveedor) {
    ast::LeerDigitosCuenta();
    ast::LeerPosicionesCuenta();
    Session& s = session();
    DB_Dll& bd = *s.gDB;
    const QString fuente = EsProveedor ? QStringLiteral("VT_PROVEEDORES") : QStringLiteral("VT_CLIENTES");
    const int n = int(Titulo.trimmed().size());
    // The code ends where the last level that has digits ends.
    int C = 0;
    if (s.gDigitosCapitulo != 0 && s.gDigitosSubCapitulo != 0) {
        if (s.gDigitosRubro == 0) C = s.gFinSubCapitulo;
        else if (s.gDigitosSubRubro == 0) C = s.gFinRubro;
        else if (s.gDigitosCuenta == 0) C = s.gFinSubRubro;
        else if (s.gDigitosSubCuenta == 0) C = s.gFinCuenta;
        else C = s.gFinSubCuenta;
    }
    if (C < n) {
        MostrarError(ErrorInfo::make(5, QStringLiteral("Llamada a procedimiento o argumento no válido")), QVariant(),
                     QStringLiteral("UltimoClienteProveedor"));
        return QString();
    }
    db::Recordset rs;
    // The title's own wildcard characters match themselves.
    QString patron = Titulo;
    patron.replace(QLatin1String("["), QLatin1String("[[]"))
        .replace(QLatin1String("%"), QLatin1String("[%]"))
        .replace(QLatin1String("_"), QLatin1String("[_]"));
    bd.AbrirRecordset(QStringLiteral("SELECT MAX(CODIGO) AS CODIGO FROM ") + fuente +
                          QStringLiteral("  with(nolock) WHERE CODIGO LIKE ") + DB_Dll::SQLValue(patron + QLatin1Char('%')),
                      rs, nullptr, 0, 1, -1, true);
    const QString mayor = rs.isOpen() && !rs.eof() ? s.gUtil->textOf(rs.value(QStringLiteral("CODIGO"))).trimmed() : QString();
    bd.CierraRecordset(rs);
    const qint64 numero = qint64(val(mayor.mid(n))) + 1;
    return Titulo + QStringLiteral("%1").arg(numero, C - n, 10, QLatin1Char('0'));
}

} // namespace tv
