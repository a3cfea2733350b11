#include "articles/codigosarticulo.h"
#include "common/text/comparar.h"
#include "articles/frmartalta.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include <QCoreApplication>
#include <QStringList>
#include <cmath>

namespace tv {

// ---- the suite's programs --------------------------------------------------------------------

const ProgramaSuite kProgramasSuite[] = {
    {"cliepro", RolPrograma::Otro},
    {"Articulos", RolPrograma::MantenimientoArticulos},
    {"MaeArticulos", RolPrograma::MantenimientoArticulos},
    {"Ventas", RolPrograma::Ventas},
    {"VentasMostrador", RolPrograma::Ventas},
    {"PuntoDeVenta", RolPrograma::Ventas},
    {"FacturaRemitos", RolPrograma::Ventas},
};
const int kCantidadProgramasSuite = int(sizeof(kProgramasSuite) / sizeof(kProgramasSuite[0]));

namespace {
QString& programaFingido() {
    static QString nombre;
    return nombre;
}
} // namespace

RolPrograma rolDePrograma(const QString& ejecutable) {
    for (const ProgramaSuite& p : kProgramasSuite)
        if (ejecutable.compare(QLatin1String(p.ejecutable), Qt::CaseInsensitive) == 0) return p.rol;
    return RolPrograma::Otro;
}

QString programaEnCurso() {
    if (!programaFingido().isEmpty()) return programaFingido();
    if (!QCoreApplication::instance()) return nombreEjecutable();
    // The executable stays the one it is while the program runs: its name is worked out once (a
    // scanner has one code resolved after another, each asking for the program's role).
    static const QString propio = nombreEjecutable();
    return propio;
}

RolPrograma rolPrograma() { return rolDePrograma(programaEnCurso()); }

void fingirPrograma(const QString& ejecutable) { programaFingido() = ejecutable; }

QString gFormatoBalanza;
QString gDecimalesBalanza;

const char* const kMsgUnidadNegocioDistinta = "Este articulo pertenece a una unidad de negocio distinta a la seleccionada";

namespace {

// A number as the codes write it: whole, no blanks.
QString entero(double n) { return QString::number(qint64(std::llround(n))); }

// A read the data-access object left closed (its own box was answered): the platform's error for
// a closed object reaches the caller.
void exigirAbierto(const db::Recordset& rs) {
    if (!rs.isOpen()) throw RuntimeError(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado."));
}

RuntimeError sinCodigosLibres(const QString& tabla) {
    return RuntimeError(kErrSinCodigosLibres,
                        QStringLiteral("No quedan códigos libres en la tabla %1: no se agregó \"%2\".").arg(tabla.trimmed()));
}

// The work of one call in a transaction of its own, nested as a savepoint in the caller's when
// there is one: whatever fails undoes what the call wrote, and the caller's rows stay its own.
template <class F>
QString enTransaccion(DB_Dll& db, F&& trabajo) {
    db::Connection& c = db.gCnn();
    const int nivel = c.transactionLevel();
    if (!(nivel == 0 ? db.IniciarTransaccion() : c.beginTrans())) throw errorDeConexion(c);
    try {
        QString r = trabajo();
        if (!c.commitTrans()) throw errorDeConexion(c);
        return r;
    } catch (...) {
        if (c.transactionLevel() > nivel) c.rollbackTrans();
        throw;
    }
}

// How many times a code taken meanwhile by another station is numbered again before giving up.
constexpr int kIntentosNumeracion = 5;

// Numbers and inserts; a key another station took between the numbering and the insert (the
// insert waits for that station's transaction) numbers again from the new maximum.
QString numerarEInsertar(DB_Dll& db, const QString& tabla, const std::function<QString()>& numerar,
                         const std::function<QString(const QString&)>& insercion) {
    db::Connection& c = db.gCnn();
    for (int intento = 0; intento < kIntentosNumeracion; ++intento) {
        const QString codigo = numerar();
        QString sql = insercion(codigo);
        long afectados = 0;
        if (db.EjecutaConsultaSQL(sql, afectados)) return codigo;
        const bool duplicado = !c.errors().isEmpty() && c.errors().first().nativeError == db::nativeerr::DuplicateKey;
        if (!duplicado) throw errorDeConexion(c);
    }
    throw RuntimeError(
        int(ErrorInfo::fromDb(db::Error{db::adoerr::Integrity, "23000", db::nativeerr::DuplicateKey, {}, {}}).number),
        QStringLiteral("Otros puestos tomaron a la vez los códigos nuevos de la tabla %1; no se agregó el "
                       "registro. Vuelva a intentarlo.")
            .arg(tabla.trimmed()));
}

QString limpiar(const QString& texto) {
    return utilSesion().removeChars(texto, QStringLiteral("'"), QStringLiteral("\""), QStringLiteral(","));
}

// Brand, rubro and unit: the row of the description, else a new one with the next code.
QString codigoDeTabla(DB_Dll& db, const QString& Tabla, const QString& valor, const QString& clave, const QString& columnaAlta,
                      bool ajustar) {
    // A nameless row would be a code no clerk can pick: an empty description has no code.
    if (valor.trimmed().isEmpty()) return QString();
    db::Recordset rs;
    if (db.ExisteEnTablaST(Tabla, valor, QStringLiteral("descripcion"), &rs, 8, QString(), false))
        return utilSesion().textOf(rs.value(clave));
    exigirAbierto(rs);
    const QString codigo = enTransaccion(db, [&] {
        const auto numerar = [&]() -> QString {
            // The highest code of every series in one read, instead of one read per series.
            db::Recordset m;
            db.AbrirRecordset(QStringLiteral("SELECT SUBSTRING(%1, 1, 1) AS Serie, MAX(%1) AS Maximo FROM %2 "
                                             "GROUP BY SUBSTRING(%1, 1, 1)")
                                  .arg(clave, Tabla),
                              m, nullptr, 0, 1, -1, true);
            exigirAbierto(m);
            QHash<QChar, QString> maximos;
            for (; !m.eof(); m.moveNext()) {
                const QString serie = utilSesion().textOf(m.value(0));
                const QVariant maximo = m.value(1);
                if (isNullValue(maximo) || !maximo.isValid()) continue;
                maximos.insert(serie.isEmpty() ? QLatin1Char(' ') : serie.at(0).toUpper(), utilSesion().textOf(maximo));
            }
            QString nuevo = siguienteCodigoTabla([&](QChar c) {
                const auto it = maximos.constFind(c.toUpper());
                return it == maximos.constEnd() ? QString() : *it;
            });
            if (nuevo.isEmpty()) throw sinCodigosLibres(Tabla);
            return ajustar ? utilSesion().fitTo(nuevo, 4) : nuevo;
        };
        return numerarEInsertar(db, Tabla, numerar, [&](const QString& c) {
            return QStringLiteral("insert into ") + Tabla + QLatin1Char('(') + columnaAlta +
                   QStringLiteral(",descripcion) values(") + DB_Dll::SQLValue(c) + QLatin1Char(',') + DB_Dll::SQLValue(valor) +
                   QLatin1Char(')');
        });
    });
    session().gCache->olvidar();
    return codigo;
}

// A family path, first level first, split at the character 255: the code of its deepest level,
// each level found or made under the one before it.
QString codigoDeFamilia(DB_Dll& db, const QString& Tabla, QString& valor) {
    const QStringList niveles = valor.split(QChar(0xFF), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    bool escrito = false;
    const QString codigo = enTransaccion(db, [&] {
        QString resultado, padre;
        for (int i = 0; i < niveles.size(); ++i) {
            valor = niveles.at(i).trimmed();
            if (valor.isEmpty()) continue;
            const int largo = 2 * (i + 1);
            db::Recordset rs;
            const QString condicion = QStringLiteral(" where Descripcion = ") + DB_Dll::SQLValue(valor) +
                                      QStringLiteral(" and len(ltrim(rtrim(idfamilia))) = ") + QString::number(largo);
            if (db.ExisteEnTablaST(Tabla, valor, QStringLiteral("descripcion"), &rs, 8, condicion, false)) {
                // Trimmed like a made one: a stored code padded with blanks would carry them into
                // the children's codes.
                resultado = utilSesion().textOf(rs.value(QStringLiteral("IdFamilia"))).trimmed();
                padre = resultado;
                continue;
            }
            exigirAbierto(rs);
            const auto numerar = [&]() -> QString {
                QString sql = QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From ") + Tabla + QStringLiteral(" WHERE ");
                if (!padre.isEmpty())
                    sql += QStringLiteral("substring(idfamilia,1,%1) = ").arg(padre.size()) + DB_Dll::SQLValue(padre) +
                           QStringLiteral(" and ");
                sql += QStringLiteral("LEN(LTRIM(RTRIM(Idfamilia))) = ") + QString::number(largo);
                db::Recordset m;
                db.AbrirRecordset(sql, m, nullptr, 0, 1, -1, true);
                exigirAbierto(m);
                const QVariant maximo = m.eof() ? QVariant() : m.value(0);
                const bool nulo = !maximo.isValid() || isNullValue(maximo);
                QString nuevo;
                if (!padre.isEmpty()) {
                    const QString resto = utilSesion().textOf(maximo).trimmed().mid(padre.size());
                    nuevo = padre +
                            (nulo ? QStringLiteral("01") : entero(utilSesion().numberOf(resto) + 1).rightJustified(2, u'0'));
                } else {
                    nuevo = (nulo ? QStringLiteral("1") : entero(utilSesion().numberOf(utilSesion().textOf(maximo)) + 1))
                                .rightJustified(largo, u'0');
                }
                // Two digits per level: past 99 the code would no longer tell its level.
                if (nuevo.size() != (padre.isEmpty() ? largo : padre.size() + 2)) throw sinCodigosLibres(Tabla);
                return nuevo;
            };
            resultado = numerarEInsertar(db, Tabla, numerar, [&](const QString& c) {
                return QStringLiteral("insert into ") + Tabla + QStringLiteral("(idfamilia,descripcion) values(") +
                       DB_Dll::SQLValue(c) + QLatin1Char(',') + DB_Dll::SQLValue(valor) + QLatin1Char(')');
            });
            padre = resultado;
            escrito = true;
        }
        return resultado;
    });
    if (escrito) session().gCache->olvidar();
    return codigo;
}

// Colours and sizes: rows of the settings table, numbered in their own series.
QString codigoDeConfiguracion(DB_Dll& db, const QString& Tabla, const QString& valor, bool color) {
    const QString recortado = valor.trimmed();
    if (recortado.isEmpty()) return QString();
    const QString prefijo = color ? QStringLiteral("COLOR_ART_") : QStringLiteral("TALLE_ART_");
    const auto buscar = [&]() -> QString {
        db::Recordset rs;
        // By its key as well: a colour keeps its value as typed, leading blanks included, and
        // would not be found again by its trimmed text.
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE (VALOR = ") + DB_Dll::SQLValue(recortado) +
                              QStringLiteral(" OR CLAVE = ") + DB_Dll::SQLValue(prefijo + recortado) +
                              QStringLiteral(") AND CLAVE LIKE '") + prefijo + QStringLiteral("%'"),
                          rs, nullptr, 0, 1, -1, true);
        exigirAbierto(rs);
        return rs.eof() ? QString() : utilSesion().textOf(rs.value(QStringLiteral("Descripcion")));
    };
    if (const QString hallado = buscar(); !hallado.isEmpty()) return hallado;
    const QString numero = enTransaccion(db, [&] {
        db::Connection& c = db.gCnn();
        // The settings table has no key to refuse a number twice: the numbering of the series is
        // one station at a time (SQLite's transactions already write one at a time).
        if (c.backend() == db::Backend::PostgreSQL &&
            !c.executeNative(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('TA_CONFIGURACION ART'))")))
            throw errorDeConexion(c);
        // Made meanwhile by the station that held the lock.
        if (const QString hallado = buscar(); !hallado.isEmpty()) return hallado;
        db::Recordset m;
        db.AbrirRecordset(QStringLiteral("SELECT MAX(DESCRIPCION) AS Maximo From TA_CONFIGURACION WHERE CLAVE LIKE '") + Tabla +
                              QStringLiteral("_ART_%' "),
                          m, nullptr, 0, 1, -1, true);
        exigirAbierto(m);
        const QVariant maximo = m.eof() ? QVariant() : m.value(0);
        const bool nulo = !maximo.isValid() || isNullValue(maximo);
        const QString n = utilSesion().fitTo(
            nulo ? QStringLiteral("1") : entero(utilSesion().numberOf(utilSesion().textOf(maximo).mid(1)) + 1), 25);
        QString sql = QStringLiteral("insert into TA_CONFIGURACION(Grupo,Clave,Valor,Descripcion) values('DATOS',") +
                      DB_Dll::SQLValue(prefijo + recortado) + QLatin1Char(',') + DB_Dll::SQLValue(color ? valor : recortado) +
                      QLatin1Char(',') + DB_Dll::SQLValue(n) + QLatin1Char(')');
        long afectados = 0;
        if (!db.EjecutaConsultaSQL(sql, afectados)) throw errorDeConexion(c);
        return n;
    });
    session().gCache->olvidar();
    return numero;
}

QString codigoDeSexo(const QString& valor) {
    static const QList<QPair<QString, QStringList>> palabras = {
        {QStringLiteral("M"), {QStringLiteral("M"), QStringLiteral("MASCULINO"), QStringLiteral("MAN"), QStringLiteral("MEN")}},
        {QStringLiteral("F"), {QStringLiteral("F"), QStringLiteral("FEMENINO"), QStringLiteral("FEMALE"), QString()}},
        {QStringLiteral("D"), {QStringLiteral("D"), QStringLiteral("DERECHO"), QStringLiteral("DERECHA")}},
        {QStringLiteral("I"), {QStringLiteral("I"), QStringLiteral("IZQUIERDO"), QStringLiteral("IZQUIERDA")}},
    };
    for (const auto& [letra, lista] : palabras)
        for (const QString& p : lista)
            if (valor.compare(p, Qt::CaseInsensitive) == 0) return letra;
    return QStringLiteral("U");
}

} // namespace

QString siguienteCodigoTabla(const std::function<QString(QChar)>& maximoDeSerie) {
    const auto consulta = [&](QChar serie, bool letra) -> QString {
        const QString m = maximoDeSerie(serie);
        QString codigo;
        if (m.isNull()) {
            if (letra) codigo = QString(serie) + QLatin1Char('1');
            else if (serie != u' ') codigo = QString(serie) + QStringLiteral("000");
        } else if (serie == u' ') {
            codigo = QLatin1Char(' ') + entero(utilSesion().numberOf(m) + 1);
        } else if (serie.isDigit()) {
            codigo = entero(utilSesion().numberOf(m) + 1);
        } else {
            codigo = QString(serie) + entero(utilSesion().numberOf(m.mid(1)) + 1);
        }
        if (codigo.size() > 4) codigo.clear();
        return codigo;
    };
    QString codigo = consulta(u' ', false);
    QChar ultima = u' ';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (codigo.isEmpty()) {
            ultima = QChar(d);
            codigo = consulta(ultima, false);
        }
        if (codigo.isEmpty()) continue;
        // 1999 + 1 leaves its series: the next digit's series is asked instead.
        if (codigo.at(0) != ultima) codigo.clear();
        else break;
    }
    for (const auto& [desde, hasta] : {std::pair{u'A', u'Z'}, std::pair{u'a', u'z'}}) {
        for (char16_t l = desde; l <= hasta; ++l) {
            if (codigo.isEmpty()) codigo = consulta(QChar(l), true);
            if (codigo.isEmpty()) continue;
            // Every code leaves with four characters: the series and three digits.
            return codigo.left(1) + entero(utilSesion().numberOf(codigo.mid(1))).rightJustified(3, u'0');
        }
    }
    return QString();
}

QString codigoPorDescripcion(DB_Dll& db, const QString& Tabla, QString& valor) {
    valor = limpiar(valor);
    const auto es = [&](const char* selector) { return igualTexto(Tabla, selector); };
    if (es("v_ta_tipoarticulo"))
        return codigoDeTabla(db, Tabla, valor, QStringLiteral("idTipo"), QStringLiteral("idtipo"), false);
    if (es("v_ta_rubros")) return codigoDeTabla(db, Tabla, valor, QStringLiteral("idRubro"), QStringLiteral("idrubro"), true);
    if (es("v_ta_familias")) return codigoDeFamilia(db, Tabla, valor);
    if (es("v_ta_Unidad")) return codigoDeTabla(db, Tabla, valor, QStringLiteral("IdUnidad"), QStringLiteral("idUnidad"), true);
    if (es("Color")) return codigoDeConfiguracion(db, Tabla, valor, true);
    if (es("Talle")) return codigoDeConfiguracion(db, Tabla, valor, false);
    if (es("Sexo")) return codigoDeSexo(valor);
    return QString();
}

// ---- scale labels ----------------------------------------------------------------------------

namespace {

// The platform's numeric test: digits with an optional sign and decimal separator, blanks around.
bool esNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    int i = 0, digitos = 0;
    bool separador = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) ++i;
    for (; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch.isDigit()) ++digitos;
        else if ((ch == u'.' || ch == u',') && !separador) separador = true;
        else return false;
    }
    return digitos > 0;
}

// The decimals setting's divisor; 0 when it names none (the layouts are then not decoded).
double divisorBalanza() {
    const double d = val(gDecimalesBalanza);
    for (int n = 0; n <= 4; ++n)
        if (d == n) return std::pow(10.0, n);
    return 0;
}

// The layout in use: empty when none applies.
QString formatoBalanza() {
    const QString f = gFormatoBalanza.trimmed();
    return divisorBalanza() == 0 ? QString() : f;
}

} // namespace

