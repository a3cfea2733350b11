#include "ui/menus/frmmenus.h"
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
    SinManejador = 0,   // nothing
    Palabra,            // stores its keyword
    PalabraYSalir,      // stores its keyword and hides the form
    SoloSalir,          // hides the form, the answer stays
    TagDelElemento,     // stores the tag of the element clicked
    CaptionYSalir,      // stores the element's caption without outer blanks and hides the form
    PalabraYMarca,      // sets its own check mark and stores its keyword
};

const char* const kClase = "tvClaseMenu";

bool mismoNombre(const QObject* o, const QString& nombre) {
    return nombreControl(o).compare(nombre, Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds the menus in the form's order: one call per item, separators and submenus in between.
class FrmMenus::Constructor {
public:
    explicit Constructor(FrmMenus* f) : m_f(f) {}

    void menu(const char* nombre, const char* caption) {
        auto* m = new QMenu(QString::fromUtf8(caption), m_f);
        m->setObjectName(QString::fromUtf8(nombre));
        m_f->m_menus << m;
        m_actual = m_raiz = m;
    }
    QAction* item(const char* nombre, const char* caption, int clase = SinManejador, const char* palabra = "") {
        QAction* a = m_actual->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(nombre));
        a->setProperty("Tag", QString());
        m_f->conectar(a, clase, QString::fromUtf8(palabra));
        return a;
    }
    // Element 0 of an item array.
    void elemento(const char* arreglo, const char* caption, int clase) {
        QAction* a = item("", caption, clase);
        a->setObjectName(QString::fromUtf8(arreglo) + QStringLiteral("(0)"));
        a->setProperty("tvArray", QString::fromUtf8(arreglo));
        a->setProperty("Index", 0);
    }
    void fijo(const char* nombre, const char* caption, const char* palabra) { item(nombre, caption, Palabra, palabra); }
    void fijoYSalir(const char* nombre, const char* caption, const char* palabra) {
        item(nombre, caption, PalabraYSalir, palabra);
    }
    void sinManejador(const char* nombre, const char* caption) { item(nombre, caption); }
    void marca(const char* nombre, const char* caption, const char* palabra) {
        QAction* a = item(nombre, caption, PalabraYMarca, palabra);
        a->setCheckable(true);
        a->setChecked(true);
    }
    void sep() { m_actual->addSeparator(); }
    void submenu(const char* nombre, const char* caption) {
        QMenu* s = m_raiz->addMenu(QString::fromUtf8(caption));
        s->setObjectName(QString::fromUtf8(nombre));
        s->menuAction()->setObjectName(QString::fromUtf8(nombre));
        m_actual = s;
    }
    void finSubmenu() { m_actual = m_raiz; }

private:
    FrmMenus* m_f;
    QMenu* m_raiz = nullptr;
    QMenu* m_actual = nullptr;
};

FrmMenus::FrmMenus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmMenus"));
    setWindowTitle(QStringLiteral("Menus"));
    Constructor c(this);

    c.menu("mnu_Emergente", "Emergente");
    c.fijoYSalir("MNU_Emergente_Eliminar", "Eliminar", "Eliminar");
    c.sep();
    c.fijoYSalir("MNU_Emergente_Ejecutar", "Ejecutar", "Ejecutar");
    c.sep();
    c.fijoYSalir("MNU_Emergente_Cancelar", "Cancelar", "");

    c.menu("MNU_EmergenteII", "EmergenteII");
    c.fijoYSalir("MNU_EmergenteII_Consultar", "Consultar - Visualizar", "Consultar");
    c.sep();
    c.fijoYSalir("MNU_EmergenteII_Reimprimir", "Reimprimir", "Reimprimir");
    c.sep();
    c.item("MNU_EmergenteII_Cancelar", "Cancelar", SoloSalir);

    c.menu("MNU_EmergenteIII", "EmergenteIII");
    c.elemento("MNU_EmergenteIII_Tecnicos", "(Tecnico)", CaptionYSalir);
    c.sep();
    c.fijoYSalir("MNU_EmergenteIII_Cancelar", "Cancelar", "");

    c.menu("MNU_EmergenteIV", "EmergenteIV");
    c.fijo("MNU_EmergenteIV_Editar", "&Editar Solicitud", "EditarSolicitud");
    c.sep();
    c.sinManejador("MNU_EmergenteIV_Cancelar", "&Cancelar");

    c.menu("MNU_EmergenteV", "EmergenteV");
    c.fijo("Mnu_EmergenteV_Citar", "&Citar", "Citar");
    c.sep();
    c.fijo("Mnu_EmergenteV_SeleccionarTodo", "&Seleccionar Todo", "seleccionar_todas");
    c.fijo("Mnu_EmergenteV_QuitarTodo", "&Quitar Todo", "deseleccionar_todas");
    c.sep();
    c.fijo("Mnu_EmergenteV_EditarPostulante", "&Editar Ficha del Postulante", "Editar_Postulante");
    c.sep();
    c.fijo("Mnu_EmergenteV_EliminarBusqueda", "Eliminar Resultado Busqueda", "EliminarResultadoBusqueda");
    c.sep();
    c.fijo("Mnu_EmergenteV_Cancelar", "&Cancelar", "");

    c.menu("MNU_EmergenteVI", "EmergenteVI");
    c.marca("MNU_EmergenteVIAprobar", "Aprobar", "Aprobar");
    c.fijo("MNU_CitarEvaluar", "Citar para &Evaluación", "CitarEvaluar");
    c.sep();
    c.fijo("MNU_EmergenteVIAnulBActual", "Anular para la Búsqueda Actual", "AnularActual");
    c.fijo("MNU_EmergenteVIAnulTodaslasB", "Anular para Todas las Búsquedas", "AnularTodas");
    c.sep();
    c.fijo("MNU_EmergenteVIEditaPostulante", "Editar la Ficha del Postulante", "EditaFichaPostulante");
    c.sep();
    c.sinManejador("MNU_EmergenteVICAncelar", "Cancelar");

    c.menu("MNU_EmergenteVII", "EmergenteVII");
    c.fijo("MNU_EmergenteVII_Presentar", "Presentar al Cliente", "PresentarAlCliente");
    c.marca("MNU_EmergenteVII_Contratar", "Contratar", "Contratar");
    c.sep();
    c.fijo("MNU_EmergenteVIIDescartarEsta", "Descartar para esta Búsqueda", "AnularActual");
    c.fijo("MNU_EmergenteVIIDescartarTodas", "Descartar para Todas las Búsquedas", "AnularTodas");
    c.sep();
    c.fijo("MNU_EmergenteVIIVerEntrevistas", "Ver Entrevistas", "VerEntrevistas");
    c.fijo("MNU_EmergenteVIIVerEvaluaciones", "Ver Evaluaciones", "VerEvaluaciones");
    c.fijo("MNU_VerEntrevistasEvaluaciones", "Ver Entrevistas y Evaluaciones", "VerEntrevistasEvaluaciones");
    c.sep();
    c.sinManejador("MNU_EmergenteVCancelar", "Cancelar");

    c.menu("MNU_EmergenteVIII", "EmergenteVIII");
    c.fijo("MNU_EmergenteVIIIBuscar", "Buscar el Archivo", "Buscar");
    c.sep();
    c.fijo("MNU_EmergenteVIIIAbrirArchivo", "Abrir el Archivo", "Abrir");
    c.sep();
    c.fijo("MNU_EmergenteVIIICancelar", "Cancelar", "");

    c.menu("MNU_EmergenteIX", "EmergenteIX");
    c.fijo("MNU_EmergenteIX_EliminarEntrevista", "Eliminar Entrevista", "EliminarEntrevista");
    c.fijo("MNU_EmergenteIX_EliminarEvaluacion", "Eliminar Evaluación", "EliminarEvaluacion");
    c.sep();
    c.fijo("MNU_EmergenteIX_Cancelar", "Cancelar", "");

    c.menu("mnu_EmergenteX", "EmergenteX");
    c.fijo("MNU_EmergenteX_Eliminar", "Eliminar", "Eliminar");
    c.sep();
    c.sinManejador("MNU_EmergenteX_Cancelar", "Cancelar");

    c.menu("MNU_EmergenteXI", "EmergenteXI");
    c.submenu("MNU_EmergenteXIEliminarMenu", "Eliminar Menu");
    c.elemento("MNU_EmergenteXIMenu", "(Menu)", TagDelElemento);
    c.finSubmenu();
    c.sep();
    c.fijo("MNU_EmergenteXI_EliminarTodos", "Eliminar todos los menús", "EliminarTodos");
    c.sep();
    c.fijo("MNU_EmergenteXICancelar", "Cancelar", "");

    c.menu("MNU_EmergenteXII", "EmergenteXII");
    c.fijo("EmergenteXII_EditarOrden", "Editar Orden", "EditarOrden");
    c.fijo("EmergenteXII_FinalizarOrden", "Finalizar Orden", "FinalizarOrden");
    c.sep();
    c.fijo("EmergenteXII_NuevaOrden", "Nueva Orden", "NuevaOrden");
    c.fijo("EmergenteXII_CargarTareaDiaria", "Cargar Tarea", "CargarTareasDiarias");
    c.sep();
    c.fijo("EmergenteXII_CambiarFechas", "Cambiar Fechas  Cronograma", "CambiarFechas");
    c.fijo("EmergenteXII_CambiarCronograma", "Cambiar Cronograma ", "CambiarCronograma");
    c.fijo("EmergenteXII_CambiarOrigen", "Cambiar Comprobante Origen", "CambiarOrigen");
    c.sep();
    c.fijo("EmergenteXII_CambiarEstado", "Cambiar Estado", "CambiarEstado");
    c.fijo("EmergenteXII_HistorialEstados", "Ver Historial Estados", "HistorialEstados");
    c.sep();
    c.fijo("EmergenteXII_Eliminar", "Eliminar Ordenes Seleccionadas ", "EliminarOrdenes");
    c.sep();
    c.fijo("EmergenteXII_SeleccionarTodas", "Seleccionar Todas", "SeleccionarTodas");
    c.sep();
    c.fijo("EmergenteXII_Cancelar", "Cancelar", "");

    c.menu("MNU_EmergenteXIII", "EmergenteXIII");
    c.submenu("Mnu_Campos", "Campos");
    c.elemento("Mnu_Campo", "...", TagDelElemento);
    c.finSubmenu();
    c.submenu("MNU_Operadores", "Operadores");
    c.elemento("MNU_Operador", "...", TagDelElemento);
    c.finSubmenu();
    c.submenu("MNU_OperadoresLogicos", "Operadores Lógicos");
    c.elemento("MNU_OperadorLogico", "...", TagDelElemento);
    c.finSubmenu();
    c.sep();
    c.fijo("MNU_EmergenteXIII_Cancelar", "Cancelar", "");

    c.menu("MNU_EmergenteXIV", "EmergenteXIV");
    c.fijo("MNU_EmergenteXIV_Agenda", "Abrir Agenda", "Agenda");
    c.fijo("MNU_EmergenteXIV_Sistema", "Información del Sistema", "Sistema");
    c.fijo("MNU_EmergenteXIV_Red", "Nuevo PDV", "Red");
    c.fijo("MNU_EmergenteXIV_TervaneUpdate", "Tareas automaticas", "TareasAutomaticas");
    c.fijo("MNU_EmergenteXIV_Apagar", "Apagar el Monitor", "Apagar");
    c.sep();
    c.sinManejador("MNU_EmergenteXIV_Cancelar", "Cancelar");

    c.menu("MNU_EmergenteXV", "EmergenteXV");
    c.submenu("Vistas", "Vistas");
    c.fijo("MNU_View_Icono", "Icono", "Iconos");
    c.fijo("MNU_View_Icono_Pequeno", "Iconos Pequeños", "IconosPequeños");
    c.fijo("MNU_View_Lista", "Lista", "Lista");
    c.fijo("MNU_View_Reporte", "Reporte", "Reporte");
    c.finSubmenu();

    c.menu("MNU_Emergente_XVI", "Emergente_XVI");
    c.fijo("MNU_InsertaVentanaPersonalizada", "Insertar Nueva Ventana Personalizada", "Insertar");
    c.sep();
    c.submenu("MNU_EliminaVentanaPersonalizada", "Eliminar Ventana Personalizada");
    c.elemento("MNU_VentanaPersonalizada", "(Vacio...)", TagDelElemento);
    c.finSubmenu();
    c.fijo("MNU_EmergenteXVI_Cancelar", "Cancelar", "");

    c.menu("MNU_Emergente_XV", "Emergente_XV");
    c.fijo("MNU_Emergente_XV_VerDetalle", "Ver Detalle", "VerDetalle");
    c.sep();
    c.item("MNU_Emergente_XV_VerAsiento", "Ver Asiento", Palabra, "VerAsiento")->setVisible(false);
    c.sep();
    c.fijo("MNU_Emergente_XV_Cancelar", "Cancelar", "");

    c.menu("MNU_EmergenteXViIIi", "EmergenteXVIII");
    c.fijo("MNU_EmergenteXViII_LetraDefault", "Establecer como Predeterminada", "EstablecerDefault");
    c.sep();
    c.sinManejador("EmergenteXVIiI_Cancelar", "Cancelar");

    c.menu("MNU_EmergenteXXV", "EmergenteXXV");
    c.fijo("MNU_EmergenteXXV_Depositar", "Depositar Cheques", "Depositar");
    c.sep();
    c.fijo("MNU_EmergenteXXV_Cancelar", "Cancelar", "");

    c.menu("MNU_EmergenteXXVI", "EmergenteXXVI");
    c.fijo("MNU_EmergenteXXVI_Editar", "Editar", "Editar");
    c.sep();
    c.fijo("MNU_EmergenteXXVI_Cancelar", "Cancelar", "Cancelar");

    c.menu("MNU_EmergenteXXVIII", "EmergenteXXVIII");
    c.fijo("MNU_EmergenteXXVIICambiaImporte", "Aplicar", "CambiarImporte");
    c.sep();
    c.fijo("MNU_EmergenteXXVIICancelar", "Cancelar", "");

    c.menu("MNU_EmergenteXXIX", "EmergenteXXIX");
    c.fijo("MNU_EmergenteXXIXReimprimir", "Reimprimir", "Reimprimir");
    c.fijo("MNU_EmergenteXXIXEditarParte", "Ver Parte de Consumo", "EditarParte");
    c.sep();
    c.fijo("MNU_EmergenteXXIXCancelar", "Cancelar", "");

    c.menu("mnu_EmergenteXXXI", "EmergenteXXXI");
    c.sinManejador("MNU_EmergenteXXXIAsiento", "&Ver Asiento");
    c.sinManejador("MNU_EmergenteXXXIRechazar", "&Rechazar");
    c.sep();
    c.sinManejador("MNU_EmergenteXXXICancelar", "&Cancelar");

    c.menu("mnu_EmergenteXXX", "EmergenteXXX");
    c.fijo("MNU_EmergenteXXX_NoInformado", "Cambiar Importe", "cambiar");
    c.sep();
    c.sinManejador("MNU_EmergenteXXX_Cancelar", "Cancelar");

    c.menu("mnu_emergenteXXXII", "EmergenteXXXII");
    c.fijo("mnu_emergenteXXXII_Finalizar", "&Finalizar Nota de Pedido", "NP_Finalizar");
    c.fijo("mnu_emergenteXXXII_Nueva", "&Nueva Nota de Pedido", "NP_Nueva");
    c.sep();
    c.fijo("mnu_emergenteXXXII_Cancelar", "&Cancelar", "NP_Cancelar");

    c.menu("mnu_emergenteXXXIII", "EmergenteXXXIII");
    c.fijo("mnu_emergenteXXXIII_Finalizar", "&Finalizar Tarea (Completada)", "FinalizarTarea");
    c.fijo("mnu_emergenteXXXIII_Insertar", "&Insertar Tarea", "Insertar");
    c.fijo("mnu_emergenteXXXIII_Editar", "&Editar Tarea Original", "Editar");
    c.fijo("mnu_emergenteXXXIII_Usuario", "Cambiar &Técnico", "CambiaTecnico");
    c.fijo("mnu_emergenteXXXIII_Imprimir", "&Imprimir Tarea", "Imprimir");
    c.sep();
    c.fijo("Mnu_emergenteXXXIII_Cargar", "Cargar &Tarea", "CargarTareasDiarias");
    c.sep();
    c.fijo("mnu_emergenteXXXIII_CambiarEstado", " Cambiar Estado", "CambiarEstado");
    c.fijo("mnu_emergenteXXXIII_VerHistorial", "Ver Historial", "HistorialEstados");
    c.sep();
    c.sinManejador("mnu_emergenteXXXIII_Cancelar", "&Cancelar");

    c.menu("mnu_EmergenteXXXIV", "EmergenteXXXIV");
    c.fijo("mnu_EmergenteXXXIV_ArtSustituto", "&Cargar Artículo Sustituto", "ArtSustituto");
    c.sep();
    c.fijo("mnu_EmergenteXXXIV_Cancelar", "Cancelar", "");

    c.menu("mnu_EmergenteXXXIIV", "EmergenteXXXIIV");
    c.fijo("mnu_EmergenteXXXIIV_Nuevo", "&Nueva Novedad", "Nuevo");
    c.fijo("mnu_EmergenteXXXIIV_Edit", "&Editar Novedad", "Edit");
    c.sep();
    c.fijo("mnu_EmergenteXXXIIV_ConvertirTarea", "&Convertir en Tarea", "ConvertirTarea");
    c.sep();
    c.fijo("mnu_EmergenteXXXIIV_Cancelar", "&Cancelar", "");

    c.menu("mnu_EmergenteZ1", "EmergenteZ1");
    c.fijo("mnu_EmergenteZ1_MarcarSel", "&Marcar los registros seleccionados", "MarCarSel");
    c.sep();
    c.fijo("mnu_EmergenteZ1_QuitarSel", "&Quitar de la conciliacion los registros seleccionados", "QuitarSel");
    c.sep();
    c.fijo("mnu_EmergenteZ1_VerAsiento", "&Ver detalle del Comprobante", "VerComprobante");
    c.sep();
    c.fijo("mnu_EmergenteZ1_Cancelar", "&Cancelar", "Cancelar");

    c.menu("mnuEmergenteConcBancarias", "EmergenteConcBancarias");
    c.fijo("mnuConcCargarAsiento", "&Cargar Asiento", "Cargar");
    c.fijo("mnuConcVerAsiento", "&Ver Asiento", "VerAsiento");
    c.fijo("mnuConcExportar", "&Exportar Grilla", "Exportar");
    c.fijo("mnuConcEliminar", "Eliminar de Conciliación", "Eliminar");
    c.fijo("mnu_ConcCancelar", "Cancelar", "");

    c.menu("mnuZirkan", "EmergenteZirkan");
    c.fijo("mnu_ImprimirComanda", "Imprimir Comanda", "ImprimirComanda");
    c.fijo("mnuCerrarMesa", "Cerrar Mesa", "Cerrar");
    c.fijo("mnu_CobrarMesa", "Cobrar Mesa", "Cobrar");
    c.fijo("mnu_Reservar", "Reservar Mesa", "Reservar");
    c.fijo("mnu_CancelarReservar", "Cancelar Reserva", "CancelarReserva");
    c.fijo("mnu_UnificarMesa", "Unificar Mesa", "Unificar");
    c.fijo("mnu_CambiarMesa", "Cambiar Mesa", "CambiarMesa");
    c.sep();
    c.fijo("mnuCancelar", "Cancelar", "");

    c.menu("mnu_Reparto", "EmergenteReparto");
    c.fijo("mnu_RepartoModificarNP", "Modificar Pedido", "Modificar");
    c.fijo("mnu_RepartoAnularNP", "Anular Comprobante", "Anular");
    c.fijo("mnu_RepartoGenerarRM", "Generar Remito", "GenerarRM");
    c.fijo("mnu_RepartoCancelar", "Cancelar", "");

    c.menu("MNU_CRM", "MNU_CRM");
    c.fijo("MNU_CRM_Reimpresion", "Reimprimir Comprobante por Pantalla", "Reimpresion");
    c.fijo("MNU_CRM_Cancelar_Click", "Cancelar", "");

    c.menu("MENU_EMERGENTE_CONSULTA_SALDOS", "EMERGENTE_CONSULTA_SALDOS");
    c.sinManejador("MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "Detalle de Comprobantes Pendientes");
    c.fijo("MENU_EMERGENTE_CONSULTA_CTACTE", "Reporte Cuenta Corriente", "MENU_EMERGENTE_CONSULTA_CTACTE");
    c.fijo("MENU_EMERGENTE_CONSULTA_CTACTERES", "Reporte Cuenta Corriente Resumido", "MENU_EMERGENTE_CONSULTA_CTACTERES");
    c.fijo("MENU_EMERGENTE_CONSULTA_CH_CARTERA", "Consulta Cheques en Cartera", "ACCESO_A_CHEQUES_EN_CARTERA");
    c.sep();
    c.fijo("MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS", "Ingresar Cobranzas", "ACCESO_A_PAGOS_COBRANZAS");
    c.sep();
    c.sinManejador("MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA", "Ingreso a Cuenta");
    c.fijo("MENU_EMERGENTE_CONSULTA_SALDOS_CRM", "Ingreso a CRM del Cliente", "ACCESO_A_CRM");
    c.sep();
    c.fijo("MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "Enviar e-Mail", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL");
    c.sep();
    c.fijo("MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR", "Cancelar", "");

    c.menu("MNU_EMERGENTE_COBRANZAS_GLOBALES", "EMERGENTE_COBRANZAS_GLOBALES");
    c.sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_AGREGAR_CUOTAS", "Incrementar Cuotas");
    c.fijo("MNU_EMERGENTE_COBRANZAS_GLOBALES_ANULAR", "Anular Comprobante", "CobGlobales_Anular");
    c.sep();
    c.sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES",
                   "Aplicar Cobranzas Anteriores / Pagos Parciales (CB)");
    c.sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES_CBFP",
                   "Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)");
    c.sep();
    c.sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_CONSULTA_CLIENTE", "Consulta Cliente");
    c.sep();
    c.fijo("MNU_ConsultaPlanDePagos", "Consulta Plan De Pagos", "CONSULTA_PLAN_DE_PAGOS");
    c.sinManejador("MNU_CobranzasGlobalesConsultaCancelacionCuotas", "Consulta Cancelación ");
    c.sinManejador("MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", "Cancelar");

    c.menu("MNU_EMERGENTE_COMANDA_RESERVAS", "EMERGENTE_COMANDA_RESERVAS");
    c.fijo("Mnu_Confirmada", "Confirmada", "Confirmada");
    c.fijo("Mnu_Cancelada", "Cancelada", "Cancelada");
    c.fijo("Mnu_AsignarMesa", "Asginar Mesa", "AsignarMesa");

    Form_Load();
}

