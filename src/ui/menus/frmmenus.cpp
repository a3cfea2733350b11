/*
 * Builds a hidden form's popup menus from a constant table and turns a click into a text answer.
 * The constructor feeds the table row by row to Constructor, which creates the actions and has
 * conectar attach the behaviour of each one's class. A click writes PRespuesta, the one answer
 * shared by all the menus. MostrarMenu clears that answer, runs the chosen menu until it closes
 * and returns what the click left. Elements added later with agregarElemento copy the behaviour of
 * element 0 of their array, so that element must exist first.
 */
#include "ui/menus/frmmenus.h"
#include "common/text/comparar.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace tv {

namespace {

// What a click on an item does.
enum Clase {
    SinManejador = 0, // nothing
    Palabra,          // stores its keyword
    PalabraYSalir,    // stores its keyword and hides the form
    SoloSalir,        // hides the form, the answer stays
    TagDelElemento,   // stores the tag of the element clicked
    CaptionYSalir,    // stores the element's caption without outer blanks and hides the form
    PalabraYMarca,    // sets its own check mark and stores its keyword
};

// Dynamic property under which conectar records an action's class. agregarElemento reads it back
// from element 0, so a new element answers clicks in the same way.
const char* const kClase = "tvClaseMenu";

// Both lookups, menu() and item(), compare names through here, so they follow one rule for what
// counts as the same name.
bool mismoNombre(const QObject* o, const QString& nombre) { return igualTexto(nombreControl(o), nombre); }

// One line of the form's menus, in the form's order: a menu, an item, element 0 of an item array,
// a separator, or where a submenu starts and ends.
struct Renglon {
    // The fields that matter depend on the kind. Menu and Submenu use only nombre and caption,
    // Elemento keeps the array's name in nombre, and Separador and FinSubmenu use nothing but the
    // kind.
    enum Tipo { Menu, Item, Elemento, Marca, Separador, Submenu, FinSubmenu } tipo;
    const char* nombre = "";
    const char* caption = "";
    // The default matters: rows that give only a name and a caption end up with no click
    // behaviour.
    int clase = SinManejador;
    const char* palabra = "";
    bool oculto = false;
};

constexpr Renglon menuNuevo(const char* nombre, const char* caption) { return {Renglon::Menu, nombre, caption}; }
// An item that stores its keyword; and the same hiding the form.
constexpr Renglon fijo(const char* nombre, const char* caption, const char* palabra) {
    return {Renglon::Item, nombre, caption, Palabra, palabra};
}
// With an empty keyword, as several Cancelar rows have, the click erases the answer, whereas
// soloSalir leaves whatever was there.
constexpr Renglon fijoYSalir(const char* nombre, const char* caption, const char* palabra) {
    return {Renglon::Item, nombre, caption, PalabraYSalir, palabra};
}
// The class is left at its default, so conectar attaches nothing. A click just closes the menu,
// and after MostrarMenu the answer is the empty text.
constexpr Renglon sinManejador(const char* nombre, const char* caption) { return {Renglon::Item, nombre, caption}; }
constexpr Renglon soloSalir(const char* nombre, const char* caption) { return {Renglon::Item, nombre, caption, SoloSalir}; }
// An item that stores its keyword, not shown.
constexpr Renglon oculto(const char* nombre, const char* caption, const char* palabra) {
    // The values are matched to the fields of Renglon by position, and the last one is oculto.
    // Reordering the fields means changing these helpers too.
    return {Renglon::Item, nombre, caption, Palabra, palabra, true};
}
// Element 0 of an item array.
constexpr Renglon elemento(const char* arreglo, const char* caption, int clase) {
    // No keyword is given because the classes used for elements take their answer from the action
    // itself, either its Tag or its caption.
    return {Renglon::Elemento, arreglo, caption, clase};
}
// An item shown checked that sets its own check mark and stores its keyword.
constexpr Renglon marca(const char* nombre, const char* caption, const char* palabra) {
    return {Renglon::Marca, nombre, caption, PalabraYMarca, palabra};
}
constexpr Renglon separador() { return {Renglon::Separador}; }
constexpr Renglon submenu(const char* nombre, const char* caption) { return {Renglon::Submenu, nombre, caption}; }
// Goes back to the menu that holds the submenu. Rows after it land beside the submenu, not inside
// it.
constexpr Renglon finSubmenu() { return {Renglon::FinSubmenu}; }

// Order is meaning here: each row belongs to the last menu or submenu opened above it, and the
// first row must be a menu because nothing else can be added before one exists. Names are lookup
// keys and stay as spelled: MNU_EmergenteXV and MNU_Emergente_XV are two different menus. Keywords
// repeat between menus, "Eliminar" for example, so an answer only has meaning together with the
// menu that was opened. Most cancel rows answer with the empty text, but some have a keyword of
// their own, such as "NP_Cancelar".
const Renglon kRenglones[] = {
    menuNuevo("mnu_Emergente", "Emergente"),
    fijoYSalir("MNU_Emergente_Eliminar", "Eliminar", "Eliminar"),
    separador(),
    fijoYSalir("MNU_Emergente_Ejecutar", "Ejecutar", "Ejecutar"),
    separador(),
    fijoYSalir("MNU_Emergente_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteII", "EmergenteII"),
    fijoYSalir("MNU_EmergenteII_Consultar", "Consultar - Visualizar", "Consultar"),
    separador(),
    fijoYSalir("MNU_EmergenteII_Reimprimir", "Reimprimir", "Reimprimir"),
    separador(),
    soloSalir("MNU_EmergenteII_Cancelar", "Cancelar"),

    menuNuevo("MNU_EmergenteIII", "EmergenteIII"),
    elemento("MNU_EmergenteIII_Tecnicos", "(Tecnico)", CaptionYSalir),
    separador(),
    fijoYSalir("MNU_EmergenteIII_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteIV", "EmergenteIV"),
    fijo("MNU_EmergenteIV_Editar", "&Editar Solicitud", "EditarSolicitud"),
    separador(),
    sinManejador("MNU_EmergenteIV_Cancelar", "&Cancelar"),

    menuNuevo("MNU_EmergenteV", "EmergenteV"),
    fijo("Mnu_EmergenteV_Citar", "&Citar", "Citar"),
    separador(),
    fijo("Mnu_EmergenteV_SeleccionarTodo", "&Seleccionar Todo", "seleccionar_todas"),
    fijo("Mnu_EmergenteV_QuitarTodo", "&Quitar Todo", "deseleccionar_todas"),
    separador(),
    fijo("Mnu_EmergenteV_EditarPostulante", "&Editar Ficha del Postulante", "Editar_Postulante"),
    separador(),
    fijo("Mnu_EmergenteV_EliminarBusqueda", "Eliminar Resultado Busqueda", "EliminarResultadoBusqueda"),
    separador(),
    fijo("Mnu_EmergenteV_Cancelar", "&Cancelar", ""),

    menuNuevo("MNU_EmergenteVI", "EmergenteVI"),
    marca("MNU_EmergenteVIAprobar", "Aprobar", "Aprobar"),
    fijo("MNU_CitarEvaluar", "Citar para &Evaluación", "CitarEvaluar"),
    separador(),
    fijo("MNU_EmergenteVIAnulBActual", "Anular para la Búsqueda Actual", "AnularActual"),
    fijo("MNU_EmergenteVIAnulTodaslasB", "Anular para Todas las Búsquedas", "AnularTodas"),
    separador(),
    fijo("MNU_EmergenteVIEditaPostulante", "Editar la Ficha del Postulante", "EditaFichaPostulante"),
    separador(),
    sinManejador("MNU_EmergenteVICAncelar", "Cancelar"),

    menuNuevo("MNU_EmergenteVII", "EmergenteVII"),
    fijo("MNU_EmergenteVII_Presentar", "Presentar al Cliente", "PresentarAlCliente"),
    marca("MNU_EmergenteVII_Contratar", "Contratar", "Contratar"),
    separador(),
    fijo("MNU_EmergenteVIIDescartarEsta", "Descartar para esta Búsqueda", "AnularActual"),
    fijo("MNU_EmergenteVIIDescartarTodas", "Descartar para Todas las Búsquedas", "AnularTodas"),
    separador(),
    fijo("MNU_EmergenteVIIVerEntrevistas", "Ver Entrevistas", "VerEntrevistas"),
    fijo("MNU_EmergenteVIIVerEvaluaciones", "Ver Evaluaciones", "VerEvaluaciones"),
    fijo("MNU_VerEntrevistasEvaluaciones", "Ver Entrevistas y Evaluaciones", "VerEntrevistasEvaluaciones"),
    separador(),
    sinManejador("MNU_EmergenteVCancelar", "Cancelar"),

    menuNuevo("MNU_EmergenteVIII", "EmergenteVIII"),
    fijo("MNU_EmergenteVIIIBuscar", "Buscar el Archivo", "Buscar"),
    separador(),
    fijo("MNU_EmergenteVIIIAbrirArchivo", "Abrir el Archivo", "Abrir"),
    separador(),
    fijo("MNU_EmergenteVIIICancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteIX", "EmergenteIX"),
    fijo("MNU_EmergenteIX_EliminarEntrevista", "Eliminar Entrevista", "EliminarEntrevista"),
    fijo("MNU_EmergenteIX_EliminarEvaluacion", "Eliminar Evaluación", "EliminarEvaluacion"),
    separador(),
    fijo("MNU_EmergenteIX_Cancelar", "Cancelar", ""),

    menuNuevo("mnu_EmergenteX", "EmergenteX"),
    fijo("MNU_EmergenteX_Eliminar", "Eliminar", "Eliminar"),
    separador(),
    sinManejador("MNU_EmergenteX_Cancelar", "Cancelar"),

    menuNuevo("MNU_EmergenteXI", "EmergenteXI"),
    submenu("MNU_EmergenteXIEliminarMenu", "Eliminar Menu"),
    elemento("MNU_EmergenteXIMenu", "(Menu)", TagDelElemento),
    finSubmenu(),
    separador(),
    fijo("MNU_EmergenteXI_EliminarTodos", "Eliminar todos los menús", "EliminarTodos"),
    separador(),
    fijo("MNU_EmergenteXICancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteXII", "EmergenteXII"),
    fijo("EmergenteXII_EditarOrden", "Editar Orden", "EditarOrden"),
    fijo("EmergenteXII_FinalizarOrden", "Finalizar Orden", "FinalizarOrden"),
    separador(),
    fijo("EmergenteXII_NuevaOrden", "Nueva Orden", "NuevaOrden"),
    fijo("EmergenteXII_CargarTareaDiaria", "Cargar Tarea", "CargarTareasDiarias"),
    separador(),
    fijo("EmergenteXII_CambiarFechas", "Cambiar Fechas  Cronograma", "CambiarFechas"),
    fijo("EmergenteXII_CambiarCronograma", "Cambiar Cronograma ", "CambiarCronograma"),
    fijo("EmergenteXII_CambiarOrigen", "Cambiar Comprobante Origen", "CambiarOrigen"),
    separador(),
    fijo("EmergenteXII_CambiarEstado", "Cambiar Estado", "CambiarEstado"),
    fijo("EmergenteXII_HistorialEstados", "Ver Historial Estados", "HistorialEstados"),
    separador(),
    fijo("EmergenteXII_Eliminar", "Eliminar Ordenes Seleccionadas ", "EliminarOrdenes"),
    separador(),
    fijo("EmergenteXII_SeleccionarTodas", "Seleccionar Todas", "SeleccionarTodas"),
    separador(),
    fijo("EmergenteXII_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteXIII", "EmergenteXIII"),
    submenu("Mnu_Campos", "Campos"),
    elemento("Mnu_Campo", "...", TagDelElemento),
    finSubmenu(),
    submenu("MNU_Operadores", "Operadores"),
    elemento("MNU_Operador", "...", TagDelElemento),
    finSubmenu(),
    submenu("MNU_OperadoresLogicos", "Operadores Lógicos"),
    elemento("MNU_OperadorLogico", "...", TagDelElemento),
    finSubmenu(),
    separador(),
    fijo("MNU_EmergenteXIII_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteXIV", "EmergenteXIV"),
    fijo("MNU_EmergenteXIV_Agenda", "Abrir Agenda", "Agenda"),
    fijo("MNU_EmergenteXIV_Sistema", "Información del Sistema", "Sistema"),
    fijo("MNU_EmergenteXIV_Red", "Nuevo PDV", "Red"),
    fijo("MNU_EmergenteXIV_TervaneUpdate", "Tareas automaticas", "TareasAutomaticas"),
    fijo("MNU_EmergenteXIV_Apagar", "Apagar el Monitor", "Apagar"),
    separador(),
    sinManejador("MNU_EmergenteXIV_Cancelar", "Cancelar"),

    menuNuevo("MNU_EmergenteXV", "EmergenteXV"),
    submenu("Vistas", "Vistas"),
    fijo("MNU_View_Icono", "Icono", "Iconos"),
    fijo("MNU_View_Icono_Pequeno", "Iconos Pequeños", "IconosPequeños"),
    fijo("MNU_View_Lista", "Lista", "Lista"),
    fijo("MNU_View_Reporte", "Reporte", "Reporte"),
    finSubmenu(),

    menuNuevo("MNU_Emergente_XVI", "Emergente_XVI"),
    fijo("MNU_InsertaVentanaPersonalizada", "Insertar Nueva Ventana Personalizada", "Insertar"),
    separador(),
    submenu("MNU_EliminaVentanaPersonalizada", "Eliminar Ventana Personalizada"),
    elemento("MNU_VentanaPersonalizada", "(Vacio...)", TagDelElemento),
    finSubmenu(),
    fijo("MNU_EmergenteXVI_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_Emergente_XV", "Emergente_XV"),
    fijo("MNU_Emergente_XV_VerDetalle", "Ver Detalle", "VerDetalle"),
    separador(),
    oculto("MNU_Emergente_XV_VerAsiento", "Ver Asiento", "VerAsiento"),
    separador(),
    fijo("MNU_Emergente_XV_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteXViIIi", "EmergenteXVIII"),
    fijo("MNU_EmergenteXViII_LetraDefault", "Establecer como Predeterminada", "EstablecerDefault"),
    separador(),
    sinManejador("EmergenteXVIiI_Cancelar", "Cancelar"),

    menuNuevo("MNU_EmergenteXXV", "EmergenteXXV"),
    fijo("MNU_EmergenteXXV_Depositar", "Depositar Cheques", "Depositar"),
    separador(),
    fijo("MNU_EmergenteXXV_Cancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteXXVI", "EmergenteXXVI"),
    fijo("MNU_EmergenteXXVI_Editar", "Editar", "Editar"),
    separador(),
    fijo("MNU_EmergenteXXVI_Cancelar", "Cancelar", "Cancelar"),

    menuNuevo("MNU_EmergenteXXVIII", "EmergenteXXVIII"),
    fijo("MNU_EmergenteXXVIICambiaImporte", "Aplicar", "CambiarImporte"),
    separador(),
    fijo("MNU_EmergenteXXVIICancelar", "Cancelar", ""),

    menuNuevo("MNU_EmergenteXXIX", "EmergenteXXIX"),
    fijo("MNU_EmergenteXXIXReimprimir", "Reimprimir", "Reimprimir"),
    fijo("MNU_EmergenteXXIXEditarParte", "Ver Parte de Consumo", "EditarParte"),
    separador(),
    fijo("MNU_EmergenteXXIXCancelar", "Cancelar", ""),

    menuNuevo("mnu_EmergenteXXXI", "EmergenteXXXI"),
    sinManejador("MNU_EmergenteXXXIAsiento", "&Ver Asiento"),
    sinManejador("MNU_EmergenteXXXIRechazar", "&Rechazar"),
    separador(),
    sinManejador("MNU_EmergenteXXXICancelar", "&Cancelar"),

    menuNuevo("mnu_EmergenteXXX", "EmergenteXXX"),
    fijo("MNU_EmergenteXXX_NoInformado", "Cambiar Importe", "cambiar"),
    separador(),
    sinManejador("MNU_EmergenteXXX_Cancelar", "Cancelar"),

    menuNuevo("mnu_emergenteXXXII", "EmergenteXXXII"),
    fijo("mnu_emergenteXXXII_Finalizar", "&Finalizar Nota de Pedido", "NP_Finalizar"),
    fijo("mnu_emergenteXXXII_Nueva", "&Nueva Nota de Pedido", "NP_Nueva"),
    separador(),
    fijo("mnu_emergenteXXXII_Cancelar", "&Cancelar", "NP_Cancelar"),

    menuNuevo("mnu_emergenteXXXIII", "EmergenteXXXIII"),
    fijo("mnu_emergenteXXXIII_Finalizar", "&Finalizar Tarea (Completada)", "FinalizarTarea"),
    fijo("mnu_emergenteXXXIII_Insertar", "&Insertar Tarea", "Insertar"),
    fijo("mnu_emergenteXXXIII_Editar", "&Editar Tarea Original", "Editar"),
    fijo("mnu_emergenteXXXIII_Usuario", "Cambiar &Técnico", "CambiaTecnico"),
    fijo("mnu_emergenteXXXIII_Imprimir", "&Imprimir Tarea", "Imprimir"),
    separador(),
    fijo("Mnu_emergenteXXXIII_Cargar", "Cargar &Tarea", "CargarTareasDiarias"),
    separador(),
    fijo("mnu_emergenteXXXIII_CambiarEstado", " Cambiar Estado", "CambiarEstado"),
    fijo("mnu_emergenteXXXIII_VerHistorial", "Ver Historial", "HistorialEstados"),
    separador(),
    sinManejador("mnu_emergenteXXXIII_Cancelar", "&Cancelar"),

    menuNuevo("mnu_EmergenteXXXIV", "EmergenteXXXIV"),
    fijo("mnu_EmergenteXXXIV_ArtSustituto", "&Cargar Artículo Sustituto", "ArtSustituto"),
    separador(),
    fijo("mnu_EmergenteXXXIV_Cancelar", "Cancelar", ""),

    menuNuevo("mnu_EmergenteXXXIIV", "EmergenteXXXIIV"),
    fijo("mnu_EmergenteXXXIIV_Nuevo", "&Nueva Novedad", "Nuevo"),
    fijo("mnu_EmergenteXXXIIV_Edit", "&Editar Novedad", "Edit"),
    separador(),
    fijo("mnu_EmergenteXXXIIV_ConvertirTarea", "&Convertir en Tarea", "ConvertirTarea"),
    separador(),
    fijo("mnu_EmergenteXXXIIV_Cancelar", "&Cancelar", ""),

    menuNuevo("mnu_EmergenteZ1", "EmergenteZ1"),
    fijo("mnu_EmergenteZ1_MarcarSel", "&Marcar los registros seleccionados", "MarCarSel"),
    separador(),
    fijo("mnu_EmergenteZ1_QuitarSel", "&Quitar de la conciliacion los registros seleccionados", "QuitarSel"),
    separador(),
    fijo("mnu_EmergenteZ1_VerAsiento", "&Ver detalle del Comprobante", "VerComprobante"),
    separador(),
    fijo("mnu_EmergenteZ1_Cancelar", "&Cancelar", "Cancelar"),

    menuNuevo("mnuEmergenteConcBancarias", "EmergenteConcBancarias"),
    fijo("mnuConcCargarAsiento", "&Cargar Asiento", "Cargar"),
    fijo("mnuConcVerAsiento", "&Ver Asiento", "VerAsiento"),
    fijo("mnuConcExportar", "&Exportar Grilla", "Exportar"),
    fijo("mnuConcEliminar", "Eliminar de Conciliación", "Eliminar"),
    fijo("mnu_ConcCancelar", "Cancelar", ""),

    menuNuevo("mnuZirkan", "EmergenteZirkan"),
    fijo("mnu_ImprimirComanda", "Imprimir Comanda", "ImprimirComanda"),
    fijo("mnuCerrarMesa", "Cerrar Mesa", "Cerrar"),
    fijo("mnu_CobrarMesa", "Cobrar Mesa", "Cobrar"),
    fijo("mnu_Reservar", "Reservar Mesa", "Reservar"),
    fijo("mnu_CancelarReservar", "Cancelar Reserva", "CancelarReserva"),
    fijo("mnu_UnificarMesa", "Unificar Mesa", "Unificar"),
    fijo("mnu_CambiarMesa", "Cambiar Mesa", "CambiarMesa"),
    separador(),
    fijo("mnuCancelar", "Cancelar", ""),

    menuNuevo("mnu_Reparto", "EmergenteReparto"),
    fijo("mnu_RepartoModificarNP", "Modificar Pedido", "Modificar"),
    fijo("mnu_RepartoAnularNP", "Anular Comprobante", "Anular"),
    fijo("mnu_RepartoGenerarRM", "Generar Remito", "GenerarRM"),
    fijo("mnu_RepartoCancelar", "Cancelar", ""),

    menuNuevo("MNU_CRM", "MNU_CRM"),
    fijo("MNU_CRM_Reimpresion", "Reimprimir Comprobante por Pantalla", "Reimpresion"),
    fijo("MNU_CRM_Cancelar_Click", "Cancelar", ""),

    menuNuevo("MENU_EMERGENTE_CONSULTA_SALDOS", "EMERGENTE_CONSULTA_SALDOS"),
    sinManejador("MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "Detalle de Comprobantes Pendientes"),
    fijo("MENU_EMERGENTE_CONSULTA_CTACTE", "Reporte Cuenta Corriente", "MENU_EMERGENTE_CONSULTA_CTACTE"),
    fijo("MENU_EMERGENTE_CONSULTA_CTACTERES", "Reporte Cuenta Corriente Resumido", "MENU_EMERGENTE_CONSULTA_CTACTERES"),
    fijo("MENU_EMERGENTE_CONSULTA_CH_CARTERA", "Consulta Cheques en Cartera", "ACCESO_A_CHEQUES_EN_CARTERA"),
    separador(),
    fijo("MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS", "Ingresar Cobranzas", "ACCESO_A_PAGOS_COBRANZAS"),
    separador(),
    sinManejador("MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA", "Ingreso a Cuenta"),
    fijo("MENU_EMERGENTE_CONSULTA_SALDOS_CRM", "Ingreso a CRM del Cliente", "ACCESO_A_CRM"),
    separador(),
    fijo("MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "Enviar e-Mail", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"),
    separador(),
    fijo("MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR", "Cancelar", ""),

    menuNuevo("MNU_EMERGENTE_COBRANZAS_GLOBALES", "EMERGENTE_COBRANZAS_GLOBALES"),
    sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_AGREGAR_CUOTAS", "Incrementar Cuotas"),
    fijo("MNU_EMERGENTE_COBRANZAS_GLOBALES_ANULAR", "Anular Comprobante", "CobGlobales_Anular"),
    separador(),
    sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES", "Aplicar Cobranzas Anteriores / Pagos Parciales (CB)"),
    sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES_CBFP",
                 "Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)"),
    separador(),
    sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_CONSULTA_CLIENTE", "Consulta Cliente"),
    separador(),
    fijo("MNU_ConsultaPlanDePagos", "Consulta Plan De Pagos", "CONSULTA_PLAN_DE_PAGOS"),
    sinManejador("MNU_CobranzasGlobalesConsultaCancelacionCuotas", "Consulta Cancelación "),
    sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", "Cancelar"),

    menuNuevo("MNU_EMERGENTE_COMANDA_RESERVAS", "EMERGENTE_COMANDA_RESERVAS"),
    fijo("Mnu_Confirmada", "Confirmada", "Confirmada"),
    fijo("Mnu_Cancelada", "Cancelada", "Cancelada"),
    fijo("Mnu_AsignarMesa", "Asginar Mesa", "AsignarMesa"),
};

} // namespace

