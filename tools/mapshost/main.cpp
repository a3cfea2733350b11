// mapshost: opens the account list as the program does (same session text on the command line),
// runs its "Ver Mapa", opens the contact picker from the map window and sends its page to the map,
// saving a picture of each step, for looking at the map windows. Message boxes are answered with
// their default button.
//   MAPSHOST_DIR=/tmp/mapshost mapshost "@Server=...;@ParametroAdicional=1;"
// Files: <dir>/mapa.png (after "Ver Mapa"), picker.png, mapa_picker.png (after "Agregar al Mapa").
// With MAPSHOST_ORIGEN naming a CSV or workbook (columns Nombre and Domicilio), also the import from
// it: origen_avanzada.png and origen_previa.png (the source dialog after "Buscar >>>" on each tab)
// and mapa_origen.png (the map after accepting).
#include "accounts/list/frmprincipalclinew.h"
#include "app/cliepro_main.h"
#include "controls/grid/tvdbgridm.h"
#include "maps/frmarchivomap.h"
#include "maps/frmmapa.h"
#include "maps/frmprincipalmapas.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    const QString dir = qEnvironmentVariable("MAPSHOST_DIR", QStringLiteral("/tmp/mapshost"));
    QDir().mkpath(dir);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) {
        std::printf("MsgBox: %s\n", qPrintable(s.prompt));
        return tv::msgbox::defaultAnswer(s.style);
    });
    tv::CliePro::Main();
    auto guardar = [&](QWidget& w, const QString& nombre) {
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
        std::printf("%s/%s.png\n", qPrintable(dir), qPrintable(nombre));
        std::fflush(stdout);
    };
    QTimer::singleShot(1500, &app, [&] {
        tv::frmPrincipalCliNew().VerMapa();
        tv::FrmMapa& mapa = tv::frmMapa();
        mapa.resize(mapa.screen()->availableGeometry().size().boundedTo(mapa.size()));
        guardar(mapa, QStringLiteral("mapa"));
        QFocusEvent foco(QEvent::FocusIn);
        QApplication::sendEvent(mapa.txtDetalle(), &foco);
        mapa.CmdConsultar();
        tv::FrmPrincipalMapas& picker = tv::frmPrincipalMapas();
        guardar(picker, QStringLiteral("picker"));
        emit picker.TvDbGridM1()->Toolbar3Click(QStringLiteral("MAPA"));
        guardar(mapa, QStringLiteral("mapa_picker"));
        const QString origen = qEnvironmentVariable("MAPSHOST_ORIGEN");
        if (!origen.isEmpty()) {
            tv::FrmArchivoMap& d = tv::frmArchivoMap();
            d.show();
            d.CmbCampos(0)->setEditText(QStringLiteral("Nombre"));
            d.CmbCampos(1)->setEditText(QStringLiteral("Domicilio"));
            d.cmbTabla()->setEditText(QFileInfo(origen).completeBaseName());
            tv::dialogoarchivos::scriptAnswers({tv::EleccionArchivos::de({origen})});
            d.CmdBuscar_Click();
            guardar(d, QStringLiteral("origen_avanzada"));
            d.SSTab1()->setCurrentIndex(0);
            guardar(d, QStringLiteral("origen_previa"));
            QTimer::singleShot(200, &d, [&d] { d.CmdAceptar_Click(); });
            mapa.CmdLeer_Click();
            guardar(mapa, QStringLiteral("mapa_origen"));
        }
        std::_Exit(0);
    });
    return app.exec();
}
