// The quick entry window: its layout, load, activation, keys and actions. The boxes' validation
// and look-ups are in frmclieventual_campos.cpp.
#include "accounts/contacts/frmclieventual.h"
#include "accounts/card/ultimocodigo.h"
#include "accounts/card/ventanas.h"
#include "common/business/cuit.h"
#include "common/store/config.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

struct Caja {
    int indice;
    const char* campo;
    const char* etiqueta;
    const char* tabla;
    int largo;
    const char* ayuda;
};
// Top to bottom, as the window shows them.
const Caja kCajas[] = {
    {4, "NUMERO_DOCUMENTO", "CUIT / DNI", "", 13, "Número de Documento"},
    {0, "CONTACTO", "Nombre", "", 150, ""},
    {7, "FANTASIA", "Fantasia", "", 150, ""},
    {1, "CALLE", "Domicilio", "", 150, "Calle"},
    {2, "LOCALIDAD", "Localidad", "", 150, "Localidad"},
    {8, "CPOSTAL", "CP", "ta_codigospostales", 4, ""},
    {6, "PROVINCIA", "Codigo Prov.", "TA_ESTADOS", 4, ""},
    {3, "IVA", "Cond. de IVA:", "TA_CONDIVA", 4, "Condición de I.V.A."},
    {5, "DOCUMENTOTIPO", "Tipo Doc.", "TA_TIPODOCUMENTO", 4, ""},
    {9, "MAIL", "E - MAIL.........:", "", 150, "EMAIL"},
    {10, "FAX", "Tel / Celular..:", "", 150, "Celular"},
};

const QString kSoloEventuales = QStringLiteral("segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL");

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoDefault(false);
    setTipoControl(b, tipo::CommandButton);
    return b;
}

bool soloEventualesConfigurado() { return CfgEsSiExacto(Cfg(QStringLiteral("AltaClientesSoloEventuales"))); }

} // namespace

FrmCliEventual::FrmCliEventual(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmCliEventual"));
    setModal(true);
    construir();
}

FrmCliEventual::~FrmCliEventual() { disconnect(m_foco); }

