// Saving the card: the write of the whole account (main record, additional or branch record,
// gross-income row and note, purchase conditions, user groups, automatic invoicing, action log,
// release for invoicing, settings, related documents, the tabs) as one transaction, in named steps
// that run in that order. Nothing is half saved: a failure
// anywhere undoes the whole write and the card keeps what the user typed. What the save hands on
// (replication, the second database, the picture files) runs after the commit and never undoes it.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/arreglosfijos_p.h"
#include "accounts/card/celdas_p.h"
#include "accounts/card/admite_p.h"
#include "accounts/card/confirmacion_p.h"
#include "accounts/card/cuentaleida_p.h"
#include "accounts/card/grabacion_p.h"
#include "accounts/card/grabacioncuenta_p.h"
#include "ui/rtf/escritorrtf.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/servicios.h"
#include "common/business/thumbnails.h"
#include "common/store/acciones.h"
#include "common/store/camposql.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "common/text/fechas.h"
#include "common/text/helpers.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>
#include <QUuid>
#include <functional>
#include <optional>

namespace tv {

namespace {

// A box that takes a code of a code table. Masks and the look-ups that only help to type a free
// text (streets, towns, postal codes) are not codes.
bool cajaDeCodigo(const QWidget* w) {
    // Looked up once, letter case ignored (asked of every box a save writes).
    using grabacion::NombreColumna;
    static const QSet<NombreColumna> libres = {
        NombreColumna{QStringLiteral("FECHA")},
        NombreColumna{QStringLiteral("FMTHORA")},
        NombreColumna{QStringLiteral("FMTPATENTE")},
        NombreColumna{QStringLiteral("ta_codigospostales")},
        NombreColumna{QStringLiteral("VT_MAPINFO_CALLES")},
        NombreColumna{QStringLiteral("MAPINFO_LOCALIDADES")},
        NombreColumna{QStringLiteral("MAPINFO_LOCALIDADESCP")},
    };
    const QString tag = tagControl(w).trimmed();
    return !tag.isEmpty() && !libres.contains(NombreColumna{tag});
}

} // namespace

// What the card's automatic-invoicing tab holds beyond its cleared state.
bool FrmMaClientes::tabCptesUsado() const {
    if (!txtConcepto->text().trimmed().isEmpty() || !TxtUltimoMov->text().trimmed().isEmpty()) return true;
    if (chkActivo->checkState() != Qt::Unchecked) return true;
    for (int r = 1; r < MSFlexGrid3->rowCount(); ++r)
        if (!celda(MSFlexGrid3, r, 0).trimmed().isEmpty()) return true;
    return false;
}

// ---- the save ------------------------------------------------------------------------------------

void FrmMaClientes::GrabarCuenta() {
    asegurarCarga();
    // A save reads nearly every box by its column and makes none: the card's arrays found once.
    const ArreglosFijos fijos(*this);
    const QString codigoCaja = texto(0);
    const QString codigo = codigoCaja.trimmed();
    if (codigo.isEmpty()) return;
    const long nSucursal = long(utilSesion().numberOf(TxtSucursal->text()));
    // A branch card whose branch reads 0 is the main account.
    if (igualTextoRecortado(VistaCuentas, "MA_CUENTASSUC") && nSucursal == 0)
        VistaCuentas = pClientes ? QStringLiteral("vt_Clientes") : QStringLiteral("vt_Proveedores");
    const bool vistaSucursal = igualTextoRecortado(VistaCuentas, "MA_CUENTASSUC");
    const bool escribirDocumentos = !ModoBaja && igualTexto(DocumentosCuenta, codigo);
    // Documents too long for their columns are refused before anything is written.
    if (escribirDocumentos && !documentosCaben()) return;

    for (;;) {
        GrabacionCuenta g(*this, codigoCaja, nSucursal, vistaSucursal, escribirDocumentos);
        if (ModoModificacion && m_cuentaLeida && m_cuentaLeida->esDe(codigo, nSucursal, vistaSucursal))
            g.leida = m_cuentaLeida.get();
        leerAntesDeGrabar(g);
        if (!grabarEnTransaccion(g)) {
            if (g.desenlaceIgnorado) return;
            if (repetirTrasFallo(g)) continue;
            return;
        }
        tomarLoGrabado(g);
        entregarLoGrabado(g);
        return;
    }
}

// The related documents fit their columns; the first that does not is told to the clerk.
bool FrmMaClientes::documentosCaben() {
    Grabacion prueba(*this);
    const db::ColumnInfo* ruta = prueba.columna(QStringLiteral("MA_CUENTAS_ARCHIVOS_RELACIONADOS"),
                                                QStringLiteral("RUTA_ARCHIVO"));
    const db::ColumnInfo* obs = prueba.columna(QStringLiteral("MA_CUENTAS_ARCHIVOS_RELACIONADOS"),
                                               QStringLiteral("OBSERVACIONES"));
    for (const ArchivoRelacionado& a : std::as_const(ArchivosRelacionados)) {
        const bool largaRuta = ruta && ruta->definedSize > 0 && a.Ruta.trimmed().size() > ruta->definedSize;
        const bool largaObs = obs && obs->definedSize > 0 && a.Observaciones.trimmed().size() > obs->definedSize;
        if (largaRuta || largaObs) {
            MsgBox(QStringLiteral("El documento relacionado no se puede grabar: ") +
                       (largaRuta ? QStringLiteral("la ruta supera los %1 caracteres").arg(ruta->definedSize)
                                  : QStringLiteral("las observaciones superan los %1 caracteres").arg(obs->definedSize)) +
                       QStringLiteral("\r\n\r\n") + a.Ruta.trimmed(),
                   vbExclamation | vbOKOnly, QStringLiteral("Aviso al Operador"));
            ErrorValidacion = true;
            return false;
        }
    }
    return true;
}

// What the save reads, before its transaction. These reads go through the data-access object, which
// opens a lost connection again by itself: inside the transaction that new session would not carry
// it, and the writes after it would commit one by one. Here a lost connection is simply found
// again.
void FrmMaClientes::leerAntesDeGrabar(GrabacionCuenta& g) {
    g.tabla = g.vistaSucursal ? QStringLiteral("MA_CUENTASSUC") : QStringLiteral("MA_CUENTASADIC");
    g.claveCfg = QStringLiteral("AutoEfc_") + g.codigo;
    if (!ModoBaja) {
        if (ModoAlta || ModoModificacion) ObtieneVistaRangoVto(g.codigo, nullptr, nullptr, g.tipoVista);
        // A customer's release for invoicing with overdue vouchers: as it stands, and who sells
        // to the customer for the log's text.
        // Only when the clerk changed it: a release another workstation gave or withdrew since the
        // card read the account stays as it was made.
        if (pClientes && !ChkLiberar->isHidden() && ChkLiberar->checkState() != Qt::PartiallyChecked &&
            !g.intacta({ChkLiberar})) {
            const short liberado = FacturarCptesImpagos();
            g.retirar = liberado == 1 && ChkLiberar->checkState() == Qt::Unchecked;
            g.otorgar = liberado == 0 && ChkLiberar->checkState() == Qt::Checked;
            if (g.retirar || g.otorgar) {
                g.vendedor = utilSesion()
                                 .textOf(bdSesion().DatosTabla(QStringLiteral("VT_CLIENTES"), g.codigo,
                                                               QStringLiteral("IDVENDEDOR"), QStringLiteral("Codigo")))
                                 .trimmed();
                g.nombreVendedor = g.vendedor.isEmpty() ? QString()
                                                        : utilSesion()
                                                              .textOf(bdSesion().DatosTabla(QStringLiteral("V_TA_VENDEDORES"),
                                                                                            g.vendedor, QStringLiteral("Nombre"),
                                                                                            QStringLiteral("IDVENDEDOR")))
                                                              .trimmed();
                g.ahoraLiberacion = FechaServidor();
            }
        }
        g.efcAntes = int(val(cfg(g.claveCfg)));
        g.columnas(g.tabla);
    }
}

// The whole write as one transaction: undone whole when a step fails, the failure kept in g.
bool FrmMaClientes::grabarEnTransaccion(GrabacionCuenta& g) {
    g.cn.errors().clear();
    // The checks' reads have just gone through: the BEGIN goes with the account's locked reads.
    bool ok = bdSesion().IniciarTransaccion(QStringLiteral("GrabarCuenta"), true);
    // Any failure undoes the whole save (below): no statement needs undoing alone, and on a
    // server the statements go without a savepoint each, the reads of the account together.
    if (ok) g.cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    if (!ok)
        g.fallo = Fallo{g.cn.errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("No se pudo iniciar la grabacion"))
                                                : ErrorInfo::fromDb(g.cn.errors().first()),
                        QString(), g.cn.errors()};
    else if (!(ok = escribirGrabacion(g))) g.cn.rollbackTrans();
    else if (g.numeroTransaccion = g.numeroTransaccion.isValid() ? g.numeroTransaccion : numeroDeTransaccion(g.cn);
             !(ok = confirmarYReleer(g))) {
        if (!g.fallo)
            g.fallo = Fallo{g.cn.errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("No se pudo confirmar la grabacion"))
                                                    : ErrorInfo::fromDb(g.cn.errors().first()),
                            QString(), g.cn.errors()};
        // A write that waited for the commit and was refused left nothing written; a connection
        // lost on the way leaves the outcome to be asked.
        ok = confirmadaSinRespuesta(g);
    }
    return ok;
}

