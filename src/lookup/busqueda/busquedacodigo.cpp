// The look-up control: its widgets and geometry, its connection, the search and the list, keys
// and mouse. The calendar, the table rules and quick add have files of their own.
#include "lookup/busqueda/busquedacodigo.h"
#include "common/text/comparar.h"
#include "lookup/busqueda/busquedacodigo_p.h"
#include "common/store/config.h"
#include "data/busquedacuentas.h"
#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "ui/registro/controles.h"
#include <QApplication>
#include <QButtonGroup>
#include <QRegularExpression>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace tv {

// ---- the connection in use on the window's thread ----------------------------------------------

BusquedaCodigo::UsoConexion::UsoConexion(BusquedaCodigo& b) : m_b(b) {
    {
        std::lock_guard lock(b.m_mx);
        b.m_pendiente.reset();
        if (b.m_ocupado) b.m_cnn->cancel();
    }
    m_lock = std::unique_lock(b.m_cnnMx);
    b.m_cnn->clearCancel();
    b.m_cnn->errors().clear();
}

BusquedaCodigo::UsoConexion::~UsoConexion() = default;

db::Connection& BusquedaCodigo::UsoConexion::cnn() { return *m_b.m_cnn; }

// ---- construction ------------------------------------------------------------------------------

namespace {

// The three small pictures beside the box: accept, add, close.
QPixmap dibujo(char cual, int lado) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap p(QSize(lado, lado) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor color = cual == 'o' ? QColor(46, 160, 67) : cual == '+' ? QColor(30, 110, 200) : QColor(196, 57, 57);
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawEllipse(QRectF(0.5, 0.5, lado - 1.0, lado - 1.0));
    QPen pen(Qt::white, qMax(1.5, lado / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(pen);
    const qreal a = lado * 0.28, b = lado - a, m = lado / 2.0;
    if (cual == 'o') {
        g.drawPolyline(QPolygonF({QPointF(a, m), QPointF(m - lado * 0.05, b - lado * 0.03), QPointF(b, a)}));
    } else if (cual == '+') {
        g.drawLine(QPointF(m, a), QPointF(m, b));
        g.drawLine(QPointF(a, m), QPointF(b, m));
    } else {
        g.drawLine(QPointF(a, a), QPointF(b, b));
        g.drawLine(QPointF(a, b), QPointF(b, a));
    }
    return p;
}

} // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QWidget(parent), m_cnn(std::make_unique<db::Connection>()) {
    setObjectName(QStringLiteral("BusquedaCodigo"));
    setTipoControl(this, QStringLiteral("BusquedaCodigo"));
    armarControles();
    armarCalendario();
    EstiloControles();
    m_pausa = new QTimer(this);
    m_pausa->setSingleShot(true);
    m_pausa->setInterval(kPausaBusqueda);
    connect(m_pausa, &QTimer::timeout, this, [this] {
        Buscar = TxtBusqueda->text();
        Busqueda();
    });
    hide();
    // Design size.
    resize(px(3930), px(3780));
    m_hilo = std::thread([this] { hiloBusqueda(); });
}

BusquedaCodigo::~BusquedaCodigo() {
    {
        std::lock_guard lock(m_mx);
        m_parar = true;
        m_pendiente.reset();
        if (m_ocupado) m_cnn->cancel();
    }
    m_cv.notify_all();
    if (m_hilo.joinable()) m_hilo.join();
    m_cnn->close();
}

double BusquedaCodigo::twipsPorPixel() const {
    const int dpi = logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int BusquedaCodigo::px(double twips) const { return int(std::lround(twips / twipsPorPixel())); }

void BusquedaCodigo::armarControles() {
    TxtBusqueda = new QLineEdit(this);
    TxtBusqueda->setObjectName(QStringLiteral("TxtBusqueda"));
    TxtBusqueda->setFont(QFont(QStringLiteral("Arial Rounded MT Bold"), 8));
    TxtBusqueda->setGeometry(0, 0, px(3045), px(285));
    TxtBusqueda->setMaxLength(50);
    TxtBusqueda->installEventFilter(this);
    connect(TxtBusqueda, &QLineEdit::textChanged, this, [this] { TxtBusqueda_Change(); });

    LstBusqueda = new QListWidget(this);
    LstBusqueda->setObjectName(QStringLiteral("LstBusqueda"));
    LstBusqueda->setGeometry(px(30), px(280), px(3885), px(1590));
    LstBusqueda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstBusqueda->setUniformItemSizes(true);
    // A line is cut at the edge, as the suite's list boxes do, not shortened with an ellipsis.
    LstBusqueda->setTextElideMode(Qt::ElideNone);
    LstBusqueda->installEventFilter(this);
    connect(LstBusqueda, &QListWidget::currentRowChanged, this, [this](int row) {
        // The line the keyboard stands on is the one chosen (Tab into the list makes a line
        // current without selecting it): the accept image and Enter take its code.
        if (row >= 0 && !LstBusqueda->item(row)->isSelected()) LstBusqueda->item(row)->setSelected(true);
        if (row >= 0) LstBusqueda_Click();
    });
    connect(LstBusqueda, &QListWidget::itemClicked, this, [this] { LstBusqueda_Click(); });
    connect(LstBusqueda, &QListWidget::itemDoubleClicked, this, [this] { ObtieneCodigo(false); });

    auto imagen = [this](const char* nombre, char cual, double lado) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setFixedSize(px(lado), px(lado));
        l->setPixmap(dibujo(cual, px(lado)));
        l->setScaledContents(true);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        return l;
    };
    IMGOK = imagen("IMGOK", 'o', 200);
    IMGOK->setToolTip(QStringLiteral("Aceptar"));
    imgMas = imagen("imgMas", '+', 195);
    imgMas->setToolTip(QStringLiteral("Alta directa"));
    ImgX = imagen("ImgX", 'x', 195);
    ImgX->setToolTip(QStringLiteral("Cerrar"));
}

void BusquedaCodigo::EstiloControles() {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Flat, borderless, white with black text.
    TxtBusqueda->setFrame(false);
    QPalette t = TxtBusqueda->palette();
    t.setColor(QPalette::Base, Qt::white);
    t.setColor(QPalette::Text, Qt::black);
    TxtBusqueda->setPalette(t);
    fijarPropiedadEntera(TxtBusqueda, "BorderStyle", 0);
    fijarPropiedadEntera(TxtBusqueda, "Appearance", 0);
}

void BusquedaCodigo::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    EstiloControles();
    reubicar();
}