// Builds the menus in the form's order, one line of the table at a time.
class FrmMenus::Constructor {
public:
    // Lives only while the form's constructor runs. Being nested in FrmMenus, it can add to
    // m_menus and call conectar directly.
    explicit Constructor(FrmMenus* f) : m_f(f) {}

    // Keeps its place between calls in m_raiz and m_actual, so the rows must arrive in table
    // order.
    void agregar(const Renglon& r) {
        switch (r.tipo) {
        case Renglon::Menu: menu(r.nombre, r.caption); break;
        case Renglon::Item:
            // A hidden item is created and connected like the others and only then made invisible.
            // It can still be found with item() and shown later.
            if (QAction* a = item(r.nombre, r.caption, r.clase, r.palabra); r.oculto) a->setVisible(false);
            break;
        case Renglon::Elemento: elemento(r.nombre, r.caption, r.clase); break;
        // The row's class is not passed on, because marca() sets PalabraYMarca itself.
        case Renglon::Marca: marca(r.nombre, r.caption, r.palabra); break;
        case Renglon::Separador: m_actual->addSeparator(); break;
        case Renglon::Submenu: submenu(r.nombre, r.caption); break;
        // Returns straight to the top menu, not to a previous level, which is enough because
        // submenus are one level deep.
        case Renglon::FinSubmenu: m_actual = m_raiz; break;
        }
    }

private:
    // The form is the parent, so the menu is destroyed with it and its actions are reached by
    // findChildren on the form. Only these top menus enter m_menus; submenus do not. Setting both
    // pointers also leaves any submenu that was still open.
    void menu(const char* nombre, const char* caption) {
        auto* m = new QMenu(QString::fromUtf8(caption), m_f);
        m->setObjectName(QString::fromUtf8(nombre));
        m_f->m_menus << m;
        m_actual = m_raiz = m;
    }
    // The action is created as a child of the current menu. item() and agregarElemento rely on
    // this, the first to find it and the second to learn which menu holds the array. Tag starts as
    // an empty text, so an element clicked before anyone fills it answers with the empty text.
    QAction* item(const char* nombre, const char* caption, int clase = SinManejador, const char* palabra = "") {
        QAction* a = m_actual->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(nombre));
        a->setProperty("Tag", QString());
        m_f->conectar(a, clase, QString::fromUtf8(palabra));
        return a;
    }
    // Creates the action unnamed and then names it after its array, as in "Mnu_Campo(0)". The
    // array name and the index are also kept as separate properties, the same three marks that
    // agregarElemento puts on later elements.
    void elemento(const char* arreglo, const char* caption, int clase) {
        QAction* a = item("", caption, clase);
        a->setObjectName(QString::fromUtf8(arreglo) + QStringLiteral("(0)"));
        a->setProperty("tvArray", QString::fromUtf8(arreglo));
        a->setProperty("Index", 0);
    }
    // Checked from the start; the click handler sets the mark again each time, so clicking cannot
    // leave it off.
    void marca(const char* nombre, const char* caption, const char* palabra) {
        QAction* a = item(nombre, caption, PalabraYMarca, palabra);
        a->setCheckable(true);
        a->setChecked(true);
    }
    // Hangs from the top menu even when another submenu is current, so a submenu row inside a
    // submenu would become its sibling. The name also goes on the menu's own action, because
    // item() searches actions only and can then find the entry that opens the submenu.
    void submenu(const char* nombre, const char* caption) {
        QMenu* s = m_raiz->addMenu(QString::fromUtf8(caption));
        s->setObjectName(QString::fromUtf8(nombre));
        s->menuAction()->setObjectName(QString::fromUtf8(nombre));
        m_actual = s;
    }

    FrmMenus* m_f;
    // Top menu being filled; null until the first Menu row arrives.
    QMenu* m_raiz = nullptr;
    // Where the next item or separator goes: the top menu itself, or its submenu between a Submenu
    // row and its FinSubmenu.
    QMenu* m_actual = nullptr;
};

