// The list and the card as windows: leaving a card with a load in progress (its own "Cancelar",
// and the program's end from the list), Escape on an open drop-down, the action combo's open list
// in every theme, and both windows on a 1024x768 screen.
#include "accounts/card/frmmaclientes.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/config_fixture.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "startup/verificaconexion.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include "support/lista_fixture.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tv;

namespace {

// What a window frame and a desktop panel leave of a 1024x768 screen.
const QSize kPantallaChica(1024 - 16, 768 - 40 - 32);

// Contrast ratio of two colours (1 to 21), by their relative luminance.
double contraste(const QColor& a, const QColor& b) {
    auto lum = [](const QColor& c) {
        auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A widget that can be clicked: shown, with its whole rectangle inside every parent up to the window.
QString fueraDeVista(const QWidget* w) {
    if (!w->isVisibleTo(w->window())) return QStringLiteral("hidden");
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect visible(p->mapTo(w->window(), QPoint(0, 0)), p->size());
        if (!visible.contains(r))
            return QStringLiteral("%1 %2,%3 %4x%5 outside %6 %7x%8")
                .arg(w->objectName())
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(p->objectName())
                .arg(p->width())
                .arg(p->height());
        if (p->isWindow()) break;
    }
    return {};
}

} // namespace

class TstVentanas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ListaPrueba lista;

    FrmPrincipalCliNew& abrirLista() { return lista.abrir(); }
    // The card opened from the list on an account, its name changed by hand.
    FrmMaClientes& fichaEditada() {
        FrmPrincipalCliNew& l = abrirLista();
        grid::TvDbGridCFiltros& g = *l.TvDbGridA1();
        g.MsFlexGrid()->setRow(1);
        emit g.MsFlexGridDblClick();
        FrmMaClientes& f = frmMaClientes();
        auto* nombre = qobject_cast<QLineEdit*>(f.txt(1));
        nombre->setFocus();
        nombre->setText("Alfa SA cambiada");
        msgbox::clearShown();
        return f;
    }
    static QStringList preguntas() {
        QStringList p;
        for (const auto& s : msgbox::shown()) p << s.prompt;
        msgbox::clearShown();
        return p;
    }

private slots:
    void initTestCase() {
        QVERIFY(lista.prepararConsultas());
        setEndProgramHandler([](int status) { throw ProgramEnded{status}; });
    }
    void cleanupTestCase() { setEndProgramHandler({}); }
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear(
            {"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS", "TA_USUARIOS", "MA_CUENTAS_USUARIOS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa SA', 'CL'), "
                     "('110301000002', 'Beta SRL', 'CL')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD) VALUES ('110301000001', 'Mitre', 'Lanus'), "
                     "('110301000002', 'Sarmiento', 'Lanus')");
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        lista.cerrar();
        descargarFrmMaClientes();
        setEndProgramGuard({});
        session().gTituloClientes.clear();
        session().gTituloProveedores.clear();
        msgbox::stopScripting();
    }

