// The card's contracts tab (customers only): the contracts offered to the customer with their
// period, amounts and the person who accepts them; the template they are generated from; the
// contract's PDF made from the template; its upload, the customer's access link and its mail.
//
// Rows of MA_CUENTAS_ARCHIVOS_RELACIONADOS: a contract has EsContrato = 1, the account's template
// EsPlantilla = 1 (one per account, written with the account's contracts). The number label shows
// the contract on screen ("#": none, the next save adds one).
#include "accounts/card/contratoweb.h"
#include "accounts/card/frmmaclientes.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/fechas.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "controls/toolbar/utillum.h"
#include "data/filaleida.h"
#include "data/session.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/procesadortexto.h"
#include "platform/util.h"
#include "platform/variant.h"
#include "ui/fields/dll_texto.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

constexpr int kEnter = 13, kUp = 38, kDown = 40;
constexpr int kDesde = 0, kHasta = 1, kImporte1 = 2, kImporte2 = 3, kImporte3 = 4, kPlantilla = 5, kDocumento = 6, kFirmante = 7,
              kEmail = 8, kTelefono = 9, kContacto = 10;

struct DefCajaContrato {
    const char* campo;
    const char* tag;
    int largo;
};
const DefCajaContrato kCajasContrato[] = {{"PeriodoDesde", "FECHA", 10},
                                          {"PeriodoHasta", "FECHA", 10},
                                          {"Importe1", "", 0},
                                          {"Importe2", "", 0},
                                          {"Importe3", "", 0},
                                          {"Plantilla", "", 150},
                                          {"RUTA_COMPLETA", "", 150},
                                          {"NombreFirmante", "", 150},
                                          {"email", "", 150},
                                          {"telefono", "", 150},
                                          {"Idcontacto", "VT_MA_CUENTAS_CONTACTOS", 0}};

const char* const kMensajePlantilla = "Debe seleccionar un archivo de plantilla o documento modelo, formato word";

// A box's text, trimmed; a date box holding only the blanks and bars of its mask is empty.
QString textoDeCaja(const QLineEdit* w) {
    const QString t = w->text().trimmed();
    if (tagControl(w).trimmed().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0 &&
        QString(t).remove(QLatin1Char('/')).trimmed().isEmpty())
        return QString();
    return t;
}

// The rows of a statement with its values bound; nullptr when it failed (the errors stay on the connection).
std::unique_ptr<db::Recordset> leer(const QString& sql, const QVariantList& valores) {
    db::Connection& cn = bdSesion().gCnn();
    cn.errors().clear();
    auto rs = cn.executeBound(sql, valores);
    if (!cn.errors().isEmpty() || !rs) return nullptr;
    return rs;
}

// A read that failed goes to the error reporter; true when the user asks to try again.
bool reintentarLectura(const QString& rutina) {
    db::Connection& cn = bdSesion().gCnn();
    const ErrorInfo e = cn.errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("No se pudo leer"))
                                              : ErrorInfo::fromDb(cn.errors().first());
    return MostrarError(e, QVariant(), rutina) == vbRetry;
}

QDate fechaDe(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return LeerFecha(utilSesion().textOf(v)).date();
}