void BusquedaCodigo::reubicar() {
    const double tpp = twipsPorPixel();
    if (tagControl(TxtBusqueda).compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0) {
        const QSize cal(Calendar->width(), Calendar->height() + TxtBusqueda->height());
        LstBusqueda->hide();
        if (size() != cal) {
            resize(cal); // comes back here with the calendar's size
            return;
        }
    } else {
        Calendar->hide();
        LstBusqueda->show();
    }
    const double ancho = width() * tpp, alto = height() * tpp;
    const double anchoImagenes = ImgX->width() * tpp + imgMas->width() * tpp + IMGOK->width() * tpp + 100;
    TxtBusqueda->resize(qMax(0, px(ancho - anchoImagenes)), TxtBusqueda->height());
    const int y = qMax(0, (TxtBusqueda->height() - IMGOK->height()) / 2);
    IMGOK->move(TxtBusqueda->x() + TxtBusqueda->width() + px(10), y);
    imgMas->move(IMGOK->x() + IMGOK->width() + px(10), y);
    ImgX->move(imgMas->x() + imgMas->width() + px(10), y);
    // The list fills the control below the box, no further.
    const int arriba = TxtBusqueda->y() + TxtBusqueda->height() + px(20);
    LstBusqueda->setGeometry(px(20), arriba, px(ancho - 40), qMax(0, px(alto) - arriba - px(20)));
    TxtBusqueda->raise();
}

// ---- connection and settings -------------------------------------------------------------------