// A COMMIT that failed: one the server refused wrote nothing, but one whose connection was lost
// may have been written before the link went. The server is asked once it is reached again,
// before the clerk is told either way; true when the save was written.
bool FrmMaClientes::confirmadaSinRespuesta(GrabacionCuenta& g) {
    bool perdida = false;
    for (const db::Error& e : g.fallo->errores.items()) perdida = perdida || e.nativeError == db::nativeerr::LostConnection;
    for (;;) {
        switch (desenlaceDeConfirmacion(bdSesion(), g.numeroTransaccion, perdida)) {
        case Desenlace::Grabada:
            g.fallo.reset();
            MsgBox(mensajeConfirmadaTrasPerderConexion(), vbInformation | vbOKOnly, QStringLiteral("Aviso al Operador"));
            return true;
        case Desenlace::NoGrabada: return false; // told as the failure it was: nothing written
        case Desenlace::Desconocido:
            if (MsgBox(mensajeConfirmacionDesconocida(), vbRetryCancel | vbExclamation, QStringLiteral("Aviso al Operador")) ==
                vbRetry)
                continue;
            ErrorValidacion = true;
            g.desenlaceIgnorado = true;
            return false;
        }
    }
}

// The save's writes, in their order, inside its transaction; false at the first that fails.
bool FrmMaClientes::escribirGrabacion(GrabacionCuenta& g) {
    if (ModoBaja) return grabarBaja(g) && deberCopias(g);
    ponerValoresPorDefecto(g);
    return comprobarCuentaLeida(g) && (g.vistaSucursal || grabarRegistroPrincipal(g)) && grabarRegistroAdicional(g) &&
           grabarIngresosBrutos(g) && (pClientes || grabarCondicionesCompra(g)) && heredarGruposUsuarios(g) &&
           actualizarCostosGrabando(g) && (!pClientes || grabarFacturacionAutomatica(g)) && registrarAcciones(g) &&
           grabarConfigEfc(g) && (!g.escribirDocumentos || grabarDocumentos(g)) && deberCopias(g) && grabarPestanasAbiertas(g);
}

// The account's rows locked for the rest of the transaction, as they stand now. A new account
// whose code another workstation took since the card checked it is not written over.
bool FrmMaClientes::comprobarCuentaLeida(GrabacionCuenta& g) {
    // On a server the propagation's read of the copies owed goes with these, in their round
    // trip: the save's writes then wait for the commit's instead of going ahead of that read.
    const std::optional<LecturaPropagacion> alAnotar =
        g.cn.sendsTogether() ? propagacionFicha().lecturaAlAnotar() : std::nullopt;
    const auto leer = [&] {
        QList<db::Connection::Together> ademas;
        if (alAnotar) ademas.append({alAnotar->sql, alAnotar->valores});
        std::vector<std::unique_ptr<db::Recordset>> leidas;
        g.actual = leerCuenta(g.cn, g.codigo, g.nSucursal, g.vistaSucursal, pClientes, true, {}, &g.numeroTransaccion, ademas,
                              &leidas);
        g.leidaAlAnotar = leidas.size() == 1 ? std::move(leidas.front()) : nullptr;
    };
    leer();
    // The locked reads keep their plans: a table whose columns changed since spoils the
    // transaction before anything is written. The plan is given up; the transaction begins again
    // and reads the rows afresh (once for each such table: the reads after a failed one do not run).
    for (int vez = 0; vez < 8 && !g.actual && columnasCambiaron(g.cn) && g.cn.rollbackTrans() &&
                      bdSesion().IniciarTransaccion(QStringLiteral("GrabarCuenta"), true);
         ++vez) {
        g.cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
        leer();
    }
    if (!g.actual) return g.falloConexion(QStringLiteral("No se pudo leer la cuenta"), QStringLiteral("CODIGO"));
    const QString tablaPropia = g.vistaSucursal ? QStringLiteral("MA_CUENTASSUC") : QStringLiteral("MA_CUENTAS");
    const FilaLeida* propia = g.actual->fila(tablaPropia);
    // Removed by another program since the card read it: written, it would come back unasked.
    if (g.leida && g.leida->fila(tablaPropia) && g.leida->fila(tablaPropia)->existe && (!propia || !propia->existe)) {
        g.fallo = Fallo{ErrorInfo::make(5, mensajeCuentaBorrada()), QString(), {}, Fallo::CuentaCambiada};
        return false;
    }
    if (!ModoAlta || !propia || !propia->existe) return true;
    g.fallo = g.vistaSucursal ? Fallo{ErrorInfo::make(5, mensajeCuentaCambiada({})), QString(), {}, Fallo::CuentaCambiada}
                              : Fallo{ErrorInfo::make(5, QString()), QStringLiteral("CODIGO"), {}, Fallo::CodigoUsado};
    return false;
}

