/*
 * Lets the user point at a data file (text, SQLite, Excel, Access or FoxPro), look at its first
 * rows and assign its columns to seven map fields, which become one SELECT statement. The chosen
 * path decides the connection string; the open connection gives the list of tables, the table
 * gives the preview query, and the preview's columns fill the assignment lists. The text boxes
 * carry the data between these steps: each step reads what the one before wrote there, so their
 * order matters. One source connection and one preview recordset are kept outside the dialog
 * object and shared. Accepting stores the settings, which the next dialog built reads back.
 */
#include "maps/frmarchivomap.h"
#include "common/text/helpers.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/scripts/consultasegura.h"
#include "controls/grid/msflexgrid.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/conexionarchivo.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tv {

namespace {

// A guarded pointer: it turns null by itself when the dialog is destroyed in some other way, so
// frmArchivoMap then builds a new one instead of using a dead one.
QPointer<FrmArchivoMap>& instancia() {
    static QPointer<FrmArchivoMap> p;
    return p;
}

// Held apart from the dialog, so the connection object survives when the dialog is unloaded and
// goes away only through descartarCnnOrigen or at program end.
std::unique_ptr<db::ConexionArchivo>& conexion() {
    static std::unique_ptr<db::ConexionArchivo> c;
    return c;
}

// The map fields in the order of the combos: label, the column name the import reads, the alias
// the statement gives a source column of another name, and the key the assignment is saved under.
struct CampoMapa {
    const char* etiqueta;
    const char* columna;
    // Starts with a blank because it is appended straight after the column name: "[Cliente]" and "
    // as Nombre " give "[Cliente] as Nombre ".
    const char* alias;
    const char* clave;
};
// The position is the index of the CmbCampos combo as well, so moving a row moves the field on
// screen and in the statement. The saved values follow the key, not the position.
constexpr CampoMapa kCampos[7] = {
    {" NOMBRE", "Nombre", " as Nombre ", "Mapas_Nombre"},
    {"DIRECCION", "Direccion", " as Direccion ", "Mapas_Direccion"},
    {" COD.POSTAL", "CodPostal", " as CodPostal ", "Mapas_CodPostal"},
    {" LOCALIDAD", "Localidad", " as Localidad ", "Mapas_Localidad"},
    {" PROVINCIA", "Provincia", " as Provincia ", "Mapas_Provincia"},
    {" PAIS", "Pais", " as Pais", "Mapas_Pais"},
    {" TIPO MP", "Mantenimiento", " as Mantenimiento", "Mapas_Mantenimiento"},
};

// The first entry of each assignment list; a combo showing it counts as not assigned when the
// statement is built.
const QString kSeleccionar = QStringLiteral("Seleccionar");
const QString kAtencion = QStringLiteral("ATENCION");

// An entry added to an editable combo without the combo taking it as its text.
void agregarSinElegir(QComboBox* c, const QString& item) {
    // Qt makes the first item added to an empty combo the current one, which would overwrite what
    // the user typed; so the text is taken before and put back after.
    const QString t = c->currentText();
    c->addItem(item);
    c->setEditText(t);
}

// One step of the dialog's data routines under their rule for errors: an object already closed
// is passed over, one still open is closed and the step tried again, anything else goes to the
// operator (retry, ignore or abort). False: the routine is to leave at once.
template <class Paso>
bool paso(Paso&& hacer) {
    // The step may run several times, so it must be repeatable. It must also work on the
    // connection of gCnnOrigen, because the error is read from there when the step returns false.
    for (;;) {
        if (hacer()) return true;
        db::ConexionArchivo& c = gCnnOrigen();
        const db::Error e = c.errorEjecucion();
        // Counts as done: closing a connection that is closed already has reached its aim. The
        // caller goes on as after a success, so a step that should have given a recordset may have
        // left it null.
        if (e.number == db::adoerr::ObjectClosed) return true;
        // Typically an Open on a connection left open by an earlier step: it is closed here and
        // the next turn of the loop opens it with the new string.
        if (e.number == db::adoerr::ObjectOpen) {
            c.Close();
            continue;
        }
        const short r = MostrarError(ErrorInfo::fromDb(e));
        if (r == vbRetry) continue;
        // Ignore lets the caller go on without the step's result, which is why the recordsets are
        // tested for null after a true answer. Abort gives false.
        return r == vbIgnore;
    }
}

QLabel* etiqueta(QWidget* parent, const QString& texto) {
    auto* l = new QLabel(texto, parent);
    // The style sheet in Form_Load picks the band labels by this name; another name would lose the
    // light blue look.
    l->setObjectName(QStringLiteral("lblBanda"));
    return l;
}

} // namespace