void BusquedaCodigo::AbrirConexion() {
    if (m_connString.trimmed().isEmpty()) {
        m_conectado = false;
        return;
    }
    // Each step is retried on Retry, skipped on Ignore; any other answer leaves the opening.
    auto paso = [this](const std::function<bool(ErrorInfo&)>& f) {
        for (;;) {
            ErrorInfo err;
            if (f(err)) return 1;
            const int r = TratamientoErrores(err);
            if (r == vbRetry) continue;
            return r == vbIgnore ? 1 : 0;
        }
    };
    // The suite's procedures answer on this connection too (the settings are read through one).
    db::registerSuiteProcedures();
    QString base;
    if (!paso([&](ErrorInfo& err) {
            base = db::conntext::value(m_connString, QStringLiteral("Database"));
            if (base.isEmpty()) base = db::conntext::value(m_connString, QStringLiteral("Initial Catalog"));
            if (!base.isEmpty()) return true;
            err = ErrorInfo::make(5, QStringLiteral("Llamada a procedimiento o argumento no válido"),
                                  QStringLiteral("BusquedaCodigo"));
            return false;
        }))
        return;
    if (!paso([&](ErrorInfo& err) {
            UsoConexion uso(*this);
            if (uso.cnn().isOpen()) uso.cnn().close();
            if (uso.cnn().open(m_connString)) return true;
            const auto& e = uso.cnn().errors();
            err = e.isEmpty()
                      ? ErrorInfo::make(3709, QStringLiteral("No se pudo abrir la conexión"), QStringLiteral("BusquedaCodigo"))
                      : ErrorInfo::fromDb(e.first());
            return false;
        }))
        return;
    m_conectado = true;
    {
        UsoConexion uso(*this);
        uso.cnn().defaultDatabase = base;
        uso.cnn().commandTimeout = 60;
    }
    DeshabilitarBCArticulos = CfgEsSi(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt")));
    DeshabilitarBCTodos = CfgEsSi(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo")));
}

QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString& ValorAux) {
    // Other events of the window may run first.
    QApplication::processEvents();
    for (;;) {
        std::unique_ptr<db::Recordset> rs;
        ErrorInfo err;
        {
            UsoConexion uso(*this);
            rs = uso.cnn().executeProcedure(QStringLiteral("sp1_getCfg"),
                                            {{QStringLiteral("@Campo"), m_util.fitLeft(Campo, 50)}});
            if (!uso.cnn().errors().isEmpty()) err = ErrorInfo::fromDb(uso.cnn().errors().first());
            else if (!uso.cnn().isOpen())
                err = ErrorInfo::make(3704, QStringLiteral("La conexión está cerrada"), QStringLiteral("BusquedaCodigo"));
        }
        if (err.number != 0) {
            const int r = TratamientoErrores(err, QVariant(), QStringLiteral("sp_Cfg"));
            if (r == vbRetry) continue;
            ValorAux.clear();
            return QString();
        }
        QString valor;
        if (!rs || !rs->isOpen() || rs->eof()) {
            valor = QStringLiteral(" ");
            ValorAux.clear();
        } else {
            valor = FieldVal(rs->value(QStringLiteral("Valor")));
            ValorAux = FieldVal(rs->value(QStringLiteral("ValorAux")));
        }
        static const QStringList conAuxiliar = {QStringLiteral("Mensaje_Respuesta"), QStringLiteral("Mensaje_Recibido"),
                                                QStringLiteral("Mensaje_Bienvenida"), QStringLiteral("Mensaje_FueraHorario"),
                                                QStringLiteral("Mensaje_ContactosIgnorados")};
        if (conAuxiliar.contains(Campo, Qt::CaseInsensitive) && valor.isEmpty() && !ValorAux.isEmpty()) return ValorAux;
        return valor;
    }
}

// ---- search ------------------------------------------------------------------------------------

namespace {

// The rows of an accounts table or view with their row number as `tv_fila`, under the table's
// or view's own name and column names, for a filter written for it. The customer and supplier
// views are the accounts of one list with their additional data (one row at most per account):
// read here from the same tables with the same condition, so the rows are the view's.
QString origenPorFila(const QString& tabla) {
    QString lista;
    if (tabla.compare(QLatin1String("VT_CLIENTES"), Qt::CaseInsensitive) == 0) lista = QStringLiteral("CL");
    else if (tabla.compare(QLatin1String("VT_PROVEEDORES"), Qt::CaseInsensitive) == 0) lista = QStringLiteral("PR");
    else return QStringLiteral("(select rowid as tv_fila, * from ") + tabla + QStringLiteral(") as ") + tabla;
    return QStringLiteral("(select C.rowid as tv_fila, C.DESCRIPCION as Razon_Social, C.*, A.* from MA_CUENTAS C "
                          "left join MA_CUENTASADIC A on A.CODIGO = C.CODIGO where C.TipoVista = '") +
           lista + QStringLiteral("') as ") + tabla;
}

} // namespace

SentenciaBusqueda sentenciaBusqueda(db::Backend motor, const QString& tabla, const QString& campoDescripcion,
                                    const QString& campoCodigo, const QString& filtroAdicional, const QString& buscar) {
    const QString patron = QLatin1Char('%') + QString(buscar).replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
    SentenciaBusqueda t;
    // Accounts have search indexes of their own (see the schema's creation): on PostgreSQL
    // the test is written with the indexed expressions, on SQLite the trigram table
    // narrows the rows first when the text gives it something to look for.
    const bool cuentas =
        QStringList{QStringLiteral("MA_CUENTAS"), QStringLiteral("VT_CLIENTES"), QStringLiteral("VT_PROVEEDORES")}.contains(
            tabla, Qt::CaseInsensitive) &&
        campoCodigo.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0;
    QString prueba = QStringLiteral("(") + campoDescripcion + QStringLiteral(" like ? or ") + campoCodigo +
                     QStringLiteral(" like ? ) ");
    t.parametros = {patron, patron};
    if (cuentas && motor == db::Backend::PostgreSQL) {
        prueba = QStringLiteral("(lower(") + campoDescripcion + QStringLiteral(") like lower(?) or lower(") + campoCodigo +
                 QStringLiteral(") like lower(?) ) ");
    }
    QString origen = tabla;
    if (const QString trigramas = db::textoTrigramas(buscar); cuentas && motor == db::Backend::SQLite && !trigramas.isEmpty()) {
        // The trigram table's rows are the accounts' own rows (same row number): the
        // matches are reached by it. Through the customer or supplier view they could only
        // be found again by their code, one index seek each, which made the search three
        // times as slow; so the view is read from its tables, with the row number beside.
        origen = origenPorFila(tabla);
        prueba = QStringLiteral("tv_fila in (select rowid from MA_CUENTAS_BUSQUEDA where MA_CUENTAS_BUSQUEDA match ?) and ") +
                 prueba;
        t.parametros.prepend(trigramas);
    }
    t.sql = QStringLiteral("select top 100 ") + campoDescripcion + QLatin1Char(',') + campoCodigo + QStringLiteral(" from ") +
            origen + QStringLiteral(" where ") + prueba + filtroAdicional + QStringLiteral(" order by ") + campoDescripcion;
    if (cuentas && motor == db::Backend::PostgreSQL && !db::textoTrigramas(buscar).isEmpty()) {
        // With something for the trigram indexes to look for, the matching accounts are
        // gathered through them first and only those sorted: left to itself the server
        // walks the name index from the start testing every account until a hundred
        // match, as if matches were spread evenly over the alphabet.
        t.sql = QStringLiteral("select top 100 ") + campoDescripcion + QLatin1Char(',') + campoCodigo +
                QStringLiteral(" from (select top 2147483647 ") + campoDescripcion + QLatin1Char(',') + campoCodigo +
                QStringLiteral(" from ") + tabla + QStringLiteral(" where ") + prueba + filtroAdicional +
                QStringLiteral(") as Coincidencias order by ") + campoDescripcion;
    }
    return t;
}

QList<QPair<QString, QString>> filasBusqueda(db::Connection& c, const SentenciaBusqueda& b) {
    QList<QPair<QString, QString>> filas;
    c.errors().clear();
    // The look-up sends the same few texts at every pause in the typing, only the values change:
    // kept, so that the server plans each once per session (the tests reach the search indexes
    // whatever the text typed) instead of once a search, which cost as much as the search itself.
    std::unique_ptr<db::Recordset> rs = c.executeBoundKept(b.sql, b.parametros);
    if (rs && rs->isOpen() && c.errors().isEmpty()) {
        // A null reads as an empty text, as every box of the suite shows it.
        const Util u;
        const auto texto = [&u](const QVariant& v) { return !v.isValid() || isNullValue(v) ? QString() : u.textOf(v); };
        const int ultima = rs->fieldCount() - 1;
        for (; !rs->eof(); rs->moveNext()) filas.append({texto(rs->value(0)), texto(rs->value(qMax(0, ultima)))});
    }
    c.errors().clear();
    return filas;
}

void BusquedaCodigo::hiloBusqueda() {
    for (;;) {
        Trabajo t;
        {
            std::unique_lock lock(m_mx);
            m_cv.wait(lock, [this] { return m_parar || m_pendiente.has_value(); });
            if (m_parar) return;
            t = std::move(*m_pendiente);
            m_pendiente.reset();
            m_ocupado = true;
            m_cnn->clearCancel();
        }
        Resultado r;
        r.generacion = t.generacion;
        r.aplicado = false;
        {
            std::lock_guard uso(m_cnnMx);
            if (m_cnn->isOpen()) r.filas = filasBusqueda(*m_cnn, {t.sql, t.parametros});
        }
        {
            std::lock_guard lock(m_mx);
            m_ocupado = false;
            if (t.generacion == m_generacion) m_resultado = std::move(r);
        }
        m_cv.notify_all();
        QMetaObject::invokeMethod(
            this, [this] { aplicarResultado(); }, Qt::QueuedConnection);
    }
}

void BusquedaCodigo::encolar(Trabajo t) {
    {
        std::lock_guard lock(m_mx);
        t.generacion = ++m_generacion;
        m_pendiente = std::move(t);
        // The search in course is no longer wanted.
        if (m_ocupado) m_cnn->cancel();
    }
    m_cv.notify_all();
}

void BusquedaCodigo::descartarBusqueda() {
    std::lock_guard lock(m_mx);
    ++m_generacion;
    m_pendiente.reset();
    if (m_ocupado) m_cnn->cancel();
}

void BusquedaCodigo::aplicarResultado() {
    Resultado r;
    {
        std::lock_guard lock(m_mx);
        if (m_resultado.aplicado || m_resultado.generacion != m_generacion) return;
        m_resultado.aplicado = true;
        r = m_resultado;
    }
    LstBusqueda->clear();
    if (r.filas.isEmpty()) return;
    if (Calendar->isHidden()) LstBusqueda->show();
    const QString blancos(50, QLatin1Char(' '));
    for (const auto& [descripcion, cod] : r.filas) {
        auto* item = new QListWidgetItem(descripcion + blancos + cod);
        item->setData(kRolCodigo, cod);
        item->setData(kRolDescripcion, descripcion);
        LstBusqueda->addItem(item);
    }
}

void BusquedaCodigo::esperarBusqueda() {
    if (m_pausa->isActive()) {
        m_pausa->stop();
        Buscar = TxtBusqueda->text();
        Busqueda();
    }
    {
        std::unique_lock lock(m_mx);
        m_cv.wait(lock, [this] { return !m_pendiente.has_value() && !m_ocupado; });
    }
    aplicarResultado();
}

void BusquedaCodigo::Busqueda() {
    m_pausa->stop();
    if (!Calendar->isHidden()) {
        if (!TxtBusqueda->text().trimmed().isEmpty()) {
            TextoIngresado = TxtBusqueda->text();
            Buscar = TextoIngresado;
        } else {
            TextoIngresado = Buscar;
        }
        CargarCalendario();
        TxtBusqueda->setFocus();
        return;
    }
    if (m_saltarBusqueda) {
        m_saltarBusqueda = false;
        return;
    }
    LstBusqueda->clear();
    TextoIngresado = TxtBusqueda->text();
    if (m_tabla.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) {
        descartarBusqueda();
        return;
    }
    if (!Buscar.isEmpty() && !m_tabla.isEmpty()) {
        // The words typed may stand apart in the text found. The text travels as a parameter:
        // whatever it holds, it never becomes part of the statement.
        const QString patron = QLatin1Char('%') + QString(Buscar).replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
        Trabajo t;
        if (!idLista.trimmed().isEmpty()) {
            t.sql = QStringLiteral("select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos "
                                   "inner join v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo "
                                   "and idlista = ? where (v_ma_articulos.idarticulo like ? or Descripcion like ?) ") +
                    m_filtroAdicional + QStringLiteral(" order by DESCRIPCION");
            t.parametros = {FmtLeerCodigo(idLista, 4), patron, patron};
        } else if (m_tabla.compare(QLatin1String("MA_MODELOS"), Qt::CaseInsensitive) != 0) {
            SentenciaBusqueda b = sentenciaBusqueda(m_cnn->backend(), m_tabla, m_campoDescripcion, m_campoCodigo,
                                                    m_filtroAdicional, Buscar);
            t.sql = std::move(b.sql);
            t.parametros = std::move(b.parametros);
        } else {
            t.sql = QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE like ? GROUP BY NOMBRE order by NOMBRE");
            t.parametros = {patron};
        }
        encolar(std::move(t));
    } else {
        descartarBusqueda();
    }
    Buscar.clear();
}

// ---- picking -----------------------------------------------------------------------------------

QString BusquedaCodigo::codigoDeLinea(const QListWidgetItem* item) {
    return item ? item->data(kRolCodigo).toString() : QString();
}

QString BusquedaCodigo::descripcionDeLinea(const QListWidgetItem* item) {
    return item ? item->data(kRolDescripcion).toString() : QString();
}

void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt) {
    if (DesdeTxt) {
        codigo = TxtBusqueda->text().trimmed();
    } else if (!Calendar->isHidden()) {
        codigo = TxtBusqueda->text().trimmed();
        Calendar->hide();
    } else {
        // The code travels with the line: a long code comes back whole.
        const QListWidgetItem* item = LstBusqueda->currentRow() >= 0 ? LstBusqueda->currentItem() : nullptr;
        codigo = item && item->isSelected() ? codigoDeLinea(item).trimmed() : QString();
    }
    emit CodigoSeleccionado();
}

