// mapshost: the maps window's contact picker grid over VT_PARA_MAPAS, set up as the maps window
// sets it, for looking at the control until that window exists.
//   mapshost --database "<connection text>" [--shot file.png] [--chooser]
#include "controls/grid/frmselcol.h"
#include "controls/grid/tvdbgridm.h"
#include "controls/propertybag.h"
#include "platform/db/connection.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser p;
    QCommandLineOption database("database", "Texto de conexion.", "texto");
    QCommandLineOption shot("shot", "Guarda una imagen de la ventana y termina.", "archivo");
    QCommandLineOption chooser("chooser", "Abre el selector de columnas antes de la imagen.");
    p.addOptions({database, shot, chooser});
    p.addHelpOption();
    p.process(app);
    tv::db::Connection conn;
    if (!conn.open(p.value(database))) {
        std::fprintf(stderr, "mapshost: %s\n", conn.errors().isEmpty() ? "open" : qPrintable(conn.errors().first().description));
        return 1;
    }
    tv::grid::TvDbGridM grid;
    grid.setWindowTitle(QStringLiteral("Actualización de Contactos"));
    grid.resize(960, 397);
    grid.ReadProperties(tv::PropertyBag());
    grid.engine().PageSize = 4000;
    grid.setConnection(&conn, true);
    grid.usuarioConexion = QStringLiteral("mapshost");
    QObject::connect(&grid, &tv::grid::TvDbGridM::Toolbar3Click, &app, [&](const QString& key) {
        if (key == QLatin1String("SALIR")) grid.close();
    });
    grid.setGuiaEnabled(false);
    grid.setSobreEnabled(false);
    auto& e = grid.engine();
    e.PrimaryKey = QStringLiteral("Codigo");
    e.setSql(QStringLiteral("Select * from VT_PARA_MAPAS "));
    e.Columnas = true;
    grid.show();
    grid.AjustarColumnas();
    grid.LoadTvDBGrid();
    if (p.isSet(shot)) {
        bool hecho = false;
        QObject::connect(&e, &tv::grid::GridEngine::cargaTerminada, &app, [&] {
            if (hecho) return;
            hecho = true;
            grid.AjustarColumnas();
            if (p.isSet(chooser)) grid.cmdColumnas_Click();
            QTimer::singleShot(300, &app, [&] {
                grid.grab().save(p.value(shot));
                app.quit();
            });
        });
    }
    return app.exec();
}