bool DecodificarCodigoBalanza(QString& Codigo, bool Candidato, double& Cantidad, Moneda& Importe, int& Signo) {
    Signo = 1;
    if (!Candidato) return false;
    if (Codigo.size() > 12 && Codigo.startsWith(QLatin1String("77"))) return false;
    for (const char* c : {".", "/", "$", "*"})
        if (Codigo.contains(QLatin1String(c))) return false;
    if (Codigo.indexOf(u'-', 1) > 0) return false;
    const QString recortado = Codigo.trimmed();
    const bool numerico = esNumerico(Codigo);
    const bool etiqueta = recortado.size() == 12 ||
                          (numerico && ((recortado.size() == 13 && (recortado.startsWith(u'0') || recortado.startsWith(u'7') ||
                                                                    recortado.startsWith(QLatin1String("-0")))) ||
                                        (Codigo.size() == 13 && Codigo.startsWith(u'2')) ||
                                        (Codigo.size() == 14 && Codigo.startsWith(QLatin1String("-2")))));
    if (!etiqueta) return false;

    int X = 2;
    if (Codigo.trimmed().size() == 13 && Codigo.startsWith(u'-')) {
        Codigo = Codigo.mid(1);
        X = 1;
        Signo = -1;
    }
    if (Codigo.trimmed().size() == 13 && Codigo.startsWith(u'0')) {
        X = 2;
        Signo = 1;
    }
    if (Codigo.trimmed().size() == 14 && Codigo.startsWith(u'-')) {
        Codigo = Codigo.mid(1);
        X = 2;
        Signo = -1;
    }
    if (Codigo.size() == 12) X = 1;

    const QString formato = formatoBalanza();
    if (formato.isEmpty()) return true;
    const double divisor = divisorBalanza();
    const QString t = Codigo;
    const int len = t.size();
    const bool largoEtiqueta = len == 12 || len == 13;
    // n characters from the 1-based position p, and the number they hold.
    const auto trozo = [&](int p, int n) { return t.mid(p - 1, n); };
    const auto cifra = [&](int p, int n) { return utilSesion().numberOf(trozo(p, n)); };
    const auto importe = [&](double v) { Importe = monedaDe(v); };
    const auto es = [&](const char* nombre) { return igualTexto(formato, nombre); };
    const double S = Signo;

    if (es("2CCCCCTTTTTT0")) {
        if (largoEtiqueta) Codigo = trozo(X, 5);
        Cantidad = S;
        if (len == 12) importe(cifra(6, 6) / divisor);
        else if (len == 13) importe(cifra(7, 6) / divisor);
        Importe *= Signo;
    } else if (es("0CCCCCPPPPPP")) {
        Codigo = trozo(X, 5);
        Cantidad = cifra(X + 5, 6) / 1000 * S;
    } else if (es("0CCCCCTTTTT")) {
        if (largoEtiqueta) {
            Codigo = trozo(X + 1, 5);
            importe(cifra(X + 6, 5) / divisor);
        }
        Cantidad = S;
        Importe *= Signo;
    } else if (es("CCCCCTTTTTT")) {
        if (largoEtiqueta) Codigo = trozo(X, 5);
        Cantidad = S;
        if (len == 12) importe(cifra(X + 5, 6) / divisor);
        else if (len == 13) importe(cifra(X + 6, 5) / divisor);
        Importe *= Signo;
    } else if (es("CCCC0TTTTTT")) {
        Codigo = trozo(X, 4);
        Cantidad = S;
    } else if (es("CCCCCCTTTTT")) {
        Codigo = trozo(X, 6);
        Cantidad = S;
        importe(cifra(X + 6, 5) / divisor);
    } else if (es("CCCCC0PPPPP")) {
        Codigo = trozo(X, 4);
    } else if (es("CCCCC0QQQQQ")) {
        Codigo = trozo(X, 5);
    } else if (es("CCCCCCPPPPP")) {
        Codigo = trozo(X, 6);
        Cantidad = cifra(X + 6, 5) / 1000 * S;
    } else if (es("CCCCCTTTTT")) {
        Codigo = trozo(X + 1, 5);
        Cantidad = S;
        importe(cifra(X + 6, 5) / divisor);
    } else if (es("CCCCTTTTT")) {
        Codigo = trozo(X + 2, 4);
        Cantidad = S;
        importe(cifra(X + 6, 5) / divisor);
    } else if (es("CCCCCCQQQQQ")) {
        // The code part's number, its leading zeros dropped; a part that is no number stays as read.
        const QString parte = trozo(X, 6);
        Codigo = esNumerico(parte) ? entero(utilSesion().numberOf(parte)) : parte;
        Cantidad = cifra(X + 6, 5) / divisor * S;
    } else if (es("00CCCCPPPPP")) {
        Codigo = trozo(X + 2, 4);
        Cantidad = cifra(X + 6, 5) / 1000 * S;
    } else if (es("00CCCCQQQQQ")) {
        Codigo = trozo(X + 2, 4);
        Cantidad = cifra(X + 6, 5) / divisor * S;
    } else if (es("0CCCCCPPPPP")) {
        Codigo = trozo(X + 1, 5);
        Cantidad = cifra(X + 6, 5) / 1000 * S;
    } else if (es("0CCCCCQQQQQ")) {
        Codigo = trozo(X + 1, 5);
        Cantidad = cifra(X + 6, 5) / divisor * S;
    } else if (es("7CCCPPPPPP")) {
        Codigo = trozo(X + 1, 3);
        Cantidad = cifra(X + 6, 5) / 1000 * S;
    } else if (es("CCCCCPPPPPP")) {
        Codigo = trozo(X + 1, 5);
        Cantidad = cifra(X + 6, 5) / 1000 * S;
    }
    return true;
}