// ---- keys and mouse ----------------------------------------------------------------------------

void BusquedaCodigo::escribirTexto(const QString& texto) { TxtBusqueda->setText(texto); }

void BusquedaCodigo::TxtBusqueda_Change() {
    Buscar = TxtBusqueda->text();
    CodigoNoConfirmado = Buscar;
    if (!Calendar->isHidden()) {
        Busqueda();
        return;
    }
    // The change a click on the list makes is not searched again.
    if (m_saltarBusqueda) {
        m_saltarBusqueda = false;
        m_pausa->stop();
        descartarBusqueda();
        return;
    }
    m_pausa->start();
}

void BusquedaCodigo::LstBusqueda_Click() {
    QListWidgetItem* item = LstBusqueda->currentItem();
    if (!item) return;
    const QString descripcion = descripcionDeLinea(item).trimmed();
    if (descripcion == TxtBusqueda->text()) return;
    m_saltarBusqueda = true;
    escribirTexto(descripcion);
}

void BusquedaCodigo::IMGOK_Click() {
    const QListWidgetItem* item = LstBusqueda->currentItem();
    if (item && item->isSelected() && !item->text().trimmed().isEmpty()) ObtieneCodigo(false);
    else {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        TxtBusqueda_KeyPress(&enter);
    }
}