// The dialog's answer, static so that it can be read without the instance: true after Aceptar,
// false after Cancelar or Escape, and empty until one of them has run.
QVariant FrmArchivoMap::Aceptar;
// Set only while CmdBuscar_Click connects to a newly chosen file, so that the success message
// appears once and not again when the preview reconnects.
bool FrmArchivoMap::MostrarAviso = false;
std::unique_ptr<db::Recordset> FrmArchivoMap::rsPrevio;
FrmArchivoMap::DialogoArchivo FrmArchivoMap::DlgArchivo;

// A cancelled dialog empties FileName, so the caller has to look at the result before it uses the
// name.
bool FrmArchivoMap::DialogoArchivo::ShowOpen() {
    const EleccionArchivos e = AbrirArchivo(DialogTitle, QString(), InitDir);
    FileName = e.aceptado ? e.archivo() : QString();
    return e.aceptado;
}

// Made on first use, and made again after descartarCnnOrigen. The check is installed together with
// the object, so a connection made anew has it too. A reference obtained here must not be kept
// across a discard.
db::ConexionArchivo& gCnnOrigen() {
    if (!conexion()) {
        conexion() = std::make_unique<db::ConexionArchivo>();
        // What reaches the source is typed by the user (the preview box, the saved statement): it
        // passes the check every typed query passes, exactly one SELECT.
        conexion()->setRevision([](QString& sql, QString& motivo) {
            const ConsultaRevisada r = RevisarConsultaUsuario(sql);
            if (!r.aceptada) {
                motivo = mensajeConsultaRechazada();
                return false;
            }
            // The text the check returns replaces the one given, so what runs is exactly what was
            // checked.
            sql = r.sql;
            return true;
        });
    }
    return *conexion();
}

void descartarCnnOrigen() { conexion().reset(); }