void FrmMenus::Form_Load() {
    PRespuesta.clear();
    AplicarEstilo(*this, true, -1);
}

void FrmMenus::Salir() { hide(); }

void FrmMenus::conectar(QAction* a, int clase, const QString& palabra) {
    a->setProperty(kClase, clase);
    if (clase == SinManejador) return;
    connect(a, &QAction::triggered, this, [this, a, clase, palabra] {
        switch (clase) {
        case Palabra: PRespuesta = palabra; break;
        case PalabraYSalir: PRespuesta = palabra; Salir(); break;
        case SoloSalir: Salir(); break;
        case TagDelElemento: PRespuesta = a->property("Tag").toString(); break;
        case CaptionYSalir: PRespuesta = a->text().trimmed(); Salir(); break;
        case PalabraYMarca: a->setChecked(true); PRespuesta = palabra; break;
        default: break;
        }
    });
}

QMenu* FrmMenus::menu(const QString& nombre) const {
    for (QMenu* m : m_menus)
        if (mismoNombre(m, nombre)) return m;
    return nullptr;
}

QAction* FrmMenus::item(const QString& nombre, int index) const {
    for (QAction* a : findChildren<QAction*>()) {
        if (!mismoNombre(a, nombre)) continue;
        if (index < 0 || indiceControl(a) == index) return a;
    }
    return nullptr;
}