void AjustarCantidadBalanza(const QString& Unidad, int Signo, double& Cantidad) {
    const QString formato = formatoBalanza();
    if (Unidad.trimmed() == session().gUnidadMedidaKG.trimmed()) return;
    if (formato.compare(QLatin1String("0CCCCCPPPPPP"), Qt::CaseInsensitive) == 0 ||
        formato.compare(QLatin1String("0CCCCCPPPPP"), Qt::CaseInsensitive) == 0)
        Cantidad *= 1000;
    else if (formato.compare(QLatin1String("0CCCCCQQQQQ"), Qt::CaseInsensitive) == 0) Cantidad = Signo;
}

// ---- code resolution -------------------------------------------------------------------------

namespace {

// One query of the resolution: read-only ones bound and planned once (a scanner sends one after
// another), the others opened updatable through the data-access object.
std::unique_ptr<db::Recordset> abrir(const QString& sql, const QVariantList& valores, bool soloLectura) {
    if (soloLectura) return lecturaLigada(sql, valores);
    QString texto;
    int n = 0;
    for (const QChar ch : sql) {
        if (ch == u'?' && n < valores.size()) texto += DB_Dll::SQLValue(valores.at(n++));
        else texto += ch;
    }
    auto rs = std::make_unique<db::Recordset>();
    session().gDB->AbrirRecordset(texto, *rs, nullptr, 2, 3, -1, true);
    exigirAbierto(*rs);
    return rs;
}

} // namespace