// Builds the widgets, registers the indexed ones, connects the buttons and only then calls
// Form_Load, which writes into the boxes and combos and so needs them to exist.
FrmArchivoMap::FrmArchivoMap(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmArchivoMap"));
    setWindowTitle(QStringLiteral("Seleccione el Archivo Origen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // ---- the file row (a blue band) ----
    auto* banda1 = new QFrame(this);
    banda1->setObjectName(QStringLiteral("bandaArchivo"));
    auto* fl = new QHBoxLayout(banda1);
    auto* archivo = new QLineEdit(banda1);
    archivo->setObjectName(QStringLiteral("txtfields0"));
    // The field name the box is asked for by through cajaPorCampo; the other three boxes carry
    // theirs in the same way.
    archivo->setProperty("DataField", QStringLiteral("Tabla"));
    m_cmdBuscar = new QPushButton(QStringLiteral("Buscar >>>"), banda1);
    m_cmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    fl->addWidget(etiqueta(banda1, QStringLiteral(" Archivo Origen")));
    fl->addWidget(archivo, 1);
    fl->addWidget(m_cmdBuscar);

    // ---- the tabs ----
    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    auto* previa = new QWidget(m_tab);
    auto* pl = new QGridLayout(previa);
    m_cmbTabla = new QComboBox(previa);
    m_cmbTabla->setObjectName(QStringLiteral("cmbTabla"));
    m_cmbTabla->setEditable(true);
    // The user may type a table that is not listed; the typed text is used as it stands and Enter
    // does not add it to the list.
    m_cmbTabla->setInsertPolicy(QComboBox::NoInsert);
    m_cmdProbar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                                  QStringLiteral("&Probar Conexion (Generar lectura previa de la tabla)"), previa);
    m_cmdProbar->setObjectName(QStringLiteral("CmdProbarLectura"));
    // The grid holds the cells and acts as the model; the table view below only shows them, so the
    // preview writes to the grid and never to the view.
    m_grilla = new grid::MSFlexGrid(this);
    m_grilla->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_vista = new QTableView(previa);
    m_vista->setObjectName(QStringLiteral("vistaMSFlexGrid2"));
    m_vista->setModel(m_grilla);
    m_vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pl->addWidget(new QLabel(QStringLiteral("Hoja o Tabla a leer:"), previa), 0, 0);
    pl->addWidget(m_cmbTabla, 0, 1);
    pl->addWidget(m_cmdProbar, 0, 2);
    pl->addWidget(new QLabel(QStringLiteral("Lectura Previa"), previa), 1, 0, 1, 3);
    pl->addWidget(m_vista, 2, 0, 1, 3);
    pl->setColumnStretch(1, 1);
    pl->setRowStretch(2, 1);

    auto* avanzada = new QWidget(m_tab);
    auto* al = new QGridLayout(avanzada);
    auto* cadena = new QPlainTextEdit(avanzada);
    cadena->setObjectName(QStringLiteral("txtfields1"));
    cadena->setProperty("DataField", QStringLiteral("ODBC"));
    cadena->setProperty("MaxLength", 250);
    cadena->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cadena->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cadena->setTabChangesFocus(true);
    // Typing stops at 250 characters; what the program writes there is not cut.
    connect(cadena, &QPlainTextEdit::textChanged, cadena, [cadena] {
        // Focus tells typing from a write by the program. With 300 characters pasted, the first
        // 250 stay. The blocker keeps the cut from raising textChanged again, and the cursor is
        // moved because setPlainText sends it back to the start.
        if (!cadena->hasFocus() || cadena->toPlainText().size() <= 250) return;
        const QSignalBlocker b(cadena);
        cadena->setPlainText(cadena->toPlainText().left(250));
        cadena->moveCursor(QTextCursor::End);
    });
    m_cmdCambiar = new QPushButton(QStringLiteral("Buscar otra opcion de conexion"), avanzada);
    m_cmdCambiar->setObjectName(QStringLiteral("CmdCambiarODBC"));
    auto* previo = new QLineEdit(avanzada);
    previo->setObjectName(QStringLiteral("txtfields2"));
    previo->setProperty("DataField", QStringLiteral("SqlPrevio"));
    m_cmdGenerar = new QPushButton(QStringLiteral("&Generar Sentencia SQL, según asignación de campos."), avanzada);
    m_cmdGenerar->setObjectName(QStringLiteral("CmdGenerarSQL"));
    auto* sentencia = new QPlainTextEdit(avanzada);
    sentencia->setObjectName(QStringLiteral("txtfields3"));
    sentencia->setProperty("DataField", QStringLiteral("Sentencia"));
    sentencia->setLineWrapMode(QPlainTextEdit::NoWrap);
    sentencia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sentencia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sentencia->setTabChangesFocus(true);
    al->addWidget(new QLabel(QStringLiteral("Cadena de Conección"), avanzada), 0, 0);
    al->addWidget(cadena, 0, 1);
    al->addWidget(m_cmdCambiar, 1, 1, Qt::AlignRight);
    al->addWidget(new QLabel(QStringLiteral("Sentencia SQL "), avanzada), 2, 0);
    al->addWidget(previo, 2, 1);
    al->addWidget(m_cmdGenerar, 3, 1, Qt::AlignRight);
    al->addWidget(sentencia, 4, 0, 1, 2);
    al->setColumnStretch(1, 1);
    al->setRowStretch(4, 1);
    cadena->setFixedHeight(cadena->fontMetrics().lineSpacing() * 3 + 12);
    m_tab->addTab(previa, QStringLiteral("Vista Previa"));
    m_tab->addTab(avanzada, QStringLiteral("Configuracion Avanzada"));

    // ---- the assignment block (a blue band) ----
    auto* banda2 = new QFrame(this);
    banda2->setObjectName(QStringLiteral("bandaAsignacion"));
    auto* bl = new QGridLayout(banda2);
    auto* titulo = etiqueta(banda2, QStringLiteral("Asignacion de Campos"));
    titulo->setAlignment(Qt::AlignCenter);
    bl->addWidget(titulo, 0, 0, 1, 4);
    for (int i = 0; i < 7; ++i) {
        auto* c = new QComboBox(banda2);
        c->setObjectName(QStringLiteral("CmbCampos") + QString::number(i));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(14);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        registrarElemento(c, QStringLiteral("CmbCampos"), qint16(i));
        m_campos[i] = c;
        // Two fields to a row, each a label and a combo. Field 3 goes to row 2, column 2; field 6
        // goes to row 4, column 0, which leaves columns 2 and 3 of that row for the buttons.
        const int fila = 1 + i / 2, col = (i % 2) * 2;
        bl->addWidget(etiqueta(banda2, QString::fromLatin1(kCampos[i].etiqueta)), fila, col);
        bl->addWidget(c, fila, col + 1);
    }
    m_cmdAceptar = new QPushButton(QStringLiteral(" &Aceptar"), banda2);
    m_cmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    m_cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), banda2);
    m_cmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    m_cmdCancelar->setProperty("Cancel", true);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(m_cmdAceptar);
    botones->addWidget(m_cmdCancelar);
    bl->addLayout(botones, 4, 2, 1, 2);
    bl->setColumnStretch(1, 1);
    bl->setColumnStretch(3, 1);

    // The order is fixed: 0 the file, 1 the connection string, 2 the preview query, 3 the
    // statement. Loading, saving and the connection code use these numbers directly.
    m_txt[0] = archivo;
    m_txt[1] = cadena;
    m_txt[2] = previo;
    m_txt[3] = sentencia;
    // The registration under "txtfields" is what lets cajaPorCampo go through the four boxes as
    // one indexed group.
    for (int i = 0; i < 4; ++i) registrarElemento(m_txt[i], QStringLiteral("txtfields"), qint16(i));

    auto* main = new QVBoxLayout(this);
    main->addWidget(banda1);
    main->addWidget(m_tab, 1);
    main->addWidget(banda2);

    connect(m_cmdBuscar, &QPushButton::clicked, this, &FrmArchivoMap::CmdBuscar_Click);
    connect(m_cmdProbar, &QPushButton::clicked, this, &FrmArchivoMap::CmdProbarLectura_Click);
    connect(m_cmdCambiar, &QPushButton::clicked, this, &FrmArchivoMap::CmdCambiarODBC_Click);
    connect(m_cmdGenerar, &QPushButton::clicked, this, &FrmArchivoMap::CmdGenerarSQL_Click);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmArchivoMap::CmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmArchivoMap::cmdCancelar_Click);
    // The signal comes from a choice made by the user, not from changes made in code; that is why
    // listarTablas calls cmbTabla_Click itself.
    connect(m_cmbTabla, &QComboBox::activated, this, &FrmArchivoMap::cmbTabla_Click);

    Form_Load();
}