QString textoFecha(const QVariant& v) {
    const QDate d = fechaDe(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString textoFechaHora(const QVariant& v) {
    if (v.isNull()) return {};
    QDateTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : LeerFecha(utilSesion().textOf(v));
    if (!t.isValid()) return utilSesion().textOf(v).trimmed();
    return t.toString(t.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The file name with its extension of a full path written with either separator.
QString nombreDeRuta(const QString& ruta) {
    const qsizetype p = qMax(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return ruta.mid(p + 1);
}
QString carpetaDeRuta(const QString& ruta) {
    const qsizetype p = qMax(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return p < 0 ? QString() : ruta.left(p + 1);
}

// Values as text, a NULL told apart from an empty text, to see whether a contract changed.
QStringList comparables(const QVariantList& valores) {
    QStringList out;
    for (const QVariant& v : valores) out << (hasValue(v) ? QStringLiteral("=") + v.toString() : QStringLiteral("NULL"));
    return out;
}

// The columns a contract's save writes, in the order of valoresContrato.
const QStringList& columnasContrato() {
    static const QStringList c{
        QStringLiteral("IDCONTACTO"),   QStringLiteral("RUTA_ARCHIVO"), QStringLiteral("RUTA_COMPLETA"),
        QStringLiteral("PeriodoDesde"), QStringLiteral("PeriodoHasta"), QStringLiteral("NombreFirmante"),
        QStringLiteral("email"),        QStringLiteral("telefono"),     QStringLiteral("Importe1"),
        QStringLiteral("Importe2"),     QStringLiteral("Importe3"),     QStringLiteral("RenovacionAutomatica")};
    return c;
}

std::optional<FilaLeida> leerContrato(db::Connection& cn, qlonglong id, bool bloquear) {
    return leerFila(cn, QStringLiteral("MA_CUENTAS_ARCHIVOS_RELACIONADOS"), {QStringLiteral("ID")}, {id}, bloquear);
}

void noDisponible(const QString& opcion) {
    MsgBox(QStringLiteral("La opción \"") + opcion + QStringLiteral("\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

} // namespace

// Focus, keys and leaving of the contract boxes, and the keys of the list, handed to the card's
// private events.
class FiltroContratos : public QObject {
public:
    explicit FiltroContratos(FrmMaClientes* f) : QObject(f), m_f(f) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_f->LvwContratos) {
            if (e->type() == QEvent::KeyRelease) m_f->LvwContratos_KeyDown(static_cast<QKeyEvent*>(e)->key());
            return false;
        }
        const int i = indiceControl(o);
        if (i < 0) return false;
        switch (e->type()) {
        case QEvent::FocusIn: m_f->TxtContrato_GotFocus(i); return false;
        case QEvent::FocusOut: m_f->TxtContrato_LostFocus(i); return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const int codigo = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? kEnter
                               : k->key() == Qt::Key_Up                                ? kUp
                               : k->key() == Qt::Key_Down                              ? kDown
                                                                                       : 0;
            if (codigo) {
                m_f->TxtContrato_KeyDown(i, codigo, 0);
                return true;
            }
            if (k->text().size() != 1 || k->text().at(0).unicode() < 32) return false;
            qint16 ascii = qint16(k->text().at(0).unicode());
            const qint16 tecleado = ascii;
            m_f->TxtContrato_KeyPress(i, ascii);
            if (ascii == 0) return true;
            if (ascii != tecleado) {
                if (auto* le = qobject_cast<QLineEdit*>(o)) le->insert(QString(QChar(ushort(ascii))));
                return true;
            }
            return false;
        }
        default: return false;
        }
    }

private:
    FrmMaClientes* m_f;
};

namespace {

QPushButton* boton(const QString& texto, QWidget* p, const char* arreglo, int indice) {
    auto* b = new QPushButton(texto, p);
    if (arreglo) registrarElemento(b, QString::fromLatin1(arreglo), qint16(indice));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the tab ---------------------------------------------------------------------------------------

void FrmMaClientes::construirContratos(QWidget* t6) {
    auto* filtro = new FiltroContratos(this);
    QLineEdit* cajas[11];
    for (int i = 0; i < 11; ++i) {
        auto* e = new QLineEdit(t6);
        registrarElemento(e, QStringLiteral("TxtContrato"), qint16(i));
        setDataField(e, QString::fromLatin1(kCajasContrato[i].campo));
        setTagControl(e, QString::fromLatin1(kCajasContrato[i].tag));
        if (kCajasContrato[i].largo) {
            setMaxLength(e, kCajasContrato[i].largo);
            e->setMaxLength(kCajasContrato[i].largo);
        }
        e->installEventFilter(filtro);
        cajas[i] = e;
    }
    for (int i : {kImporte1, kImporte2, kImporte3, kContacto}) cajas[i]->setAlignment(Qt::AlignRight);
    for (int i : {kDesde, kHasta})
        cajas[i]->setFixedWidth(QFontMetrics(cajas[i]->font()).horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    cajas[kContacto]->setFixedWidth(70);
    cajas[kContacto]->setToolTip(QStringLiteral("Codigo del contacto (F3 o Consulta: contactos de la cuenta)"));

    auto* v = new QVBoxLayout(t6);
    // The template and its buttons, above the contract.
    auto* plantilla = new QGridLayout;
    auto* lblPlantilla = new QLabel(
        QStringLiteral(
            "Archivo modelo de contrato, en base a este se generan  los nuevos contratos, desde aqui puede editarlo en WORD"),
        t6);
    plantilla->addWidget(lblPlantilla, 0, 0, 1, 4);
    plantilla->addWidget(cajas[kPlantilla], 1, 0);
    const char* const textosPlantilla[] = {"Buscar", "Abrir", "Eliminar", "Generar Archivo de contrato",
                                           "Buscar", "Abrir", "Borrar"};
    QPushButton* cmdPlantilla[7];
    for (int i = 0; i < 7; ++i) {
        cmdPlantilla[i] = boton(QString::fromLatin1(textosPlantilla[i]), t6, "CmdPlantilla", i);
        connect(cmdPlantilla[i], &QPushButton::clicked, this, [this, i] { CmdPlantilla_Click(i); });
    }
    for (int i = 0; i < 3; ++i) plantilla->addWidget(cmdPlantilla[i], 1, i + 1);
    plantilla->setColumnStretch(0, 1);
    v->addLayout(plantilla);

    auto* marco = new QGroupBox(t6);
    marco->setObjectName(QStringLiteral("FrameContrato"));
    auto* vm = new QVBoxLayout(marco);
    auto* arriba = new QHBoxLayout;
    const char* const textosContrato[] = {"Nuevo", "Grabar", "Borrar"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = boton(QString::fromLatin1(textosContrato[i]), marco, "CmdContrato", i);
        connect(b, &QPushButton::clicked, this, [this, i] { CmdContrato_Click(i); });
        arriba->addWidget(b);
    }
    arriba->addSpacing(16);
    ChkRenovacion = new QCheckBox(QStringLiteral("Renovacion automática"), marco);
    ChkRenovacion->setObjectName(QStringLiteral("ChkRenovacion"));
    arriba->addWidget(ChkRenovacion);
    arriba->addStretch(1);
    arriba->addWidget(new QLabel(QStringLiteral("Contrato Nro."), marco));
    lblnrocontrato = new QLabel(QStringLiteral("#"), marco);
    lblnrocontrato->setObjectName(QStringLiteral("lblnrocontrato"));
    QFont negrita = lblnrocontrato->font();
    negrita.setBold(true);
    lblnrocontrato->setFont(negrita);
    lblnrocontrato->setMinimumWidth(60);
    arriba->addWidget(lblnrocontrato);
    vm->addLayout(arriba);

    auto* medio = new QHBoxLayout;
    auto* periodo = new QGroupBox(QStringLiteral("PERIODO "), marco);
    auto* gp = new QGridLayout(periodo);
    gp->addWidget(new QLabel(QStringLiteral(" Fecha Desde"), periodo), 0, 0);
    gp->addWidget(cajas[kDesde], 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Hasta"), periodo), 1, 0);
    gp->addWidget(cajas[kHasta], 1, 1);
    medio->addWidget(periodo);
    auto* importes = new QGroupBox(QStringLiteral("IMPORTES"), marco);
    auto* gi = new QGridLayout(importes);
    const char* const textosImporte[] = {"Opcion 1", " 2", " 3"};
    for (int i = 0; i < 3; ++i) {
        gi->addWidget(new QLabel(QString::fromLatin1(textosImporte[i]), importes), 0, i * 2);
        gi->addWidget(cajas[kImporte1 + i], 0, i * 2 + 1);
    }
    medio->addWidget(importes, 1);
    vm->addLayout(medio);

    auto* firmante = new QGroupBox(QStringLiteral("Datos del responsable de aceptar el contrato"), marco);
    auto* gf = new QGridLayout(firmante);
    gf->addWidget(new QLabel(QStringLiteral("Contacto"), firmante), 0, 0);
    gf->addWidget(cajas[kContacto], 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Nombre"), firmante), 0, 2);
    gf->addWidget(cajas[kFirmante], 0, 3);
    gf->addWidget(new QLabel(QStringLiteral("e-Mail"), firmante), 1, 0);
    gf->addWidget(cajas[kEmail], 1, 1, 1, 3);
    gf->addWidget(new QLabel(QStringLiteral("Tel."), firmante), 1, 4);
    gf->addWidget(cajas[kTelefono], 1, 5);
    gf->setColumnStretch(3, 2);
    gf->setColumnStretch(5, 1);
    lblResultadoContrato = new QLabel(QStringLiteral("..."), firmante);
    lblResultadoContrato->setObjectName(QStringLiteral("lblResultadoContrato"));
    lblResultadoContrato->setWordWrap(true);
    gf->addWidget(lblResultadoContrato, 2, 0, 1, 6);
    vm->addWidget(firmante);

    // The generated document: its label and buttons above the box, the generate button before it.
    auto* gd = new QGridLayout;
    gd->addWidget(new QLabel(QStringLiteral("Archivo de Contrato generado"), marco), 0, 1);
    auto* botonesDoc = new QHBoxLayout;
    botonesDoc->addStretch(1);
    for (int i = 4; i < 7; ++i) botonesDoc->addWidget(cmdPlantilla[i]);
    gd->addLayout(botonesDoc, 0, 2);
    gd->addWidget(cmdPlantilla[3], 1, 0);
    gd->addWidget(cajas[kDocumento], 1, 1, 1, 2);
    gd->setColumnStretch(1, 1);
    vm->addLayout(gd);

    auto* enlace = new QHBoxLayout;
    cmdGenerarLinkArchivo = boton(QStringLiteral("Generar link contrato >>"), marco, nullptr, 0);
    cmdGenerarLinkArchivo->setObjectName(QStringLiteral("cmdGenerarLinkArchivo"));
    enlace->addWidget(cmdGenerarLinkArchivo);
    enlace->addWidget(new QLabel(QStringLiteral("Link de Acceso p/cliente"), marco));
    txtLinkArchivo = new QLineEdit(marco);
    txtLinkArchivo->setObjectName(QStringLiteral("txtLinkArchivo"));
    enlace->addWidget(txtLinkArchivo, 1);
    cmdCopiarLinkArchivo = boton(QStringLiteral("Copiar link a memoria"), marco, nullptr, 0);
    cmdCopiarLinkArchivo->setObjectName(QStringLiteral("cmdCopiarLinkArchivo"));
    enlace->addWidget(cmdCopiarLinkArchivo);
    CmdEnviarContrato = boton(QStringLiteral("Subir y enviar Contrato"), marco, nullptr, 0);
    CmdEnviarContrato->setObjectName(QStringLiteral("CmdEnviarContrato"));
    enlace->addWidget(CmdEnviarContrato);
    vm->addLayout(enlace);
    v->addWidget(marco);
    connect(cmdGenerarLinkArchivo, &QPushButton::clicked, this, [this] { cmdGenerarLinkArchivo_Click(); });
    connect(cmdCopiarLinkArchivo, &QPushButton::clicked, this, [this] { cmdCopiarLinkArchivo_Click(); });
    connect(CmdEnviarContrato, &QPushButton::clicked, this, [this] { CmdEnviarContrato_Click(); });

    LvwContratos = new QTreeWidget(t6);
    LvwContratos->setObjectName(QStringLiteral("LvwContratos"));
    LvwContratos->setRootIsDecorated(false);
    // The list's texts are never edited in place (LvwContratos_BeforeLabelEdit refuses it).
    LvwContratos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTipoControl(LvwContratos, tipo::ListView);
    LvwContratos->installEventFilter(filtro);
    connect(LvwContratos, &QTreeWidget::itemClicked, this, [this] { LvwContratos_Click(); });
    v->addWidget(LvwContratos, 1);
}

// Found once while the card's controls stand, like its other arrays (the boxes are cleared on
// every clearing and opening of the card, each found by its index).
ArregloControles FrmMaClientes::TxtContrato() const { return arregloFicha(QStringLiteral("TxtContrato")); }

QLineEdit* FrmMaClientes::contrato(int Index) const { return TxtContrato().como<QLineEdit>(Index); }

long FrmMaClientes::numeroContrato() const { return long(utilSesion().numberOf(lblnrocontrato->text())); }

// ---- the list and showing a contract ---------------------------------------------------------------

void FrmMaClientes::CargaLvwContratos() {
    LvwContratos->clear();
    const std::pair<const char*, int> columnas[] = {{"ID", 500},
                                                    {"Desde", 1000},
                                                    {"Hasta", 1000},
                                                    {"Fecha Confirmacion", 1400},
                                                    {"Nombre Firmante", 2000},
                                                    {"Seleccionado", 1000},
                                                    {"eMail", 3000},
                                                    {"Telefono", 1000},
                                                    {"Comentario", 3200}};
    QStringList titulos;
    for (const auto& c : columnas) titulos << QString::fromLatin1(c.first);
    LvwContratos->setHeaderLabels(titulos);
    for (int i = 0; i < int(std::size(columnas)); ++i) LvwContratos->setColumnWidth(i, columnas[i].second / 15);
    std::unique_ptr<db::Recordset> rs;
    for (;;) {
        rs = leer(QStringLiteral("SELECT ID, PeriodoDesde, PeriodoHasta, FECHAHORACONFIRMACION, NombreFirmante, seleccion,"
                                 " email, telefono, comentarios FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WITH(NOLOCK)"
                                 " WHERE CUENTA = ? AND EsContrato = 1 AND EsPlantilla = 0 ORDER BY ID DESC"),
                  {texto(0).trimmed()});
        if (rs || !reintentarLectura(QStringLiteral("CargaLvwContratos"))) break;
    }
    if (!rs || !rs->isOpen()) return;
    for (; !rs->eof(); rs->moveNext()) {
        const QString id = utilSesion().textOf(rs->value(0)).trimmed();
        QStringList t{id, textoFecha(rs->value(1)), textoFecha(rs->value(2)), textoFechaHora(rs->value(3))};
        for (int c = 4; c <= 8; ++c) t << utilSesion().textOf(rs->value(c)).trimmed();
        auto* it = new QTreeWidgetItem(LvwContratos, t);
        it->setData(0, Qt::UserRole, QStringLiteral("A") + id);
    }
    // The widths above are the least; a date or a name is not cut when it needs more.
    for (int i = 0; i < int(std::size(columnas)); ++i) {
        LvwContratos->resizeColumnToContents(i);
        LvwContratos->setColumnWidth(i, qMax(LvwContratos->columnWidth(i), columnas[i].second / 15));
    }
}

void FrmMaClientes::AsignarDatosContrato(long id) {
    lblResultadoContrato->clear();
    const QString codigo = texto(0).trimmed();
    const QString columnas = QStringLiteral(
        "SELECT ID, PeriodoDesde, PeriodoHasta, Importe1, Importe2, Importe3, RUTA_COMPLETA, NombreFirmante, email,"
        " telefono, IDCONTACTO, RenovacionAutomatica, FECHAHORACONFIRMACION, seleccion, comentarios"
        " FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ? AND EsContrato = 1 AND EsPlantilla = 0");
    auto rs = id == 0 ? leer(columnas + QStringLiteral(" ORDER BY ID DESC"), {codigo})
                      : leer(columnas + QStringLiteral(" AND ID = ?"), {codigo, qlonglong(id)});
    if (rs && rs->isOpen() && !rs->eof()) {
        auto txt = [&](int c) { return utilSesion().textOf(rs->value(c)).trimmed(); };
        auto importe = [&](int c) { return rs->value(c).isNull() ? QString() : FmtMoneda(rs->value(c).toDouble(), 2, true); };
        contrato(kDesde)->setText(textoFecha(rs->value(1)));
        contrato(kHasta)->setText(textoFecha(rs->value(2)));
        contrato(kImporte1)->setText(importe(3));
        contrato(kImporte2)->setText(importe(4));
        contrato(kImporte3)->setText(importe(5));
        contrato(kDocumento)->setText(txt(6));
        contrato(kFirmante)->setText(txt(7));
        contrato(kEmail)->setText(txt(8));
        contrato(kTelefono)->setText(txt(9));
        contrato(kContacto)->setText(rs->value(10).isNull() ? QString() : QString::number(rs->value(10).toLongLong()));
        ChkRenovacion->setChecked(rs->value(11).toInt() == 1);
        lblResultadoContrato->setText(QStringLiteral("Respuesta el : ") + textoFechaHora(rs->value(12)) +
                                      QStringLiteral(" Seleccion: ") + txt(13) + QStringLiteral(" Comentario: ") + txt(14));
        lblnrocontrato->setText(txt(0));
        QVariantList leido;
        // Dates in the boxes are always readable here: no message can come from this.
        if (valoresContrato(leido)) m_contratoLeido = leido;
        const qlonglong numero = rs->value(0).toLongLong();
        rs.reset();
        m_contratoFila.reset();
        if (std::optional<FilaLeida> f = leerContrato(bdSesion().gCnn(), numero, false))
            m_contratoFila = std::make_shared<const FilaLeida>(std::move(*f));
    }
    // The template: the account's own, else the newest one of any account as a starting point.
    m_plantillaLeida.clear();
    auto propia = leer(QStringLiteral("SELECT RUTA_ARCHIVO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ?"
                                      " AND EsPlantilla = 1 ORDER BY ID DESC"),
                       {codigo});
    if (propia && propia->isOpen() && !propia->eof()) {
        m_plantillaLeida = utilSesion().textOf(propia->value(0)).trimmed();
        contrato(kPlantilla)->setText(m_plantillaLeida);
        return;
    }
    auto otra = leer(QStringLiteral("SELECT TOP 1 RUTA_ARCHIVO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsPlantilla = 1"
                                    " ORDER BY ID DESC"),
                     {});
    if (otra && otra->isOpen() && !otra->eof()) contrato(kPlantilla)->setText(utilSesion().textOf(otra->value(0)).trimmed());
}

void FrmMaClientes::LvwContratos_KeyDown(int) { LvwContratos_Click(); }

void FrmMaClientes::LvwContratos_BeforeLabelEdit(bool& Cancel) { Cancel = true; }

void FrmMaClientes::LvwContratos_Click() {
    QTreeWidgetItem* it = LvwContratos->currentItem();
    if (!it) return;
    lblnrocontrato->setText(it->text(0));
    AsignarDatosContrato(long(utilSesion().numberOf(it->text(0))));
}

// ---- the boxes -------------------------------------------------------------------------------------

void FrmMaClientes::TxtContrato_GotFocus(int Index) {
    QLineEdit* w = contrato(Index);
    if (!w) return;
    CampoActual = Index;
    IndiceFoco = Index;
    UtilLum1->setConsultaEnabled(!tagControl(w).trimmed().isEmpty());
    coloresCaja(w, true);
}

void FrmMaClientes::TxtContrato_LostFocus(int Index) {
    if (QLineEdit* w = contrato(Index)) coloresCaja(w, false);
}

void FrmMaClientes::TxtContrato_KeyPress(int Index, qint16& KeyAscii) {
    if (KeyAscii == 13) KeyAscii = 0;
    gTextos().ClsDatosOk(contrato(Index), KeyAscii);
}

void FrmMaClientes::TxtContrato_KeyDown(int Index, int KeyCode, int) {
    qint16 tecla = qint16(KeyCode);
    if (!gTextos().ClsValidar(tecla)) return;
    QLineEdit* w = contrato(Index);
    if (!w) return;
    CampoValidaContrato(w);
    if (ErrorValidacion) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (w->hasFocus()) gTextos().ClsKeyDown(kEnter);
}

void FrmMaClientes::CampoValidaContrato(QWidget* texto) {
    ErrorValidacion = false;
    const QString valor = textoControl(texto).trimmed();
    const QString campo = dataField(texto).trimmed();
    if (igualTextoRecortado(campo, "IDCONTACTO")) {
        if (valor.isEmpty()) return;
        bool numero = false;
        const qlonglong id = valor.toLongLong(&numero);
        const QString codigo = this->texto(0).trimmed();
        std::unique_ptr<db::Recordset> propio;
        QString cuentaContacto;
        if (numero) {
            for (;;) {
                propio = leer(QStringLiteral("SELECT Nombre_y_Apellido, EMail, Telefono, Celular FROM VT_MA_CUENTAS_CONTACTOS"
                                             " WHERE IDCONTACTO = ? AND CUENTA = ?"),
                              {id, codigo});
                if (propio || !reintentarLectura(QStringLiteral("CampoValidaContrato"))) break;
            }
            if (!propio) {
                ErrorValidacion = true;
                return;
            }
            if (propio->eof()) {
                auto otra = leer(
                    QStringLiteral("SELECT CUENTA FROM VT_MA_CUENTAS_CONTACTOS WHERE IDCONTACTO = ? ORDER BY CUENTA"), {id});
                if (otra && otra->isOpen() && !otra->eof()) cuentaContacto = utilSesion().textOf(otra->value(0)).trimmed();
            }
        }
        if (!numero || propio->eof()) {
            // A contact of another account (or none at all) never signs this customer's contract.
            ErrorValidacion = true;
            MsgBox(QStringLiteral("El codigo de contacto ") + valor +
                   QStringLiteral("informado no pertenece al cliente informado ") + this->texto(0) +
                   QStringLiteral(" la cuenta del contacot es ") + cuentaContacto);
            return;
        }
        auto t = [&](int c) { return utilSesion().textOf(propio->value(c)).trimmed(); };
        contrato(kFirmante)->setText(t(0));
        contrato(kEmail)->setText(t(1));
        contrato(kTelefono)->setText(t(2).isEmpty() ? t(3) : t(2));
        return;
    }
    if (igualTextoRecortado(campo, "PERIODODESDE") && !valor.isEmpty()) setTextoControl(texto, valor);
}

bool FrmMaClientes::DatosValidosContacto() {
    ErrorValidacion = false;
    ValidandoFicha = true;
    for (QWidget* w : TxtContrato().elementos()) {
        CampoValidaContrato(w);
        if (ErrorValidacion) {
            enfocarCaja(w);
            break;
        }
    }
    ValidandoFicha = false;
    return !ErrorValidacion;
}

void FrmMaClientes::inicializacontratos() {
    for (int i = 0; i <= kContacto; ++i)
        if (i != kPlantilla)
            if (QLineEdit* w = contrato(i)) w->clear();
    txtLinkArchivo->clear();
    lblResultadoContrato->clear();
    ChkRenovacion->setChecked(false);
    m_contratoLeido.clear();
    m_contratoFila.reset();
}

bool FrmMaClientes::hayDatosContrato() const {
    for (int i = 0; i <= kContacto; ++i)
        if (i != kPlantilla && !textoDeCaja(contrato(i)).isEmpty()) return true;
    return ChkRenovacion->isChecked();
}

// ---- saving ----------------------------------------------------------------------------------------

bool FrmMaClientes::valoresContrato(QVariantList& valores) {
    valores.clear();
    QVariant fechas[2];
    for (int i : {kDesde, kHasta}) {
        const QString t = textoDeCaja(contrato(i));
        if (t.isEmpty()) {
            fechas[i] = nullValue();
            continue;
        }
        const QDateTime f = LeerFecha(t);
        if (!f.isValid()) {
            MsgBox(i == kDesde ? QStringLiteral("FECHA DESDE INCORRECTA") : QStringLiteral("FECHA HASTA INCORRECTA"));
            enfocarCaja(contrato(i));
            return false;
        }
        fechas[i] = f.date();
    }
    auto texto = [&](int i) { return QVariant(contrato(i)->text().trimmed()); };
    auto importe = [&](int i) {
        const QString t = contrato(i)->text().trimmed();
        return t.isEmpty() ? nullValue() : QVariant(utilSesion().numberOf(t));
    };
    const QString c = contrato(kContacto)->text().trimmed();
    const QString documento = contrato(kDocumento)->text().trimmed();
    valores << (c.isEmpty() ? nullValue() : QVariant(c.toLongLong())) << QVariant(nombreDeRuta(documento).trimmed())
            << QVariant(documento) << fechas[0] << fechas[1] << texto(kFirmante) << texto(kEmail) << texto(kTelefono)
            << importe(kImporte1) << importe(kImporte2) << importe(kImporte3) << QVariant(ChkRenovacion->isChecked() ? 1 : 0);
    return true;
}

bool FrmMaClientes::ActualizarDatosContrato() {
    QVariantList valores;
    if (!valoresContrato(valores)) return false;
    const long numero = numeroContrato();
    const QString plantilla = contrato(kPlantilla)->text().trimmed();
    // Nothing typed and nothing shown: there is no contract to write.
    if (numero <= 0 && !hayDatosContrato()) return true;
    const bool cambioContrato = numero <= 0 || comparables(valores) != comparables(m_contratoLeido);
    if (!cambioContrato && plantilla == m_plantillaLeida) return true;

    const QString codigo = texto(0).trimmed();
    const QString usuario = session().gUsuarioLogeado;
    const QDateTime ahora = FechaServidor();
    db::Connection& cn = bdSesion().gCnn();
    bool abierta = false;
    auto fallo = [&cn, &abierta]() {
        const QString d = cn.errors().isEmpty() ? QStringLiteral("No se pudo grabar el contrato")
                                                : cn.errors().first().description;
        // Only what this routine began is undone: inside the card's save that is its savepoint.
        if (abierta) cn.rollbackTrans();
        MsgBox(d);
        return false;
    };
    cn.errors().clear();
    if (!bdSesion().IniciarTransaccion(QStringLiteral("ActualizarDatosContrato"))) return fallo();
    abierta = true;
    auto ejecutar = [&cn](const QString& sql, const QVariantList& p, long* n = nullptr) {
        cn.errors().clear();
        auto rs = cn.executeBound(sql, p, n);
        return cn.errors().isEmpty();
    };
    qlonglong nuevo = 0;
    if (cambioContrato) {
        QVariantList p{usuario, ahora};
        p += valores;
        if (numero <= 0) {
            p.insert(3, codigo);
            if (!ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS ([UsuarioAlta], [FhHsAlta], [IDCONTACTO],"
                                         " [CUENTA], [RUTA_ARCHIVO], [RUTA_COMPLETA], [PeriodoDesde], [PeriodoHasta],"
                                         " [NombreFirmante], [email], [telefono], [Importe1], [Importe2], [Importe3],"
                                         " [RenovacionAutomatica], [OBSERVACIONES], [EsContrato], [EsPlantilla])"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 1, 0)"),
                          p))
                return fallo();
            // The number of the row this insert made, whoever else inserts meanwhile.
            auto rs = cn.execute(QStringLiteral("SELECT SCOPE_IDENTITY()"));
            if (!cn.errors().isEmpty() || !rs || rs->eof()) return fallo();
            nuevo = rs->value(0).toLongLong();
        } else {
            // The contract as stored now, under lock: a change another workstation saved since it
            // was shown is not written over, and only the fields the user changed are written (an
            // amount left alone keeps every decimal it was stored with).
            const std::optional<FilaLeida> actual = leerContrato(cn, numero, true);
            if (!actual) return fallo();
            if (!actual->existe || !igualTexto(utilSesion().textOf(actual->valor(QStringLiteral("CUENTA"))).trimmed(), codigo) ||
                actual->valor(QStringLiteral("EsContrato")).toInt() != 1) {
                cn.rollbackTrans();
                MsgBox(QStringLiteral("El contrato ") + QString::number(numero) +
                       QStringLiteral(" ya no existe: se borró desde otro puesto. Use \"Nuevo\" para grabarlo otra vez."));
                return false;
            }
            const FilaLeida* leida = m_contratoFila && m_contratoFila->clave.value(0).toLongLong() == numero
                                         ? m_contratoFila.get()
                                         : nullptr;
            if (const QStringList c = columnasCambiadas(leida, &*actual, columnasContrato()); !c.isEmpty()) {
                cn.rollbackTrans();
                MsgBox(mensajeCambioAjeno(QStringLiteral("este contrato"), c), vbExclamation | vbOKOnly,
                       QStringLiteral("Aviso al Operador"));
                return false;
            }
            const QStringList antes = comparables(m_contratoLeido), despues = comparables(valores);
            QStringList set{QStringLiteral("[UsuarioModificacion] = ?"), QStringLiteral("[FhHsModificacion] = ?")};
            QVariantList q{usuario, ahora};
            for (qsizetype i = 0; i < valores.size(); ++i) {
                if (leida && i < antes.size() && antes[i] == despues[i]) continue;
                set << QLatin1Char('[') + columnasContrato()[i] + QStringLiteral("] = ?");
                q << valores[i];
            }
            q << qlonglong(numero);
            if (!ejecutar(QStringLiteral("UPDATE MA_CUENTAS_ARCHIVOS_RELACIONADOS SET ") + set.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE ID = ?"),
                          q))
                return fallo();
        }
    }
    // The account's template row follows the template box, with every contract written.
    auto rs = [&] {
        cn.errors().clear();
        return cn.executeBound(QStringLiteral("SELECT ID, RUTA_ARCHIVO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ?"
                                              " AND EsPlantilla = 1 ORDER BY ID"),
                               {codigo});
    }();
    if (!cn.errors().isEmpty() || !rs) return fallo();
    if (rs->eof()) {
        if (!ejecutar(QStringLiteral(
                          "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS ([UsuarioAlta], [FhHsAlta], [CUENTA], [RUTA_ARCHIVO],"
                          " [OBSERVACIONES], [EsContrato], [EsPlantilla], [RenovacionAutomatica])"
                          " VALUES (?, ?, ?, ?, '', 0, 1, 0)"),
                      {usuario, ahora, codigo, plantilla}))
            return fallo();
    } else if (utilSesion().textOf(rs->value(1)).trimmed() != plantilla) {
        if (!ejecutar(QStringLiteral("UPDATE MA_CUENTAS_ARCHIVOS_RELACIONADOS SET RUTA_ARCHIVO = ?, UsuarioModificacion = ?,"
                                     " FhHsModificacion = ? WHERE ID = ?"),
                      {plantilla, usuario, ahora, rs->value(0)}))
            return fallo();
    }
    rs.reset();
    // The contract as written (still locked, so exactly what is committed) is the next save's copy.
    std::optional<FilaLeida> grabada;
    if (cambioContrato && !(grabada = leerContrato(cn, nuevo > 0 ? nuevo : numero, false))) return fallo();
    if (!cn.commitTrans()) return fallo();
    abierta = false;
    if (nuevo > 0) lblnrocontrato->setText(QString::number(nuevo));
    m_contratoLeido = valores;
    if (grabada) m_contratoFila = std::make_shared<const FilaLeida>(std::move(*grabada));
    m_plantillaLeida = plantilla;
    CargaLvwContratos();
    return true;
}

bool FrmMaClientes::ValidarContrato() {
    const bool conContrato = numeroContrato() > 0 || hayDatosContrato();
    if (!conContrato) return true;
    if (contrato(kPlantilla)->text().trimmed().isEmpty()) {
        ErrorValidacion = true;
        MsgBox(QString::fromLatin1(kMensajePlantilla), vbInformation, QStringLiteral("Aviso al operador"));
        enfocarCaja(contrato(kPlantilla));
        return false;
    }
    if (!DatosValidosContacto()) return false;
    if (!contrato(kDocumento)->text().trimmed().isEmpty() && contrato(kContacto)->text().trimmed().isEmpty()) {
        ErrorValidacion = true;
        MsgBox(QStringLiteral("Es obligatorio informar el codigo del contacto asociado al cliente"), vbInformation,
               QStringLiteral("Atencion"));
        enfocarCaja(contrato(kContacto));
        return false;
    }
    QVariantList v;
    if (!valoresContrato(v)) {
        ErrorValidacion = true;
        return false;
    }
    return true;
}

bool FrmMaClientes::CmdContrato_Click(int Index) {
    switch (Index) {
    case 0:
        lblnrocontrato->setText(QStringLiteral("#"));
        inicializacontratos();
        return true;
    case 1:
        if (!ValidarContrato()) return false;
        return ActualizarDatosContrato();
    case 2: {
        const long numero = numeroContrato();
        if (numero <= 0) return true;
        if (MsgBox(QStringLiteral("ESTA SEGURO DE BORRAR EL REGISTRO DE CONTRATO ACTUAL ? "), vbYesNo | vbDefaultButton2,
                   QStringLiteral("ATENCION")) != vbYes)
            return true;
        db::Connection& cn = bdSesion().gCnn();
        cn.errors().clear();
        cn.executeBound(
            QStringLiteral("DELETE FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE ID = ? AND CUENTA = ? AND EsContrato = 1"),
            {qlonglong(numero), texto(0).trimmed()});
        if (!cn.errors().isEmpty()) {
            MsgBox(cn.errors().first().description);
            return false;
        }
        lblnrocontrato->setText(QStringLiteral("#"));
        inicializacontratos();
        CargaLvwContratos();
        return true;
    }
    default: return true;
    }
}

// ---- the document ----------------------------------------------------------------------------------

QString FrmMaClientes::NombreDocumentoContrato(const QString& codigo, const QString& desde, const QString& hasta) {
    auto parte = [](const QString& t) {
        const QDateTime f = LeerFecha(t.trimmed());
        return f.isValid() ? f.date().toString(QStringLiteral("yyyy-MM-dd"))
                           : QString(t.trimmed()).replace(QLatin1Char('/'), QLatin1Char('-'));
    };
    return codigo + QLatin1Char('_') + parte(desde) + QLatin1Char('_') + parte(hasta);
}

bool FrmMaClientes::generar_word(const QString& ruta, const QString& Plantilla, const QString& NuevoNombre) {
    const QList<Reemplazo> reemplazos{
        {QStringLiteral("**FECHADELDIA**"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("**NOMBRE**"), texto(1)},
        {QStringLiteral("**BASE**"), FmtMoneda(utilSesion().numberOf(contrato(kImporte1)->text()), 2, true)},
        {QStringLiteral("**FULL**"), FmtMoneda(utilSesion().numberOf(contrato(kImporte2)->text()), 2, true)},
        {QStringLiteral("**PERIODO**"),
         QStringLiteral("PERIODO ") + contrato(kDesde)->text() + QStringLiteral(" hasta ") + contrato(kHasta)->text()}};
    const QString destino = archivoEnCarpeta(ruta, NuevoNombre + QStringLiteral(".pdf"));
    if (destino.isEmpty()) return false;
    for (;;) {
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = GenerarPdfDePlantilla(ruta + Plantilla, reemplazos, destino, &error);
        QApplication::restoreOverrideCursor();
        if (ok) return true;
        if (MsgBox(QStringLiteral("Error: ") + error, vbRetryCancel, QStringLiteral("Atencion")) != vbRetry) return false;
    }
}

void FrmMaClientes::CmdPlantilla_Click(int Index) {
    QLineEdit* caja = contrato(Index <= 3 ? kPlantilla : kDocumento);
    switch (Index) {
    case 0:
    case 4: {
        const QString actual = caja->text().trimmed();
        const EleccionArchivos e = AbrirArchivo(
            QStringLiteral("Buscar Archivos"),
            QStringLiteral("Todos los archivos") +
                (Index == 0 ? QStringLiteral("|*.docx|*.doc|*.docm") : QStringLiteral("|*.PDF")),
            actual.isEmpty() ? QString() : QFileInfo(actual).absolutePath());
        if (e.aceptado) caja->setText(e.archivo());
        return;
    }
    case 1:
    case 5: {
        const QString ruta = caja->text().trimmed();
        if (!ruta.isEmpty() && !AbrirArchivoAsociado(ruta))
            MsgBox(QStringLiteral("No se pudo abrir el archivo ") + ruta, vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    case 2:
    case 6: caja->clear(); return;
    case 3: break;
    default: return;
    }
    const QString plantilla = contrato(kPlantilla)->text().trimmed();
    if (plantilla.isEmpty()) {
        MsgBox(QString::fromLatin1(kMensajePlantilla), vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    if (!ExisteArch(plantilla)) {
        MsgBox(QStringLiteral("No se encuentra el archivo \n") + plantilla +
                   QStringLiteral("\nVerifique si existe en otra ubicacion"),
               vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    const QString nombrePlantilla = nombreDeRuta(plantilla);
    const QString ext = QFileInfo(nombrePlantilla).suffix().toLower();
    if (ext != QLatin1String("docx") && ext != QLatin1String("docm") && ext != QLatin1String("doc")) {
        MsgBox(QStringLiteral("Solo puede usar como modelo los siguientes tipos de archivo: \n|*.docx|*.doc|*.docm"),
               vbInformation, QStringLiteral("Atencion"));
        return;
    }
    // The contract is checked before its document is made: a document is never named after a
    // period that cannot be saved, nor made for a contact that is not the customer's.
    QVariantList v;
    if (!DatosValidosContacto() || !valoresContrato(v)) return;
    const QString carpeta = carpetaDeRuta(plantilla);
    const QString nombre = NombreDocumentoContrato(texto(0).trimmed(), contrato(kDesde)->text(), contrato(kHasta)->text());
    const QString destino = archivoEnCarpeta(carpeta, nombre + QStringLiteral(".pdf"));
    if (destino.isEmpty()) {
        MsgBox(QStringLiteral("No se puede nombrar el documento del contrato ") + nombre + QStringLiteral(" en la carpeta ") +
                   carpeta,
               vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    if (!generar_word(carpeta, nombrePlantilla, nombre)) return;
    contrato(kDocumento)->setText(destino);
    if (!ActualizarDatosContrato()) return;
    ServiciosContratoWeb& web = serviciosContratoWeb();
    if (!web.disponible()) return;
    if (!web.uploadAdjuntoWeb(destino, nombre, QStringLiteral("PDF"), true, true, false)) return;
    generarLink();
}

// ---- link, upload and mail -------------------------------------------------------------------------

void FrmMaClientes::generarLink() {
    txtLinkArchivo->setText(
        serviciosContratoWeb().LinkContratoWeb(texto(0).trimmed(), contrato(kContacto)->text().trimmed(), QString()));
}

void FrmMaClientes::cmdGenerarLinkArchivo_Click() {
    if (!serviciosContratoWeb().linkDisponible()) {
        noDisponible(QStringLiteral("Generar link contrato"));
        return;
    }
    generarLink();
}

void FrmMaClientes::cmdCopiarLinkArchivo_Click() {
    QClipboard* c = QGuiApplication::clipboard();
    c->clear();
    c->setText(txtLinkArchivo->text());
}

void FrmMaClientes::CmdEnviarContrato_Click() {
    const QString documento = contrato(kDocumento)->text().trimmed();
    const QString archivo = nombreDeRuta(documento);
    if (archivo.size() < 5 || !archivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        MsgBox(QStringLiteral("Verifique el nombre del archivo de contrado, debe ser en pdf"));
        return;
    }
    ServiciosContratoWeb& web = serviciosContratoWeb();
    if (!web.disponible()) {
        noDisponible(QStringLiteral("Subir y enviar Contrato"));
        return;
    }
    const QString nombre = archivo.left(archivo.size() - 4);
    // Each step needs the one before: no mail links a document that was not saved and uploaded.
    if (!CmdContrato_Click(1)) return;
    if (!web.uploadAdjuntoWeb(documento, nombre, QStringLiteral("PDF"), true, true, false)) {
        MsgBox(QStringLiteral("No se pudo subir el contrato ") + documento + QStringLiteral(": el mail no se prepara."),
               vbExclamation, QStringLiteral("Atencion"));
        return;
    }
    generarLink();
    const QString usuario = session().gUsuarioLogeado;
    const QString claveAsunto = QStringLiteral("UltimoAsuntoContrato_") + usuario;
    const QString claveMensaje = QStringLiteral("UltimoMensajeContrato_") + usuario;
    const QString asunto = Cfg(claveAsunto).trimmed();
    const QString mensaje = CfgAux(claveMensaje, QString()).trimmed();
    const QString enlace = QStringLiteral("<a href='") + txtLinkArchivo->text() +
                           QStringLiteral("'> LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI </a>.");

    CorreoContrato c;
    c.EnvioManual = true;
    if (auto rs = leer(QStringLiteral("SELECT email_usuario FROM ta_usuarios WHERE nombre = ?"), {bdSesion().gUsuario});
        rs && rs->isOpen() && !rs->eof()) {
        c.De = utilSesion().textOf(rs->value(0)).trimmed();
        if (c.De.isEmpty()) c.De = Cfg(QStringLiteral("email_usuario")).trimmed();
    }
    if (c.De.trimmed().isEmpty()) c.De = Cfg(QStringLiteral("email_de")).trimmed();
    c.Para = contrato(kEmail)->text().trimmed();
    c.Asunto = !asunto.isEmpty() ? asunto : (QStringLiteral("Propuesta de Servicio ") + Cfg(QStringLiteral("NOMBRE"))).trimmed();
    c.Mensaje = (!mensaje.isEmpty() ? mensaje : QStringLiteral("Adjunto link con nuestra propuesta ")) + QStringLiteral("\n\n") +
                enlace;
    c.txtParaWhatsapp = contrato(kTelefono)->text().trimmed();
    c.txtAttach = documento;
    c.ArchivoWeb.clear();
    c.WebBrowser1Visible = false;
    c.archAdjunto = documento;
    web.FrmEnviar(c);

    // What the user left is remembered for the next contract mail: the message up to the link,
    // without the line breaks that stood before it.
    QString recordado = c.Mensaje;
    const qsizetype corte = recordado.indexOf(QLatin1String("<a"), 0, Qt::CaseInsensitive);
    if (corte >= 0) recordado.truncate(corte);
    while (!recordado.isEmpty() && recordado.back().isSpace()) recordado.chop(1);
    GrabaDfg(claveAsunto, c.Asunto.trimmed(), QString(), false, QStringLiteral("DATOS"), true);
    if (!recordado.trimmed().isEmpty()) GrabaDfg(claveMensaje, QString(), recordado, false, QStringLiteral("DATOS"), true);
}

} // namespace tv