// All the menus are built at once, so any of them can be looked up as soon as the form exists.
// Form_Load comes last, when the menus it may have to style are already children of the form.
FrmMenus::FrmMenus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmMenus"));
    setWindowTitle(QStringLiteral("Menus"));
    Constructor c(this);
    for (const Renglon& r : kRenglones) c.agregar(r);
    Form_Load();
}

// MostrarMenu does not pass through here, which is why it clears the answer itself before each
// menu.
void FrmMenus::Form_Load() {
    PRespuesta.clear();
    AplicarEstilo(*this, true, -1);
}

// Hides without destroying: the menus, the elements added to them and the answer all survive, and
// MostrarMenu reads that answer afterwards.
void FrmMenus::Salir() { hide(); }

// Stores the class on the action and, if there is one, attaches its click behaviour. Call it once
// per action, since a second call would add a second handler. The keyword is captured by value,
// and the form is the connection's context, so the handler ends with the form.
void FrmMenus::conectar(QAction* a, int clase, const QString& palabra) {
    // Stored before the early return, so even an action without behaviour carries its class.
    a->setProperty(kClase, clase);
    if (clase == SinManejador) return;
    connect(a, &QAction::triggered, this, [this, a, clase, palabra] {
        switch (clase) {
        case Palabra: PRespuesta = palabra; break;
        case PalabraYSalir:
            PRespuesta = palabra;
            Salir();
            break;
        case SoloSalir: Salir(); break;
        // Read at the moment of the click, not when connecting, so a Tag changed later by
        // agregarElemento is the one answered.
        case TagDelElemento: PRespuesta = a->property("Tag").toString(); break;
        case CaptionYSalir:
            // Uses the caption as it is now, so renaming the element also changes its answer: "
            // Taller " gives "Taller". Only the outer blanks go; an "&" marking a shortcut would
            // stay in the text.
            PRespuesta = a->text().trimmed();
            Salir();
            break;
        case PalabraYMarca:
            // Qt toggles a checkable action before it emits triggered, so a checked item arrives
            // here unchecked. Setting it again keeps the mark on.
            a->setChecked(true);
            PRespuesta = palabra;
            break;
        default: break;
        }
    });
}

