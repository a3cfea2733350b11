#include "articles/modarticulos.h"
#include "articles/codigosarticulo.h"
#include "common/store/camposql.h"
#include "common/store/config.h"
#include "common/text/fechas.h"
#include "common/text/helpers.h"
#include "common/text/moneda.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/runtimeerror.h"
#include <QDateTime>

namespace tv {

bool EsProgramaCompras() { return programaEnCurso().compare(QLatin1String("compras"), Qt::CaseInsensitive) == 0; }

bool EsProgramaTecnicos() { return programaEnCurso().compare(QLatin1String("tecnicos"), Qt::CaseInsensitive) == 0; }

void ValorSQLCampo(db::Recordset& Rs, QString& Campo, QString& Valor, bool& Inicializar) {
    Campo.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (EsProgramaTecnicos() && Campo.compare(QLatin1String("RutaImagen"), Qt::CaseInsensitive) == 0)
        Campo = QStringLiteral("Fotografia");
    db::Field f = Rs.field(Campo);
    // 3265: the platform's "item not found in this collection"; nothing is added.
    if (!f.isValid()) throw RuntimeError(3265, QStringLiteral("No se encontró el elemento en la colección: ") + Campo);
    int T = f.type();
    int tamano = f.definedSize();
    // What the table declares wins over what the result says: a server may give a yes/no column
    // as a small number, or a text column without its length.
    const db::ResultColumn& rc = Rs.columns().at(Rs.fieldIndex(Campo));
    if (!rc.baseTable.isEmpty()) {
        for (const db::ColumnInfo& c : session().gDB->gCnn().columns(rc.baseTable))
            if (c.name.compare(rc.baseColumn.isEmpty() ? Campo : rc.baseColumn, Qt::CaseInsensitive) == 0) {
                T = c.type;
                tamano = c.definedSize;
                break;
            }
    }
    QString valor;
    QString delimitador = QStringLiteral("'");
    if (DB_Dll::ADOText(T)) {
        if (Valor.trimmed().isEmpty()) valor = QStringLiteral("Null");
        else if (tamano > 0 && tamano < 30) valor = session().gUtil->fitTo(Valor.trimmed(), tamano);
        else valor = Valor.trimmed();
    } else if (DB_Dll::ADONumeric(T) || DB_Dll::ADOCurrency(T)) {
        valor = Valor;
        delimitador = QStringLiteral("@");
    } else if (DB_Dll::ADOBoolean(T)) {
        valor = TextoABooleano(Valor, true) ? QStringLiteral("1") : QStringLiteral("0");
    } else if (DB_Dll::adodate(T)) {
        // A date travels as a date (its ISO literal), whatever form it was typed in.
        const QDateTime fecha = LeerFecha(Valor);
        if (fecha.isValid()) {
            AgregarCampoSQL(Campo, QVariant(fecha), QStringLiteral("'"), Inicializar);
            return;
        }
        valor = QStringLiteral("Null");
    } else {
        valor = Valor;
    }
    AgregarCampoSQL(Campo, valor, delimitador, Inicializar);
}

bool EsAlicuotaIvaValida(float Tasa) {
    // The rate as the amount it stands for: a single-precision 10.1 is 10.1000003..., which only
    // the rounding to four decimals turns back into 10.1.
    const Moneda tasa = monedaDe(double(Tasa));
    for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"})
        if (monedaDeTexto(Cfg(QLatin1String(clave)).trimmed()) == tasa) return true;
    return false;
}

} // namespace tv