bool BusquedaCodigo::codigoEscrito() {
    const QString escrito = TxtBusqueda->text().trimmed();
    if (escrito.isEmpty()) return false;
    esperarBusqueda();
    for (int i = 0; i < LstBusqueda->count(); ++i)
        if (igualTexto(codigoDeLinea(LstBusqueda->item(i)).trimmed(), escrito)) return true;
    return false;
}

void BusquedaCodigo::ImgX_Click() {
    escribirTexto(QString());
    ObtieneCodigo(true);
}

void BusquedaCodigo::TxtBusqueda_KeyPress(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The rule looks at the list: it must show the rows of what was typed.
        esperarBusqueda();
        if (imgMas->isHidden() || LstBusqueda->count() > 0 || TxtBusqueda->text().trimmed().size() <= 4) {
            ObtieneCodigo(true);
            return;
        }
        QString corto = m_tabla;
        for (const char* prefijo : {"v_ta_", "v_ma_", "ta_", "ma_"})
            corto.remove(QString::fromLatin1(prefijo), Qt::CaseInsensitive);
        if (MsgBox(corto + QLatin1Char('\n') + QStringLiteral("Desea dar de alta un registro nuevo?"), vbYesNo,
                   QStringLiteral("Aviso al operador")) == vbYes)
            imgMas_Click();
        else ObtieneCodigo(true);
    }
}