void FrmCliEventual::construir() {
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    v->addLayout(g);
    const int ancho4 = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    int fila = 0;
    QLineEdit* localidad = nullptr;
    for (const Caja& c : kCajas) {
        auto* t = new QLineEdit(this);
        registrarElemento(t, QStringLiteral("txtFields"), qint16(c.indice));
        setTipoControl(t, tipo::TextBox);
        setDataField(t, QLatin1String(c.campo));
        setTagControl(t, QLatin1String(c.tabla));
        setMaxLength(t, c.largo);
        t->setMaxLength(c.largo);
        if (*c.ayuda) t->setToolTip(QString::fromUtf8(c.ayuda));
        t->installEventFilter(this);
        auto* l = new QLabel(QString::fromUtf8(c.etiqueta), this);
        const QString campo = QLatin1String(c.campo);
        if (campo == QLatin1String("CPOSTAL")) {
            // Right of the locality, on its row.
            auto* h = new QHBoxLayout;
            h->addWidget(localidad, 1);
            h->addWidget(l);
            t->setFixedWidth(ancho4);
            h->addWidget(t);
            g->addLayout(h, fila - 1, 1, 1, 2);
            continue;
        }
        g->addWidget(l, fila, 0);
        if (campo == QLatin1String("LOCALIDAD")) {
            localidad = t;
        } else if (*c.tabla) {
            auto* h = new QHBoxLayout;
            t->setFixedWidth(ancho4);
            h->addWidget(t);
            const int cual = campo == QLatin1String("PROVINCIA") ? 1 : campo == QLatin1String("IVA") ? 3 : 0;
            auto* d = new QLabel(QStringLiteral("..."), this);
            registrarElemento(d, QStringLiteral("lblDetalle"), qint16(cual));
            setTipoControl(d, tipo::Label);
            d->setMinimumWidth(260);
            h->addWidget(d, 1);
            g->addLayout(h, fila, 1, 1, 2);
        } else if (campo == QLatin1String("NUMERO_DOCUMENTO")) {
            t->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00-00000000-00")) + 16);
            g->addWidget(t, fila, 1);
            CmdValidaCuit = boton(this, "CmdValidaCuit", QStringLiteral("[F7] &Obtener Datos AFIP"));
            g->addWidget(CmdValidaCuit, fila, 2, Qt::AlignLeft);
        } else if (campo == QLatin1String("MAIL") || campo == QLatin1String("FAX")) {
            g->addWidget(t, fila, 1);
            if (campo == QLatin1String("MAIL")) {
                CmdConstancia = boton(this, "CmdConstancia", QStringLiteral("Descargar constancia inscripcion"));
                g->addWidget(CmdConstancia, fila, 2, 2, 1);
            }
        } else {
            t->setMinimumWidth(420);
            g->addWidget(t, fila, 1, 1, 2);
        }
        ++fila;
    }
    g->setColumnStretch(1, 1);

    auto* b = new QHBoxLayout;
    cmdAceptar = boton(this, "cmdAceptar", QStringLiteral("[F2] Cliente Habitual"));
    CmdSoloAceptar = boton(this, "CmdSoloAceptar", QStringLiteral("ACEPTAR"));
    CmdEventual = boton(this, "CmdEventual", QStringLiteral("[F3] Cliente Eventual"));
    CmdConsultar = boton(this, "CmdConsultar", QStringLiteral("[F5]  Consultar"));
    cmdCancelar = boton(this, "cmdCancelar", QStringLiteral("[ESC] &Cancelar"));
    setCancelControl(cmdCancelar, true);
    // ACEPTAR sits where the F2 button is; one of the two shows.
    auto* lugar = new QGridLayout;
    lugar->setContentsMargins(0, 0, 0, 0);
    lugar->addWidget(cmdAceptar, 0, 0);
    lugar->addWidget(CmdSoloAceptar, 0, 0);
    b->addLayout(lugar);
    b->addWidget(CmdEventual);
    b->addWidget(CmdConsultar);
    b->addStretch();
    b->addWidget(cmdCancelar);
    v->addLayout(b);
    LblProceso = new QLabel(QStringLiteral("..."), this);
    LblProceso->setObjectName(QStringLiteral("LblProceso"));
    LblProceso->setAlignment(Qt::AlignCenter);
    // The register's and the look-up's messages can be long: they wrap, the window keeps its width.
    LblProceso->setWordWrap(true);
    QFont f = LblProceso->font();
    f.setBold(true);
    LblProceso->setFont(f);
    v->addWidget(LblProceso);

    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(CmdSoloAceptar, &QPushButton::clicked, this, [this] { CmdSoloAceptar_Click(); });
    connect(CmdEventual, &QPushButton::clicked, this, [this] { CmdEventual_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(CmdValidaCuit, &QPushButton::clicked, this, [this] { CmdValidaCuit_Click(); });
    connect(CmdConstancia, &QPushButton::clicked, this, [this] { CmdConstancia_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    BusquedaCodigo1 = new BusquedaCodigo(this);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->hide();
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoSeleccionado, this, [this] { BusquedaCodigo1_CodigoSeleccionado(); });

    // The window sees the keys before its controls; leaving a box validates it, unless the focus
    // goes to the look-up under it or out of the window (a message box, the window closing).
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    m_foco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        auto* t = qobject_cast<QLineEdit*>(antes);
        if (!t || m_cerrando || !ahora || ahora->window() != this || nombreArreglo(t) != QLatin1String("txtFields") ||
            t->window() != this)
            return;
        if (BusquedaCodigo1 && (ahora == BusquedaCodigo1 || BusquedaCodigo1->isAncestorOf(ahora))) {
            return;
        }
        if (BusquedaCodigo1 && !BusquedaCodigo1->isHidden() && (antes == BusquedaCodigo1 || BusquedaCodigo1->isAncestorOf(antes)))
            return;
        txtFields_Validate(t);
    });
}

ArregloControles FrmCliEventual::txtFields() {
    if (!m_cargada) Form_Load();
    return arreglo(this, QStringLiteral("txtFields"));
}

QLineEdit* FrmCliEventual::caja(const QString& campo) { return gTextos().ClsCaja(campo, txtFields()); }

QLabel* FrmCliEventual::lblDetalle(int i) const { return arreglo(this, QStringLiteral("lblDetalle")).como<QLabel>(i); }

void FrmCliEventual::Form_Load() {
    m_cargada = true;
    setWindowIcon(QApplication::windowIcon());
    QLineEdit* iva = caja(QStringLiteral("IVA"));
    iva->setText(QStringLiteral("1"));
    try {
        CampoValida(iva);
    } catch (...) {}
    BusquedaCodigo1->hide();
    if (EsDesdeMaestro) {
        setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
        CmdEventual->setText(QStringLiteral("[F3] Cliente Eventual"));
        CmdEventual->setEnabled(false);
        CmdEventual->hide();
        cmdAceptar->setText(QStringLiteral("[F2] Aceptar"));
    } else {
        CmdEventual->show();
        CmdEventual->setEnabled(true);
        if (esCliente) {
            setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
            CmdEventual->setText(QStringLiteral("[F3] Cliente Eventual"));
            cmdAceptar->setText(QStringLiteral("[F2] Cliente Habitual"));
            if (soloEventualesConfigurado()) soloEventuales();
        } else {
            setWindowTitle(QStringLiteral("Carga de Datos de Proveedores"));
            CmdEventual->setText(QStringLiteral("[F3] Proveedor Eventual"));
            cmdAceptar->setText(QStringLiteral("[F2] Proveedor Habitual"));
        }
    }
    CmdSoloAceptar->hide();
    AplicarEstilo(*this, true);
}

void FrmCliEventual::soloEventuales() {
    cmdAceptar->setEnabled(false);
    LblProceso->setText(kSoloEventuales);
}

void FrmCliEventual::showEvent(QShowEvent* e) {
    if (!m_cargada) Form_Load();
    // Shown is activated, also where the window system is slow to say so.
    if (soloEventualesConfigurado()) soloEventuales();
    QDialog::showEvent(e);
}

void FrmCliEventual::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_cargada && soloEventualesConfigurado()) soloEventuales();
    QDialog::changeEvent(e);
}

