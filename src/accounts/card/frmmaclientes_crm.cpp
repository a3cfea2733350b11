// The card's two hidden command bars. TbarCRM reaches outside the card: the CRM program of the
// customer (the purchase-documents program for suppliers), the quick entry with the taxpayer
// register, the central bank's credit situation and the province's tax debt; the SHIFT+F3, F5 and
// F6 keys and the second bar's look-up items all come through its handler. Toolbar3 holds the
// account's outputs and hands them to the second bar's own routines. Neither bar is shown.
#include "accounts/card/comprobantes.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/frmriesgocrediticiobcra.h"
#include "accounts/card/salidas.h"
#include "accounts/card/ventanas.h"
#include "common/business/cuit.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "common/programas/launcher.h"
#include "common/text/comparar.h"
#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

namespace tv {

namespace {

// The suite's programs the CRM button starts from the program's folder.
const char* const kProgramaCRM = "Orvo_CRM.exe";
const char* const kProgramaComprobantesCompra = "Orvo_ConsultaCptesCompras.exe";

// The CUIT as the tax-debt page takes it: the number without its separators.
QString CuitSinSeparadores(QString numero) {
    for (const char* s : {"-", ".", " ", "/", "\\"}) numero.remove(QLatin1String(s));
    return numero;
}

// Quick entry window's box <- card's box, when the window is opened.
const char* const kHaciaCliEventual[][2] = {{"Razon_social", "Contacto"},
                                            {"Calle", "Calle"},
                                            {"Localidad", "Localidad"},
                                            {"IVA", "IVA"},
                                            {"DOCUMENTO_TIPO", "DOCUMENTOTIPO"},
                                            {"NUMERO_DOCUMENTO", "NUMERO_DOCUMENTO"},
                                            {"Provincia", "PROVINCIA"},
                                            {"CPOSTAL", "CPOSTAL"},
                                            {"FAX", "FAX"},
                                            {"MAIL", "MAIL"}};

// Card's box <- quick entry window's box (or a fixed code, written "=<code>"), in this order,
// when the window was accepted.
const char* const kDesdeCliEventual[][2] = {{"RAZON_SOCIAL", "Contacto"},
                                            {"CALLE", "Calle"},
                                            {"CPOSTAL", "Cpostal"},
                                            {"LOCALIDAD", "Localidad"},
                                            {"NUMERO_DOCUMENTO", "NUMERO_DOCUMENTO"},
                                            {"IVA", "IVA"},
                                            {"PROVINCIA", "PROVINCIA"},
                                            {"CONTACTO", "FANTASIA"},
                                            {"PAIS", "=1"},
                                            {"FAX", "FAX"},
                                            {"MAIL", "MAIL"}};

// The quick entry has one box for the address: the card's street and number go into it together
// ("Colón 4770"), and come back apart. A number is the address's last word when it starts with a
// digit and fits the card's number box; an address without one leaves the number empty.
QString domicilioJunto(const QString& calle, const QString& numero) {
    return numero.trimmed().isEmpty() ? calle.trimmed() : calle.trimmed() + QLatin1Char(' ') + numero.trimmed();
}

std::pair<QString, QString> domicilioPartido(const QString& domicilio) {
    static const QRegularExpression conNumero(QStringLiteral("^(.*\\S)\\s+(\\d\\S{0,5})$"));
    const QRegularExpressionMatch m = conNumero.match(domicilio.trimmed());
    if (m.hasMatch()) return {m.captured(1), m.captured(2)};
    return {domicilio.trimmed(), QString()};
}

struct BotonBarra {
    const char* clave;
    const char* tip;
};

const BotonBarra kBotonesCRM[] = {{"CRM_Consultar", "Consulta de CRM"},
                                  {"TomaDatosInscripcion", "Toma Datos Const. de Inscrip. AFIP  (SHIFT + F3)"},
                                  {"RiesgoCrediticioBCRA", "Riesgo Crediticio BCRA  (SHIFT + F5)"},
                                  {"ConsultaARBA", "Consulta ARBA  (SHIFT + F6)"}};

const BotonBarra kBotones3[] = {
    {"PRINTSobre", "Imprimir Sobre"}, {"GUIA", "Guia de Transporte"}, {"GMAPS", "Google Maps"}, {"EMAIL", "Enviar Mensaje"}};

// Toolbar3's key -> the second bar's item that does the same.
const char* const kSalidas[][2] = {{"PRINTSobre", "ImprimirSobre"}, {"GUIA", "GUIA"}, {"GMAPS", "maps"}, {"EMAIL", "EMAIL"}};

template <std::size_t N>
QToolBar* barraOculta(QWidget* padre, const char* nombre, const BotonBarra (&botones)[N],
                      std::function<void(const QString&)> alPulsar) {
    auto* barra = new QToolBar(padre);
    barra->setObjectName(QLatin1String(nombre));
    for (const BotonBarra& b : botones) {
        QAction* a = barra->addAction(QString());
        a->setObjectName(QLatin1String(b.clave));
        a->setToolTip(QString::fromUtf8(b.tip));
        QObject::connect(a, &QAction::triggered, barra, [a, alPulsar] { alPulsar(a->objectName()); });
    }
    barra->hide();
    return barra;
}

} // namespace

void FrmMaClientes::construirBarrasOcultas() {
    TbarCRM = barraOculta(this, "TbarCRM", kBotonesCRM, [this](const QString& k) { TbarCRM_ButtonClick(k); });
    Toolbar3 = barraOculta(this, "Toolbar3", kBotones3, [this](const QString& k) { Toolbar3_ButtonClick(k); });
}

void FrmMaClientes::TbarCRM_ButtonClick(const QString& Key) {
    auto es = [&](const char* t) { return igualTexto(Key, t); };
    try {
        if (es("CRM_Consultar")) {
            QString comando = QStringLiteral("SHELL:") + QLatin1String(pClientes ? kProgramaCRM : kProgramaComprobantesCompra);
            QString parametro = pClientes ? textoDe(QStringLiteral("CODIGO")) : QString();
            qint64 resultado = 0;
            MenuExes(comando, parametro, resultado);
        } else if (es("TomaDatosInscripcion")) {
            CajasVentana cajas;
            for (const auto& par : kHaciaCliEventual)
                cajas.insert(QString::fromLatin1(par[1]).toUpper(), textoDe(QLatin1String(par[0])));
            const QString calleAntes = textoDe(QStringLiteral("Calle"));
            const QString domicilio = domicilioJunto(calleAntes, textoDe(QStringLiteral("NUMERO")));
            cajas.insert(QStringLiteral("CALLE"), domicilio);
            ServiciosVentanas& v = serviciosVentanas();
            const bool aceptado = v.FrmCliEventual(true, pClientes, cajas);
            if (!v.disponible(QStringLiteral("FrmCliEventual")))
                OpcionNoDisponible(QStringLiteral("Toma Datos Const. de Inscrip. Arca"));
            if (!aceptado) return;
            // The number comes back as the register gave it or the user typed it: it must hold for
            // the document type the card takes with it, the one the quick entry holds (a DNI
            // stays a DNI).
            const QString cuit = cajas.value(QStringLiteral("NUMERO_DOCUMENTO"));
            const QString tipo = tipoDocumentoDevuelto(cajas.value(QStringLiteral("DOCUMENTOTIPO")));
            if (!ValidaCuit(cuit, tipo)) {
                MsgBox(QStringLiteral("El Cuit Informado no es válido!!!"), vbCritical, QStringLiteral("Aviso al operador!!!"));
                return;
            }
            // A new account whose number another account already has: said, not refused.
            if (ModoAlta && !cuit.trimmed().isEmpty()) {
                QString limpio = cuit;
                for (const char* s : {"-", " ", ".", "/"}) limpio.remove(QLatin1String(s));
                auto rs = session().gDB->gCnn().executeBound(
                    QStringLiteral("SELECT CODIGO,RAZON_SOCIAL FROM ") + VistaCuentas +
                        QStringLiteral(
                            " WHERE REPLACE(REPLACE(REPLACE(REPLACE(NUMERO_DOCUMENTO,'-',''),' ',''),'.',''),'/','') = ?"),
                    {limpio});
                if (rs && rs->isOpen() && !rs->eof()) {
                    Util& u = *session().gUtil;
                    MsgBox(QStringLiteral("Atención el N° de CUIT informado ya esta dado de alta Cta: (") +
                               u.textOf(rs->value(0)) + QStringLiteral(") - ") + u.textOf(rs->value(1)) +
                               QStringLiteral(", Esto es solo una advertencia, podrá consultar la constancia"),
                           vbQuestion, QStringLiteral("Aviso al operador"));
                }
            }
            // The texts go back as they are: the field rules check them when they are confirmed or saved.
            for (const auto& par : kDesdeCliEventual) {
                const QString origen = QString::fromLatin1(par[1]);
                ponerTexto(QLatin1String(par[0]),
                           origen.startsWith(QLatin1Char('=')) ? origen.mid(1) : cajas.value(origen.toUpper()));
            }
            ponerTexto(QStringLiteral("DOCUMENTO_TIPO"), tipo);
            // The address as the card keeps it: street and number apart, both as they were when
            // the quick entry left the address alone.
            const QString vuelto = cajas.value(QStringLiteral("CALLE"));
            if (vuelto.trimmed() == domicilio) {
                ponerTexto(QStringLiteral("CALLE"), calleAntes);
            } else {
                const auto [calle, numero] = domicilioPartido(vuelto);
                ponerTexto(QStringLiteral("CALLE"), calle);
                ponerTexto(QStringLiteral("NUMERO"), numero);
            }
        } else if (es("RiesgoCrediticioBCRA")) {
            FrmRiesgoCrediticioBCRA::Mostrar();
        } else if (es("ConsultaARBA")) {
            FrmRiesgoCrediticioBCRA ventana(this);
            ventana.TipoFormulario = 2;
            ventana.pCuit = CuitSinSeparadores(textoDe(QStringLiteral("NUMERO_DOCUMENTO")));
            ventana.exec();
        }
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(),
                     QStringLiteral("TbarCRM_ButtonClick()"));
    }
}

void FrmMaClientes::Toolbar3_ButtonClick(const QString& Key) {
    for (const auto& par : kSalidas)
        if (Key.compare(QLatin1String(par[0]), Qt::CaseInsensitive) == 0) {
            UtilLum2_click(QLatin1String(par[1]));
            return;
        }
}

void FrmMaClientes::MostrarEnMapa() {
    ServiciosSalidas& s = serviciosSalidas();
    s.AgregaCuenta(textoDe(QStringLiteral("CODIGO")), TxtSucursal->text());
    s.CmdGenera_Click();
}

} // namespace tv
