// The card's second command bar: the outputs of the account on screen (envelope, transport
// guide, map, message), the CRM or purchase-documents program, and the taxpayer-register, central
// bank and province look-ups. Each works on the boxes as they stand, saved or not.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/comprobantes.h"
#include "accounts/card/salidas.h"
#include "accounts/card/ventanas.h"
#include "common/store/mostrarerror.h"
#include "common/text/formulas.h"
#include "common/text/comparar.h"
#include "controls/grid/auxmaps.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"

namespace tv {

namespace {

QString cfgDatos(const QString& clave) { return session().gCache->cfg(clave); }

// The record selection of the envelope report: one equality per comma-separated code. A code is
// put between apostrophes as the report's formulas write texts (an apostrophe in it doubled), so
// it selects and never changes the formula.
QString FormulaSobre(const QString& codigo) {
    QStringList partes;
    for (const QString& c : codigo.split(QLatin1Char(',')))
        partes << QStringLiteral("{vt_clientes.Codigo} = ") + LiteralFormula(c);
    return partes.join(QStringLiteral("or "));
}

} // namespace

QString FrmMaClientes::textoDe(const QString& campo) const { return textoControl(caja(campo)); }

void FrmMaClientes::ponerTexto(const QString& campo, const QString& valor) {
    if (QWidget* w = caja(campo)) setTextoControl(w, valor);
}

bool FrmMaClientes::CrearAux() {
    // The code as typed: leading blanks belong to it, trailing ones do not.
    QString codigo = textoDe(QStringLiteral("CODIGO"));
    while (codigo.endsWith(QLatin1Char(' '))) codigo.chop(1);
    const QString lote = grid::NuevoLoteMapa();
    if (!grid::LlenarAuxMaps(session().gDB->gCnn(), VistaCuentas, {codigo}, session().gUsuarioLogeado, lote)) return false;
    FiltroMapa = lote;
    return true;
}

void FrmMaClientes::UtilLum2_click(const QString& BTag) {
    auto es = [&](const char* t) { return igualTexto(BTag, t); };
    try {
        if (es("ImprimirSobre")) {
            ServiciosSalidas& s = serviciosSalidas();
            s.ImprimirReporte(pClientes ? QStringLiteral("SobreEmpresa") : QStringLiteral("SobreEmpresap"),
                              {QStringLiteral("+{vt_clientes.razon_social}"), QString()},
                              FormulaSobre(textoDe(QStringLiteral("CODIGO")).trimmed()));
            if (!s.disponible() && !salidaImpresionInstalada()) OpcionNoDisponible(QStringLiteral("Imprimir Sobre"));
        } else if (es("GUIA")) {
            ServiciosSalidas& s = serviciosSalidas();
            s.FrmGuiaPrint(false, textoDe(QStringLiteral("CODIGO")).trimmed());
            if (!s.disponible() && !salidaGuiaInstalada()) OpcionNoDisponible(QStringLiteral("Guia de Transporte"));
        } else if (es("maps")) {
            if (CrearAux()) grid::IniciarProgramaMapas(FiltroMapa);
        } else if (es("EMAIL")) {
            QString remitente = cfgDatos(QStringLiteral("email_de")).trimmed();
            // The sender of the database login's user row, when the user has one.
            const CacheSesion::Fila usuario = session().gCache->usuario(session().gDB->gUsuario);
            if (!usuario.isEmpty()) {
                const QString propio = session().gUtil->textOf(usuario.value(QStringLiteral("EMAIL_USUARIO")));
                remitente = !propio.isEmpty() ? propio : cfgDatos(QStringLiteral("email_usuario"));
            }
            ServiciosSalidas& s = serviciosSalidas();
            s.FrmEnviar(remitente, textoDe(QStringLiteral("MAIL")).trimmed(), cfgDatos(QStringLiteral("email_Asunto")).trimmed(),
                        textoDe(QStringLiteral("FAX")).trimmed());
            if (!s.disponible() && !salidaEnviarInstalada()) OpcionNoDisponible(QStringLiteral("Enviar Mensaje"));
        } else if (es("Consultarcrm")) {
            TbarCRM_ButtonClick(QStringLiteral("CRM_Consultar"));
        } else if (es("Arca")) {
            TbarCRM_ButtonClick(QStringLiteral("TomaDatosInscripcion"));
        } else if (es("Banco")) {
            TbarCRM_ButtonClick(QStringLiteral("RiesgoCrediticioBCRA"));
        } else if (es("Arba")) {
            TbarCRM_ButtonClick(QStringLiteral("ConsultaARBA"));
        }
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("UtilLum2_click"));
    }
}

} // namespace tv
