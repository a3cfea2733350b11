#include "common/store/config.h"
#include "common/store/acciones.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "platform/msgbox.h"
#include "data/session.h"
#include <algorithm>

namespace tv {

namespace {

const QString kTablaDefecto = QStringLiteral("TA_CONFIGURACION");

bool esGrupoDatos(const QString& Grupo) { return Grupo.compare(QLatin1String("DATOS"), Qt::CaseInsensitive) == 0; }

QString tablaConfiguracion() {
    Session& s = session();
    if (s.gTablaConfiguracion.trimmed().isEmpty()) s.gTablaConfiguracion = kTablaDefecto;
    return s.gTablaConfiguracion;
}

// Dates of the operating period are stored under bracketed upper-case keys; their statements
// are run upper-cased, as they always were.
QString mayusculasSiFecha(const QString& Campo, const QString& sql) {
    const QString k = Campo.trimmed();
    if (k.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
        k.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0)
        return sql.toUpper();
    return sql;
}

ErrorInfo errorDeLectura(db::Connection& cnn) {
    if (!cnn.errors().isEmpty()) return ErrorInfo::fromDb(cnn.errors().first());
    return ErrorInfo::make(db::adoerr::ObjectClosed,
                           QStringLiteral("No se pudo leer la configuracion: la consulta no devolvio datos"));
}

// One read of the store: returns false when the statement could not be run (and reports it).
bool leer(DB_Dll& db, const QString& sql, const QString& rutina, QString& valor, QString& aux, bool retryRuns,
          bool* encontrado = nullptr) {
    for (;;) {
        db::Recordset rs;
        QString sentencia = sql;
        db.gCnn().errors().clear();
        db.AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
        if (rs.isOpen()) {
            const bool hay = !(rs.bof() || rs.eof());
            if (encontrado) *encontrado = hay;
            if (!hay) {
                valor = QStringLiteral(" ");
                aux.clear();
            } else {
                const Util& u = *session().gUtil;
                valor = u.textOf(rs.value(QStringLiteral("VALOR")));
                aux = u.textOf(rs.value(QStringLiteral("VALORAUX")));
            }
            db.CierraRecordset(rs);
            return true;
        }
        const short answer = MostrarError(errorDeLectura(db.gCnn()), QVariant(), rutina);
        if (!(retryRuns && answer == vbRetry)) return false;
    }
}

QString textoValor(const QVariant& Valor) {
    // Yes/no settings are kept as "SI" / "NO", the words every reader tests.
    if (Valor.metaType().id() == QMetaType::Bool) return Valor.toBool() ? QStringLiteral("SI") : QStringLiteral("NO");
    return session().gUtil->textOf(Valor);
}

void registrarFallo(const QString& rutina, const QString& clave, db::Connection& cnn) {
    // The value is not written: settings may hold connection texts and other secrets.
    QString detalle = cnn.errors().isEmpty() ? QStringLiteral("sin detalle del proveedor") : cnn.errors().first().description;
    errorlog::escribirLinea(rutina, QStringLiteral("No se pudo grabar la configuracion ") + clave + QStringLiteral(": ") +
                                        detalle.trimmed());
}

// Shared by both writers: finds the key's first row (by the stored, trimmed key) and updates it,
// or adds one. A key that is to be deleted and has no row leaves the table as it was.
void grabar(DB_Dll& db, const QString& tabla, const QString& Campo, const QVariant& Valor, const QString& ValorAux,
            bool EsPolitica, const QString& Grupo, bool UsaTrim, bool porGrupo, bool Delete, bool auxSiempreTrim,
            const QString& rutina) {
    const QString clave = Campo.trimmed().toUpper();
    QString condicion = QStringLiteral(" WHERE CLAVE = ") + DB_Dll::SQLValue(clave);
    if (porGrupo && !esGrupoDatos(Grupo)) condicion += QStringLiteral(" AND GRUPO = ") + DB_Dll::SQLValue(Grupo);
    db::Connection& cnn = db.gCnn();
    cnn.errors().clear();

    if (Delete) {
        QString sql = QStringLiteral("DELETE FROM ") + tabla + condicion;
        long n = 0;
        if (!db.EjecutaConsultaSQL(sql, n) || !cnn.errors().isEmpty()) registrarFallo(rutina, clave, cnn);
        return;
    }

    db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock) ") + condicion;
    db.AbrirRecordset(sql, rs, &cnn, 2, 3, -1, true);
    if (!rs.isOpen()) {
        registrarFallo(rutina, clave, cnn);
        return;
    }
    bool ok = true;
    if (rs.bof() || rs.eof()) ok = rs.addNew();
    else rs.moveFirst();
    QString valor = textoValor(Valor);
    if (UsaTrim) valor = valor.trimmed();
    ok = ok && rs.field(QStringLiteral("Grupo")).setValue(Grupo);
    ok = ok && rs.field(QStringLiteral("Clave")).setValue(clave);
    ok = ok && rs.field(QStringLiteral("valor")).setValue(valor);
    ok = ok && rs.field(QStringLiteral("PoliticaNegocio")).setValue(EsPolitica ? 1 : 0);
    if (ok && !ValorAux.isEmpty())
        ok = rs.field(QStringLiteral("ValorAux")).setValue(UsaTrim || auxSiempreTrim ? ValorAux.trimmed() : ValorAux);
    ok = ok && rs.update();
    if (!ok) {
        registrarFallo(rutina, clave, cnn);
        rs.cancelUpdate();
    }
    db.CierraRecordset(rs);
}

} // namespace

