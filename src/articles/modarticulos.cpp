#include "articles/modarticulos.h"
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

namespace tv {

bool EsProgramaCompras() { return nombreEjecutable().compare(QLatin1String("compras"), Qt::CaseInsensitive) == 0; }

bool EsProgramaTecnicos() { return nombreEjecutable().compare(QLatin1String("tecnicos"), Qt::CaseInsensitive) == 0; }

void ValorSQLCampo(db::Recordset& Rs, QString& Campo, QString& Valor, bool& Inicializar) {
    Campo.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (EsProgramaTecnicos() && Campo.compare(QLatin1String("RutaImagen"), Qt::CaseInsensitive) == 0)
        Campo = QStringLiteral("Fotografia");
    db::Field f = Rs.field(Campo);
    // 3265: the platform's "item not found in this collection"; nothing is added.
    if (!f.isValid()) throw RuntimeError(3265, QStringLiteral("No se encontró el elemento en la colección: ") + Campo);
    const int T = f.type();
    QString valor;
    QString delimitador = QStringLiteral("'");
    if (DB_Dll::ADOText(T)) {
        if (Valor.trimmed().isEmpty()) valor = QStringLiteral("Null");
        else if (f.definedSize() > 0 && f.definedSize() < 30) valor = session().gUtil->fitTo(Valor.trimmed(), f.definedSize());
        else valor = Valor.trimmed();
    } else if (DB_Dll::ADONumeric(T) || DB_Dll::ADOCurrency(T)) {
        valor = Valor;
        delimitador = QStringLiteral("@");
    } else if (DB_Dll::ADOBoolean(T)) {
        valor = TextoABooleano(Valor, true) ? QStringLiteral("1") : QStringLiteral("0");
    } else if (DB_Dll::adodate(T)) {
        valor = LeerFecha(Valor).isValid() ? Valor : QStringLiteral("Null");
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
