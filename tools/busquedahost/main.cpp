// busquedahost: a small data-entry window with coded boxes and the type-ahead look-up, for
// looking at the drop-down list and the calendar by hand on a company database.
//   busquedahost --database "<connection text>" [--shot carpeta]
// With --shot it opens the list under the seller box (after typing "go") and the calendar under
// the date box, saves "lista.png" and "calendario.png" in the folder and ends.
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

namespace {

// The host side of the look-up, as the data-entry windows do it.
class Ventana : public QWidget {
public:
    explicit Ventana(const QString& conexion) : m_conexion(conexion) {
        setWindowTitle(QStringLiteral("Busqueda de codigos"));
        resize(640, 460);
        auto* marco = new QGroupBox(QStringLiteral(" Datos "), this);
        marco->setGeometry(12, 12, 600, 200);
        // The order counts: a row's position is its element number in "txtFields" and its index in
        // m_cajas, and main picks the seller as 0 and the date as 4.
        const struct {
            const char* rotulo;
            const char* tag;
            int y;
        } cajas[] = {{"Vendedor", "V_TA_Vendedores", 30},
                     {"Provincia", "TA_ESTADOS", 62},
                     {"Cond. de Venta", "V_TA_Cpra_Vta", 94},
                     {"Cliente", "VT_CLIENTES", 126},
                     {"Fecha", "FECHA", 158}};
        int i = 0;
        for (const auto& c : cajas) {
            auto* l = new QLabel(QString::fromLatin1(c.rotulo), marco);
            l->setGeometry(12, c.y, 110, 22);
            auto* t = new QLineEdit(marco);
            tv::registrarElemento(t, QStringLiteral("txtFields"), qint16(i++));
            tv::setTagControl(t, QString::fromLatin1(c.tag));
            // Wrapping one side in std::string compares the characters; two bare char pointers
            // would compare addresses.
            t->setGeometry(130, c.y, c.tag == std::string("FECHA") ? 90 : 80, 21);
            t->installEventFilter(this);
            m_cajas << t;
        }
        b = new tv::BusquedaCodigo(this);
        // A chosen code goes, without its padding, to the box that last started a search. setText
        // sends no key event, so filling the box does not start another one.
        QObject::connect(b, &tv::BusquedaCodigo::CodigoSeleccionado, this, [this] {
            if (m_actual) m_actual->setText(b->codigo.trimmed());
            b->hide();
            if (m_actual) m_actual->setFocus();
        });
        tv::AplicarEstilo(*this, true, -1);
    }
    // Starts a look-up for a box, both from the event filter and from main. The box is remembered
    // first so that a selection returns to it, and the connection and search text are set before
    // the search reads them.
    void soltar(QLineEdit* t, qint16 tecla) {
        m_actual = t;
        b->setGConnString(m_conexion);
        b->Buscar = t->text();
        tv::Rt_BusquedaCodigo::BuscarCodigoEnTexto(*b, t, tecla, QStringLiteral("0"));
    }
    QList<QLineEdit*> m_cajas;
    tv::BusquedaCodigo* b = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // On release, not on press, the box already holds the typed character, so the search sees
        // the full text. The event is then passed on as usual.
        if (e->type() == QEvent::KeyRelease) {
            auto* t = qobject_cast<QLineEdit*>(o);
            if (t) soltar(t, tv::codigoTecla(static_cast<QKeyEvent*>(e)));
        }
        return QWidget::eventFilter(o, e);
    }

private:
    QString m_conexion;
    // Null until the first look-up, which is why the selection handler tests it.
    QLineEdit* m_actual = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tv::instalarEstilo();
    QCommandLineParser p;
    QCommandLineOption database("database", "Texto de conexion.", "texto");
    QCommandLineOption shot("shot", "Guarda las imagenes en la carpeta y termina.", "carpeta");
    p.addOptions({database, shot});
    p.addHelpOption();
    p.process(app);
    Ventana v(p.value(database));
    v.show();
    // From here on no event loop runs, so each processEvents call lets pending layout and painting
    // happen before a picture is taken.
    if (!p.isSet(shot)) return app.exec();
    const QString carpeta = p.value(shot);
    QLineEdit* vendedor = v.m_cajas[0];
    // The text is set directly and no key is sent, so soltar has to be called by hand with a key
    // code.
    vendedor->setText(QStringLiteral("o"));
    v.soltar(vendedor, 79);
    // The search has to finish before a row is selected, or the list might not hold it yet. Row 1
    // is the second one, as rows count from 0.
    v.b->esperarBusqueda();
    v.b->LstBusqueda->setCurrentRow(1);
    app.processEvents();
    v.grab().save(carpeta + "/lista.png");
    // The list is put away so that the next picture shows the look-up as opened for the date box.
    v.b->hide();
    QLineEdit* fecha = v.m_cajas[4];
    fecha->setText(QStringLiteral("05/03/2024"));
    v.soltar(fecha, 49);
    app.processEvents();
    v.grab().save(carpeta + "/calendario.png");
    // Changing the month in the open calendar gives a third picture. It is cut to the look-up's
    // own rectangle, whose coordinates are those of its parent, the window being grabbed.
    v.b->CmbMes->setCurrentText(QStringLiteral("Septiembre"));
    app.processEvents();
    v.grab(v.b->geometry()).save(carpeta + "/septiembre.png");
    std::printf("%s/lista.png %s/calendario.png\n", qPrintable(carpeta), qPrintable(carpeta));
    return 0;
}