QString Cfg(const QString& Campo, QString& ValorAux, const QString& Grupo) {
    Session& s = session();
    if (!s.gDB->gOpenFlag) return QString();
    const QString tabla = tablaConfiguracion();
    QString valor, aux = ValorAux;
    if (EsProgramaVentas() && CacheCfgObtener(Campo, valor, aux, Grupo)) {
        ValorAux = aux;
        return valor;
    }
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = ") +
                  DB_Dll::SQLValue(Campo.trimmed());
    if (!esGrupoDatos(Grupo)) sql += QStringLiteral(" AND GRUPO =") + DB_Dll::SQLValue(Grupo);
    if (!leer(*s.gDB, mayusculasSiFecha(Campo, sql), QStringLiteral("Cfg"), valor, aux, false)) return QString();
    ValorAux = aux;
    if (Campo.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty()) valor = QStringLiteral("1");
    if (EsProgramaVentas()) CacheCfgGuardar(Campo, valor, ValorAux, Grupo);
    return valor;
}

QString Cfg(const QString& Campo, const QString& Grupo) {
    QString aux;
    return Cfg(Campo, aux, Grupo);
}

namespace {

// Whether CfgVarias reads the keys one by one: the sales programs keep their settings cached, and
// a date key's statement is its own.
bool cfgDeUnaEnUna(const QStringList& Campos) {
    return EsProgramaVentas() || std::any_of(Campos.begin(), Campos.end(), [](const QString& c) {
               return mayusculasSiFecha(c, QStringLiteral("x")) != QLatin1String("x");
           });
}

} // namespace

std::optional<LecturaCfgVarias> lecturaCfgVarias(const QStringList& Campos) {
    if (cfgDeUnaEnUna(Campos) || !session().gDB->gOpenFlag || Campos.isEmpty()) return std::nullopt;
    // The keys are bound: every call with as many keys sends the same statement, which the
    // connection rewrites and plans once (a window that reads its settings on every load pays a
    // look-up, not a rewrite). The statement names the settings table alone, which no restricted
    // view stands for: it goes as written. On SQLite each key is a look-up of its own, the
    // look-ups joined by UNION ALL: a list of bound values after IN has SQLite build a temporary
    // index of them on every run, dearer than the look-ups themselves. PostgreSQL plans such a
    // union branch by branch (the forty-odd keys of a start's read took it some 3 ms a session)
    // and a list after IN as one look-up: there the keys go in a list.
    // The text for as many keys is made once per settings table and backend (a window's save
    // reads its settings on every save), and the layer knows it again by its buffer.
    struct Texto {
        QString tabla;
        bool lista = false;
        QStringList porCantidad; // by the number of keys
    };
    thread_local Texto hechos;
    const QString tabla = tablaConfiguracion();
    const bool lista = session().gDB->gCnn().backend() == db::Backend::PostgreSQL;
    if (hechos.tabla != tabla || hechos.lista != lista) hechos = {tabla, lista, {}};
    while (hechos.porCantidad.size() <= Campos.size()) hechos.porCantidad << QString();
    QString& hecho = hechos.porCantidad[Campos.size()];
    if (hecho.isEmpty()) {
        const QString desde = QStringLiteral("SELECT CLAVE, VALOR FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE ");
        if (lista)
            hecho = desde + QStringLiteral("IN (") + QStringList(Campos.size(), QStringLiteral("?")).join(QLatin1String(", ")) +
                    QLatin1Char(')');
        else
            hecho = QStringList(Campos.size(), desde + QStringLiteral("= ?")).join(QLatin1String(" UNION ALL "));
    }
    LecturaCfgVarias l{hecho, {}}; // shares the kept text's buffer
    l.claves.reserve(Campos.size());
    for (const QString& c : Campos) l.claves << c.trimmed();
    return l;
}