// The commit, and what the card holds once the save commits: the rows as written, read with the
// COMMIT (still locked, so exactly what is committed), the writes that waited for it going ahead
// of them, all in one round trip on a server. The tables the save did not write hold what it read
// of them under lock. False when the commit failed or did not run, the transaction over either way.
bool FrmMaClientes::confirmarYReleer(GrabacionCuenta& g) {
    QStringList escritas;
    if (g.actual)
        for (const FilaLeida& f : std::as_const(g.actual->filas))
            if (g.escritas.contains(f.tabla.toUpper()) && !escritas.contains(f.tabla, Qt::CaseInsensitive)) escritas << f.tabla;
    // The second database's statements go with the commit, in its round trip.
    satAlConfirmar(g);
    std::vector<std::unique_ptr<db::Recordset>> ademas;
    auto debidas = [&] { return g.leerDebidas && ademas.size() == size_t(g.alConfirmar.size()) ? ademas.back().get() : nullptr; };
    if (ModoBaja || !g.actual || escritas.isEmpty()) {
        g.cn.errors().clear();
        if (g.alConfirmar.isEmpty() ? !g.cn.commitTrans()
                                    : (ademas = g.cn.executeBoundTogether(g.alConfirmar, false, true), !g.cn.errors().isEmpty()))
            return g.falloConexion(QStringLiteral("No se pudo confirmar la grabacion"), QString());
        if (!ModoBaja && g.actual) g.grabada = *g.actual;
        satConfirmada(g, debidas());
        return true;
    }
    bool confirmada = false;
    const std::optional<CuentaLeida> releida = releerYConfirmar(g.cn, g.codigo, g.nSucursal, g.vistaSucursal, pClientes,
                                                                escritas, &confirmada, g.alConfirmar, &ademas);
    if (confirmada) satConfirmada(g, debidas());
    if (releida) {
        CuentaLeida grabada = *g.actual;
        grabada.filas.removeIf([&](const FilaLeida& f) { return escritas.contains(f.tabla, Qt::CaseInsensitive); });
        grabada.filas += releida->filas;
        g.grabada = std::move(grabada);
    }
    return confirmada || g.falloConexion(QStringLiteral("No se pudo confirmar la grabacion"), QString());
}

// Deletion: the account (or the branch) is only marked.
bool FrmMaClientes::grabarBaja(GrabacionCuenta& g) {
    long n = 0;
    if (g.vistaSucursal) {
        if (!g.ejecutar(QStringLiteral("UPDATE MA_CUENTASSUC SET Dada_De_Baja = 1 WHERE CODIGO = ? AND SUCURSAL = ?"),
                        {g.codigo, qlonglong(g.nSucursal)}, QStringLiteral("CODIGO"), &n))
            return false;
        if (n > 0) g.propagacion(QStringLiteral("MA_CUENTASSUC"), 2, {g.claveProp, QString::number(g.nSucursal)});
    } else {
        if (!g.ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET Dada_De_Baja = 1 WHERE CODIGO = ?"), {g.codigo},
                        QStringLiteral("CODIGO"), &n))
            return false;
        if (n > 0) g.propagacion(QStringLiteral("MA_CUENTAS"), 2, {g.claveProp});
    }
    return true;
}

// The defaults of empty coded boxes.
void FrmMaClientes::ponerValoresPorDefecto(GrabacionCuenta& g) {
    auto porDefecto = [&](const QString& campo, const QString& valor) {
        if (QWidget* w = caja(campo); w && textoControl(w).trimmed().isEmpty()) g.defaults.insert(dataField(w).toUpper(), valor);
    };
    porDefecto(igualTextoRecortado(g.tipoVista, "CL") || pClientes
                   ? (caja(QStringLiteral("IdMotivoVta")) ? QStringLiteral("IdMotivoVta") : QStringLiteral("IdMotivoCpra"))
                   : (caja(QStringLiteral("IdMotivoCpra")) ? QStringLiteral("IdMotivoCpra") : QStringLiteral("IdMotivoVta")),
               QStringLiteral("1"));
    for (const char* c : {"DOCUMENTO_TIPO", "IVA", "PAIS", "PROVINCIA", "IDCOND_Cpra_Vta"})
        porDefecto(QLatin1String(c), QStringLiteral("1"));
    porDefecto(QStringLiteral("Clase"), pClientes ? QStringLiteral("1") : QStringLiteral("0"));
}