QAction* FrmMenus::agregarElemento(const QString& arreglo, int index, const QString& caption, const QString& tag) {
    QAction* cero = nullptr;
    QAction* ultimo = nullptr;
    for (QAction* a : findChildren<QAction*>()) {
        if (nombreArreglo(a).compare(arreglo, Qt::CaseInsensitive) != 0) continue;
        if (indiceControl(a) == index) {
            a->setText(caption);
            a->setProperty("Tag", tag);
            return a;
        }
        if (indiceControl(a) == 0) cero = a;
    }
    if (!cero) return nullptr;
    auto* m = qobject_cast<QMenu*>(cero->parent());
    if (!m) return nullptr;
    // The new element goes after the last element of its array.
    for (QAction* a : m->actions())
        if (nombreArreglo(a).compare(arreglo, Qt::CaseInsensitive) == 0) ultimo = a;
    const QList<QAction*> acciones = m->actions();
    const qsizetype pos = acciones.indexOf(ultimo);
    QAction* antes = pos + 1 < acciones.size() ? acciones.at(pos + 1) : nullptr;
    auto* a = new QAction(caption, m);
    m->insertAction(antes, a);
    a->setObjectName(nombreArreglo(cero) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')'));
    a->setProperty("tvArray", nombreArreglo(cero));
    a->setProperty("Index", index);
    a->setProperty("Tag", tag);
    conectar(a, cero->property(kClase).toInt(), QString());
    return a;
}

FrmMenus& frmMenus() {
    static QPointer<FrmMenus> instancia;
    if (!instancia) instancia = new FrmMenus;
    return *instancia;
}

QString MostrarMenu(const QString& nombre) { return MostrarMenu(nombre, QCursor::pos()); }

QString MostrarMenu(const QString& nombre, const QPoint& donde) {
    FrmMenus& f = frmMenus();
    f.PRespuesta.clear();
    if (QMenu* m = f.menu(nombre)) m->exec(donde);
    return f.PRespuesta;
}

} // namespace tv
