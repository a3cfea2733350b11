#include "ui/theme/barraestado.h"
#include "data/session.h"
#include <QCoreApplication>
#include <QDate>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <cmath>
#include <optional>

static void initUiResource() { Q_INIT_RESOURCE(ui); }

namespace tv {

namespace {
const char* const kClaves[7] = {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "", "MENSAJE"};
const double kPartes[7] = {0.05, 0.15, 0.15, 0.15, 0.10, 0.10, 0.30};
constexpr int kVersionMayor = 1, kVersionMenor = 0, kVersionRevision = 598;

// A panel of fixed width is never narrower than its text (the share of a narrow window may be
// less than the version or the server need); the message panel takes what is left.
void caberTexto(QLabel* p) {
    if (!p || p->maximumWidth() >= QWIDGETSIZE_MAX) return;
    const int necesario = p->sizeHint().width();
    if (p->maximumWidth() < necesario) p->setMaximumWidth(necesario);
    if (p->minimumWidth() < necesario) p->setMinimumWidth(necesario);
}

void texto(BarraEstado& b, const char* clave, const QString& t) {
    if (QLabel* p = b.panel(QString::fromLatin1(clave))) {
        p->setText(t);
        caberTexto(p);
    }
}
QString textoDe(const BarraEstado& b, const char* clave) {
    QLabel* p = b.panel(QString::fromLatin1(clave));
    return p ? p->text() : QString();
}
} // namespace

BarraEstado::BarraEstado(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("sbStatusBar"));
    setSizeGripEnabled(false);
    for (int i = 0; i < kPaneles; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setProperty("Key", QString::fromLatin1(kClaves[i]));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(3, 0, 3, 0);
        m_paneles[i] = l;
        addPermanentWidget(l, i == kPaneles - 1 ? 1 : 0);
    }
    // The date panel shows the day by itself.
    m_paneles[5]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_paneles[5]->setAlignment(Qt::AlignCenter);
}

QLabel* BarraEstado::panel(const QString& clave) const {
    if (clave.isEmpty()) return nullptr;
    for (QLabel* l : m_paneles)
        if (l->property("Key").toString().compare(clave, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

QLabel* BarraEstado::panel(int posicion) const {
    return posicion >= 1 && posicion <= kPaneles ? m_paneles[posicion - 1] : nullptr;
}

double BarraEstado::anchoPanel(int posicion) const { return posicion >= 1 && posicion <= kPaneles ? m_anchos[posicion - 1] : 0; }

void BarraEstado::setAnchoPanel(int posicion, double twips) {
    if (posicion < 1 || posicion > kPaneles) return;
    m_anchos[posicion - 1] = twips;
    const int px = int(std::lround(twips / twipsPorPixel(this)));
    if (posicion < kPaneles) {
        m_paneles[posicion - 1]->setMinimumWidth(qMax(0, px - 4));
        m_paneles[posicion - 1]->setMaximumWidth(qMax(0, px - 4));
        caberTexto(m_paneles[posicion - 1]);
    } else {
        // The message panel takes what is left: its share is what it gets, never a width the
        // window must keep (the fixed panels may already take more than their shares).
        m_paneles[posicion - 1]->setMinimumWidth(0);
    }
}

double BarraEstado::twipsPorPixel(const QWidget* w) {
    const int dpi = w ? w->logicalDpiX() : 96;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double BarraEstado::Width() const { return width() * twipsPorPixel(this); }

QString versionPrograma() { return QStringLiteral("V.%1.%2.%3").arg(kVersionMayor).arg(kVersionMenor).arg(kVersionRevision); }

void CargarBarraEstado(BarraEstado& barra, const QString& mensaje) {
    Session& s = session();
    // 1. The width, held in 32 bits: a wide screen does not overflow it.
    const qint32 ancho = qint32(std::nearbyint(barra.Width()));
    // 2-3. The message; a bar filled before only gets that.
    texto(barra, "MENSAJE", mensaje);
    if (!textoDe(barra, "SERVER").isEmpty()) return;
    // 4.
    for (int i = 0; i < 7; ++i) barra.setAnchoPanel(i + 1, double(ancho) * kPartes[i]);
    // 5-7.
    DB_Dll& db = *s.gDB;
    texto(barra, "SERVER", QStringLiteral("Srv: ") + db.gServidor);
    texto(barra, "USUARIO", QStringLiteral("Uid: ") + (s.gUsuarioLogeado.isEmpty() ? db.gUsuario : s.gUsuarioLogeado));
    texto(barra, "BASEDEDATOS", QStringLiteral("Db: ") + db.gDBName);
    if (QLabel* p = barra.panel(QStringLiteral("BASEDEDATOS"))) p->setToolTip(p->text());
    // 8.
    if (s.gCaja.isEmpty()) s.gCaja = QStringLiteral("1");
    // 9. The register's row, added when it is missing. The insert checks again itself, so two
    // stations starting together with the same new register do not both add it.
    const QString caja = s.gCaja.trimmed();
    // For an administrator the register's table and its view are the same rows: the description
    // read here is the one shown, unless it was missing and the row has just been added.
    std::optional<QString> leida;
    if (db.gOpenFlag) {
        const QString desc = db.DatosTabla(QStringLiteral("@Admin_V_TA_Cajas"), caja, QStringLiteral("Descripcion"),
                                           QStringLiteral("IdCajas"), 8, QString(), true, true)
                                 .toString();
        if (desc.trimmed().isEmpty()) {
            const QString codigo = DB_Dll::SQLValue(s.gUtil->fitTo(caja, 4));
            const QString sql = QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) SELECT ") + codigo +
                                QStringLiteral(",") + DB_Dll::SQLValue(QStringLiteral("CAJA ") + s.gCaja) +
                                QStringLiteral(
                                    " WHERE NOT EXISTS (SELECT 1 FROM @Admin_V_TA_Cajas WHERE LTRIM(RTRIM(IDCAJAS)) = ") +
                                DB_Dll::SQLValue(caja) + QStringLiteral(")");
            db.EjecutaConsultaSQL(sql);
        } else if (db.gEsAdmin) {
            leida = desc;
        }
    }
    // 10.
    const QString desc = leida          ? *leida
                         : db.gOpenFlag ? db.DatosTabla(QStringLiteral("V_TA_Cajas"), caja, QStringLiteral("Descripcion"),
                                                        QStringLiteral("IdCajas"), 8, QString(), true, true)
                                              .toString()
                                        : QString();
    texto(barra, "CAJA", s.gCaja + QLatin1Char(' ') + desc);
    // 11-12.
    texto(barra, "VERSION", versionPrograma());
    for (const char* clave : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"})
        if (QLabel* p = barra.panel(QString::fromLatin1(clave))) p->setToolTip(p->text());
}

void AsignarIconoYBarra(QWidget& ventana) {
    if (!ventana.testAttribute(Qt::WA_SetWindowIcon)) {
        initUiResource();
        ventana.setWindowIcon(QIcon(QStringLiteral(":/ui/tervane.png")));
    }
    // No yield here: it runs inside a window's load, where other windows' handlers must not run.
}

} // namespace tv
