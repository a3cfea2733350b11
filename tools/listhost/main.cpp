// listhost: a window with the account list's grid set up as the account list sets it, for
// looking at the control on a company.
//   listhost --database "<connection text>" [--proveedores] [--vista NAME] [--shot file.png]
#include "controls/grid/tvdbgridcfiltros.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

// Opens the session's database, prepares the saved-query folder and the user name, then configures
// a filter grid for customers or suppliers and loads it. The session objects are global and are
// filled in before the grid is built. The view is loaded before the data, and a view named on the
// command line is applied on top of that. The window stays open unless a picture was asked for.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser p;
    QCommandLineOption database("database", "Texto de conexion.", "texto");
    QCommandLineOption proveedores("proveedores", "La lista de proveedores.");
    QCommandLineOption vista("vista", "Vista a cargar despues de la general.", "nombre");
    QCommandLineOption shot("shot", "Guarda una imagen de la ventana y termina.", "archivo");
    p.addOptions({database, proveedores, vista, shot});
    p.addHelpOption();
    p.process(app);
    tv::DB_Dll& db = *tv::session().gDB;
    db.OpenServerADODB(false, 3, p.value(database), false, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "listhost: no se pudo abrir la base\n");
        return 1;
    }
    tv::gConsulta().gRutaMascaraConsultas = tv::RutaMascaraConsultas();
    // The path has to be set first, because this check reads it back; the default queries are
    // created only when the folder does not exist.
    if (!QFileInfo::exists(tv::gConsulta().gRutaMascaraConsultas)) tv::CrearConsultasDefault();
    tv::session().gUsuarioLogeado = "ADMIN";

    tv::grid::TvDbGridCFiltros g;
    const bool clientes = !p.isSet(proveedores);
    g.setWindowTitle(clientes ? QStringLiteral("Actualización de Clientes") : QStringLiteral("Actualización de Proveedores"));
    g.resize(1400, 640);
    g.Tabla = clientes ? "VT_CLIENTES" : "VT_PROVEEDORES";
    // Cliente and Proveedor are exact opposites and must agree with Tabla.
    g.Cliente = clientes;
    g.Proveedor = !clientes;
    g.ClavePrimaria = "CODIGO";
    g.engine().PrimaryKey = "CODIGO";
    g.setNuevoVisible(true);
    g.setEditarVisible(true);
    g.setBorrarVisible(false);
    g.pCheckList = true;
    g.show();
    g.CargarVista();
    g.CargarDatos();
    if (p.isSet(vista)) {
        // Setting the combo's text is followed by an explicit ProcesaFiltros call, which applies
        // the view.
        g.cboVista()->setEditText(p.value(vista));
        g.ProcesaFiltros();
    }
    // A couple of ticks and a highlighted row, as a clerk leaves them.
    auto& m = *g.MsFlexGrid();
    // More than three rows means that index 3, the highest one touched here, exists.
    if (m.Rows() > 3) {
        m.setTextMatrix(1, 0, QStringLiteral("þ"));
        m.setTextMatrix(3, 0, QStringLiteral("þ"));
        m.setRow(2);
        g.MSFlexGrid1_Click(2, 1);
    }
    if (p.isSet(shot)) {
        // A fixed delay gives the event loop time to paint before the grab; it is not tied to the
        // end of a load.
        QTimer::singleShot(600, &app, [&] {
            g.grab().save(p.value(shot));
            app.quit();
        });
    }
    return app.exec();
}