bool FrmCliEventual::tecla(int key) {
    switch (key) {
    case Qt::Key_F2: cmdAceptar_Click(); return true;
    case Qt::Key_F3: CmdEventual_Click(); return true;
    case Qt::Key_F5:
        if (BusquedaCodigo1->isVisible()) {
            if (QLineEdit* t = txtFields().como<QLineEdit>(IndiceActual)) t->setText(BusquedaCodigo1->TxtBusqueda->text());
        }
        Consultar();
        return true;
    case Qt::Key_F7: CmdValidaCuit_Click(); return true;
    case Qt::Key_Escape: cmdCancelar_Click(); return true;
    default: return false;
    }
}

void FrmCliEventual::ocultar() {
    m_cerrando = true;
    hide();
    m_cerrando = false;
}

// ---- actions ------------------------------------------------------------------------------------

void FrmCliEventual::cmdAceptar_Click() {
    if (EsDesdeMaestro) {
        // The card takes the number with the document type shown here: a number that does not
        // hold for it is refused now, while what was typed is still here to be corrected.
        QLineEdit* numero = caja(QStringLiteral("NUMERO_DOCUMENTO"));
        if (!ValidaCuit(numero->text(), tipoDocumentoDevuelto(caja(QStringLiteral("DOCUMENTOTIPO"))->text()))) {
            MsgBox(QStringLiteral("El Cuit Informado no es válido!!!"), vbCritical, QStringLiteral("Aviso al operador!!!"));
            numero->setFocus();
            return;
        }
        Aceptar = true;
        ocultar();
        return;
    }
    // Regular accounts may not be created here: the key does no more than the disabled button.
    if (!cmdAceptar->isEnabled()) return;
    if (!crear(false)) return;
    Aceptar = true;
    ocultar();
}

void FrmCliEventual::CmdSoloAceptar_Click() {
    Aceptar = true;
    ocultar();
}

void FrmCliEventual::cmdCancelar_Click() { reject(); }

void FrmCliEventual::reject() {
    m_cerrando = true;
    Aceptar = false;
    QDialog::reject();
}

void FrmCliEventual::CmdEventual_Click() {
    const QString clave = esCliente ? QStringLiteral("CUENTACONSUMIDORFINAL") : QStringLiteral("CUENTAPROVEEDORESVARIOS");
    if (Cfg(clave).trimmed().isEmpty()) {
        if (!crear(true)) return;
        if (!gCodigo.isEmpty()) {
            GrabaDfg(clave, gCodigo, QString(), false, QStringLiteral("DATOS"), true, false);
            gCodigo.clear();
        }
    }
    Aceptar = true;
    ocultar();
}

DatosAlta FrmCliEventual::datos() {
    auto t = [this](const char* campo) { return caja(QLatin1String(campo))->text(); };
    return {t("CONTACTO"),      t("FANTASIA"),         t("CALLE"), t("CPOSTAL"), t("LOCALIDAD"), t("PROVINCIA"), t("IVA"),
            t("DOCUMENTOTIPO"), t("NUMERO_DOCUMENTO"), t("MAIL"),  t("FAX")};
}

// Creates (or finds) the account; false, told to the user, when nothing was written.
bool FrmCliEventual::crear(bool fija) {
    if (esCliente) AgregarCliente(fija);
    else AgregarProveedor(fija);
    return !gCodigo.isEmpty();
}

void FrmCliEventual::AgregarCliente(bool ConsFinal) { agregar(true, ConsFinal); }

void FrmCliEventual::AgregarProveedor(bool ProveedoresVarios) { agregar(false, ProveedoresVarios); }

void FrmCliEventual::agregar(bool cliente, bool fija) {
    const ResultadoAlta r = AgregarCuenta(cliente, fija, datos());
    gCodigo = r.codigo;
    if (!r.escrita()) MsgBox(r.mensaje, vbOKOnly, QString());
}

QString FrmCliEventual::UltimoClienteProveedor(const QString& Titulo, bool EsProveedor) {
    return tv::UltimoClienteProveedor(Titulo, EsProveedor);
}

// After a document number: the creation buttons, or ACEPTAR when the number gave an account.
void FrmCliEventual::reglaBotones() {
    const bool hay = !gCodigo.isEmpty();
    cmdAceptar->setVisible(!hay);
    // Opened from the card the window offers no occasional account (its key still works).
    CmdEventual->setVisible(!hay && !EsDesdeMaestro);
    CmdSoloAceptar->setVisible(hay);
}

} // namespace tv
