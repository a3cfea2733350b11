// gridhost: a window with the movements grid of one account, for looking at the control and
// paging a large company by hand.
//   gridhost --database "<connection text>" [--account CODE] [--shot file.png]
#include "controls/grid/frmcampos.h"
#include "controls/grid/tvdbgrid.h"
#include "platform/db/connection.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

// Opens the connection, fills in the grid engine's query settings, shows the grid and starts the
// load, then hands over to the event loop. The connection is declared before the grid, so it is
// destroyed after it, and the engine keeps a valid pointer throughout. In picture mode the work
// hangs on cargaTerminada: a short wait, the grabs, then quit. A failed open ends the run with
// exit code 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser p;
    QCommandLineOption database("database", "Texto de conexion.", "texto");
    QCommandLineOption account("account", "Cuenta (por omision 110301000001).", "codigo", "110301000001");
    QCommandLineOption shot("shot", "Guarda una imagen de la ventana y termina.", "archivo");
    QCommandLineOption columnas("columns", "Muestra el boton Columnas; con --shot guarda tambien la ventana de columnas.");
    p.addOptions({database, account, shot, columnas});
    p.addHelpOption();
    p.process(app);
    tv::db::Connection conn;
    if (!conn.open(p.value(database))) {
        std::fprintf(stderr, "gridhost: %s\n", conn.errors().isEmpty() ? "open" : qPrintable(conn.errors().first().description));
        return 1;
    }
    tv::grid::TvDbGrid grid;
    grid.setWindowTitle(QStringLiteral("Cuenta corriente"));
    grid.resize(1100, 560);
    grid.engine().setConnectionThreaded(&conn);
    // As the account card sets it up.
    auto& e = grid.engine();
    e.PrimaryKey = "ID";
    e.OrderBy = " fecha";
    e.PageSize = 2000;
    // Quotes in the account code are doubled so that it stays one SQL literal. Style 111 writes
    // dates as yyyy/mm/dd, so ordering by that text is also ordering by day.
    e.setSql("SELECT FECHA,TC,COMPROBANTE,IMPORTE,DETALLE,VENCIMIENTO,IDVENDEDOR,UNEGOCIO,FECHAHORA_GRABACION, USUARIO, CUENTA "
             "FROM VE_CTACTE  with(nolock) where CUENTA = '" +
             p.value(account).replace("'", "''") + "' ORDER BY CONVERT(NVARCHAR,[FECHA],111) DESC");
    e.pColorIntercalado = true;
    e.Columnas = p.isSet(columnas);
    e.pCamposTotalizar = "importe";
    grid.show();
    grid.LoadTvDBGrid();
    if (p.isSet(shot)) {
        QObject::connect(&e, &tv::grid::GridEngine::cargaTerminada, &app, [&] {
            QTimer::singleShot(300, &app, [&] {
                grid.grab().save(p.value(shot));
                if (p.isSet(columnas)) {
                    // Connected before cmdColumnas_Click so that a dialog announced during the
                    // click is caught. The inner lambda copies d, because the parameter is gone
                    // when the timer fires. With --shot grid.png the second picture is
                    // grid_columnas.png.
                    QObject::connect(&grid, &tv::grid::TvDbGrid::columnasAbiertas, &app, [&](QDialog* d) {
                        d->show();
                        QTimer::singleShot(300, d, [&, d] {
                            d->grab().save(QString(p.value(shot)).replace(".png", "_columnas.png"));
                            static_cast<tv::grid::FrmCampos*>(d)->ImgCancelar_Click();
                        });
                    });
                    grid.cmdColumnas_Click();
                }
                // Lists only visible widgets exactly two levels below the grid; each position is
                // relative to the widget's own parent.
                if (qEnvironmentVariableIsSet("GRIDHOST_DEBUG"))
                    for (QWidget* w : grid.findChildren<QWidget*>())
                        if (w->isVisible() && w->parentWidget() && w->parentWidget()->parentWidget() == &grid)
                            std::fprintf(stderr, "%s %s %d,%d %dx%d\n", w->metaObject()->className(), qPrintable(w->objectName()),
                                         w->x(), w->y(), w->width(), w->height());
                app.quit();
            });
        });
    }
    return app.exec();
}