// The main record.
bool FrmMaClientes::grabarRegistroPrincipal(GrabacionCuenta& g) {
    Columnas clave, datos, nueva;
    clave.poner(QStringLiteral("CODIGO"), g.codigo);
    datos.poner(QStringLiteral("DESCRIPCION"), g.textoCaja(QStringLiteral("Razon_Social")));
    datos.poner(QStringLiteral("MANUAL"), g.textoCaja(QStringLiteral("Manual")));
    datos.poner(QStringLiteral("CuentaPrincipal"), grabacion::textoONulo(g.textoCaja(QStringLiteral("CuentaPrincipal"))));
    if (!CmbMoneda->isHidden())
        datos.poner(QStringLiteral("Moneda"), utilSesion().fitTo(QString::number(CmbMoneda->currentIndex() + 1), 4));
    Columnas existente = datos;
    existente.poner(QStringLiteral("CODIGOOPCIONAL"), grabacion::textoONulo(g.textoCaja(QStringLiteral("CODIGOOPCIONAL"))));
    QCheckBox* bloqueo = chkDe(QStringLiteral("BLOQUEO"));
    // What the clerk left as shown is not written: the stored value stays as it was read (a list
    // shown empty, a blank box read from a Null, would otherwise write a value nobody chose).
    QStringList intactas;
    for (const auto& [columna, w] : std::initializer_list<std::pair<const char*, const QWidget*>>{
             {"DESCRIPCION", caja(QStringLiteral("Razon_Social"))},
             {"MANUAL", caja(QStringLiteral("Manual"))},
             {"CuentaPrincipal", caja(QStringLiteral("CuentaPrincipal"))},
             {"Moneda", CmbMoneda},
             {"CODIGOOPCIONAL", caja(QStringLiteral("CODIGOOPCIONAL"))},
             {"BLOQUEO", bloqueo}})
        if (w && g.intacta({w})) intactas << QLatin1String(columna);
    existente.poner(QStringLiteral("BLOQUEO"), bloqueo && bloqueo->checkState() != Qt::Unchecked ? 1 : 0);
    existente.poner(QStringLiteral("Dada_De_Baja"), 0);
    nueva.poner(QStringLiteral("Titulo"), 0);
    nueva.poner(QStringLiteral("PideVencimiento"), 1);
    nueva.poner(QStringLiteral("TipoVista"), grabacion::textoONulo(g.tipoVista));
    nueva.poner(QStringLiteral("Libro_IVA_Ventas"), pClientes ? 1 : 0);
    nueva.poner(QStringLiteral("Libro_IVA_Compras"), pClientes ? 0 : 1);
    if (!g.sinCambiosAjenos(QStringLiteral("MA_CUENTAS"), existente.nombres)) return false;
    // A new row gets no optional code from here: the same update's columns but that one. A new
    // account is inserted, never updated: its code was found free under lock.
    long n = 0;
    if (!ModoAlta) {
        const Columnas cambiadas = existente.sin(intactas);
        // Every column to write already holds its value in the row read under lock (the save
        // keeps an account not deleted, which it mostly is not): nothing to write.
        const FilaLeida* ahora = g.actual ? g.actual->fila(QStringLiteral("MA_CUENTAS")) : nullptr;
        bool igual = ahora && ahora->existe;
        for (int i = 0; igual && i < cambiadas.nombres.size(); ++i)
            igual = mismoValorLeido(ahora->valor(cambiadas.nombres[i]), cambiadas.valores[i]);
        QStringList set;
        for (const QString& c : cambiadas.nombres) set << c + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE MA_CUENTAS SET ") + set.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE CODIGO = ?");
        // The row held under lock is there for the update: it waits for the save's next statement.
        if (igual) n = 1;
        else if (ahora && ahora->existe && g.filaPresente(QStringLiteral("MA_CUENTAS"))) {
            if (!g.ejecutarLuego(sql, cambiadas.valores + QVariantList{g.codigo}, QStringLiteral("Razon_Social"))) return false;
            n = 1;
        } else if (!g.ejecutar(sql, cambiadas.valores + QVariantList{g.codigo}, QStringLiteral("Razon_Social"), &n)) {
            return false;
        }
    }
    if (n == 0) {
        Columnas todo = clave;
        for (int i = 0; i < datos.nombres.size(); ++i) todo.poner(datos.nombres[i], datos.valores[i]);
        for (int i = 0; i < nueva.nombres.size(); ++i) todo.poner(nueva.nombres[i], nueva.valores[i]);
        todo.poner(QStringLiteral("BLOQUEO"), existente.valores[existente.nombres.indexOf(QStringLiteral("BLOQUEO"))]);
        todo.poner(QStringLiteral("Dada_De_Baja"), 0);
        if (!g.ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (") + todo.nombres.join(QLatin1Char(',')) +
                            QStringLiteral(") VALUES (") + grabacion::marcas(int(todo.nombres.size())) + QStringLiteral(")"),
                        todo.valores, QStringLiteral("Razon_Social"))) {
            // Taken by a save of another workstation that had not committed when the code was checked.
            if (ModoAlta && !g.fallo->errores.isEmpty() && g.fallo->errores.first().nativeError == db::nativeerr::DuplicateKey)
                g.fallo = Fallo{g.fallo->error, QStringLiteral("CODIGO"), {}, Fallo::CodigoUsado};
            return false;
        }
    }
    g.propagacion(QStringLiteral("@ADMIN_MA_CUENTAS"), 1, {DB_Dll::SQLValue(g.codigo)});
    return true;
}

// The additional (or branch) record: bound boxes, check boxes, custom columns.
namespace {

// How the additional row takes a box's column: written elsewhere or not at all (the picture, the
// ledger flag, the codes, the note), only on a branch's row (the principal account, the name),
// trimmed (price list, class), the observations with their "show in the vouchers" mark, or as
// its column's type says.
enum class TratoCaja { Comun, Aparte, CuentaPrincipal, RazonSocial, Recortada, Observaciones };

// The box's column name (trimmed) as the database compares it, letter case ignored: one look-up
// per box instead of a comparison with each special name.
TratoCaja tratoCaja(const QString& campo) {
    using grabacion::NombreColumna;
    static const QHash<NombreColumna, TratoCaja> tratos = {
        {NombreColumna{QStringLiteral("rutaimagen")}, TratoCaja::Aparte},
        {NombreColumna{QStringLiteral("manual")}, TratoCaja::Aparte},
        {NombreColumna{QStringLiteral("codigo")}, TratoCaja::Aparte},
        {NombreColumna{QStringLiteral("codigoopcional")}, TratoCaja::Aparte},
        {NombreColumna{QStringLiteral("obsnota")}, TratoCaja::Aparte},
        {NombreColumna{QStringLiteral("cuentaprincipal")}, TratoCaja::CuentaPrincipal},
        {NombreColumna{QStringLiteral("razon_social")}, TratoCaja::RazonSocial},
        {NombreColumna{QStringLiteral("idlista")}, TratoCaja::Recortada},
        {NombreColumna{QStringLiteral("clase")}, TratoCaja::Recortada},
        {NombreColumna{QStringLiteral("observaciones")}, TratoCaja::Observaciones},
    };
    return tratos.value(NombreColumna{campo}, TratoCaja::Comun);
}

} // namespace

// What a save finds of each box of the card the same on every save: how the additional row takes
// its column, whether it takes a code, and where its column stands among the table's. Found again
// for a box whose column or tag changed, and for all of them when the table's columns were read
// anew.
struct PlanCajasGrabacion {
    struct Caja {
        const QWidget* w = nullptr;
        QString campo, tag;
        int trato = 0; // a TratoCaja (kept out of this file's own names)
        bool codigo = false;
        int posicion = -1; // none: looked for by name on every save
    };
    std::shared_ptr<const grabacion::IndiceColumnas> columnas;
    QList<Caja> cajas;
};

