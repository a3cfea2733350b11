// The map window's page commands: the marker page from the installation's template, the
// single-address and route pages, and the older marker page.
#include "maps/frmmapa.h"
#include "maps/listamapa.h"
#include "maps/paginasmapa.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace tv {

namespace {

// The template's marker line: the calls go just before it.
const QByteArray kMarca = QByteArrayLiteral("//<<>>");

// Runs one step of a page routine. A failure goes to the error reporter: retry runs the step
// again, ignore goes on with the next one; false when the operator ends the routine.
template <class F>
bool pasoPagina(F&& f) {
    for (;;) {
        try {
            f();
            return true;
        } catch (const RuntimeError& e) {
            const short r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description));
            if (r == vbRetry) continue;
            return r == vbIgnore;
        }
    }
}

void borrar(const QString& ruta) {
    if (ExisteArch(ruta) && !QFile::remove(ruta))
        throw RuntimeError(75, QStringLiteral("Error de acceso a la ruta o el archivo ") + ruta);
}

QString filtro(const QString& texto) { return session().gUtil->cleanText(texto); }

// The columns the call lines read, found once per page by their captions.
struct ColumnasLlamada {
    int direccion, localidad, provincia, pais, marcador;
    explicit ColumnasLlamada(const FrmMapa& m)
        : direccion(m.IndiceColumna(QStringLiteral("Direccion"))),
          localidad(m.IndiceColumna(QStringLiteral("Localidad"))),
          provincia(m.IndiceColumna(QStringLiteral("Provincia"))),
          pais(m.IndiceColumna(QStringLiteral("Pais"))),
          marcador(m.IndiceColumna(QStringLiteral("Marcador"))) {}
    // The address of a row: the filtered street, then locality, province and country as they are.
    QString direccionDe(const maps::ListaMapa& l, int fila) const {
        const QChar b = QLatin1Char(' ');
        return filtro(l.texto(fila, direccion)) + b + l.texto(fila, localidad) + b + l.texto(fila, provincia) + b +
               l.texto(fila, pais);
    }
};

// A text shown in a marker's info window, which the page takes as HTML: a name or an address is
// shown as written, never run as markup.
QString enInfo(const QString& texto) { return maps::textoEnScript(maps::textoEnHtml(texto)); }

// The address calls into the open page: the address box's one call when it holds text (the
// format's %1 is its text, trimmed, filtered and escaped, %2 the same as the info window's HTML),
// else one per row of the list, top to bottom, from its address, filtered name and marker. The
// list is read in one pass.
template <class F>
void escribirLlamadas(FrmMapa& m, const char* formatoCaja, F&& lineaFila) {
    const QString caja = m.TxtDireccion()->text().trimmed();
    if (!caja.isEmpty()) {
        const QString t = filtro(caja);
        m.Pagina().linea(QString::fromLatin1(formatoCaja).arg(maps::textoEnScript(t), enInfo(t)));
        return;
    }
    const maps::ListaMapa& l = m.lista();
    const ColumnasLlamada c(m);
    const int filas = l.filas();
    for (int r = 0; r < filas; ++r)
        m.Pagina().linea(lineaFila(c.direccionDe(l, r), filtro(l.texto(r, maps::ListaMapa::kNombre)), l.texto(r, c.marcador)));
}

} // namespace

// Pages are files of the user's: the program's folder is read-only once installed.
QString FrmMapa::carpetaPaginas() const { return carpetaDatos(); }

bool FrmMapa::borrarAnteriores(const QString& pagina) {
    const QString carpeta = carpetaPaginas();
    RutaPagina = carpeta + pagina;
    if (!pasoPagina([&] { borrar(RutaPagina); })) return false;
    RutaErr = carpeta + QStringLiteral("GMaps.err");
    return pasoPagina([&] { borrar(RutaErr); });
}

// ---- the marker page ---------------------------------------------------------------------------

void FrmMapa::CmdGenera_Click() {
    // This page always carries the rows of the list.
    m_txtDireccion->clear();
    const QString carpeta = carpetaPaginas();
    RutaPagina = carpeta + QStringLiteral("GMaps.html");
    // An installation puts its template in the program's folder; a user's own copy in the data
    // folder comes first.
    RutaModelo = carpeta + QStringLiteral("Modelo01.html");
    if (!ExisteArch(RutaModelo)) {
        const QString instalado = carpetaPrograma() + QStringLiteral("Modelo01.html");
        if (ExisteArch(instalado)) RutaModelo = instalado;
    }
    if (!pasoPagina([&] { borrar(RutaPagina); })) return;
    if (!ExisteArch(RutaModelo)) {
        MsgBox(QStringLiteral("No se encuentra el archivo Modelo01.html, necesario para ejecutar este proceso, por favor, "
                              "pongase en contanco con su proveedor de sistemas"),
               vbCritical, QStringLiteral("Aviso al operador"));
        return;
    }
    RutaErr = carpeta + QStringLiteral("GMaps.err");
    if (!pasoPagina([&] { borrar(RutaErr); })) return;
    GenerarMapaDelModelo();
    AbrirPagina(RutaPagina);
}

void FrmMapa::GenerarMapaDelModelo() {
    QList<QByteArray> lineas;
    const bool seguir = pasoPagina([&] { m_pagina->abrir(RutaPagina, false); }) && pasoPagina([&] {
                            QFile modelo(RutaModelo);
                            if (!modelo.open(QIODevice::ReadOnly))
                                throw RuntimeError(53, QStringLiteral("No se encontró el archivo: ") + RutaModelo);
                            const QByteArray contenido = modelo.readAll();
                            if (contenido.isEmpty())
                                throw RuntimeError(62, QStringLiteral("La entrada pasa del final del archivo: ") + RutaModelo);
                            lineas = maps::lineasModelo(contenido);
                        });
    for (qsizetype i = 0; seguir && i < lineas.size(); ++i) {
        if (lineas[i].contains(kMarca) && !pasoPagina([&] { AgregaDirecciones(); })) break;
        if (!pasoPagina([&] { m_pagina->lineaBytes(lineas[i]); })) break;
    }
    pasoPagina([&] { m_pagina->cerrar(); });
    m_pagina->soltar();
}