// Searches the top menus only; the name of a submenu gives null here. The first match in table
// order wins.
QMenu* FrmMenus::menu(const QString& nombre) const {
    for (QMenu* m : m_menus)
        if (mismoNombre(m, nombre)) return m;
    return nullptr;
}

// Searches the actions of every menu and submenu and returns null when none matches. A negative
// index accepts the first action with the name; zero or more asks for that element of an array.
QAction* FrmMenus::item(const QString& nombre, int index) const {
    for (QAction* a : findChildren<QAction*>()) {
        if (!mismoNombre(a, nombre)) continue;
        if (index < 0 || indiceControl(a) == index) return a;
    }
    return nullptr;
}

// Sets the caption and Tag of one element, creating it if the array lacks that index. Returns the
// action, or null when the array has no element 0 to copy from.
QAction* FrmMenus::agregarElemento(const QString& arreglo, int index, const QString& caption, const QString& tag) {
    QAction* cero = nullptr;
    QAction* ultimo = nullptr;
    for (QAction* a : findChildren<QAction*>()) {
        if (!igualTexto(nombreArreglo(a), arreglo)) continue;
        // An existing element is only updated. Its handler is already connected and reads the text
        // or Tag on each click, so connecting again would be wrong as well as needless.
        if (indiceControl(a) == index) {
            a->setText(caption);
            a->setProperty("Tag", tag);
            return a;
        }
        if (indiceControl(a) == 0) cero = a;
    }
    if (!cero) return nullptr;
    // The parent of element 0 is the menu or submenu that shows the array, and the new element
    // must go there too.
    auto* m = qobject_cast<QMenu*>(cero->parent());
    if (!m) return nullptr;
    // The new element goes after the last element of its array.
    for (QAction* a : m->actions())
        if (igualTexto(nombreArreglo(a), arreglo)) ultimo = a;
    const QList<QAction*> acciones = m->actions();
    const qsizetype pos = acciones.indexOf(ultimo);
    // For MNU_EmergenteIII_Tecnicos, element 0 is at position 0 and the separator at 1, so element
    // 1 goes in before the separator. In the submenu of Mnu_Campo nothing follows, so this is null
    // and insertAction appends. Position follows the order of adding, not the index: adding 5 and
    // then 3 shows 0, 5, 3.
    QAction* antes = pos + 1 < acciones.size() ? acciones.at(pos + 1) : nullptr;
    // The menu as parent makes the element visible to findChildren, so a later call with the same
    // index updates it instead of adding another.
    auto* a = new QAction(caption, m);
    m->insertAction(antes, a);
    // The array name is taken from element 0, not from the argument, so all the elements share the
    // table's spelling.
    a->setObjectName(nombreArreglo(cero) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')'));
    a->setProperty("tvArray", nombreArreglo(cero));
    a->setProperty("Index", index);
    a->setProperty("Tag", tag);
    // The keyword can be empty because the element classes in the table, TagDelElemento and
    // CaptionYSalir, do not use it.
    conectar(a, cero->property(kClase).toInt(), QString());
    return a;
}

// One form for the whole program, built on first use. QPointer turns null if the form is
// destroyed, so the next call builds a new one from the table, without the elements added to the
// old one. Keep no menu or action pointers beyond the life of the form.
FrmMenus& frmMenus() {
    static QPointer<FrmMenus> instancia;
    if (!instancia) instancia = new FrmMenus;
    return *instancia;
}

// Opens the menu at the mouse pointer, in screen coordinates, as the other overload expects.
QString MostrarMenu(const QString& nombre) { return MostrarMenu(nombre, QCursor::pos()); }

// Blocks until the menu closes and returns the answer, which also stays in PRespuesta until the
// next call or click.
QString MostrarMenu(const QString& nombre, const QPoint& donde) {
    FrmMenus& f = frmMenus();
    // Without this, closing the menu with no choice, or asking for a name that does not exist,
    // would return the previous menu's answer. Both cases give the empty text, the same as an item
    // with an empty keyword.
    f.PRespuesta.clear();
    if (QMenu* m = f.menu(nombre)) m->exec(donde);
    return f.PRespuesta;
}

} // namespace tv