bool FrmMaClientes::grabarRegistroAdicional(GrabacionCuenta& g) {
    Columnas clave, datos, nueva;
    clave.poner(QStringLiteral("CODIGO"), g.codigo);
    if (g.vistaSucursal) clave.poner(QStringLiteral("SUCURSAL"), qlonglong(g.nSucursal));
    QStringList intactas;
    const QList<QWidget*> cajas = txtFields().elementos(), casillas = ChkFields().elementos();
    // A column for every box, check and custom value at most, each put among those put before.
    datos.reservar(cajas.size() + casillas.size() + MSFlexGrid5->rowCount() + 3);
    intactas.reserve(datos.nombres.capacity());
    const std::shared_ptr<const grabacion::IndiceColumnas> indice = g.indiceColumnas(g.tabla);
    if (!m_planCajas) m_planCajas = std::make_shared<PlanCajasGrabacion>();
    PlanCajasGrabacion& plan = *m_planCajas;
    if (plan.columnas != indice || plan.cajas.size() != cajas.size()) plan = {indice, QList<PlanCajasGrabacion::Caja>(cajas.size())};
    QString columnaBuscada; // each box's column as the defaults are keyed, in one string
    for (qsizetype k = 0; k < cajas.size(); ++k) {
        QWidget* w = cajas.at(k);
        const QString campo = dataField(w).trimmed();
        if (campo.isEmpty()) continue;
        // A box given its default by this save counts as typed.
        if ((g.defaults.isEmpty() || !g.defaults.contains(mayusculasEn(campo, columnaBuscada))) && g.intacta({w}))
            intactas << campo;
        const QString t = g.valorCaja(w);
        PlanCajasGrabacion::Caja& p = plan.cajas[k];
        if (const QString tag = tagControl(w); p.w != w || p.campo != campo || p.tag != tag) {
            const bool conColumnas = indice && !indice->lista.isEmpty();
            p = {w, campo, tag, int(tratoCaja(campo)), cajaDeCodigo(w), conColumnas ? indice->posicion(campo) : -1};
        }
        const TratoCaja trato = TratoCaja(p.trato);
        if (trato == TratoCaja::Aparte) continue;
        if (trato == TratoCaja::CuentaPrincipal || trato == TratoCaja::RazonSocial) {
            if (g.vistaSucursal)
                datos.poner(campo, trato == TratoCaja::RazonSocial ? grabacion::textoONulo(t.trimmed())
                                                                   : grabacion::textoONulo(t));
            continue;
        }
        const db::ColumnInfo* c = p.posicion >= 0 ? &indice->lista.at(p.posicion) : g.columna(g.tabla, campo);
        if (!c) return g.faltaColumna(g.tabla, campo);
        if (trato == TratoCaja::Recortada) {
            datos.poner(c->name, grabacion::textoONulo(t.trimmed()));
        } else if (trato == TratoCaja::Observaciones) {
            // A leading "*" is how the account keeps "show in the vouchers".
            QString o = t.trimmed();
            if (o.size() > 1) {
                if (ChkVerEnCpte->checkState() != Qt::Unchecked && !o.startsWith(QLatin1Char('*'))) o.prepend(QLatin1Char('*'));
                else if (ChkVerEnCpte->checkState() == Qt::Unchecked && o.startsWith(QLatin1Char('*'))) o.remove(0, 1);
            }
            if (c->definedSize > 0 && o.size() > c->definedSize) return g.fallar(db::adoerr::WrongType, queAdmite(*c), campo);
            datos.poner(c->name, grabacion::textoONulo(o));
        } else {
            const QVariant v = grabacion::valorDeColumna(*c, t, p.codigo);
            // A text longer than its column is refused naming its box, not cut.
            if (DB_Dll::ADOText(c->type) && c->definedSize > 0 && v.toString().size() > c->definedSize)
                return g.fallar(db::adoerr::WrongType, queAdmite(*c), campo);
            datos.poner(c->name, v);
        }
    }
    if (g.vistaSucursal) datos.poner(QStringLiteral("Dada_De_Baja"), 0);
    for (QWidget* w : casillas) {
        const QString campo = dataField(w).trimmed();
        if (campo.isEmpty() || igualTextoRecortado(campo, "BLOQUEO") ||
            (pClientes && igualTextoRecortado(campo, "LIMITE_CREDITO")))
            continue;
        const db::ColumnInfo* c = g.columna(g.tabla, campo);
        if (!c) return g.faltaColumna(g.tabla, campo);
        datos.poner(c->name, grabacion::estadoCheck(static_cast<QCheckBox*>(w)));
        if (g.intacta({w})) intactas << c->name;
    }
    const bool personalizadosIntactos = g.intacta({MSFlexGrid5});
    for (int r = 1; r < MSFlexGrid5->rowCount(); ++r) {
        const QString nombre = celda(MSFlexGrid5, r, 0).trimmed();
        const QString valor = celda(MSFlexGrid5, r, 1);
        if (nombre.isEmpty() || valor.trimmed().isEmpty()) continue; // an emptied value keeps the stored one
        const QString campo = QStringLiteral("P_") + nombre;
        const db::ColumnInfo* c = g.columna(g.tabla, campo);
        if (!c) return g.faltaColumna(g.tabla, campo);
        datos.poner(c->name, grabacion::valorDeColumna(*c, valor));
        if (personalizadosIntactos) intactas << c->name;
    }
    if (g.vistaSucursal && !pClientes) datos.poner(QStringLiteral("TipoVista"), grabacion::textoONulo(g.tipoVista));
    if (!g.vistaSucursal) {
        datos.poner(QStringLiteral("CodigoImputacion"), grabacion::textoONulo(txtImputacion->text()));
        if (g.intacta({txtImputacion})) intactas << QStringLiteral("CodigoImputacion");
    }
    // The observations are written from their box and the "show in the vouchers" check together.
    if (!g.intacta({ChkVerEnCpte})) intactas.removeAll(QStringLiteral("OBSERVACIONES"));
    nueva.poner(QStringLiteral("fechahora_grabacion"), QDateTime::currentDateTime());
    bool adicNueva = false;
    if (!g.sinCambiosAjenos(g.tabla, datos.nombres) ||
        !g.escribirFila(g.tabla, clave, datos, nueva, QString(), &adicNueva, intactas))
        return false;
    if (!g.vistaSucursal) {
        g.altaFinal = adicNueva;
        g.modifFinal = !adicNueva;
        g.propagacion(QStringLiteral("MA_CUENTASADIC"), 1, {DB_Dll::SQLValue(g.codigo)});
    } else {
        g.propagacion(QStringLiteral("MA_CUENTASSUC"), 2, {DB_Dll::SQLValue(g.codigo), QString::number(g.nSucursal)});
    }
    return true;
}

