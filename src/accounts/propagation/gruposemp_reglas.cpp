/*
 * Answers three questions about a table from its name: which columns pick one of its rows, whether
 * the points of sale take it, and whether the group's shared database does. The admin marker is
 * stripped before a name is compared. Key columns come from three lookups tried in turn, explicit
 * names, prefix rules and explicit names again, so the place of a name among them decides its key.
 * The points of sale rest on fixed lists of names, while the group's answer also needs the
 * settings, which LeerAjustesGrupo gathers in a list that both TablaSeReplica overloads read by
 * position.
 */
#include "accounts/propagation/gruposemp_reglas.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include <initializer_list>

namespace tv::ModGruposEmp {

namespace {

// The whole name must match, through igualTexto, so the lists below can spell a table in mixed
// letter case.
bool unoDe(const QString& t, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (igualTexto(t, n)) return true;
    return false;
}

// The columns go out exactly as written, and their order is the key order: the key values
// Valor1..Valor6 are matched to them by position, so reordering a list changes which column gets
// which value.
QStringList claves(std::initializer_list<const char*> cols) {
    QStringList r;
    for (const char* c : cols) r << QString::fromLatin1(c);
    return r;
}

// "ID" + the name after its prefix, as the caller wrote it, less a final S.
QString idConstruido(const QString& t) {
    QString resto;
    int p = -1;
    // The prefix is looked for anywhere in the name and the cut starts just after it: V_TA_Bancos
    // is found at p = 0 and leaves "Bancos". The first prefix found ends the search.
    for (const char* pref : {"V_TA_", "V_MA_", "TA_", "MA_"}) {
        p = t.indexOf(QLatin1String(pref), 0, Qt::CaseInsensitive);
        if (p >= 0) {
            resto = t.mid(p + int(qstrlen(pref)));
            break;
        }
    }
    // A P_ name loses its first five characters whatever the loop found, which is P_TA_ or P_MA_
    // for the tables sent here: P_MA_Empresas leaves "Empresas".
    if (t.startsWith(QLatin1String("P_"), Qt::CaseInsensitive)) resto = t.mid(5);
    // One S goes at most: "Empresas" ends as IDEmpresa, while P_TA_NIVELESTUDIO has none to lose
    // and gives IDNIVELESTUDIO. A table whose column keeps its S needs a line of its own ahead of
    // the list that calls this.
    if (resto.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)) resto.chop(1);
    return QStringLiteral("ID") + resto;
}

// The explicit names matched before the prefix rules.
QStringList antesDePrefijos(const QString& t) {
    // Being tried first, a name listed here wins over its prefix rule. That is how ta_cai gets its
    // six columns, where the TA_ rule would answer CODIGO alone.
    if (igualTexto(t, "V_TA_CategoriaArticulo")) return claves({"IdCategoria"});
    if (igualTexto(t, "s_ta_equiv")) return claves({"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"});
    if (igualTexto(t, "V_MA_ARTCATREL")) return claves({"IDARTICULO", "IDCATEGORIA"});
    if (igualTexto(t, "V_TA_INTERODBC")) return claves({"Proveedor"});
    if (unoDe(t, {"AC_VENTASDIARIA", "AC_VENTASMES"})) return claves({"UNEGOCIO", "FECHA", "IDARTICULO"});
    if (igualTexto(t, "ta_cai")) return claves({"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"});
    if (igualTexto(t, "V_TA_Cpte")) return claves({"CODIGO", "TALONARIO"});
    if (igualTexto(t, "V_TA_PERCEPCION")) return claves({"IDPERCEPCION"});
    if (igualTexto(t, "V_TA_RETENCIONES")) return claves({"IDRETENCION"});
    if (igualTexto(t, "V_ta_PoliticaPrecios")) return claves({"codigo"});
    if (igualTexto(t, "V_TA_TarifaFlete")) return claves({"IdTarifaFlete"});
    if (igualTexto(t, "V_TA_UnidadNegocio")) return claves({"Codigo"});
    if (igualTexto(t, "V_TA_FAMILIAS")) return claves({"IdFamilia"});
    if (igualTexto(t, "V_TA_FAMILIAS_USUARIOS")) return claves({"GrupoUser", "IdFamilia"});
    // One column named after the table; these keep the rule's exceptions apart.
    if (igualTexto(t, "V_TA_Cajas")) return {QStringLiteral("ID") + t.mid(5)};
    if (igualTexto(t, "V_TA_CPRA_VTA")) return claves({"IDCOND_CPRA_VTA"});
    // idConstruido would make IDTipoArticulo of these two, so they are answered here and stay out
    // of the list below.
    if (unoDe(t, {"V_TA_TipoArticulo", "TA_TipoArticulo"})) return claves({"IDTIPO"});
    // The S stays: P_TA_Areas gives IDAreas and P_TA_Funciones gives IDFunciones, where
    // idConstruido would cut it from both.
    if (unoDe(t, {"P_TA_Areas", "P_TA_Funciones"})) return {QStringLiteral("ID") + t.mid(5)};
    // The column is built from the name as passed in, so "v_ta_rubros" yields IDrubro and
    // "V_TA_Rubros" yields IDRubro. Code that compares these results must ignore case. The TA_
    // names have to be in this list, or the prefix rule would key them by CODIGO.
    if (unoDe(t,
              {"V_TA_Bancos",           "V_TA_MotivoVta",    "V_TA_MotivoCpra",     "V_TA_Deposito",       "V_TA_Tecnicos",
               "V_TA_Tareas",           "V_TA_Unidad",       "V_TA_Rubros",         "V_TA_MotivoStock",    "V_TA_CATEGORIA",
               "V_TA_DESTINO",          "V_TA_ORIGEN",       "P_TA_NIVELESTUDIO",   "P_TA_CONOCIMIENTOS",  "P_TA_Categorizacion",
               "P_TA_CentroMedico",     "P_TA_FormasDePago", "P_MA_Empresas",       "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
               "P_TA_MotivoEgreso",     "P_TA_Grupos",       "P_TA_EstadoBusqueda", "P_TA_IDIOMAS",        "P_TA_TITULOs",
               "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco",   "P_TA_EstadoCivil",    "TA_Categoria",        "TA_Deposito",
               "TA_MotivoStock",        "TA_Rubros"}))
        return {idConstruido(t)};
    if (igualTexto(t, "P_SINDICATOS")) return claves({"IdSindicato"});
    if (igualTexto(t, "P_MA_Clientes")) return claves({"IDCLIENTE"});
    // From here on, the names that start with TA_, MA_ or MV_ are exceptions to the prefix rules:
    // MA_CONTACTOS would otherwise get "id" from the MA_CON rule, and TA_REPORTES would get
    // CODIGO.
    if (igualTexto(t, "TA_Cpte")) return claves({"CODIGO", "DESCRIPCION"});
    if (igualTexto(t, "V_MA_ARTICULOS")) return claves({"IDARTICULO"});
    if (igualTexto(t, "MA_ARTICULOS")) return claves({"IDARTICULO", "DESCRIPCION"});
    if (igualTexto(t, "MA_MODELOS")) return claves({"TIPO_REG", "NOMBRE", "SECUENCIA"});
    if (igualTexto(t, "MA_CHOFERES")) return claves({"CODIGO", "NOMBRES"});
    if (igualTexto(t, "MA_DESTINATARIOS")) return claves({"CODIGO", "NOMBRE"});
    if (igualTexto(t, "MA_VEHICULOS")) return claves({"PATENTE", "MODELO"});
    if (igualTexto(t, "MA_CONTACTOS_CUENTAS")) return claves({"IDCONTACTO", "CUENTA"});
    if (igualTexto(t, "MA_CONTACTOS")) return claves({"IDCONTACTO"});
    if (igualTexto(t, "MV_EJERCICIOS")) return claves({"PERIODO"});
    if (igualTexto(t, "TA_USUARIOS")) return claves({"NOMBRE", "GRUPO"});
    if (igualTexto(t, "MV_APLICACION"))
        return claves(
            {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT"});
    // The brackets belong to the column text because the name holds a blank. This key and
    // MV_APLICACION's already have eight columns, so neither can grow without breaking the eight
    // entries CamposClaveTabla promises.
    if (igualTexto(t, "MV_ASIENTOS"))
        return claves({"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"});
    if (igualTexto(t, "MV_ASIENTOSCCOSTO"))
        return claves({"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"});
    if (igualTexto(t, "MA_CUENTASCCOSTO")) return claves({"CODIGO", "CCOSTO"});
    if (igualTexto(t, "MA_CUENTASCCOSTO_UNEG")) return claves({"CODIGO", "CCOSTO", "UNEGOCIO"});
    if (igualTexto(t, "MA_CUENTAS_CCDIST")) return claves({"ID"});
    if (igualTexto(t, "TA_REPORTES")) return claves({"NOMBRE"});
    // Empty means not decided here, and CamposClaveTabla goes on to the prefix rules.
    return {};
}

// The prefix rules; bien is set when one of them decided (possibly on no key at all).
QStringList porPrefijo(const QString& t, bool* bien) {
    *bien = true;
    // Upper-cased because the tests below use a plain ==, which minds the case. A name shorter
    // than the cut comes back whole and simply fails them.
    const QString p3 = t.left(3).toUpper(), p6 = t.left(6).toUpper();
    if (p3 == QLatin1String("TA_")) {
        if (igualTexto(t, "ta_configuracion")) return claves({"Clave"});
        if (igualTexto(t, "ta_cotizacion")) return claves({"FECHA_HORA"});
        if (igualTexto(t, "ta_config_form")) return claves({"Formulario", "Usuario", "TipoObjeto", "Nombre"});
        if (igualTexto(t, "TA_CONFIG_IMP_CPTE")) return claves({"tc", "letra", "usuario"});
        if (igualTexto(t, "TA_LOGOS")) return claves({"IDLOGO"});
        if (igualTexto(t, "ta_cuentasiva")) return claves({"CFI_IVARI"});
        if (igualTexto(t, "ta_menu")) return claves({"Menu", "Clave"});
        if (igualTexto(t, "TA_RANGOS_DATOS_ADIC")) return claves({"DESCRIPCION"});
        if (igualTexto(t, "TA_TAREAS")) return claves({"USUARIO", "SISTEMA", "TAREA"});
        if (igualTexto(t, "TA_VISTAS")) return claves({"Nombre", "Campo", "TipoVista"});
        if (igualTexto(t, "TA_MONEDAS_BILLETE")) return claves({"CUENTA", "DENOMINACION"});
        // Whatever other TA_ table arrives is keyed by CODIGO, so one with another key must be
        // listed above this return or in antesDePrefijos.
        return claves({"CODIGO"});
    }
    if (p3 == QLatin1String("MA_")) {
        // Just the first six characters count, so MA_PROVEEDORES and any other name starting with
        // MA_PRO share this pair.
        if (unoDe(p6, {"MA_PRO", "MA_VEN", "MA_TRA", "MA_AGE"})) return claves({"Codigo", "Razon_Social"});
        if (p6 == QLatin1String("MA_CLI")) return claves({"Codigo", "Codigo_sucursal"});
        // MA_CONTACTOS and MA_CONTACTOS_CUENTAS begin the same way but were answered earlier by
        // antesDePrefijos.
        if (p6 == QLatin1String("MA_CON")) return claves({"id"});
        if (p6 == QLatin1String("MA_CUE")) {
            // The named tables must come before the CODIGO return that closes this block, since
            // nothing starting with MA_CUE gets past it.
            if (igualTexto(t, "MA_CUENTAS_USUARIOS")) return claves({"GrupoUser", "Cuenta"});
            if (igualTexto(t, "MA_CUENTAS")) return claves({"codigo"});
            if (igualTexto(t, "MA_CUENTASSUC")) return claves({"CODIGO", "SUCURSAL"});
            if (igualTexto(t, "MA_CUENTAS_AUTOCPTES")) return claves({"CUENTA", "SUCURSALCUENTA"});
            if (igualTexto(t, "MA_CUENTAS_SALDOS")) return claves({"CUENTA", "IDVENDEDOR"});
            return claves({"CODIGO"});
        }
        if (p6 == QLatin1String("MA_EST")) return claves({"ID"});
        if (igualTexto(t, "MA_ClavePIN")) return claves({"CUENTA", "MOTIVO", "FECHASOLICITUD"});
        if (igualTexto(t, "MA_SUBDIARIOSCOMPROBANTES")) return claves({"SUBDIARIO", "TC"});
        if (igualTexto(t, "MA_CALENDARIO")) return claves({"FECHA"});
        if (unoDe(t, {"MA_CASH_CONTROL", "MA_CASH-DETALLE", "MA_CASH_PROYECTADO", "MA_CASH_CTAS_PRINCIPALES"}))
            return claves({"ID"});
        if (igualTexto(t, "MA_CASH-GRUPO")) return claves({"CODIGO_CASH"});
        return claves({"Codigo"});
    }
    // The opening bracket counts as a character, so a bracketed name never meets the MA_ rules
    // above. One that starts with "[MA_CA" gets two columns; the others are decided with no key.
    if (p3 == QLatin1String("[MA")) return p6 == QLatin1String("[MA_CA") ? claves({"Codigo", "nombre"}) : QStringList();
    // An MV_ table outside the two groups below returns an empty list with bien still true: the
    // last lookup is skipped and the caller gets eight empty entries.
    if (p3 == QLatin1String("MV_")) {
        if (p6 == QLatin1String("MV_PRO")) return claves({"ID", "ASUNTO"});
        if (p6 == QLatin1String("MV_AGE")) return claves({"ID"});
        return {};
    }
    *bien = false;
    return {};
}

// The explicit names matched after the prefix rules.
QStringList despuesDePrefijos(const QString& t) {
    // The names in this lookup start with V_, P_ or C_, which no prefix rule claims. A TA_, MA_ or
    // MV_ name added here would never be reached.
    if (igualTexto(t, "v_ta_input_compras")) return claves({"IdMotivoCpra", "CondIva"});
    if (igualTexto(t, "v_ta_input_ventas")) return claves({"IdMotivoVta", "CondIva"});
    if (igualTexto(t, "v_ta_colores")) return claves({"Color"});
    if (igualTexto(t, "v_ta_ctrl_chequeras")) return claves({"idbanco", "Serie", "Talonario"});
    if (igualTexto(t, "v_ta_cuentascomision")) return claves({"id"});
    if (igualTexto(t, "v_ta_interfaces")) return claves({"nombre"});
    if (igualTexto(t, "V_TA_Interfaces_Detalle")) return claves({"INTERFACE", "NOMBRE_CAMPO"});
    if (igualTexto(t, "V_TA_Interfaces_asignacionCampos"))
        return claves({"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"});
    if (igualTexto(t, "V_TA_Interfaces_EquiSueldo")) return claves({"TIPO", "SECUENCIA"});
    if (igualTexto(t, "V_TA_Interfaces_Equivalencia")) return claves({"INTERFACE", "CAMPO_ORIGEN", "CAMPO"});
    if (igualTexto(t, "V_TA_INTERFACES_FILTROS")) return claves({"NOMBRE_INTERFACE", "CAMPO"});
    if (unoDe(t, {"v_ta_vendedores", "v_ta_vendedorescm"})) return claves({"idvendedor"});
    if (igualTexto(t, "P_MA_FAMILIAR")) return claves({"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"});
    if (igualTexto(t, "P_MA_LEGAJOS")) return claves({"IDEMPRESA", "LEGAJO"});
    if (igualTexto(t, "V_MA_INSUMOS")) return claves({"IDARTICULO", "IDARTICULOINSUMO"});
    if (igualTexto(t, "V_MA_PRECIOS")) return claves({"IDLISTA", "TipoLista", "IDARTICULO"});
    if (igualTexto(t, "V_MA_PRECIOSCAB")) return claves({"IDLISTA", "TIPOLISTA"});
    if (igualTexto(t, "V_MV_STATUS")) return claves({"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"});
    // Whole names are compared, so V_MV_CPTE does not catch V_MV_CPTEINSUMOS and these lines can
    // stand in any order.
    if (igualTexto(t, "V_MV_CPTE")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"});
    if (igualTexto(t, "V_MV_CPTE_ELECTRONICOS")) return claves({"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"});
    if (igualTexto(t, "V_MV_CPTE_OBSERV")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"});
    if (igualTexto(t, "V_MV_CPTEACCIONES"))
        return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"});
    if (igualTexto(t, "V_MV_CPTEDOC")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"});
    if (igualTexto(t, "V_MV_CPTEENCOMISION")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"});
    if (igualTexto(t, "V_MV_CPTEINSUMOS")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"});
    if (igualTexto(t, "V_MV_CPTETAREAS")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"});
    if (igualTexto(t, "V_MV_CPTETERCEROS")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"});
    if (igualTexto(t, "C_MV_CPTE")) return claves({"TC", "IDCOMPROBANTE", "CUENTA"});
    if (igualTexto(t, "C_MV_CPTE_OBSERV")) return claves({"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS", "SECUENCIA"});
    if (igualTexto(t, "C_MV_CPTEINSUMOS")) return claves({"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"});
    if (igualTexto(t, "C_MV_CPTETAREAS")) return claves({"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"});
    if (igualTexto(t, "P_MV_CTROLHORARIOS")) return claves({"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"});
    if (igualTexto(t, "P_MV_LIQUIDACIONES")) return claves({"EMPRESA", "NRO_LiQ", "LEGAJO", "PRIORIDAD", "CONCEPTO"});
    if (igualTexto(t, "P_MV_LIQUIDACIONESCAB")) return claves({"EMPRESA", "NRO_LiQ", "LEGAJO"});
    if (igualTexto(t, "V_MV_COMANDA")) return claves({"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"});
    if (igualTexto(t, "V_MV_PRECIOSHIS")) return claves({"FECHAHORA", "IDARTICULO", "USUARIO"});
    if (igualTexto(t, "V_MV_STOCK"))
        return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO", "CUENTAPROVEEDOR"});
    // A table that none of the lookups knows ends here, and its key comes out as eight empty
    // entries.
    return {};
}

} // namespace

QString SinMarcaAdmin(const QString& Tabla) {
    QString t = Tabla;
    // Every occurrence goes, wherever it stands: "@admin_MA_CUENTAS" gives "MA_CUENTAS". The
    // caller's string is left as it was.
    t.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    return t;
}

// m stays null unless one of the four lists holds the name, and a non-null m is what makes the
// answer SegunMarca. Related names are not covered by their base table: MA_CUENTAS is listed, but
// MA_CUENTAS_USUARIOS goes to no point of sale.
DestinoPuntoVenta GrupoPuntoVenta(const QString& Tabla, QString* marca) {
    const QString t = SinMarcaAdmin(Tabla);
    const char* m = nullptr;
    if (unoDe(t, {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"})) m = "OL_ExceptoArticulos";
    else if (unoDe(t, {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"})) m = "OL_ExceptoPrecios";
    else if (unoDe(t, {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC", "MA_CLAVEPIN"})) m = "OL_ExceptoCuentas";
    else if (unoDe(t, {"TA_CCOSTO",          "TA_CONDIVA",     "TA_CUENTASIVA",    "TA_ESTADOS",         "TA_MONEDAS",
                       "TA_PAISES",          "TA_TAREAS",      "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO",    "TA_USUARIOS",
                       "V_TA_BANCOS",        "V_TA_CAJAS",     "V_TA_CATEGORIA",   "V_TA_COLORES",       "V_TA_CPRA_VTA",
                       "V_TA_CPRA_VTADIAS",  "V_TA_DEPOSITO",  "V_TA_FAMILIAS",    "V_TA_INPUT_COMPRAS", "V_TA_INPUT_VENTAS",
                       "V_TA_MOTIVOCPRA",    "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_PERCEPCION",    "V_TA_ORIGEN",
                       "V_TA_RUBROS",        "V_TA_STATUS",    "V_TA_TAREAS",      "V_TA_TECNICOS",      "V_TA_UNIDAD",
                       "V_TA_UNIDADNEGOCIO", "V_TA_VENDEDORES"}))
        m = "OL_ExceptoTablas";
    // Written on every call, and emptied when no flag applies, so a variable reused for several
    // tables does not keep the flag of the one before.
    if (marca) *marca = m ? QString::fromLatin1(m) : QString();
    if (m) return DestinoPuntoVenta::SegunMarca;
    return igualTexto(t, "TA_CONFIGURACION") ? DestinoPuntoVenta::Siempre : DestinoPuntoVenta::Ninguno;
}

AjustesGrupo LeerAjustesGrupo() {
    // Both switches (the checks count for accounts only), with the group's target, from the
    // session's settings: asked at every save, they would cost it two reads, and the program's
    // own setting writer has the session read them again.
    AjustesGrupo a;
    CacheSesion& c = *session().gCache;
    // The order is a contract: TablaSeReplica takes entry 0 as the on/off switch and entry 1 as
    // the checks, and hands on entries 2 to 5 as the group's target. A new setting belongs at the
    // end, where it would also reach *grupo.
    for (const char* clave : {"GRP_Deshabilitado", "GRP_CHECKS", "GRP_Tipos", "GRP_Server", "GRP_Base", "GRP_User"})
        a.valores << c.cfg(QLatin1String(clave));
    a.tablas = c.cfgAux(QStringLiteral("GRP_Tablas"));
    return a;
}

bool TablaSeReplica(const QString& Tabla, QStringList* grupo) {
    const AjustesGrupo a = LeerAjustesGrupo();
    // Filled even when the answer turns out false, so the target alone does not mean that the
    // table is taken.
    if (grupo) *grupo = a.valores.mid(2);
    return TablaSeReplica(Tabla, a);
}

bool TablaSeReplica(const QString& Tabla, const AjustesGrupo& ajustes) {
    const QString t = SinMarcaAdmin(Tabla);
    // This comes before everything else, so it also stops the tables that need no listing. A blank
    // or absent setting is not "0" and turns replication off.
    if (ajustes.valores.value(0) != QLatin1String("0")) return false;
    bool r = false;
    QString lista = ajustes.tablas.trimmed();
    if (!lista.isEmpty()) {
        // Names are searched with a bar on both sides so that MA_CUENTAS is not found inside
        // MA_CUENTASADIC. Only the opening bar is supplied here: "TA_CPTE|MA_CUENTAS|" becomes
        // "|TA_CPTE|MA_CUENTAS|".
        if (!lista.startsWith(QLatin1Char('|'))) lista.prepend(QLatin1Char('|'));
        r = lista.contains(QLatin1Char('|') + t + QLatin1Char('|'), Qt::CaseInsensitive) ||
            t.contains(QLatin1String("V_MV_STATUS"), Qt::CaseInsensitive) ||
            t.contains(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive);
    }
    // Outside the list test on purpose of the rule: these two go to the group even when the list
    // is blank.
    if (unoDe(t, {"ma_contactos_cuentas", "ma_cuentas_servicios"})) r = true;
    if (!unoDe(t, {"MA_CUENTAS", "MA_CUENTASADIC"})) return r;
    const QString checks = ajustes.valores.value(1).trimmed();
    // Without checks, the list's answer stands for the account tables.
    if (checks.isEmpty()) return r;
    const bool clientes = session().gParametroAdicional == QLatin1String("1");
    // The switch is read by character position, 0 in customer mode and 2 in any other: with "1|0"
    // customers keep the list's answer and the rest are refused. Text too short for its position
    // gives a null character, which refuses nothing.
    const QChar c = checks.size() > (clientes ? 0 : 2) ? checks.at(clientes ? 0 : 2) : QChar();
    // The switch can only take an account table out; it never adds one that the list lacks.
    if (c == QLatin1Char('0')) r = false;
    return r;
}

QStringList CamposClaveTabla(const QString& Tabla) {
    const QString t = SinMarcaAdmin(Tabla);
    QStringList k = antesDePrefijos(t);
    // An empty list sends the name on, but after the prefix rules emptiness is not enough, because
    // they may decide on no key; decidido tells the two cases apart.
    if (k.isEmpty()) {
        bool decidido = false;
        k = porPrefijo(t, &decidido);
        if (!decidido) k = despuesDePrefijos(t);
    }
    while (k.size() < 8) k << QString();
    // Callers can read the eight positions without checking the size; the first empty entry marks
    // the end of the key.
    return k;
}

} // namespace tv::ModGruposEmp