bool BuscarArticuloCodigo(QString& Codigo, std::unique_ptr<db::Recordset>& Rs, const bool& SoloLectura, bool& BuscarPrimero,
                          QString& Descripcion, const QString& CuentaProveedor, QString& Unidad, const QString& ListaPrecios,
                          double& Cantidad, Moneda& Importe, QString& Lote, const QString& TipoComprobante,
                          int& AvisoUnidadNegocio) {
    if (Codigo.trimmed().isEmpty()) return false;
    Session& s = session();
    const RolPrograma rol = rolPrograma();
    bool encontrado = false;
    Unidad.clear();
    std::unique_ptr<db::Recordset> rs = std::move(Rs);
    if (Codigo.size() <= 3) BuscarPrimero = false;

    // Every query goes through here: the last one's result is what the caller gets back.
    const auto consulta = [&](const QString& sql, const QString& valor) {
        rs = abrir(sql, {valor}, SoloLectura);
        const bool fila = !rs->eof();
        if (fila) Unidad = utilSesion().textOf(rs->value(QStringLiteral("UdBase")));
        return fila;
    };
    const auto derecha = [&] { return utilSesion().fitTo(Codigo, 25); };
    const auto tomar = [&] {
        encontrado = true;
        Codigo = utilSesion().textOf(rs->value(QStringLiteral("IdArticulo")));
    };

    bool candidato = true;
    if (rol != RolPrograma::MantenimientoArticulos) {
        const int asterisco = Codigo.indexOf(u'*');
        if (asterisco >= 0 && Codigo.size() >= 3) {
            Cantidad = utilSesion().numberOf(Codigo.left(asterisco));
            if (Cantidad != 0) {
                Codigo = Codigo.mid(asterisco + 1).trimmed();
                candidato = false;
            }
        }
        const int a = Codigo.indexOf(u'A', 0, Qt::CaseInsensitive);
        if ((s.gAsignaLoteIng || s.gAsignaLoteIngOP) && Codigo.size() >= 3 && a >= 0) {
            const QString antes = Codigo.left(a), despues = Codigo.mid(a + 1);
            if (esNumerico(antes) && esNumerico(despues)) {
                Lote = antes.trimmed();
                Codigo = despues.trimmed();
            } else if (a == 0 && esNumerico(despues)) {
                Lote.clear();
                Codigo = despues.trimmed();
            }
        }
    }

    static const QString kPorCodigo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE idarticulo = ?");
    static const QString kPorBarra = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra = ?");
    bool etiqueta = false;
    int signo = 1;
    bool resuelto = false;
    if (BuscarPrimero && (consulta(kPorCodigo, derecha()) || consulta(kPorBarra, derecha()))) {
        tomar();
        resuelto = true;
    }
    if (!resuelto) {
        etiqueta = DecodificarCodigoBalanza(Codigo, candidato, Cantidad, Importe, signo);
        // The barcodes of other units: the barcode's own unit (the base unit when it has none) last.
        static const QStringList kCadena = [] {
            QStringList l{kPorBarra, QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM "
                                                    "V_MA_ARTICULOS WHERE CODIGOBARRADUN = ?")};
            for (int i = 1; i <= 4; ++i)
                l << QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB%1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS "
                                    "WHERE CODIGOBARRA%1 = ?")
                         .arg(i);
            return l;
        }();
        const QString valor = derecha();
        if (SoloLectura) {
            // A scanner's code is read in one statement, not in one per column: the look-ups as
            // parts of one UNION ALL, each marked with its place in the chain, of which the row of
            // the earliest place is taken (a code found late or nowhere costs one statement
            // instead of seven; every part is one indexed seek). Every part has the same columns:
            // the unit of the barcode read comes last, as it did, under a name of its own (a read
            // of IDUNIDAD by name gave the article's own before as now).
            static const auto cadenaUnida = [](bool codigoAlFinal) {
                QStringList columnas{QStringLiteral("codigobarra"), QStringLiteral("CODIGOBARRADUN")};
                QStringList unidades{QStringLiteral("IDUNIDAD"), QStringLiteral("ISNULL(UD_TTE,IDUNIDAD)")};
                for (int i = 1; i <= 4; ++i) {
                    columnas << QStringLiteral("CODIGOBARRA%1").arg(i);
                    unidades << QStringLiteral("ISNULL(UMCB%1,IDUNIDAD)").arg(i);
                }
                columnas.insert(codigoAlFinal ? columnas.size() : 0, QStringLiteral("idarticulo"));
                unidades.insert(codigoAlFinal ? unidades.size() : 0, QStringLiteral("IDUNIDAD"));
                QStringList partes;
                for (qsizetype n = 0; n < columnas.size(); ++n)
                    partes << QStringLiteral(
                                  "SELECT *,IDUNIDAD AS UDBASE , %3 AS tvPaso, %1 AS tvUnidadLeida FROM V_MA_ARTICULOS "
                                  "WHERE %2 = ?")
                                  .arg(unidades[n], columnas[n])
                                  .arg(n);
                return QStringLiteral("SELECT TOP 1 * FROM (") + partes.join(QStringLiteral(" UNION ALL ")) +
                       QStringLiteral(") tvCadena ORDER BY tvPaso");
            };
            static const QString kUnidaCodigoPrimero = cadenaUnida(false), kUnidaCodigoUltimo = cadenaUnida(true);
            rs = lecturaLigada(BuscarPrimero ? kUnidaCodigoUltimo : kUnidaCodigoPrimero, QVariantList(kCadena.size() + 1, valor));
            if (!rs->eof()) {
                Unidad = utilSesion().textOf(rs->value(QStringLiteral("UdBase")));
                tomar();
                resuelto = true;
            }
        } else {
            QStringList cadena = kCadena;
            if (BuscarPrimero) cadena << kPorCodigo;
            else cadena.prepend(kPorCodigo);
            for (const QString& sql : cadena)
                if (consulta(sql, valor)) {
                    tomar();
                    resuelto = true;
                    break;
                }
        }
    }
    if (!resuelto && !CuentaProveedor.trimmed().isEmpty()) {
        static const QString kProveedor = QStringLiteral(
            "SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ? and CuentaProveedor = ?");
        bool fila = false;
        if (!ListaPrecios.trimmed().isEmpty()) {
            rs = abrir(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                      "WHERE IDARTICULOPROVEEDOR = ? and IDLISTA = ? AND TIPOLISTA = 'C'"),
                       {derecha(), utilSesion().fitTo(ListaPrecios.trimmed(), 4)}, SoloLectura);
            if (!rs->eof()) {
                Unidad = utilSesion().textOf(rs->value(QStringLiteral("UdBase")));
                Codigo = utilSesion().textOf(rs->value(QStringLiteral("IDARTICULO")));
                fila = consulta(kPorCodigo, derecha());
            } else {
                rs = abrir(kProveedor, {derecha(), CuentaProveedor.trimmed()}, SoloLectura);
                fila = !rs->eof();
            }
        } else {
            rs = abrir(kProveedor, {derecha(), CuentaProveedor.trimmed()}, SoloLectura);
            fila = !rs->eof();
        }
        // A supplier's code with a point is kept as typed, not right-aligned.
        if (!fila && Codigo.contains(u'.')) {
            rs = abrir(kProveedor, {Codigo.trimmed(), CuentaProveedor.trimmed()}, SoloLectura);
            fila = !rs->eof();
        }
        if (fila) {
            Unidad = utilSesion().textOf(rs->value(QStringLiteral("UdBase")));
            tomar();
        }
    }

    if (rs && rs->isOpen() && !rs->eof()) Descripcion = utilSesion().textOf(rs->value(QStringLiteral("Descripcion")));
    if (encontrado && rol == RolPrograma::Ventas && s.gRazonSocialPorUneg) {
        const QString tipo = TipoComprobante.trimmed();
        const bool exento = tipo.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0 ||
                            tipo.compare(QLatin1String("NCFP"), Qt::CaseInsensitive) == 0 ||
                            tipo.compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0;
        const QVariant idTipo = rs->value(QStringLiteral("idTipo"));
        if (!exento && !isNullValue(idTipo) && utilSesion().textOf(idTipo).compare(s.gUnidadNegocio, Qt::CaseInsensitive) != 0) {
            if (AvisoUnidadNegocio == 0) {
                MsgBox(QLatin1String(kMsgUnidadNegocioDistinta), vbOKOnly);
                encontrado = false;
            } else if (AvisoUnidadNegocio == 1) {
                AvisoUnidadNegocio = 2;
            }
        }
    }
    if (etiqueta) AjustarCantidadBalanza(Unidad, signo, Cantidad);
    Rs = std::move(rs);
    return encontrado;
}

} // namespace tv
