// Which rows a voucher's report selects, in which order, and with which report files its copies
// print, by voucher type.
#include "printing/vouchers/imprimircomprobante_p.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "printing/vouchers/nombrereporte.h"
#include "printing/reports/tvprint2.h"
#include "common/text/formulas.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include <QFileInfo>

namespace tv::ModGlobal {

namespace {
QString L(const QString& v) { return LiteralFormula(v); }

// The report keys of the withholding certificates, which print under their own key.
bool esRetencion(const QString& reporte) { return codigoEn(reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"}); }
} // namespace

QString ConSegundaVersion(const QString& archivo) {
    const qsizetype barra = qMax(archivo.lastIndexOf(QLatin1Char('/')), archivo.lastIndexOf(QLatin1Char('\\')));
    const qsizetype punto = archivo.lastIndexOf(QLatin1Char('.'));
    if (punto <= barra) return archivo + QLatin1Char('2');
    return archivo.left(punto) + QLatin1Char('2') + archivo.mid(punto);
}

void ImpresionComprobante::agregar(const QString& condicion) {
    m_formula = m_formula + (m_formula.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ")) + condicion;
}

void ImpresionComprobante::reporteNombre(const QString& nombre, const QString& puesto, const QString& idComprobante) {
    m_reporte = NombreReporte(nombre, puesto, &Archivos, idComprobante);
}

QString ImpresionComprobante::reporteTipo() const { return m_tc.trimmed() + QLatin1Char('-') + m_letra; }

QString ImpresionComprobante::complemento() const {
    // Written bare into the selection, so it must be a whole number and nothing else.
    bool ok = false;
    const qlonglong n = m_idComplemento.trimmed().toLongLong(&ok);
    if (!ok) throw RuntimeError(13, QStringLiteral("No coinciden los tipos"));
    return QString::number(n);
}

QString& ImpresionComprobante::ordenCero() {
    if (m_orden.isEmpty()) throw RuntimeError(9, QStringLiteral("Subindice fuera del intervalo"));
    return m_orden[0];
}

// The stock vouchers' rows and report, before the voucher type's own choice.
void ImpresionComprobante::seleccionStock(const QString& Id) {
    paso([&] { agregar(QStringLiteral(" {V_MV_STOCK.TC} = ") + L(m_tc)); });
    if (!m_soloTipo) paso([&] { agregar(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" ")); });
    paso([&] { ordenCero().clear(); });
    paso([&] { reporteNombre(QStringLiteral("STK5")); });
}

// The type's report; under the key "OT2", its second layout and the copies' second layouts.
void ImpresionComprobante::reporteTipoOSegunda(const QString& Id) {
    const bool ot2 = igualTexto(m_reporte.trimmed(), QStringLiteral("OT2"));
    reporteNombre(reporteTipo(), QString(), Id);
    if (!ot2) return;
    // The second layout sits beside the first one's source, not beside its local copy.
    auto segunda = [&](const QString& archivo) {
        const QString f = ConSegundaVersion(OrigenReporte(archivo));
        return QFileInfo::exists(f) ? RutaReporte(f, reporteTipo()) : f;
    };
    m_reporte = segunda(m_reporte);
    for (QString& a : Archivos) a = segunda(a);
}

// A kitchen order goes to the printer when its type's default destination says so, else to the
// screen.
void ImpresionComprobante::destinoComanda() {
    if (igualTextoRecortado(m_destinoDefault, "Impresora")) {
        m_destino = m_p.DestinoImpresora();
        m_p.setDestino(m_destino);
    } else {
        m_p.setDestino(m_p.DestinoPantalla());
    }
}

// A payment order's rows once its type is set: the order itself, or a withholding certificate.
void ImpresionComprobante::seleccionRetencionOrden(const QString& Id) {
    if (!esRetencion(m_reporte)) {
        paso([&] { reporteNombre(reporteTipo()); });
        if (!m_soloTipo)
            paso([&] {
                agregar(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) +
                        QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = ") + L(session().gClavePuesto));
            });
    } else {
        // The certificate's files come through the report choice, as for "PG": under the bare
        // key the copies had no file and each told of a form without a name.
        const QString clave = m_reporte;
        if (!m_soloTipo) paso([&] { agregar(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id)); });
        paso([&] { reporteNombre(clave); });
    }
}

// A payment's rows and report: a withholding certificate, or the settlement print.
void ImpresionComprobante::seleccionPago(const QString& Id, const QString& T4) {
    if (esRetencion(m_reporte)) {
        const QString clave = m_reporte;
        paso([&] {
            poner(QString());
            agregar(QStringLiteral("{V_MV_CPTE.TC} = ") + L(T4));
        });
        if (!m_soloTipo) paso([&] { agregar(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id)); });
        paso([&] { reporteNombre(clave); });
        return;
    }
    paso([&] {
        poner(QString());
        agregar(QStringLiteral("{AUX_MV_CPTE.TC} = ") + L(T4));
        agregar(QStringLiteral("{AUX_MV_CPTE.USUARIO} = ") + L(session().gClavePuesto));
    });
    if (!m_soloTipo)
        paso([&] {
            agregar(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) +
                    QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + complemento());
        });
    paso([&] { reporteNombre(QStringLiteral("LiqOPG")); });
}

