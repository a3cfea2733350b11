#include "accounts/card/frmdetallesaldoanterior.h"
#include "accounts/card/comprobantes.h"
#include "controls/listareporte.h"
#include "accounts/card/saldos_lectura_p.h"
#include "common/text/helpers.h"
#include "common/windows/dll_display.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/variant.h"
#include "ui/menus/frmmenus.h"
#include "ui/theme/aplicarestilo.h"
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {

namespace {

// The amounts of these lists: the configured decimals, no thousands separators, as the money
// format writes them; looked up once for a whole list.
struct FormatoLista {
    int decimales = 2;
    QString punto;
};
FormatoLista FormatoConfigurado() {
    const QString cero = FmtMoneda(0.0, -1, false);
    FormatoLista f;
    f.punto = QLocale().decimalPoint();
    const qsizetype en = cero.lastIndexOf(f.punto);
    f.decimales = en < 0 ? 0 : int(cero.size() - en - 1);
    return f;
}

// The amount as the list shows it, rounded to its decimals as the money format rounds (ties to
// the even digit): what the pending total adds for each row.
qint64 ComoSeMuestra(Moneda diezMilesimos, int decimales) {
    if (decimales >= 4) return diezMilesimos;
    qint64 div = 1;
    for (int i = qMax(decimales, 0); i < 4; ++i) div *= 10;
    const qint64 a = diezMilesimos < 0 ? -diezMilesimos : diezMilesimos;
    qint64 q = a / div;
    const qint64 r = a % div;
    if (r * 2 > div || (r * 2 == div && q % 2 == 1)) ++q;
    return (diezMilesimos < 0 ? -q : q) * div;
}

// An amount of a list's "Saldo", right-aligned in 10 (written by hand: one for each of thousands
// of rows).
QString SaldoLista(Moneda diezMilesimos, const FormatoLista& f) {
    const qint64 v = ComoSeMuestra(diezMilesimos, f.decimales);
    quint64 a = v < 0 ? quint64(-v) : quint64(v);
    // Filled from the right: the decimals, the point, the whole digits, the sign.
    char16_t b[64];
    int i = 64;
    if (f.decimales > 0) {
        quint64 fraccion = a % 10000;
        char16_t cuatro[4];
        for (int k = 3; k >= 0; --k, fraccion /= 10) cuatro[k] = char16_t(u'0' + fraccion % 10);
        const int n = qMin(f.decimales, 40);
        for (int k = n - 1; k >= 0; --k) b[--i] = k < 4 ? cuatro[k] : u'0';
        for (int k = f.punto.size() - 1; k >= 0 && i > 22; --k) b[--i] = f.punto.at(k).unicode();
    }
    a /= 10000;
    do {
        b[--i] = char16_t(u'0' + a % 10);
        a /= 10;
    } while (a && i > 1);
    if (v < 0) b[--i] = u'-';
    const int largo = 64 - i;
    if (largo >= 10) return QString(reinterpret_cast<const QChar*>(b + i), largo);
    QString t(10, QLatin1Char(' '));
    std::copy(b + i, b + 64, reinterpret_cast<char16_t*>(t.data()) + 10 - largo);
    return t;
}
QString Total(Moneda diezMilesimos) { return FmtMoneda(dobleDe(diezMilesimos), -1, false); }

ListaReporte* lista(const char* nombre, QWidget* padre) {
    auto* l = new ListaReporte(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

// Headers and widths (twips) of a list, emptied; `derecha` the columns aligned to the right.
void columnas(ListaReporte* l, const QStringList& titulos, const QList<int>& anchos, const QList<int>& derecha = {}) {
    l->setSortingEnabled(false);
    l->modelo().setColumnas(titulos, derecha);
    // Never narrower than its header: the fonts here are wider than the ones the widths were set for.
    const QFontMetrics fm(l->header()->font());
    for (int c = 0; c < anchos.size(); ++c)
        l->setColumnWidth(c, qMax(anchos[c] / 15, fm.horizontalAdvance(titulos.value(c)) + 2 * fm.averageCharWidth()));
}

QLabel* totalEtiqueta(const char* nombre, const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(170, 210, 250));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Closes the progress banner on every way out of the load, an abort included.
struct CartelAbierto {
    explicit CartelAbierto(const QString& titulo) { gCartel().CartelInicio(titulo, 0); }
    ~CartelAbierto() { gCartel().CartelCerrar(); }
};

} // namespace

FrmDetalleSaldoAnterior::FrmDetalleSaldoAnterior(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmDetalleSaldoAnterior"));
    setWindowTitle(QStringLiteral("Detalle de Saldos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);
    auto* cabeza = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    cabeza->addWidget(Image1);
    auto* titulos = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Detalle de Saldo "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont grande(QStringLiteral("MS Sans Serif"));
    grande.setPointSizeF(18);
    grande.setBold(true);
    Label1->setFont(grande);
    titulos->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("< Haga Click con el boton Secundario del Mouse sobre un comprobante para mas Opciones>"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette resalte = Label2->palette();
    resalte.setColor(QPalette::WindowText, resalte.color(QPalette::Highlight));
    Label2->setPalette(resalte);
    titulos->addWidget(Label2);
    cabeza->addLayout(titulos, 1);
    v->addLayout(cabeza);
    QFont negrita(QStringLiteral("MS Sans Serif"));
    negrita.setPointSizeF(8.25);
    negrita.setBold(true);
    auto marco = [&](const char* nombre, const char* titulo, ListaReporte*& l, const char* nombreLista, int alto) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
        g->setObjectName(QLatin1String(nombre));
        g->setFont(negrita);
        auto* gv = new QVBoxLayout(g);
        l = lista(nombreLista, g);
        l->setFont(font());
        l->setMinimumHeight(alto / 15);
        gv->addWidget(l);
        v->addWidget(g, alto);
        return g;
    };
    Frame1 = marco("Frame1", "Detalle de Debitos Pendientes", LvwPendientes, "LvwPendientes", 2055);
    Frame2 = marco("Frame2", "Detalle de Creditos Pendientes", LvwCreditos, "LvwCreditos", 1215);
    auto* totales = new QVBoxLayout;
    totales->setSpacing(0);
    LblPendientes = totalEtiqueta("LblPendientes", QStringLiteral("Total Comprobantes Pendientes: 0.00     "), this);
    lblCreditosPendientes = totalEtiqueta("lblCreditosPendientes",
                                          QStringLiteral("Total Anticipos/Créditos Pendientes: 0.00     "), this);
    LblSaldo = totalEtiqueta("LblSaldo", QStringLiteral("Saldo Actual: 0.00     "), this);
    for (QLabel* l : {LblPendientes, lblCreditosPendientes, LblSaldo}) totales->addWidget(l);
    v->addLayout(totales);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setFont(negrita);
    CmdAceptar->setMinimumWidth(2295 / 15);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(CmdAceptar);
    pie->addStretch(1);
    v->addLayout(pie);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(this, &QDialog::finished, this, [this] { Form_Unload(); });
    connect(LvwPendientes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { LvwPendientes_MouseDown(2, 0, float(p.x() * 15), float(p.y() * 15)); });
    connect(LvwCreditos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { LvwCreditos_MouseDown(2, 0, float(p.x() * 15), float(p.y() * 15)); });
    resize(8970 / 15, 6180 / 15);
}

void FrmDetalleSaldoAnterior::mostrar() {
    Form_Load();
    exec();
}

void FrmDetalleSaldoAnterior::Form_Load() {
    session().gUtil->setUpWindow(this, false);
    CargaLvwPendientes(pCuenta);
    CargaLvwCreditos(pCuenta);
    AplicarEstilo(*this, true, -1);
}

// Nothing outlives the window: the caller makes a new one for every opening.
void FrmDetalleSaldoAnterior::Form_Unload() {}

void FrmDetalleSaldoAnterior::cmdAceptar_Click() { accept(); }

void FrmDetalleSaldoAnterior::CargaLvwPendientes(const QString& Cuenta) {
    TotalPendientes = 0;
    CartelAbierto cartel(QStringLiteral("Cargando Datos"));
    columnas(LvwPendientes,
             {QStringLiteral("Cpte"), QStringLiteral("Suc."), QStringLiteral("Numero"), QStringLiteral("Let"),
              QStringLiteral("Saldo"), QStringLiteral("Fecha"), QStringLiteral("Vencimiento")},
             {600, 700, 1000, 250, 1000, 1200, 1200}, {4});
    std::unique_ptr<db::Recordset> rs;
    const Lectura l = LeerConValores(
        QStringLiteral("SELECT TC,SUCURSAL,NUMERO,LETRA,IMPORTE,PAGO,FECHA,VENCIMIENTO,MONEDA FROM ") +
            (pEsProveedores ? QStringLiteral("CO_CPTES_IMPAGOS") : QStringLiteral("VE_CPTES_IMPAGOS")) +
            // In the list's order (by number, then as the vouchers came), so that
            // the list finds them sorted.
            QStringLiteral(" WITH(NOLOCK) WHERE CUENTA = ? ORDER BY NUMERO, FECHA, ID"),
        {Cuenta}, QStringLiteral("CArgaLvwPendientes"), rs);
    if (l == Lectura::Abortada) return;
    Util& u = *session().gUtil;
    const FormatoLista formato = FormatoConfigurado();
    // The rows by key (letter case ignored): a voucher that comes again adds to its own row.
    QVector<ModeloLista::Fila> filas;
    QVector<qint64> saldos; // each row's amount, as summed so far
    QHash<QString, qsizetype> porClave;
    QHash<QString, QString> monedas; // code -> name, each read once
    if (l == Lectura::Leida) {
        filas.reserve(rs->recordCount());
        saldos.reserve(rs->recordCount());
        porClave.reserve(rs->recordCount());
    }
    QElapsedTimer aviso;
    aviso.start();
    bool primero = true;
    for (; l == Lectura::Leida && !rs->eof(); rs->moveNext()) {
        const QString TC = u.textOf(rs->value(0)), SUC = u.textOf(rs->value(1)), NUM = u.textOf(rs->value(2)),
                      LET = u.textOf(rs->value(3));
        const QString k = ClaveComprobante(TC, SUC, NUM, LET);
        // The banner follows the load a few times a second, not on every row.
        if (primero || aviso.elapsed() >= 100) {
            bool cancelado = false;
            gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), SUC + NUM + LET, TC);
            aviso.restart();
            primero = false;
        }
        const qint64 pendiente = DiezMilesimos(rs->value(4)) - DiezMilesimos(rs->value(5));
        const QString kk = k.isUpper() ? k : k.toUpper();
        if (auto hallada = porClave.constFind(kk); hallada != porClave.constEnd()) {
            qint64& suma = saldos[*hallada];
            suma = ComoSeMuestra(suma, formato.decimales) + pendiente;
            filas[*hallada].textos[4] = SaldoLista(suma, formato);
            TotalPendientes += pendiente;
            continue;
        }
        ModeloLista::Fila f;
        f.clave = k;
        // The type left-aligned in 4 is where the key begins.
        f.textos = QStringList{k.left(4),
                               SUC,
                               NUM,
                               LET,
                               SaldoLista(pendiente, formato),
                               TextoFecha(rs->value(6)).trimmed(),
                               TextoFecha(rs->value(7)).trimmed()};
        const QString moneda = u.textOf(rs->value(8)).trimmed();
        if (moneda.compare(QLatin1String("1"), Qt::CaseInsensitive) != 0) {
            auto m = monedas.find(moneda.toUpper());
            if (m == monedas.end())
                m = monedas.insert(moneda.toUpper(), u.textOf(session().gDB->DatosTabla(
                                                         QStringLiteral("ta_monedas"), moneda, QStringLiteral("DESCRIPCION"),
                                                         QStringLiteral("Codigo"), 8, QString(), true, false)));
            f.color = QColor(255, 0, 0);
            f.tip = QStringLiteral("Comprobante expresado en la siguiente moneda: ") + *m;
        }
        TotalPendientes += ComoSeMuestra(pendiente, formato.decimales);
        porClave.insert(kk, filas.size());
        filas.append(std::move(f));
        saldos.append(pendiente);
    }
    LvwPendientes->modelo().setFilas(std::move(filas));
    LvwPendientes->ordenarPor(2);
    LblPendientes->setText(QStringLiteral("Total Comprobantes Pendientes: ") + Total(TotalPendientes));
}

void FrmDetalleSaldoAnterior::CargaLvwCreditos(const QString& Cuenta) {
    qint64 creditos = 0;
    int ordinal = 0;
    columnas(LvwCreditos,
             {QStringLiteral("Cpte"), QStringLiteral("Suc."), QStringLiteral("Numero"), QStringLiteral("Let"),
              QStringLiteral("Saldo"), QStringLiteral("Fecha")},
             {600, 700, 1000, 250, 1000, 1200});
    std::unique_ptr<db::Recordset> rs;
    const Lectura l = LeerConValores(
        QStringLiteral("SELECT TC,SUCURSAL,NUMERO,LETRA,SALDO,FECHA FROM ") +
            (pEsProveedores ? QStringLiteral("CO_CPTES_CREDITOS_PENDIENTES") : QStringLiteral("VE_CPTES_CREDITOS_PENDIENTES")) +
            QStringLiteral(" WITH(NOLOCK) WHERE CUENTA = ? ORDER BY FECHA, ID"),
        {Cuenta}, QStringLiteral("CargaLVWCreditos"), rs);
    if (l == Lectura::Abortada) return;
    Util& u = *session().gUtil;
    const FormatoLista formato = FormatoConfigurado();
    QVector<ModeloLista::Fila> filas;
    if (l == Lectura::Leida) filas.reserve(rs->recordCount());
    for (; l == Lectura::Leida && !rs->eof(); rs->moveNext()) {
        ++ordinal;
        const QString TC = u.textOf(rs->value(0)), SUC = u.textOf(rs->value(1)), NUM = u.textOf(rs->value(2)),
                      LET = u.textOf(rs->value(3));
        const qint64 saldo = DiezMilesimos(rs->value(4));
        ModeloLista::Fila f;
        const QString k = ClaveComprobante(TC, SUC, NUM, LET);
        f.clave = k + QStringLiteral("    ") + QString::number(ordinal);
        f.textos = QStringList{k.left(4), SUC, NUM, LET, SaldoLista(saldo, formato), TextoFecha(rs->value(5)).trimmed()};
        creditos += saldo;
        filas.append(std::move(f));
    }
    LvwCreditos->modelo().setFilas(std::move(filas));
    LvwCreditos->ordenarPor(2);
    lblCreditosPendientes->setText(QStringLiteral("Total Anticipos/Créditos Pendientes: ") + Total(creditos));
    LblSaldo->setText(QStringLiteral("SaldoActual: ") + Total(TotalPendientes - creditos));
}

void FrmDetalleSaldoAnterior::LvwPendientes_MouseDown(int Button, int, float, float) { reimprimir(LvwPendientes, Button); }
void FrmDetalleSaldoAnterior::LvwCreditos_MouseDown(int Button, int, float, float) { reimprimir(LvwCreditos, Button); }

void FrmDetalleSaldoAnterior::reimprimir(ListaReporte* lista, int Button) {
    if (Button != 2) return;
    const int fila = lista->filaSeleccionada();
    if (fila < 0) return;
    if (MostrarMenu(QStringLiteral("MNU_CRM")).compare(QLatin1String("Reimpresion"), Qt::CaseInsensitive) != 0) return;
    const QString k = lista->modelo().filas().at(fila).clave;
    const QString TC = k.left(4).trimmed(), suc = k.mid(4, 4), num = k.mid(8, 8), let = k.mid(16, 1);
    ServiciosComprobantes& s = serviciosComprobantes();
    ServiciosComprobantes::Impresion i;
    i.Formulas = {QString()};
    // The window lists one account's vouchers: another account's of the same number never prints.
    if (!s.ComprobanteDeLaCuenta(TC, suc + num + let, pCuenta)) return;
    // Receipts print from the work tables like every other voucher (as the card's launcher prints
    // them): they are prepared before the receipt hook runs.
    if (!s.ArmarAuxCpte(TC, suc, num, let, QStringLiteral("0"), 3, QStringList(7, QString()), false)) return;
    if (TC.compare(QLatin1String("CB"), Qt::CaseInsensitive) == 0 || TC.compare(QLatin1String("CBCT"), Qt::CaseInsensitive) == 0)
        s.CargarItemsCobranza(TC, suc, num, let, QString(), i.Formulas, 1, -1);
    i.TC = TC;
    i.IdComprobante = suc + num + let;
    i.IdComplemento = QStringLiteral("0");
    i.Ordenes = {QString()};
    i.Destino = kDestinoPantalla;
    i.Cuenta = pCuenta;
    s.ImprimirComprobante(i);
    if (!s.disponible()) OpcionNoDisponible(QStringLiteral("Reimprimir Comprobante por Pantalla"));
}

} // namespace tv