    // "No" to leaving the load keeps the card open with what was typed, however the leaving was
    // asked for: the card's Escape, its close button, or the list's Escape or close ending the
    // program. "Yes" on the list lets the program end.
    // clang-format off
    void abandonarCargaNo_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Escape on the card") << "escape card";
        QTest::newRow("card's close button") << "close card";
        QTest::newRow("Escape on the list") << "escape list";
        QTest::newRow("closing the list") << "close list";
    }
    // clang-format on
    void abandonarCargaNo() {
        QFETCH(QString, como);
        FrmMaClientes& f = fichaEditada();
        FrmPrincipalCliNew& l = *lista;
        msgbox::scriptAnswers({vbNo});
        bool termino = false;
        try {
            if (como == "escape card") QTest::keyClick(f.txt(1), Qt::Key_Escape);
            else if (como == "close card") QVERIFY(!f.close());
            else if (como == "escape list") QTest::keyClick(l.TvDbGridA1()->txtBuscar(), Qt::Key_Escape);
            else QVERIFY(!l.close());
        } catch (const ProgramEnded&) {
            termino = true;
        }
        QVERIFY(!termino);
        QCOMPARE(preguntas(), QStringList{"¿Realmente desea abandonar la carga de datos?"});
        QVERIFY(f.isVisible());
        QVERIFY(l.isVisible());
        QCOMPARE(f.texto(1), QString("Alfa SA cambiada"));
        QCOMPARE(textoControl(f.caja("CODIGO")).trimmed(), QString("110301000001"));
        QVERIFY(f.Editando);

        // Asked again, "Yes": the program ends from the list without a second question.
        if (!como.endsWith("list")) return;
        msgbox::scriptAnswers({vbYes});
        if (como == "escape list") {
            try {
                QTest::keyClick(l.TvDbGridA1()->txtBuscar(), Qt::Key_Escape);
            } catch (const ProgramEnded& e) {
                termino = true;
                QCOMPARE(e.status, 0);
            }
            QVERIFY(termino);
        } else {
            QVERIFY(l.close());
        }
        QCOMPARE(preguntas(), QStringList{"¿Realmente desea abandonar la carga de datos?"});
        QVERIFY(endProgramAllowed()); // the card left its load: nothing more to ask
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // Escape on an open drop-down of the list closes only the drop-down.
    void escapeEnDesplegable() {
        FrmPrincipalCliNew& l = abrirLista();
        QComboBox* c = l.TvDbGridA1()->cmbAccion();
        c->showPopup();
        QVERIFY(c->view()->isVisible());
        bool termino = false;
        try {
            QTest::keyClick(c->view(), Qt::Key_Escape);
        } catch (const ProgramEnded&) {
            termino = true;
        }
        QVERIFY(!termino);
        QVERIFY(!c->view()->isVisible());
        QVERIFY(l.isVisible());
    }

    // A company whose server has no statistics database, as the demo company: the card's
    // "Enviar" reads the settings kept there as missing; nothing offers to reconnect to a
    // database that was never there, the program goes on and the card keeps what was typed.
    void enviarSinBaseDeEstadisticas() {
        session().gDB->gServidor = company.server();
        VerificaConexionTV();
        QVERIFY(!session().gDBEstadisticas->gOpenFlag);
        company.cfg("DATABASE_ID_WEB", "W1");
        company.cfg("ORVOCORE_IDBASE", "7");
        FrmMaClientes& f = fichaEditada();
        msgbox::setHandler(
            [](const msgbox::Shown& s) { return (s.style & 0xF) == vbYesNo ? int(vbNo) : msgbox::defaultAnswer(s.style); });
        bool termino = false;
        try {
            f.UtilLum1_click("Email");
        } catch (const ProgramEnded&) {
            termino = true;
        }
        QVERIFY(!termino);
        QCOMPARE(preguntas(), QStringList{"Falta el codigo FTP o la licencia principal."});
        QVERIFY(f.isVisible());
        QCOMPARE(f.texto(1), QString("Alfa SA cambiada"));
        QVERIFY(f.Editando);
    }

    // The statistics database was open and cannot be reached again. "No" to reconnecting (close
    // the program) asks first whether to leave the card's load: "No" keeps the program going and
    // the card as it was; "Yes" ends the program.
    void conexionPerdidaConLaFichaEditada() {
        tvtest::TestDatabase estadisticas;
        DB_Dll& tv = *session().gDBEstadisticas;
        tv.OpenServerADODB(false, 3, estadisticas.connectionText(), false, false);
        QVERIFY(tv.gOpenFlag);
        tv.gCnn().close();
        tv.gConnString = db::conntext::item("Provider", "SQLOLEDB") + db::conntext::item("Data Source", estadisticas.server()) +
                         db::conntext::item("Initial Catalog", "QX_NO_ESTA");
        company.cfg("DATABASE_ID_WEB", "W1");
        company.cfg("ORVOCORE_IDBASE", "7");
        FrmMaClientes& f = fichaEditada();
        const QString abandonar = QString::fromUtf8("¿Realmente desea abandonar la carga de datos?");
        int respuestaAbandono = vbNo, abandonos = 0;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            if (s.prompt == abandonar) {
                ++abandonos;
                return respuestaAbandono;
            }
            if ((s.style & 0xF) == vbYesNo) return int(vbNo); // the reconnection's question: close the program
            return (s.style & 0xF) == vbAbortRetryIgnore ? int(vbAbort) : msgbox::defaultAnswer(s.style);
        });
        int fin = -1;
        try {
            f.UtilLum1_click("Email");
        } catch (const ProgramEnded& e) {
            fin = e.status;
        }
        QCOMPARE(fin, -1);
        QVERIFY(abandonos > 0);
        QVERIFY(f.isVisible());
        QCOMPARE(f.texto(1), QString("Alfa SA cambiada"));
        QCOMPARE(textoControl(f.caja("CODIGO")).trimmed(), QString("110301000001"));
        QVERIFY(f.Editando);

        respuestaAbandono = vbYes;
        abandonos = 0;
        try {
            f.UtilLum1_click("Email");
        } catch (const ProgramEnded& e) {
            fin = e.status;
        }
        QCOMPARE(fin, kFinConexionPerdida);
        QCOMPARE(abandonos, 1);
    }

    // The action combo's open list is readable whatever the theme: its letters stand out from
    // its background.
    // clang-format off
    void accionesLegibles_data() {
        QTest::addColumn<int>("tema");
        for (int t = 0; t <= 5; ++t) QTest::newRow(qPrintable(QString("theme %1").arg(t))) << t;
    }
    // clang-format on
    void accionesLegibles() {
        QFETCH(int, tema);
        FrmPrincipalCliNew& l = abrirLista();
        grid::TvDbGridCFiltros& g = *l.TvDbGridA1();
        for (UtilLum* b : g.findChildren<UtilLum*>()) b->ApplyColorStyle(tema);
        AplicarEstilo(l, true, qint16(tema));
        QComboBox* c = g.cmbAccion();
        c->showPopup();
        QAbstractItemView* v = c->view();
        QVERIFY(v->isVisible());
        const QModelIndex i = v->model()->index(1, 0);
        QVERIFY(i.data().toString().size() > 5);
        const QRect r = v->visualRect(i);
        const QImage img = v->viewport()->grab(r).toImage();
        c->hidePopup();
        // The background is the item's far right; the letters, the pixel farthest from it.
        const QColor fondo = img.pixelColor(img.width() - 2, img.height() / 2);
        QColor letra = fondo;
        double mayor = 1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width() / 2; ++x)
                if (const double k = contraste(img.pixelColor(x, y), fondo); k > mayor) {
                    mayor = k;
                    letra = img.pixelColor(x, y);
                }
        QVERIFY2(mayor >= 4.5, qPrintable(QString("%1 on %2: %3").arg(letra.name(), fondo.name()).arg(mayor)));
    }

    // On a 1024x768 screen both windows fit, and every command of theirs lies inside what shows.
    void pantallaChica() {
        FrmMaClientes& f = fichaEditada();
        FrmPrincipalCliNew& l = *lista;
        l.setWindowState(Qt::WindowNoState);
        for (QWidget* w : {static_cast<QWidget*>(&l), static_cast<QWidget*>(&f)}) {
            const QSize minimo = w->minimumSizeHint().expandedTo(w->minimumSize());
            QVERIFY2(minimo.width() <= kPantallaChica.width() && minimo.height() <= kPantallaChica.height(),
                     qPrintable(QString("%1 asks %2x%3").arg(w->objectName()).arg(minimo.width()).arg(minimo.height())));
            w->resize(kPantallaChica);
            QApplication::processEvents();
            QCOMPARE(w->size(), kPantallaChica);
            // The status bar is measured on the window's width, as at load on such a screen: its
            // panels do not make the window any wider.
            if (auto* barra = w->findChild<BarraEstado*>()) {
                CargarBarraEstado(*barra, QString());
                QVERIFY2(
                    w->minimumSizeHint().width() <= kPantallaChica.width(),
                    qPrintable(QString("%1 asks %2 with its status bar").arg(w->objectName()).arg(w->minimumSizeHint().width())));
            }
            QList<QWidget*> comandos;
            for (auto* b : w->findChildren<UtilLum*>()) comandos << b;
            for (auto* b : w->findChildren<QPushButton*>()) comandos << b;
            for (auto* b : w->findChildren<QComboBox*>()) comandos << b;
            for (QWidget* c : comandos) {
                if (!c->isVisibleTo(w) || c->window() != w) continue;
                const QString fuera = fueraDeVista(c);
                QVERIFY2(fuera.isEmpty(), qPrintable(w->objectName() + ": " + fuera));
                // A command bar shows all its items: it is as wide as they need in its rows.
                if (auto* b = qobject_cast<UtilLum*>(c); b && b->SoloTitulo())
                    QVERIFY2(b->width() >= b->AnchoParaFilas(b->height() < 45   ? 1
                                                             : b->height() < 60 ? 2
                                                                                : 3),
                             qPrintable(QString("%1.%2 %3 wide").arg(w->objectName(), b->objectName()).arg(b->width())));
            }
        }
    }
};
TV_DB_TEST(TstVentanas)

#include "tst_ventanas.moc"