QStringList valoresCfgVarias(const QStringList& Campos, db::Recordset& rs) {
    // Keys compare as the store compares them (case and trailing blanks ignored); of several rows
    // of one key the first counts, as for Cfg. A key without a row reads as one blank.
    const Util& u = *session().gUtil;
    QStringList valores(Campos.size(), QStringLiteral(" "));
    QList<bool> hallado(Campos.size(), false);
    for (; !rs.eof(); rs.moveNext()) {
        const QString clave = u.textOf(rs.value(0)).trimmed();
        for (qsizetype i = 0; i < Campos.size(); ++i)
            if (!hallado[i] && clave.compare(Campos.at(i).trimmed(), Qt::CaseInsensitive) == 0) {
                valores[i] = u.textOf(rs.value(1));
                hallado[i] = true;
            }
    }
    for (qsizetype i = 0; i < Campos.size(); ++i)
        if (Campos[i].compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && valores[i].trimmed().isEmpty())
            valores[i] = QStringLiteral("1");
    return valores;
}

QStringList CfgVarias(const QStringList& Campos) {
    QStringList valores;
    if (cfgDeUnaEnUna(Campos)) {
        for (const QString& c : Campos) valores << Cfg(c);
        return valores;
    }
    const std::optional<LecturaCfgVarias> lectura = lecturaCfgVarias(Campos);
    for (qsizetype i = 0; i < Campos.size(); ++i) valores << QString();
    if (!lectura) return valores;
    db::Connection& cnn = session().gDB->gCnn();
    cnn.errors().clear();
    std::unique_ptr<db::Recordset> leido = cnn.executeBoundKept(lectura->sql, lectura->claves);
    if (!leido || !leido->isOpen() || !cnn.errors().isEmpty()) {
        MostrarError(errorDeLectura(cnn), QVariant(), QStringLiteral("Cfg"));
        return valores;
    }
    return valoresCfgVarias(Campos, *leido);
}

QString CfgSubconsulta(const QString& Campo) {
    return QStringLiteral("(SELECT TOP 1 COALESCE(tvCfg.VALOR, '') FROM ") + tablaConfiguracion() +
           QStringLiteral(" tvCfg WHERE tvCfg.CLAVE = ") + DB_Dll::SQLValue(Campo.trimmed()) + QLatin1Char(')');
}

QString CfgValorLeido(const QString& Campo, const QVariant& Leido) {
    if (!Leido.isValid() || Leido.isNull()) return QStringLiteral(" ");
    const QString valor = session().gUtil->textOf(Leido);
    if (Campo.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty()) return QStringLiteral("1");
    return valor;
}

QString CfgAux(const QString& Campo, const QString& Valor) {
    Session& s = session();
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tablaConfiguracion() +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = ") + DB_Dll::SQLValue(Campo.trimmed());
    if (!Valor.isEmpty()) sql += QStringLiteral(" AND VALOR = ") + DB_Dll::SQLValue(Valor);
    QString valor, aux;
    bool encontrado = false;
    if (!leer(*s.gDB, mayusculasSiFecha(Campo, sql), QStringLiteral("CfgAux"), valor, aux, false, &encontrado)) return QString();
    return encontrado ? aux : QStringLiteral(" ");
}