// Gross-income row, note and certificate number of this code and branch.
bool FrmMaClientes::grabarIngresosBrutos(GrabacionCuenta& g) {
    Columnas k, d, n;
    k.poner(QStringLiteral("codigo"), g.codigo);
    k.poner(QStringLiteral("Sucursal"), qlonglong(g.nSucursal));
    const QString concepto = CmbConcepto->currentText().left(2);
    d.poner(QStringLiteral("concepto"), concepto.trimmed().isEmpty() ? QStringLiteral("01") : concepto);
    if (Opt00->isChecked()) d.poner(QStringLiteral("situacionib"), QStringLiteral("00"));
    else if (Opt01->isChecked()) d.poner(QStringLiteral("situacionib"), QStringLiteral("01"));
    else if (Opt02->isChecked()) d.poner(QStringLiteral("situacionib"), QStringLiteral("02"));
    if (OptSi->isChecked()) d.poner(QStringLiteral("convenio"), QStringLiteral("1"));
    else if (OptNo->isChecked()) d.poner(QStringLiteral("convenio"), QStringLiteral("0"));
    if (!NroConstanciaNueva.isEmpty()) d.poner(QStringLiteral("nroconstancia"), NroConstanciaNueva);
    const QString nota = EscribirRtf(*RtxtObsNota->document());
    // The supplier's note is kept on every save; a customer's only when its row is made.
    if (!pClientes) d.poner(QStringLiteral("NOTA"), nota);
    else n.poner(QStringLiteral("NOTA"), nota);
    QStringList intactas;
    if (g.intacta({CmbConcepto})) intactas << QStringLiteral("concepto");
    if (g.intacta({Opt00, Opt01, Opt02})) intactas << QStringLiteral("situacionib");
    if (g.intacta({OptSi, OptNo})) intactas << QStringLiteral("convenio");
    if (g.intacta({RtxtObsNota})) intactas << QStringLiteral("NOTA");
    return g.sinCambiosAjenos(QStringLiteral("MA_CUENTASOBS"), d.nombres) &&
           g.escribirFila(QStringLiteral("MA_CUENTASOBS"), k, d, n, QStringLiteral("ObsNota"), &g.obsNueva, intactas);
}

// A new account inherits the user groups of the accounts its code begins with. In the groups'
// order: PostgreSQL may read DISTINCT through a hash, and the changes handed on to the group
// companies would then come in another order from one save to the next.
bool FrmMaClientes::heredarGruposUsuarios(GrabacionCuenta& g) {
    if (g.altaFinal && g.nSucursal == 0 && g.codigo.size() > 1) {
        QVariantList prefijos;
        for (int l = 1; l < g.codigo.size(); ++l) prefijos << g.codigo.left(l);
        std::unique_ptr<db::Recordset> grupos;
        if (!g.ejecutar(QStringLiteral("SELECT DISTINCT GRUPOUSER FROM MA_CUENTAS_USUARIOS WHERE CUENTA IN (") +
                            grabacion::marcas(int(prefijos.size())) +
                            QStringLiteral(") AND GRUPOUSER NOT IN (SELECT GRUPOUSER FROM MA_CUENTAS_USUARIOS WHERE CUENTA = ?) "
                                           "ORDER BY GRUPOUSER"),
                        prefijos + QVariantList{g.codigo}, QStringLiteral("CODIGO"), nullptr, &grupos))
            return false;
        QStringList lista;
        if (grupos && grupos->isOpen())
            for (; !grupos->eof(); grupos->moveNext()) lista << utilSesion().textOf(grupos->value(0));
        if (!lista.isEmpty()) {
            QVariantList p;
            QStringList v;
            for (const QString& gr : std::as_const(lista)) {
                p << gr << g.codigo;
                v << QStringLiteral("(?,?)");
            }
            if (!g.ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER,CUENTA) VALUES ") +
                                v.join(QLatin1Char(',')),
                            p, QStringLiteral("CODIGO")))
                return false;
            for (const QString& gr : std::as_const(lista))
                g.propagacion(QStringLiteral("MA_CUENTAS_USUARIOS"), 1, {DB_Dll::SQLValue(gr), DB_Dll::SQLValue(g.codigo)});
        }
    }
    return true;
}

// A changed supplier's articles, when its discounts changed.
bool FrmMaClientes::actualizarCostosGrabando(GrabacionCuenta& g) {
    if (g.modifFinal && !pClientes && !ActualizarCostosProveedor())
        return g.fallar(5, QStringLiteral("No se pudieron actualizar los costos del proveedor"), QStringLiteral("dto1"));
    return true;
}

// The action log, and the release for invoicing with overdue vouchers when it changed.
bool FrmMaClientes::registrarAcciones(GrabacionCuenta& g) {
    const QString descripcion = g.codigoCaja + QLatin1Char(' ') + texto(1);
    g.cn.errors().clear();
    if (!InsertarAccionCpte(QString(), QString(), QStringLiteral("0"), g.altaFinal, g.modifFinal, false, descripcion, QString()))
        return g.falloConexion(QStringLiteral("No se pudo registrar la accion"), QString());

    // A customer's release for invoicing with overdue vouchers.
    if (g.retirar || g.otorgar) {
        const QString texto = (g.retirar ? QStringLiteral("Bloquea Facturar vencidos - ")
                                         : QStringLiteral("Permite Facturar vencidos - ")) +
                              g.codigoCaja + QStringLiteral(" (") + g.vendedor + QStringLiteral(" - ") + g.nombreVendedor +
                              QStringLiteral(") ") + this->texto(1);
        g.cn.errors().clear();
        if (!InsertarAccionCpte(QString(), QString(), QStringLiteral("0"), g.altaFinal, g.modifFinal, false, texto, QString()))
            return g.falloConexion(QStringLiteral("No se pudo registrar la accion"), QString());
        const QDateTime ahora = g.ahoraLiberacion;
        const QDateTime hora(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()));
        if (g.retirar) {
            if (!g.ejecutar(
                    QStringLiteral("UPDATE MA_CLAVEPIN SET Fecha = ?, Hora = ?, Mensaje_2 = ? WHERE Fecha IS NULL"
                                   " AND Cuenta = ? AND Motivo = '10'"),
                    {ahora.date(), hora, QStringLiteral("Vuelve a Bloquear el usuario: ") + bdSesion().gUsuario, g.codigo},
                    QStringLiteral("CODIGO")))
                return false;
            g.propagacion(QStringLiteral("MA_CLAVEPIN"), 2,
                          QStringList{g.claveProp, QStringLiteral("'10'"), DB_Dll::SQLValue(QVariant(ahora.date()))});
        } else {
            if (!g.ejecutar(QStringLiteral("INSERT INTO MA_CLAVEPIN (FechaSolicitud, HoraSolicitud, Cuenta, Motivo, Usuario,"
                                           " Mensaje_1) VALUES (?, ?, ?, '10', ?, ?)"),
                            {ahora.date(), hora, g.codigo, session().gUsuarioLogeado,
                             QStringLiteral("Permite Facturar Comprobantes impagos Vencidos")},
                            QStringLiteral("CODIGO")))
                return false;
            g.propagacion(QStringLiteral("MA_CLAVEPIN"), 1,
                          QStringList{g.claveProp, QStringLiteral("'10'"), DB_Dll::SQLValue(QVariant(ahora.date()))});
        }
    }
    return true;
}