FrmArchivoMap::~FrmArchivoMap() = default;

// The saved values go in first, then the look, then the bands' own style, and the size last, since
// sizeHint depends on the fonts set before it.
void FrmArchivoMap::Form_Load() {
    Leerconfig();
    LeerConfigCampos();
    AplicarEstilo(*this, true, -1);
    // The bands keep their blue under the shared look; their labels are light blue in white bold.
    const QString banda = QStringLiteral(
        "QFrame#bandaArchivo, QFrame#bandaAsignacion { background-color: #0000C0; }"
        "QLabel#lblBanda { background-color: #8080FF; color: white; font-weight: bold; padding: 2px 4px; }");
    // Added to the style sheet already there; setting the band rules alone would drop whatever the
    // shared look had put on the dialog.
    setStyleSheet(styleSheet() + banda);
    for (QPushButton* b : {m_cmdBuscar, m_cmdAceptar, m_cmdCancelar}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    // Opens on the second tab, "Configuracion Avanzada".
    m_tab->setCurrentIndex(1);
    // 9735 x 7410 twips, grown to what the look's font needs.
    resize(qMax(649, sizeHint().width()), qMax(494, sizeHint().height()));
}

QWidget* FrmArchivoMap::txtfields(int i) const { return i >= 0 && i < 4 ? m_txt[i] : nullptr; }
QComboBox* FrmArchivoMap::CmbCampos(int i) const { return i >= 0 && i < 7 ? m_campos[i] : nullptr; }
namespace {
// The pair goes first: replacing the single CR before it would turn one CR LF into two line ends.
// "a\r\nb\rc" becomes "a\nb\nc".
QString lineasComoCaja(QString t) {
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}
} // namespace

// A multi-line box keeps its lines with "\n" only, while the statement is built with CR and CR LF
// and saved as built: the text written is kept beside the box and read back while the box still
// shows it.
QString FrmArchivoMap::texto(int i) const {
    const QString enCaja = textoControl(m_txt[i]);
    const QVariant exacto = m_txt[i]->property("textoExacto");
    // Both sides are compared with plain "\n" line ends. Once the user edits the box the two
    // differ and the box wins; while they agree, the text comes back with its own CR and CR LF.
    // The index must be 0 to 3.
    if (exacto.isValid() && lineasComoCaja(exacto.toString()) == lineasComoCaja(enCaja)) return exacto.toString();
    return enCaja;
}

// Text that must keep its line ends has to be written through here: written to the box alone, it
// would leave the kept copy behind.
void FrmArchivoMap::setTexto(int i, const QString& t) {
    setTextoControl(m_txt[i], t);
    m_txt[i]->setProperty("textoExacto", t);
}

// Finds the index of a box from its field name; the result goes straight into texto or setTexto.
int FrmArchivoMap::cajaPorCampo(const QString& campo) const {
    return gTextos().ClsID(campo, arreglo(this, QStringLiteral("txtfields")));
}

// ---- connection ------------------------------------------------------------------------------

void FrmArchivoMap::ConectarProveedor(bool& NoCerrar, bool& OtraOpcionCnn) {
    // The file's extension chooses the driver, and the string reaches box 1 only once the
    // connection is accepted, so a failed attempt leaves the former one in place. With another
    // extension nothing is opened. NoCerrar leaves the connection open for the caller;
    // OtraOpcionCnn asks for the other Excel string. When the operator aborts a step, the routine
    // leaves at once, before the closing at its end.
    const QString actual = texto(1).trimmed();
    const QString ruta = texto(cajaPorCampo(QStringLiteral("Tabla"))).trimmed();
    QString cadena = actual;
    const Util& u = *session().gUtil;
    const PathParts partes = u.splitPath(ruta);
    const QString carpeta = partes.folder;
    const QString archivo = partes.extension.isEmpty() ? partes.name : partes.name + u'.' + partes.extension;
    const QString base = archivo.section(u'.', 0, 0);
    const QString extension = partes.extension.toLower();
    db::ConexionArchivo& cnn = gCnnOrigen();
    auto abrir = [&] { return paso([&] { return cnn.Open(cadena, QString(), QString()); }); };
    // An open may leave entries that are only notices: a first entry with native error 0 still
    // counts as connected. When this says no, the list has at least one entry, which is what
    // mostrarError relies on.
    auto aceptada = [&] { return cnn.Errors().isEmpty() || cnn.Errors().first().nativeError == 0; };
    auto mostrarError = [&] { MsgBox(cnn.Errors().first().description); };

    if (extension == QLatin1String("txt") || extension == QLatin1String("csv")) {
        // For the text driver the folder is the database and each file in it a table, so the
        // string names the folder and the file's base name is offered as the table.
        cadena = QStringLiteral("DRIVER={Microsoft Text Driver (*.txt; *.csv)};DBQ=") + carpeta + u';';
        if (!abrir()) return;
        if (aceptada()) {
            setTexto(1, cadena);
            if (!listarTablas(extension)) return;
            agregarSinElegir(m_cmbTabla, base);
            if (!cnn.Errors().isEmpty() && MostrarAviso)
                MsgBox(QStringLiteral("Se ha conectado con exito"), vbOKOnly | vbInformation, kAtencion);
        } else {
            mostrarError();
        }
    } else if (extension == QLatin1String("db") || extension == QLatin1String("xls") || extension == QLatin1String("mdb")) {
        if (extension == QLatin1String("db")) {
            cadena = QStringLiteral("DRIVER=SQLite3 ODBC Driver;Database=") + ruta +
                     QStringLiteral(";LongNames=0;Timeout=1000;NoTXN=0;SyncPragma=NORMAL;StepAPI=0;");
        } else if (extension == QLatin1String("xls")) {
            const QString primera = QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=") + ruta +
                                    QStringLiteral(";DefaultDir=") + carpeta + u';';
            const QString otra = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ruta +
                                 QStringLiteral(";Extended Properties='Excel 8.0;HDR=Yes;IMEX=1;MaxScanRows=0';");
            // The second string is used only when asked for and when the box holds the first.
            // Repeated presses of the button therefore alternate: the first string gives way to
            // the second, and the second, being different, to the first again.
            cadena = OtraOpcionCnn && actual.compare(primera, Qt::CaseInsensitive) == 0 ? otra : primera;
        } else {
            cadena = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ruta +
                     QStringLiteral(";Jet OLEDB:Database Password=") + u';';
        }
        if (!abrir()) return;
        if (aceptada()) {
            setTexto(1, cadena);
            if (MostrarAviso) MsgBox(QStringLiteral("Conectado con exito"), vbOKOnly | vbInformation, kAtencion);
            if (!listarTablas(extension)) return;
        } else {
            mostrarError();
        }
    } else if (extension == QLatin1String("dbf")) {
        // Here too the folder is the data source and the file a table in it: "clientes.dbf" is
        // read as the table "clientes".
        cadena = QStringLiteral("Provider=vfpoledb.1;Data Source=") + u.withTrailingSeparator(carpeta) +
                 QStringLiteral(";Collating Sequence=general");
        const QString previa = QStringLiteral("Select * from ") + db::dialect::detail::quoteName(base);
        if (!abrir()) return;
        // Stricter than for the other kinds: an entry of any sort in the list stops the connection
        // here, even one with native error 0.
        if (!cnn.Errors().isEmpty()) {
            mostrarError();
        } else {
            setTexto(1, cadena);
            setTexto(cajaPorCampo(QStringLiteral("sqlprevio")), previa);
            agregarSinElegir(m_cmbTabla, base);
            // A trial read of the table before success is announced; the rows are not used and the
            // recordset is closed at once.
            if (!paso([&] {
                    rsPrevio = cnn.Execute(previa);
                    return rsPrevio != nullptr;
                }))
                return;
            if (cnn.Errors().isEmpty()) {
                if (MostrarAviso) MsgBox(QStringLiteral("Se ha conectado con exito"), vbOKOnly | vbInformation, kAtencion);
                if (rsPrevio) rsPrevio->close();
            }
        }
    }
    // Nothing follows this step, so its answer is not looked at. A connection that is closed
    // already passes.
    if (!NoCerrar) paso([&] { return cnn.Close(); });
}

// Fills the table combo from the source's schema, then rewrites the preview query to match the
// combo. False means that the operator aborted the reading of the schema.
bool FrmArchivoMap::listarTablas(const QString& extension) {
    // Clearing the combo also empties its text, so the name is kept and put back at the end,
    // whether or not the new list contains it.
    const QString recordado = m_cmbTabla->currentText();
    m_cmbTabla->clear();
    db::ConexionArchivo& cnn = gCnnOrigen();
    std::unique_ptr<db::Recordset> rs;
    if (!paso([&] {
            rs = cnn.OpenSchema(db::ConexionArchivo::adSchemaTables);
            return rs != nullptr;
        }))
        return false;
    if (rs && !rs->eof()) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString nombre = session().gUtil->textOf(rs->value(QStringLiteral("TABLE_NAME"))).trimmed();
            // Worksheets are the workbook's names with "$"; Access's own tables start with "MSys".
            if (extension == QLatin1String("xls") && !nombre.contains(u'$')) continue;
            if (extension == QLatin1String("mdb") && nombre.left(4).compare(QLatin1String("mSys"), Qt::CaseInsensitive) == 0)
                continue;
            m_cmbTabla->addItem(nombre);
        }
        rs->close();
    }
    m_cmbTabla->setEditText(recordado);
    cmbTabla_Click();
    return true;
}