bool CfgEsSi(const QString& Valor) { return Valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
bool CfgEsSiRecortado(const QString& Valor) { return igualTextoRecortado(Valor, "SI"); }
bool CfgEsSiExacto(const QString& Valor) { return Valor == QLatin1String("SI"); }

void GrabaDfg(const QString& Campo, const QVariant& Valor, const QString& ValorAux, bool EsPolitica, const QString& Grupo,
              bool UsaTrim, bool Delete) {
    grabar(*session().gDB, tablaConfiguracion(), Campo, Valor, ValorAux, EsPolitica, Grupo, UsaTrim, true, Delete, false,
           QStringLiteral("GrabaDfg"));
    CacheCfgQuitar(Campo, Grupo);
    if (session().gCache.created()) session().gCache->olvidarCfg();
}

QString CfgTV(const QString& Campo, QString& ValorAux) {
    Session& s = session();
    QString valor, aux;
    if (!s.gDBEstadisticas->abiertaEnLaSesion()) {
        // A company without a statistics database (the start-up could not open it) has none of
        // its settings: each reads as missing, as a key without a row does.
        valor = QStringLiteral(" ");
    } else {
        const QString sql = QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = ") +
                            DB_Dll::SQLValue(Campo.trimmed());
        if (!leer(*s.gDBEstadisticas, mayusculasSiFecha(Campo, sql), QStringLiteral("CfgTV"), valor, aux, true)) return QString();
    }
    ValorAux = aux;
    if (Campo.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty()) valor = QStringLiteral("1");
    return valor;
}

QString CfgTV(const QString& Campo) {
    QString aux;
    return CfgTV(Campo, aux);
}

void GrabaCfgTV(const QString& Campo, const QVariant& Valor, const QString& ValorAux, bool EsPolitica, const QString& Grupo,
                bool UsaTrim) {
    // Without a statistics database there is nowhere to keep the setting (see CfgTV).
    if (!session().gDBEstadisticas->abiertaEnLaSesion()) return;
    grabar(*session().gDBEstadisticas, kTablaDefecto, Campo, Valor, ValorAux, EsPolitica, Grupo, UsaTrim, false, false, true,
           QStringLiteral("GrabaCfgTV"));
}

// ---- the configuration cache ----

bool EsProgramaVentas(const QString& nombreEjecutable) {
    // The suite's sales-side programs: the sales program and two variants, three point-of-sale
    // variants and the automatic invoicing.
    static const QStringList ventas{QStringLiteral("VENTAS"),
                                    QStringLiteral("VENTASNEW"),
                                    QStringLiteral("VENTASMOST"),
                                    QStringLiteral("PUNTOVENTA"),
                                    QStringLiteral("PUNTOVENTATOUCH"),
                                    QStringLiteral("PUNTOVENTARAPIDO"),
                                    QStringLiteral("FACTURACIONAUTOMATICA")};
    return ventas.contains(nombreEjecutable.toUpper());
}

bool EsProgramaVentas() {
    // The running program keeps its name while it runs (a load asks on every scanned article):
    // the answer is kept for the name it was given for.
    thread_local QString visto;
    thread_local bool es = false;
    const QString nombre = NombreEjecutable();
    if (visto.isNull() || nombre != visto) {
        es = EsProgramaVentas(nombre);
        visto = nombre;
    }
    return es;
}

QString ClaveCacheCfg(const QString& Campo, const QString& Grupo) {
    return tablaConfiguracion().trimmed().toUpper() + QLatin1Char('|') + Grupo.trimmed().toUpper() + QLatin1Char('|') +
           Campo.trimmed().toUpper();
}

void CrearCacheCfg() {
    Session& s = session();
    if (!s.gCacheCfg) s.gCacheCfg = std::make_unique<QHash<QString, QStringList>>();
}

bool CacheCfgObtener(const QString& Campo, QString& Valor, QString& ValorAux, const QString& Grupo) {
    CrearCacheCfg();
    const auto& cache = *session().gCacheCfg;
    const auto it = cache.constFind(ClaveCacheCfg(Campo, Grupo));
    if (it == cache.constEnd()) return false;
    Valor = it->value(0);
    ValorAux = it->value(1);
    return true;
}

void CacheCfgGuardar(const QString& Campo, const QString& Valor, const QString& ValorAux, const QString& Grupo) {
    CrearCacheCfg();
    session().gCacheCfg->insert(ClaveCacheCfg(Campo, Grupo), QStringList{Valor, ValorAux});
}

void CacheCfgQuitar(const QString& Campo, const QString& Grupo) {
    Session& s = session();
    if (!s.gCacheCfg) return;
    if (!Campo.trimmed().isEmpty()) {
        s.gCacheCfg->remove(ClaveCacheCfg(Campo, Grupo));
    } else {
        s.gCacheCfg->clear();
        s.gCacheCfgPrecargada = false;
    }
}

void CfgCachePrecargarConfiguracion(bool Forzar) {
    Session& s = session();
    if (!EsProgramaVentas() || !s.gDB->gOpenFlag) return;
    const QString tabla = tablaConfiguracion();
    CrearCacheCfg();
    if (s.gCacheCfgPrecargada && !Forzar) return;
    s.gCacheCfg->clear();
    // Values longer than 8000 bytes are left out and read from the table when used.
    QString sql = QStringLiteral(
                      "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR,"
                      " CASE WHEN DATALENGTH(VALORAUX) > 8000 THEN NULL ELSE VALORAUX END AS VALORAUX,"
                      " CASE WHEN DATALENGTH(VALOR) > 8000 OR DATALENGTH(VALORAUX) > 8000 THEN 1 ELSE 0 END AS Excedido"
                      " FROM ") +
                  tabla + QStringLiteral(" with(nolock)");
    db::Recordset rs;
    s.gDB->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (!rs.isOpen()) return;
    const Util& u = *s.gUtil;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QString grupo = u.textOf(rs.value(QStringLiteral("GRUPO"))).trimmed();
        if (grupo.isEmpty()) grupo = QStringLiteral("DATOS");
        if (val(u.textOf(rs.value(QStringLiteral("Excedido")))) == 1) continue;
        CacheCfgGuardar(u.textOf(rs.value(QStringLiteral("CLAVE"))), u.textOf(rs.value(QStringLiteral("VALOR"))),
                        u.textOf(rs.value(QStringLiteral("VALORAUX"))), grupo);
    }
    s.gDB->CierraRecordset(rs);
    s.gCacheCfgPrecargada = true;
}

} // namespace tv
