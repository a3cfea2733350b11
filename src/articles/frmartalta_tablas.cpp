// The article save's writes to the code tables its codes name: rubro, brand and unit.
#include "articles/frmartalta_grabar_p.h"
#include "articles/frmartalta_p.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QLineEdit>
#include <array>

namespace tv::grabarticulo {

namespace {

// The code tables a save writes, in its order: rubro, brand, unit.
struct TablaDeCodigos {
    const char* tabla;
    const char* clave;
    const char* campo;
    const char* nombre; // as the clerk is told of it
};
constexpr TablaDeCodigos kTablasDeCodigos[] = {{"v_ta_rubros", "idrubro", "IdRubro", "del rubro"},
                                               {"V_TA_TipoArticulo", "idTipo", "IdTipo", "de la marca"},
                                               {"v_ta_unidad", "idunidad", "IdUnidad", "de la unidad"}};

// A code table's names and the statements that write its row, made once per table (a save sends
// them for each of the three).
struct SentenciasDeTabla {
    QString tabla, clave, campo;
    QString campoMinusculas; // the window's record of the descriptions it showed goes by it
    QString cacheada;        // sentenciaTablaCodigos
    QString insertarSiFalta, actualizar, insertar;
};
const SentenciasDeTabla& sentenciasDeTabla(int i) {
    static const auto hechas = [] {
        std::array<SentenciasDeTabla, std::size(kTablasDeCodigos)> s;
        for (size_t k = 0; k < s.size(); ++k) {
            const QString tabla = QLatin1String(kTablasDeCodigos[k].tabla), clave = QLatin1String(kTablasDeCodigos[k].clave);
            const QString campo = QLatin1String(kTablasDeCodigos[k].campo);
            s[k] = {
                tabla,
                clave,
                campo,
                campo.toLower(),
                sentenciaTablaCodigos(tabla),
                QStringLiteral("INSERT INTO %1 (%2, descripcion) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)")
                    .arg(tabla, clave),
                QStringLiteral("UPDATE %1 SET descripcion = ? WHERE %2 = ?").arg(tabla, clave),
                QStringLiteral("INSERT INTO %1 (%2, descripcion) VALUES (?, ?)").arg(tabla, clave)};
        }
        return s;
    }();
    return hechas[size_t(i)];
}

} // namespace

// Rubro, brand and unit: a description without code gets its code (made when missing); a code
// is written to its table only when there is one, in the form the article row gets. A code and
// description the clerk left as the window showed them touch nothing. A description the clerk
// changed is written to the code's row (made when missing), compared first with the one the
// window showed: another workstation's is never written over.
void codigosDeTablas(FrmArtAlta& f, ValoresArticulo& v, const ArticuloLeido* leido,
                     const QHash<QString, DescripcionLeida>& descLeidas, QHash<QString, DescripcionLeida>* escritas) {
    struct Tabla {
        QString& codigo;
        QString& desc;
        const SentenciasDeTabla& s;
        const char* nombre; // as the clerk is told of it
        bool tocar = false, descCambiada = false, porDescripcion = false;
    };
    const TablaDeCodigos(&k)[3] = kTablasDeCodigos;
    Tabla tablas[] = {{v.rubro, v.descRubro, sentenciasDeTabla(0), k[0].nombre},
                      {v.tipo, v.descTipo, sentenciasDeTabla(1), k[1].nombre},
                      {v.unidad, v.descUnidad, sentenciasDeTabla(2), k[2].nombre}};
    for (Tabla& t : tablas) {
        const auto leida = descLeidas.constFind(t.s.campoMinusculas);
        t.descCambiada = leida == descLeidas.constEnd() || leida->codigo != t.codigo.trimmed() ||
                         leida->descripcion != t.desc.trimmed();
        t.tocar = t.descCambiada || cajaCambiada(f, leido, t.s.campo);
        if (t.tocar && t.codigo.trimmed().isEmpty() && !t.desc.trimmed().isEmpty()) {
            t.codigo = f.ElCodigo(t.s.tabla, t.desc).trimmed();
            t.porDescripcion = true;
        }
    }
    // An article without unit gets the general one, unless it was read without one and stays so.
    if (v.unidad.isEmpty() && tablas[2].tocar) {
        v.unidad = QStringLiteral("UD");
        if (v.descUnidad.trimmed().isEmpty()) v.descUnidad = QStringLiteral("UNIDAD");
    }
    db::Connection& cn = cnnSesion();
    for (int i = 0; i < 3; ++i) {
        Tabla& t = tablas[i];
        if (!t.tocar) continue;
        const SentenciasDeTabla& sentencias = t.s;
        const QString codigo = fit(t.codigo, 4);
        // (A box laid out again costs more than the statement: only a box that changes is set.)
        if (QLineEdit* e = f.caja(sentencias.campo); e && e->text() != codigo) e->setText(codigo);
        t.codigo = codigo;
        if (codigo.isEmpty()) continue;
        const QString desc = t.desc.trimmed();
        const QString &tabla = sentencias.tabla, &clave = sentencias.clave;
        // The window shows the table's descriptions from the session's cache: a row the save
        // made, a description it changed or one found changed has the rows read again at their
        // next use. (Also after a write that waited to go: the copies the follow-ups keep.)
        const auto olvidar = [cacheada = sentencias.cacheada, clave, codigo](const QString& actual, bool existe) {
            CacheSesion& cache = *session().gCache;
            if (cacheada.isEmpty() || !cache.tiene(cacheada)) return;
            const CacheSesion::Fila fila = cache.fila(cacheada, clave, codigo);
            if (fila.isEmpty() != !existe || utilSesion().textOf(fila.value(QStringLiteral("DESCRIPCION"))).trimmed() != actual)
                cache.olvidarTabla(cacheada);
        };
        if (desc.isEmpty() || !t.descCambiada || t.porDescripcion) {
            // The row made only when missing, with the description shown (if any).
            diferir(sentencias.insertarSiFalta, {codigo, textoONulo(desc), codigo}, [olvidar, desc](long n) {
                if (n > 0) olvidar(desc, true);
            });
            continue;
        }
        const auto leida = descLeidas.constFind(sentencias.campoMinusculas);
        if (leida == descLeidas.constEnd() || leida->codigo != codigo.trimmed()) {
            // A description typed for a code the window never showed one of: written as typed.
            diferir(sentencias.actualizar, {desc, codigo}, [olvidar, desc, codigo, &sentencias](long n) {
                if (n == 0) diferir(sentencias.insertar, {codigo, desc});
                olvidar(desc, true);
            });
            continue;
        }
        std::optional<FilaLeida> actual = leerFilaAlDia(cn, tabla, {clave}, {codigo}, true);
        if (!actual) throw errorDeConexion(cn);
        const QString guardada = actual->existe
                                     ? utilSesion().textOf(actual->valores.value(QStringLiteral("DESCRIPCION"))).trimmed()
                                     : QString();
        if (leida->descripcion != guardada) {
            olvidar(guardada, actual->existe);
            rechazarCambioAjeno(QStringLiteral("la descripción ") + QLatin1String(t.nombre) + QLatin1Char(' ') +
                                codigo.trimmed() + QStringLiteral(" (ahora \"") + guardada + QStringLiteral("\")"));
        }
        if (!actual->existe) diferir(sentencias.insertar, {codigo, desc});
        else if (guardada != desc) diferir(sentencias.actualizar, {desc, codigo});
        if (escritas) escritas->insert(sentencias.campoMinusculas, {codigo.trimmed(), desc});
        olvidar(desc, true);
    }
}

} // namespace tv::grabarticulo