void FrmArchivoMap::cmbTabla_Click() {
    setTexto(cajaPorCampo(QStringLiteral("sqlprevio")),
             QStringLiteral("SELECT * FROM ") + db::dialect::detail::quoteName(m_cmbTabla->currentText()));
}

void FrmArchivoMap::CmdCambiarODBC_Click() {
    // Asks the holder and not gCnnOrigen, which would create a connection just to find it closed.
    // State 1 is the open state.
    if (conexion() && conexion()->State() == 1) conexion()->Close();
    // The second attempt starts with a new connection object, free of the errors and settings of
    // the former one.
    descartarCnnOrigen();
    bool noCerrar = false, otra = true;
    ConectarProveedor(noCerrar, otra);
}

void FrmArchivoMap::keyPressEvent(QKeyEvent* e) {
    // Escape takes the same way as the Cancelar button, so that Aceptar is set to false; the
    // dialog class's own handling would not touch it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmArchivoMap::cmdCancelar_Click() {
    Aceptar = false;
    // Hidden, not destroyed: the instance keeps its boxes and nothing is saved, so the typed
    // values are still there if the same instance is shown again.
    hide();
}

// ---- file choice and preview -----------------------------------------------------------------

void FrmArchivoMap::CmdBuscar_Click() {
    // Not while a preview reads: a second reading would take the rows from under the first.
    if (m_leyendo) return;
    DlgArchivo.DialogTitle = QStringLiteral("Selección del Archivo ");
    DlgArchivo.InitDir = QCoreApplication::applicationDirPath();
    // A cancelled choice leaves the dialog as it was: the file named before is still the one.
    if (!DlgArchivo.ShowOpen()) return;
    // The path has to be in its box before the connection starts, because ConectarProveedor reads
    // it from there and not from the dialog.
    setTexto(cajaPorCampo(QStringLiteral("Tabla")), DlgArchivo.FileName.trimmed());
    MostrarAviso = true;
    bool no = false, otra = false;
    ConectarProveedor(no, otra);
    // Needs the connection string and the table that the step above has just written. It uses the
    // assignments as the combos show them now, before the preview refills the lists.
    CmdGenerarSQL_Click();
    CmdProbarLectura_Click();
    MostrarAviso = false;
}