// The automatic-invoicing voucher setting, only when the clerk changed it (and nobody else did
// since the card read it).
bool FrmMaClientes::grabarConfigEfc(GrabacionCuenta& g) {
    const int ahora = grabacion::estadoCheck(ChkEfc);
    if (g.intacta({ChkEfc})) return true;
    if (!g.sinCambiosAjenos(QStringLiteral("TA_CONFIGURACION"), {QStringLiteral("VALOR")})) return false;
    if (g.efcAntes != ahora) {
        long n = 0;
        if (!g.ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE CLAVE = ?"),
                        {QString::number(ahora), g.claveCfg.toUpper()}, QString(), &n))
            return false;
        if (n == 0 && !g.ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, PoliticaNegocio)"
                                                 " VALUES (?, 'DATOS', ?, 0)"),
                                  {g.claveCfg.toUpper(), QString::number(ahora)}, QString()))
            return false;
        g.cfgEscrita = true;
    }
    return true;
}

// The copies to the points of sale and into the second database are owed from here on: kept with
// the save, so a copy that does not happen (the program ended, a replica out of reach, the copy
// failed) is made later. The second database is owed its copy while it is configured, reached at
// the load or not.
bool FrmMaClientes::deberCopias(GrabacionCuenta& g) {
    if (!g.propagar.isEmpty() && !propagacionFicha().AnotarCopiasDebidas(g.propagar, pClientes, g.leidaAlAnotar.get()))
        return g.falloConexion(QStringLiteral("No se pudieron anotar las copias para los puntos de venta"), QString());
    if (!ModoBaja && (ConectadoSAT || !cfg(QStringLiteral("SAT_Servidor")).trimmed().isEmpty())) {
        const QVariantList clave{g.codigo, pClientes ? 1 : 0};
        g.marcaSat = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QDateTime ahora = QDateTime::currentDateTime();
        // An account owed already (the copy of an earlier save not made) takes this save's mark;
        // otherwise its row is made: its row made afresh either way (the row is its key and these
        // two values), both statements in one round trip. Two saves of the account never race
        // here: both hold its rows.
        if (!g.ejecutarJuntas(
                {{QStringLiteral("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = ? AND CLIENTE = ?"), clave},
                 {QStringLiteral("INSERT INTO TV_COPIAS_SAT_PENDIENTES (CODIGO, CLIENTE, FECHA, MARCA) VALUES (?, ?, ?, ?)"),
                  clave + QVariantList{ahora, g.marcaSat}}},
                QString()))
            return false;
    }
    return true;
}

// The tabs that were opened: alert, visits, contract.
bool FrmMaClientes::grabarPestanasAbiertas(GrabacionCuenta& g) {
    if (AlertasCargadas && !GrabarAlerta()) return g.falloConexion(QStringLiteral("No se pudo grabar la alerta"), QString());
    QString ajeno;
    if (NotasCargadas && !GrabarVisitas(&ajeno)) {
        if (ajeno.isEmpty()) return g.falloConexion(QStringLiteral("No se pudieron grabar las visitas"), QString());
        g.fallo = Fallo{ErrorInfo::make(5, ajeno), QString(), {}, Fallo::CuentaCambiada};
        return false;
    }
    if (ContratosCargados && pClientes && !CmdContrato_Click(1))
        return g.fallar(5, QStringLiteral("No se pudo grabar el contrato"), QString());
    return true;
}

// A save that failed: told to the clerk, with the box being written in front; true to try again.
bool FrmMaClientes::repetirTrasFallo(GrabacionCuenta& g) {
    ErrorValidacion = true;
    Fallo f = g.fallo.value_or(Fallo{ErrorInfo::make(3704, QStringLiteral("La grabacion no se completo")), QString(), {}});
    if (f.motivo == Fallo::CodigoUsado) {
        // Told as the code's check before a save tells it; what was typed stays for another code.
        Editando = ConservarDetalle = true;
        MsgBox(mensajeCodigoUsado(), vbInformation | vbOKOnly, QStringLiteral("Aviso al operador..."));
        enfocarCaja(txt(0));
        return false;
    }
    if (f.motivo == Fallo::CuentaCambiada) {
        MsgBox(f.error.description, vbExclamation | vbOKOnly, QStringLiteral("Aviso al Operador"));
        return false;
    }
    // A typed value its column does not take: named with what its box takes. Retry would only
    // repeat it.
    if (const bool previsto = f.error.number == std::int32_t(db::adoerr::WrongType); previsto || rechazoDeValor(f.errores)) {
        avisarValorNoAdmitido(f.campo, previsto ? f.error.description : QString(), previsto ? db::ErrorList() : f.errores);
        return false;
    }
    // The ways a save stops that are nobody's typing: said plainly, with what became of the
    // account (nothing: the transaction went whole) and of the card (it keeps it). Ignore would
    // have nothing to skip.
    if (const QString aviso = mensajeGrabacionRechazada(f.error, f.errores); !aviso.isEmpty()) {
        const int r = MsgBox(aviso, vbRetryCancel | vbCritical | vbDefaultButton2, QStringLiteral("Aviso al Operador"));
        errorlog::escribirLinea(QStringLiteral("GrabarCuenta"), aviso, r);
        return r == vbRetry;
    }
    g.cn.errors() = f.errores;
    const short r = MensajeErrorDatos(f.error, f.campo);
    if (r == vbRetry) return true;
    // The card keeps what was typed; the focus goes to the box that was being written.
    if (r == 0 && !f.campo.isEmpty())
        if (QWidget* w = caja(f.campo)) enfocarCaja(w);
    return false;
}

