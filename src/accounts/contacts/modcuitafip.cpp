#include "accounts/contacts/modcuitafip.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include <QFileInfo>
#include <QSslCertificate>
#include <memory>

namespace tv::ModCuitAFIP {

namespace {

std::unique_ptr<WSAA>& wsaa() {
    static std::unique_ptr<WSAA> w;
    return w;
}
std::unique_ptr<WSSrPadronA5>& padron() {
    static std::unique_ptr<WSSrPadronA5> p;
    return p;
}

bool existe(const QString& ruta) {
    QFileInfo f(ruta);
    return f.isFile() && f.isReadable();
}

QString limpio(const QString& cuit) {
    return session().gUtil->removeChars(cuit, QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("/"));
}

QString url(const char* clave, const QString& defecto) {
    const QString v = Cfg(QLatin1String(clave)).trimmed();
    return v.isEmpty() ? defecto : v;
}

// The CUIT an agency certificate names: its subject's serial number "CUIT nnnnnnnnnnn".
QString cuitDelCertificado(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QList<QSslCertificate> c = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (c.isEmpty()) return QString();
    for (const QString& s : c.first().subjectInfo(QSslCertificate::SerialNumber)) {
        QString d;
        for (const QChar ch : s)
            if (ch.isDigit()) d += ch;
        if (d.size() == 11) return d;
    }
    return QString();
}

} // namespace

WSAA* CrearWSAA() {
    wsaa() = std::make_unique<WSAA>();
    return wsaa().get();
}

WSSrPadronA5* CrearPadron() {
    padron() = std::make_unique<WSSrPadronA5>();
    return padron().get();
}

QString CondicionIva(const QString& imp_iva, const QString& Monotributo) {
    auto es = [](const QString& v, std::initializer_list<const char*> l) {
        for (const char* s : l)
            if (v.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (es(imp_iva, {"AC", "S"})) return QStringLiteral("1");
    if (es(imp_iva, {"NI", "N"})) return es(Monotributo, {"N", "NI"}) ? QStringLiteral("2") : QStringLiteral("5");
    if (es(imp_iva, {"EX"})) return QStringLiteral("4");
    return QStringLiteral("1");
}

bool PasosConReintento(const QString& rutina, std::initializer_list<std::function<bool()>> pasos) {
    for (const auto& paso : pasos) {
        for (;;) {
            try {
                if (!paso()) return false;
                break;
            } catch (const RuntimeError& e) {
                const short r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), rutina);
                if (r == vbRetry) continue;
                if (r == vbIgnore) break;
                return false;
            }
        }
    }
    return true;
}

void consultaPadronContribuyentesAFIP(const QString& cuit, QString& nombre, QString& calle, QString& localidad,
                                      QString& codigoPostal, QString& provincia, QString& condicionIva, bool& error,
                                      QString& mensaje, bool avisar) {
    error = false;
    mensaje.clear();
    QString certificado, clave, autoridad, cuitFirma, cuitBuscado, ticket;
    WSAA* aut = nullptr;
    WSSrPadronA5* reg = nullptr;
    QList<QSslCertificate> autoridades;
    // A failure told in a box: the query ends with it, and the window hears of it.
    auto falla = [&](const QString& texto, int estilo, const QString& titulo) {
        if (avisar) MsgBox(texto, estilo, titulo);
        error = true;
        mensaje = texto;
        return false;
    };
    const bool completa = PasosConReintento(
        QStringLiteral("consultaPadronContribuyentesAFIP"),
        {[&] {
             nombre.clear();
             calle.clear();
             localidad.clear();
             provincia.clear();
             codigoPostal.clear();
             return true;
         },
         [&] {
             const QString carpeta = carpetaDatos();
             certificado = carpeta + QStringLiteral("Certificado.crt");
             clave = carpeta + QStringLiteral("CPrivada.key");
             autoridad = Cfg(QStringLiteral("rutaCertificadoAutCertificanteFE")).trimmed();
             if (autoridad.isEmpty()) autoridad = carpeta + QStringLiteral("afip_ca_info.crt");
             return true;
         },
         [&] {
             if (!existe(certificado))
                 return falla(QStringLiteral("La ruta informada del certificado (.crt) es incorrecta, verifiquelo y vuelva a "
                                             "intentarlo"),
                              vbInformation, QStringLiteral("Atencion"));
             if (!existe(clave))
                 return falla(QStringLiteral("La ruta de la clave privada (.key) informada es incorrecta, verifiquelo y vuelva a "
                                             "intentarlo"),
                              vbInformation, QStringLiteral("Atencion"));
             if (!existe(autoridad))
                 return falla(QStringLiteral("La ruta informada del certificado de la autoridad certificante(.crt) es "
                                             "incorrecta, verifiquelo y vuelva a intentarlo"),
                              vbInformation, QStringLiteral("Atencion"));
             return true;
         },
         [&] {
             // The authority's file is trusted for these connections beside the system's.
             QString motivo;
             autoridades = red::LeerAutoridades(autoridad, &motivo);
             if (autoridades.isEmpty()) throw RuntimeError(53, motivo);
             return true;
         },
         [&] {
             // No firm is built in: the setting, else the CUIT the firm's certificate names.
             cuitFirma = limpio(CfgTV(QStringLiteral("CuitSistemas")).trimmed());
             if (cuitFirma.isEmpty()) cuitFirma = cuitDelCertificado(certificado);
             if (cuitFirma.isEmpty())
                 return falla(QStringLiteral("No está configurado el CUIT de la empresa (CuitSistemas) y el certificado "
                                             "no nombra uno: configurelo y vuelva a intentarlo"),
                              vbInformation, QStringLiteral("Atencion"));
             cuitBuscado = limpio(cuit);
             return true;
         },
         [&] {
             reg = CrearPadron();
             aut = CrearWSAA();
             reg->AutoridadesAdicionales = aut->AutoridadesAdicionales = autoridades;
             return true;
         },
         [&] {
             ticket = aut->Autenticar(kServicio, certificado, clave, url("URL_WSAA", kUrlWSAA));
             reg->SetTicketAcceso(ticket);
             reg->Cuit = cuitFirma;
             return true;
         },
         [&] {
             if (!reg->Conectar(QString(), url("URL_PADRON_A5", kUrlPadronA5)))
                 return falla(QStringLiteral("No se pudo conectar al padrón ARCA."), vbCritical, QString());
             return true;
         },
         [&] {
             if (!reg->Consultar(cuitBuscado))
                 return falla(QStringLiteral("ARCA no pudo consultar el CUIT: ") + reg->ErrorDesc, vbCritical, QString());
             return true;
         },
         [&] {
             nombre = reg->Denominacion;
             calle = reg->Direccion;
             localidad = reg->Localidad;
             provincia = reg->Provincia;
             codigoPostal = reg->cod_postal;
             condicionIva = CondicionIva(reg->imp_iva, reg->Monotributo);
             return true;
         }});
    // Stopped at the error reporter: the operator has seen why.
    if (!completa && !error) {
        error = true;
        mensaje = QStringLiteral("No se pudo consultar el padrón ARCA.");
    }
}

} // namespace tv::ModCuitAFIP