void FrmArchivoMap::CmdProbarLectura_Click() {
    if (m_leyendo) return;
    const QString tabla = m_cmbTabla->currentText().trimmed();
    if (tabla.isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el nombre de la tabla a leer"), vbOKOnly | vbInformation,
               QStringLiteral("Aviso al Operador"));
        return;
    }
    const int cajaPrevia = cajaPorCampo(QStringLiteral("sqlprevio"));
    // Taken before connecting: listing the tables rewrites this box, and the query to run is the
    // one that stood there when the button was pressed.
    QString sql = texto(cajaPrevia);
    if (sql.trimmed().isEmpty()) {
        sql = QStringLiteral("SELECT * FROM ") + db::dialect::detail::quoteName(tabla);
        setTexto(cajaPrevia, sql);
    }
    // From here to the end the preview owns the recordset: the events it lets run (and those the
    // connection lets run) must not start another reading into it.
    m_leyendo = true;
    // Drops the flag on each way out, the early return after an aborted step included; a flag left
    // set would block both Buscar and the preview from then on.
    struct Fin {
        bool& f;
        ~Fin() { f = false; }
    } fin{m_leyendo};
    MostrarAviso = false;
    // The first flag keeps the connection open after ConectarProveedor, since the query runs on
    // it; the close at the end of this routine is its counterpart.
    bool si = true, no = false;
    ConectarProveedor(si, no);
    db::ConexionArchivo& cnn = gCnnOrigen();
    if (!paso([&] {
            rsPrevio = cnn.Execute(sql);
            return rsPrevio != nullptr;
        }))
        return;
    // Null when the operator chose to ignore the error. In that case, and when there are no rows,
    // the grid and the lists stay as they were.
    if (rsPrevio && !rsPrevio->eof()) {
        db::Recordset& rs = *rsPrevio;
        rs.moveFirst();
        const int campos = rs.fieldCount();
        m_grilla->Clear();
        // One heading row and one row for the first record. The additional column at the left
        // holds the record number, so five fields make six columns.
        m_grilla->setRows(2);
        m_grilla->setCols(campos + 1);
        for (QComboBox* c : m_campos) c->clear();
        m_campos[0]->addItem(kSeleccionar);
        for (int i = 0; i < campos; ++i) {
            const QString nombre = rs.columns().at(i).name;
            m_campos[0]->addItem(nombre);
            m_grilla->setTextMatrix(0, i + 1, nombre);
        }
        QStringList entradas;
        // The first list, with its "Seleccionar" entry, is copied to the other six, so all seven
        // offer the same choices.
        for (int i = 0; i < m_campos[0]->count(); ++i) entradas << m_campos[0]->itemText(i);
        for (int k = 1; k < 7; ++k) m_campos[k]->addItems(entradas);
        // Refilling the lists changed the combos' texts, so the saved assignments are put back
        // over them; a choice not yet saved does not survive a preview.
        LeerConfigCampos();
        const Util& u = *session().gUtil;
        do {
            // Keeps the window painting during a slow read. It also lets clicks through, which is
            // what m_leyendo guards against.
            QCoreApplication::processEvents();
            const int r = m_grilla->Rows() - 1;
            m_grilla->setTextMatrix(r, 0, QString::number(r));
            for (int i = 0; i < campos; ++i) m_grilla->setTextMatrix(r, i + 1, u.textOf(rs.value(i)));
            rs.moveNext();
            m_grilla->setRows(m_grilla->Rows() + 1);
        } while (m_grilla->Rows() <= 100 && !rs.eof());
        rs.close();
    }
    paso([&] { return cnn.Close(); });
}