bool BusquedaCodigo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Key preview: Escape anywhere in the control reports an empty code.
        if (k->key() == Qt::Key_Escape) {
            escribirTexto(QString());
            Buscar.clear();
            ObtieneCodigo(true);
            return true;
        }
        if (watched == TxtBusqueda) {
            if (k->key() == Qt::Key_Down) {
                if (Calendar->isHidden()) {
                    esperarBusqueda();
                    LstBusqueda->setFocus();
                    if (LstBusqueda->count() > 0) {
                        LstBusqueda->setCurrentRow(0);
                        LstBusqueda->item(0)->setSelected(true);
                    }
                }
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                TxtBusqueda_KeyPress(k);
                return true;
            }
            // A whole code typed ("1" in a table of codes) and Tab pressed: the code is taken as
            // Enter takes it, and the host goes on to its next box with the code's description
            // shown. Any other text goes on into the list, to choose a line there; so does the
            // Tab a window posts itself to move on (it is no key of the clerk's).
            if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier && k->spontaneous() && Calendar->isHidden() &&
                codigoEscrito()) {
                ObtieneCodigo(true);
                return true;
            }
            qint16 ascii = 0;
            if (k->key() == Qt::Key_Backspace) ascii = 8;
            else if (!k->text().isEmpty() && k->text().at(0).unicode() >= 32) ascii = qint16(k->text().at(0).unicode());
            if (ascii != 0 && tagControl(TxtBusqueda).compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) {
                ClsDatosOk(TxtBusqueda, ascii);
                if (ascii == 0) return true;
            }
            return false;
        }
        if (watched == LstBusqueda && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ObtieneCodigo(false);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int dia = int(OptDia.indexOf(qobject_cast<QPushButton*>(watched)));
            if (dia >= 0) {
                ObtieneCodigo(false);
                return true;
            }
        }
    } else if (tipo == QEvent::KeyRelease && watched == LstBusqueda) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = TxtBusqueda->text().trimmed();
        if (k->key() == Qt::Key_Backspace && !t.isEmpty()) escribirTexto(t.left(t.size() - 1));
    } else if (tipo == QEvent::MouseButtonPress && watched == TxtBusqueda) {
        TxtBusqueda->deselect();
    } else if (tipo == QEvent::FocusIn && watched == TxtBusqueda) {
        const int n = int(TxtBusqueda->text().size());
        if (!Calendar->isHidden()) TxtBusqueda->setCursorPosition(n < m_selStartInicial ? n : int(m_selStartInicial));
        else TxtBusqueda->setCursorPosition(n);
    } else if (tipo == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton) {
            if (watched == IMGOK) IMGOK_Click();
            else if (watched == imgMas) imgMas_Click();
            else if (watched == ImgX) ImgX_Click();
        }
    } else if (tipo == QEvent::MouseButtonDblClick) {
        const int dia = int(OptDia.indexOf(qobject_cast<QPushButton*>(watched)));
        if (dia >= 0) {
            OptDia_DblClick(dia);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BusquedaCodigo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        escribirTexto(QString());
        Buscar.clear();
        ObtieneCodigo(true);
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- text functions and the error dialog -------------------------------------------------------

QString BusquedaCodigo::FmtLeerCodigo(const QString& cod, const QVariant& Largo) {
    const int largo = Largo.isValid() && Largo.toInt() > 0 ? Largo.toInt() : int(cod.size());
    const QString t = cod.trimmed();
    bool numero = false;
    t.toDouble(&numero);
    if (!numero) return t;
    return t.size() >= largo ? t.right(largo) : QString(largo - t.size(), QLatin1Char(' ')) + t;
}

QString BusquedaCodigo::FieldVal(const QVariant& recFieldVal) {
    if (!recFieldVal.isValid() || isNullValue(recFieldVal)) return QString();
    return m_util.textOf(recFieldVal);
}

int BusquedaCodigo::TratamientoErrores(const ErrorInfo& CodErr, const QVariant& Botones, const QVariant& Rutina) {
    if (CodErr.number == 0) return 0;
    const QString prompt = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.number).trimmed() +
                           QStringLiteral(") ") + CodErr.description.trimmed();
    QString titulo = CodErr.source;
    if (Rutina.isValid() && !Rutina.toString().isEmpty()) titulo += QStringLiteral(" - ") + Rutina.toString();
    titulo += QStringLiteral(" Aviso al operador!!! ");
    const int botones = Botones.isValid() ? Botones.toInt() : (vbAbortRetryIgnore | vbCritical);
    return MsgBox(prompt, botones, titulo);
}

} // namespace tv