void FrmMapa::AgregaDirecciones() {
    escribirLlamadas(*this, "MostrarDireccion('%1','%2','1');",
                     [](const QString& a, const QString& nombre, const QString& marcador) {
                         return QStringLiteral("MostrarDireccion('") + maps::textoEnScript(a.trimmed()) + QStringLiteral("','") +
                                enInfo(a) + QStringLiteral("<BR>") + enInfo(nombre.trimmed()) + QStringLiteral("', '") +
                                maps::textoEnScript(marcador.trimmed()) + QStringLiteral("');");
                     });
}

// ---- the single-address and route pages --------------------------------------------------------

void FrmMapa::CmdGeneraUno_Click() {
    if (borrarAnteriores(QStringLiteral("GMaps.htm"))) {
        GenerarMapa();
        AbrirPagina(RutaPagina);
    }
    m_pagina->soltar();
}

void FrmMapa::CmdGeneraRuta_Click() {
    if (borrarAnteriores(QStringLiteral("GMapsRecorrido.htm")) && pasoPagina([&] { GenerarMapaRuta(); })) AbrirPagina(RutaPagina);
    m_pagina->soltar();
}

void FrmMapa::GenerarMapa() {
    const maps::Marcas marcas = maps::marcasPagina(maps::ValoresMapa::leer());
    pasoPagina([&] { m_pagina->abrir(RutaPagina, true); }) && pasoPagina([&] { m_pagina->lineas(maps::kUnoAntes, marcas); }) &&
        pasoPagina([&] { AgregaDirecciones(); }) && pasoPagina([&] { m_pagina->lineas(maps::kUnoDespues, marcas); }) &&
        pasoPagina([&] { m_pagina->cerrar(); });
}

void FrmMapa::GenerarMapaRuta() {
    maps::Marcas marcas = maps::marcasPagina(maps::ValoresMapa::leer());
    marcas.insert(QStringLiteral("origen"), maps::textoEnScript(m_txtOrigen->text().trimmed()));
    marcas.insert(QStringLiteral("destino"), maps::textoEnScript(m_txtDestino->text().trimmed()));
    marcas.insert(QStringLiteral("ancho"), QString::number(m_anchoPantalla - 250));
    marcas.insert(QStringLiteral("alto"), QString::number(m_altoPantalla));
    m_pagina->abrir(RutaPagina, true);
    m_pagina->lineas(maps::kRutaAntes, marcas);
    // Only a plain tick; a grey box leaves the directions out.
    if (m_chkRecorrido->checkState() == Qt::Checked) m_pagina->linea(QString::fromLatin1(maps::kRutaPanel));
    m_pagina->lineas(maps::kRutaMedio, marcas);
    AgregarMarcaRegistrada();
    m_pagina->lineas(maps::kRutaFin, marcas);
    m_pagina->cerrar();
}

void FrmMapa::AgregarMarcaRegistrada() { m_pagina->lineas(maps::kPie, maps::marcasPagina(maps::ValoresMapa::leer())); }

// ---- the older marker page ---------------------------------------------------------------------

void FrmMapa::GenerarMapaOLD() {
    maps::Marcas marcas = maps::marcasPagina(maps::ValoresMapa::leer());
    marcas.insert(QStringLiteral("alto"), QString::number(m_altoPantalla));
    const QCheckBox* const casillas[4] = {m_chkctm, m_chkcbc, m_chkce, m_chkcm};
    pasoPagina([&] { m_pagina->abrir(RutaPagina, true); }) && pasoPagina([&] { m_pagina->lineas(maps::kViejaAntes, marcas); }) &&
        pasoPagina([&] { AgregaDirecciones(); }) && pasoPagina([&] { m_pagina->lineas(maps::kViejaControles, marcas); }) &&
        pasoPagina([&] {
            // A grey box adds its control like a ticked one.
            for (int i = 0; i < 4; ++i)
                if (casillas[i]->checkState() != Qt::Unchecked) m_pagina->linea(QString::fromLatin1(maps::kViejaControl[i]));
        }) &&
        pasoPagina([&] {
            m_pagina->lineas(maps::kViejaFuncion, marcas);
            m_pagina->linea(QString::fromLatin1(maps::kViejaNoEncontrada));
            m_pagina->lineas(maps::kViejaMarcador, marcas);
        }) &&
        pasoPagina([&] { AgregarMarcaRegistrada(); }) && pasoPagina([&] { m_pagina->lineas(maps::kViejaFin, marcas); }) &&
        pasoPagina([&] { m_pagina->cerrar(); });
}

void FrmMapa::AgregaDireccionesOLD() {
    // Nothing trimmed here, and a blank after the parenthesis.
    escribirLlamadas(*this, "    MostrarDireccion('%1','%2','Bien');",
                     [](const QString& a, const QString& nombre, const QString& marcador) {
                         return QStringLiteral("    MostrarDireccion( '") + maps::textoEnScript(a) + QStringLiteral("','") +
                                enInfo(a) + QStringLiteral("<BR>") + enInfo(nombre) + QStringLiteral("', '") +
                                maps::textoEnScript(marcador) + QStringLiteral("');");
                     });
}

} // namespace tv