// ---- field mapping and the statement -------------------------------------------------------------

void FrmArchivoMap::CmdGenerarSQL_Click() {
    // Decided from the connection string and not from the file name, so a string edited by hand is
    // taken into account.
    const bool vfp = texto(1).contains(QLatin1String("vfpoledb"), Qt::CaseInsensitive);
    // The FoxPro provider takes names bare.
    const QString abre = vfp ? QString() : QStringLiteral("["), cierra = vfp ? QString() : QStringLiteral("]");
    QString lista;
    for (int i = 0; i < 7; ++i) {
        const QString t = m_campos[i]->currentText();
        const QString limpio = recortarBlancos(t);
        // The trimmed copy serves only for this test; the name goes into the statement as written,
        // since blanks inside the brackets belong to it.
        if (limpio.isEmpty() || limpio.compare(kSeleccionar, Qt::CaseInsensitive) == 0) continue;
        lista += abre + t + cierra;
        // A source column that already bears the map field's name needs no alias: "Direccion"
        // gives "[Direccion]", while "Cliente" chosen for the name gives "[Cliente] as Nombre".
        if (t.compare(QLatin1String(kCampos[i].columna), Qt::CaseInsensitive) != 0) lista += QLatin1String(kCampos[i].alias);
        lista = recortarBlancos(lista);
        if (lista.endsWith(u',')) lista.chop(1);
        lista += QStringLiteral(",\r");
    }
    // Each field leaves a comma and a CR behind it, and those of the last one must go or the comma
    // would stand before "from". "Cliente" and "Direccion" end as "[Cliente] as
    // Nombre,\r[Direccion]".
    lista = recortarBlancos(lista);
    if (lista.endsWith(u'\r')) lista.chop(1);
    if (lista.endsWith(u',')) lista.chop(1);
    // The inner Select renames the source's columns and the outer one, under the alias "a", sees
    // only the map names, whatever the source calls them.
    QString sql = QStringLiteral("select * from (") + QStringLiteral("\r\n") + QStringLiteral(" Select ") + lista +
                  QStringLiteral(" from ") +
                  (vfp ? m_cmbTabla->currentText() : db::dialect::detail::quoteName(m_cmbTabla->currentText())) +
                  QStringLiteral("\r\n") + QStringLiteral(") a ") + QStringLiteral("  ");
    // A combo may hold a typed expression, and FoxPro joins texts with "+": "Calle & ' ' & Numero"
    // becomes "Calle + \" \" + Numero".
    if (vfp) sql.replace(QStringLiteral(" & ' ' & "), QStringLiteral(" + \" \" + "), Qt::CaseInsensitive);
    setTexto(cajaPorCampo(QStringLiteral("Sentencia")), sql);
}