// The rows of the voucher's type, in the order they are tried: the first that holds the type sets
// the selection, the sort and the report; a type in none leaves them as the stock step left them.
void ImpresionComprobante::seleccionPorTipo() {
    const Util& u = *session().gUtil;
    const QString Id = m_id.trimmed();
    const QString T4 = u.fixedWidth(m_tc, 4);
    const QString tc = m_tc.trimmed();
    const QString usuarioPuesto = UsuarioPuesto();
    const QString clavePuesto = session().gClavePuesto;
    auto es = [&](std::initializer_list<const char*> l) { return codigoEn(tc, l); };

    if (m_stock) seleccionStock(Id);

    const QString comanda = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" AND {V_MV_CPTE.TC} = 'PE'");
    if (es({"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "NDFP", "FP", "NP", "GF", "TK", "TKFC", "REC", "EEFC", "EENC",
            "EEND"})) {
        paso([&] { agregar(QStringLiteral(" {V_MV_CPTE.TC} = ") + L(T4)); });
        if (!m_soloTipo)
            paso([&] {
                agregar(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) +
                        QStringLiteral(" AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + complemento() +
                        QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = ") + L(usuarioPuesto));
            });
        paso([&] { reporteTipoOSegunda(Id); });
    } else if (es({"OP"})) {
        paso([&] { agregar(QStringLiteral(" {V_MV_CPTE.TC} = ") + L(T4)); });
        if (!m_soloTipo) paso([&] { agregar(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" ")); });
        paso([&] { ordenCero() = QStringLiteral("+{V_Mv_CpteInsumos.Id}"); });
        paso([&] { reporteNombre(reporteTipo()); });
    } else if (es({"PE"})) {
        paso([&] { ordenCero().clear(); });
        paso([&] { reporteNombre(QStringLiteral("ParteConsumoPE")); });
    } else if (es({"IR"})) {
        paso([&] { agregar(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'")); });
        if (!m_soloTipo) paso([&] { agregar(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" ")); });
        paso([&] { ordenCero().clear(); });
        paso([&] { reporteNombre(QStringLiteral("IR-OC")); });
    } else if (es({"PEC"})) {
        paso([&] { destinoComanda(); });
        paso([&] { agregar(comanda); });
        paso([&] { reporteNombre(QStringLiteral("COMANDA")); });
    } else if (es({"PECO", "PEBA", "PEBR"})) {
        paso([&] { agregar(comanda); });
        paso([&] {
            reporteNombre(es({"PECO"})   ? QStringLiteral("COMANDA_COCINA")
                          : es({"PEBA"}) ? QStringLiteral("COMANDA_BAR")
                                         : QStringLiteral("COMANDA_BAR2"));
        });
    } else if (es({"T3"})) {
        if (!m_soloTipo)
            paso([&] {
                poner(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" "));
                poner(QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") + m_formula + QStringLiteral(")"));
            });
        paso([&] { reporteNombre(QStringLiteral("RP_MV_3ros"), clavePuesto); });
    } else if (es({"LQ"})) {
        paso([&] {
            poner(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" AND {V_MV_CPTE.TC} = 'OT'"));
        });
        paso([&] { reporteNombre(QStringLiteral("RP_Liq_Com"), clavePuesto); });
    } else if (es({"STK5", "STK7"})) {
        paso([&] {
            if (!igualTexto(m_reporte, QStringLiteral("STK5CLIENTE"))) reporteNombre(reporteTipo());
        });
    } else if (es({"OPG"})) {
        paso([&] {
            poner(QString());
            agregar(QStringLiteral("{V_MV_CPTE.TC} = ") + L(T4));
        });
        seleccionRetencionOrden(Id);
    } else if (es({"PG", "PGFP"})) {
        seleccionPago(Id, T4);
    } else if (es({"CB", "CBCT", "CBFP"})) {
        paso([&] {
            agregar(QStringLiteral(" {AUX_MV_CPTE.TC} = ") + L(T4));
            agregar(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) +
                    QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + complemento());
            agregar(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = ") + L(clavePuesto));
        });
        paso([&] { m_orden = QStringList{QString()}; });
        paso([&] { reporteNombre(reporteTipo()); });
    } else if (es({"AutOt"})) {
        paso([&] { agregar(QStringLiteral(" {V_MV_CPTE.TC} = ") + L(u.fixedWidth(QStringLiteral("OT"), 4))); });
        if (!m_soloTipo)
            paso([&] {
                agregar(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) +
                        QStringLiteral(" AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + complemento() +
                        QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = ") + L(usuarioPuesto));
            });
        paso([&] { ordenCero() = QStringLiteral("+{Aux_Mv_Cpte.ID}"); });
        paso([&] {
            reporteNombre(QStringLiteral("AutOT"));
            for (QString& a : Archivos) a = m_reporte;
        });
    } else if (es({"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
        paso([&] { reporteNombre(reporteTipo()); });
        paso([&] {
            agregar(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = ") + L(Id) + QStringLiteral(" AND {C_MV_CPTE.TC} = ") + L(tc));
        });
    }
}

} // namespace tv::ModGlobal