// Committed: the card takes the values the save gave it.
void FrmMaClientes::tomarLoGrabado(GrabacionCuenta& g) {
    ErrorValidacion = false;
    // The card now holds a stored account: saved again (adding a contact saves first), it is changed.
    ModoAlta = false;
    ModoModificacion = !ModoBaja;
    // The owed rows of the copies made that went with the commit are gone.
    m_copiasSatHechas.remove(0, qMin(g.copiasQuitadas, m_copiasSatHechas.size()));
    m_cuentaLeida = !ModoBaja && g.grabada ? std::make_shared<const CuentaLeida>(std::move(*g.grabada)) : nullptr;
    for (auto it = g.defaults.cbegin(); it != g.defaults.cend(); ++it)
        if (QWidget* w = caja(it.key())) setTextoControl(w, it.value());
    if (g.obsNueva && TxtSucursal->text().trimmed().isEmpty()) TxtSucursal->setText(QStringLiteral("0"));
    NroConstanciaNueva.clear();
    if (!ModoBaja) {
        DtoAnterior1 = caja(QStringLiteral("dto1")) ? monedaDe(utilSesion().numberOf(textoControl(caja(QStringLiteral("dto1")))))
                                                    : 0;
        DtoAnterior2 = caja(QStringLiteral("Dto2")) ? monedaDe(utilSesion().numberOf(textoControl(caja(QStringLiteral("Dto2")))))
                                                    : 0;
        DtoAnterior3 = caja(QStringLiteral("Dto3")) ? monedaDe(utilSesion().numberOf(textoControl(caja(QStringLiteral("Dto3")))))
                                                    : 0;
    }
    // The settings are read again after one of them was written, not after every save:
    // reading the whole table again would weigh on every save and the next open.
    if (g.cfgEscrita) session().gCache->olvidarCfg();
    // The tabs written by the save show what is stored now: the documents with their new
    // rows' ids, the alerts with the one just written (and nothing left in the boxes to write
    // again by a later save of the same card).
    if (g.escribirDocumentos) {
        DocumentosCuenta.clear();
        ArchivosRelacionados = {ArchivoRelacionado{}};
        CargarComprobantesRelacionados();
    }
    if (AlertasCargadas && !ModoBaja) CargarAlertas();
    if (!ModoBaja) {
        m_mostradoDebido = true;
        if (!m_limpiaAlGrabar) tomarLoMostradoDebido();
    }
    emit CuentaGrabada(g.codigo);
}

void FrmMaClientes::tomarLoMostradoDebido() {
    if (!std::exchange(m_mostradoDebido, false)) return;
    // The invoicing lines with the ids of those just made: saved again, they are not made twice.
    if (pClientes) mostrarFacturacionAutomatica();
    tomarLoMostrado();
}

// Handed on after the commit; none of it undoes the save.
void FrmMaClientes::entregarLoGrabado(GrabacionCuenta& g) {
    PropagacionFicha& p = propagacionFicha();
    // Whether the step was done (Abort and Ignore both go on to the next step).
    auto intentar = [&](const std::function<bool()>& paso, const QString& que) {
        for (;;) {
            if (paso()) return true;
            const short r = MostrarError(
                ErrorInfo::make(5, que + QStringLiteral(": no se pudo completar. La cuenta ya esta grabada.")), QVariant(),
                QStringLiteral("GrabarCuenta"));
            if (r == vbRetry) continue;
            return false;
        }
    };
    // The save's rows go together: each target takes them as one transaction. Abort ends the
    // copies to the other companies only: the second database and the picture belong to this
    // account's save and still follow.
    if (!g.propagar.isEmpty()) {
        QStringList tablas;
        for (const LlamadaPropagacion& l : std::as_const(g.propagar))
            if (const QString t = QString(l.tabla).remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
                !tablas.contains(t, Qt::CaseInsensitive))
                tablas << t;
        intentar([&] { return p.ActualizaGEmpresasVarias(g.propagar); }, QStringLiteral("La actualizacion de ") +
                                                                             tablas.join(QStringLiteral(", ")) +
                                                                             QStringLiteral(" en las otras empresas"));
    }
    // A copy not made stays owed (its row written with the save) and is made later. One made is
    // followed by the copies the save found still owed; their owed rows go with the next save.
    if (!ModoBaja && ConectadoSAT &&
        intentar([&] { return pClientes ? p.AltaCliente(g.codigo, true, QString()) : p.AltaProveedor(g.codigo, true); },
                 QStringLiteral("La copia en la segunda base de datos"))) {
        m_copiasSatHechas.append({g.codigo, pClientes, g.marcaSat});
        hacerCopiasDebidas(g.copiasDebidas);
    }
    if (!ModoBaja) grabarImagen(g.codigo);
}

// The account's picture, after the save: stored under the account's code with its thumbnails when
// the card shows another file; removed with them when the card shows none.
void FrmMaClientes::grabarImagen(const QString& codigo) {
    const QString ruta = textoControl(caja(QStringLiteral("RutaImagen"))).trimmed();
    const QString carpeta = Rt_ImgThumbs::RutaCompletaImagen(CarpetaImagenes);
    const QString local = Rt_ImgThumbs::rutaLocal(utilSesion().withTrailingSeparator(carpeta));
    const QString nombre = QFileInfo(Rt_ImgThumbs::rutaLocal(ruta)).completeBaseName();
    auto propia = [&] {
        // The account's own stored picture (or one of its thumbnails): nothing changed.
        const QString dir = QDir::cleanPath(QFileInfo(Rt_ImgThumbs::rutaLocal(ruta)).absolutePath());
        const QString base = QDir::cleanPath(QFileInfo(local).absoluteFilePath());
        return nombre.compare(codigo, Qt::CaseInsensitive) == 0 && (dir == base || QFileInfo(dir).path() == base);
    };
    for (;;) {
        bool ok = true;
        if (ruta.isEmpty()) {
            bool hay = false;
            for (const char* ext : {".jpg", ".bmp", ".png", ".gif", ".jpeg"})
                if (const QString f = archivoEnCarpeta(local, codigo + QLatin1String(ext)); !f.isEmpty() && QFileInfo::exists(f))
                    hay = true;
            if (!hay) return;
            Rt_ImgThumbs::BorrarImagen(CarpetaImagenes, codigo, 0);
        } else {
            if (propia()) return;
            QString carpetaImagenes = CarpetaImagenes, guardada;
            ok = Rt_ImgThumbs::CrearThumbs(carpetaImagenes, ruta, codigo, 0, guardada, true);
        }
        if (ok) return;
        const short r = MostrarError(
            ErrorInfo::make(75, QStringLiteral("La imagen de la cuenta no se pudo guardar. La cuenta ya esta grabada.")),
            QVariant(), QStringLiteral("GrabarCuenta"));
        if (r != vbRetry) return;
    }
}

} // namespace tv