void FrmArchivoMap::GrabarConfig() {
    const QString datos = QStringLiteral("DATOS");
    DB_Dll& db = *session().gDB;
    db::Connection& cn = db.gCnn();
    // The twelve keys are one write: all of them, or none when one cannot be written (the writer
    // logs it). Without a transaction (it could not begin) each key goes on its own, as before.
    const bool enTransaccion = db.IniciarTransaccion(QStringLiteral("GrabarConfig"));
    bool ok = true;
    auto grabar = [&](const QString& clave, const QString& valor, const QString& aux = QString()) {
        // Inside a transaction, the first failure makes the remaining writes pointless, as they
        // will be undone; without one, the remaining keys are still tried.
        if (!ok && enTransaccion) return;
        GrabaDfg(clave, valor, aux, false, datos, true, false);
        // The connection's errors are looked at right after each write, and once false the result
        // stays false.
        ok = ok && cn.errors().isEmpty();
    };
    grabar(QStringLiteral("Mapas_Arch"), texto(0));
    grabar(QStringLiteral("Mapas_ccon"), texto(1));
    grabar(QStringLiteral("Mapas_sqlprevia"), texto(2));
    // The statement is the auxiliary value: longer than a value may be.
    grabar(QStringLiteral("Mapas_sql"), QString(), texto(3));
    grabar(QStringLiteral("Mapas_tabla"), m_cmbTabla->currentText());
    for (int i = 0; i < 7; ++i) grabar(QString::fromLatin1(kCampos[i].clave), m_campos[i]->currentText());
    if (!enTransaccion) return;
    // The writer forgot what it remembered of each key it wrote: after an undo they read again
    // as they were.
    if (!ok || !cn.commitTrans()) cn.rollbackTrans();
}

void FrmArchivoMap::Leerconfig() {
    setTexto(0, Cfg(QStringLiteral("Mapas_Arch"), QStringLiteral("DATOS")));
    setTexto(1, Cfg(QStringLiteral("Mapas_ccon"), QStringLiteral("DATOS")));
    setTexto(2, Cfg(QStringLiteral("Mapas_sqlprevia"), QStringLiteral("DATOS")));
    QString aux;
    // The statement was saved as the auxiliary value with an empty main value, so the returned
    // value is ignored and only aux is used.
    Cfg(QStringLiteral("Mapas_sql"), aux, QStringLiteral("DATOS"));
    setTexto(3, aux);
    m_cmbTabla->setEditText(Cfg(QStringLiteral("Mapas_tabla"), QStringLiteral("DATOS")));
}

// Sets the text without choosing an entry, so a saved column shows even before a preview has
// filled the lists, or when the current file lacks it.
void FrmArchivoMap::LeerConfigCampos() {
    for (int i = 0; i < 7; ++i) m_campos[i]->setEditText(Cfg(QString::fromLatin1(kCampos[i].clave), QStringLiteral("DATOS")));
}

void FrmArchivoMap::CmdAceptar_Click() {
    // Saving comes before the hide, so the writes have been tried by the time a caller waiting for
    // the dialog goes on.
    GrabarConfig();
    Aceptar = true;
    hide();
}

// ---- the instance -----------------------------------------------------------------------------

FrmArchivoMap& frmArchivoMap() {
    // Created without a parent, so no other window deletes it; it lives until
    // descargarFrmArchivoMap. Calling this loads the dialog, settings included.
    if (!instancia()) instancia() = new FrmArchivoMap;
    return *instancia();
}

// Asks without creating, unlike frmArchivoMap, which would load the dialog merely to answer.
bool frmArchivoMapCargada() { return !instancia().isNull(); }

void descargarFrmArchivoMap() {
    // Harmless when no dialog is loaded, as deleting null does nothing. The source connection, the
    // preview recordset and Aceptar are static and outlast the dialog.
    delete instancia().data();
    instancia().clear();
}

} // namespace tv
