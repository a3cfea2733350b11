// The article window's boxes: their events, the validation by data field, the supplier box's
// focus, the look-up of F5 and the descriptions beside the codes.
#include "articles/frmartalta.h"
#include "articles/frmartalta_p.h"
#include "articles/modarticulos.h"
#include "common/business/cuentas.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "common/text/moneda.h"
#include "data/cachesesion.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace tv {

namespace {

constexpr int kEnter = 13, kUp = 38, kDown = 40;

// The operator chose to leave the validation at a failed step.
struct Abandono {};

// The code boxes whose descriptions the validation shows: the box's column, its table, the column
// searched and the element of the description label and box.
struct CodigoDesc {
    const char* campo;
    const char* tabla;
    const char* columna;
    int elemento;
};
const CodigoDesc kCodigos[] = {{"IdUnidad", "v_ta_unidad", "idunidad", 2},
                               {"idTipo", "v_ta_tipoarticulo", "idTipo", 1},
                               {"idRubro", "v_ta_rubros", "idRubro", 0}};

} // namespace

// ---- box events ---------------------------------------------------------------------------------

bool FrmArtAlta::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int codigo = k->key() == Qt::Key_F2       ? 113
                           : k->key() == Qt::Key_F5     ? 116
                           : k->key() == Qt::Key_F7     ? 118
                           : k->key() == Qt::Key_Escape ? 27
                                                        : 0;
        // The window sees the key first, whatever Shift, Ctrl or Alt say; the boxes do nothing
        // with these keys, so nothing is left for them.
        if (codigo && qobject_cast<QWidget*>(o) && static_cast<QWidget*>(o)->window() == this) {
            Form_KeyDown(codigo, 0);
            return true;
        }
    }
    auto* t = qobject_cast<QLineEdit*>(o);
    if (!t || t->window() != this || nombreArreglo(t) != QLatin1String("txtFields")) return QDialog::eventFilter(o, e);
    const int indice = indiceControl(t);
    switch (e->type()) {
    case QEvent::FocusIn: txtFields_GotFocus(indice); break;
    case QEvent::FocusOut: txtFields_LostFocus(indice); break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? kEnter
                     : k->key() == Qt::Key_Up                                ? kUp
                     : k->key() == Qt::Key_Down                              ? kDown
                                                                             : 0;
        if (codigo) {
            txtFields_KeyDown(indice, codigo, 0);
            return true;
        }
        // The field framework's key filter (numbers only in the boxes without a length).
        if (TeclearEnCaja(t, k)) return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat()) txtFields_KeyUp(indice, k->key(), 0);
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(o, e);
}

void FrmArtAlta::txtFields_GotFocus(int Index) {
    QLineEdit* t = txtField(Index);
    if (!t) return;
    IndiceCampo = Index;
    fijarColor(t, "BackColor", std::uint32_t(session().gColorFondo));
    fijarColor(t, "ForeColor", 0);
    t->setSelection(0, int(t->text().size()));
    setCausesValidation(t, true);
    // Price-check mode: only the barcode is asked.
    if (ChkControlPrecios->isChecked() && Index != 8) txtField(8)->setFocus();
}

void FrmArtAlta::txtFields_LostFocus(int Index) {
    QLineEdit* t = txtField(Index);
    if (!t) return;
    fijarColor(t, "BackColor", vbWhite);
    fijarColor(t, "ForeColor", 0);
}

void FrmArtAlta::txtFields_KeyDown(int Index, int& KeyCode, int) {
    qint16 k = qint16(KeyCode);
    if (!gTextos().ClsValidar(k)) return;
    QPointer<QLineEdit> t = txtField(Index);
    if (!t) return;
    CampoValida(t);
    if (!t) return;
    setCausesValidation(t, false);
    if (HayError) return;
    if (Index == 1 && ChkOrdenDP->isChecked()) {
        txtField(2)->setFocus();
        return;
    }
    // Where the validation sent the focus (the price after a barcode, the description of an
    // unknown code, the supplier) is where the operator goes on typing: no further move.
    if (QApplication::focusWidget() && QApplication::focusWidget() != t.data()) return;
    gTextos().ClsKeyDown(KeyCode);
}

void FrmArtAlta::txtFields_KeyPress(int Index, qint16& KeyAscii) {
    if (QLineEdit* t = txtField(Index)) gTextos().ClsDatosOk(t, KeyAscii);
}

void FrmArtAlta::txtFields_KeyUp(int, int, int) {}

void FrmArtAlta::txtFields_Validate(int Index) {
    QLineEdit* t = txtField(Index);
    // The description is never validated on leaving; a box whose validation is running is not
    // validated again by a focus move that validation made.
    if (!t || Index == 1 || !causesValidation(t) || m_validando.contains(t)) return;
    try {
        CampoValida(t);
    } catch (const RuntimeError&) {}
}

QVariant FrmArtAlta::EnfocaProveedor() {
    if (QLineEdit* t = caja(QStringLiteral("cuentaproveedor"))) t->setFocus();
    return QVariant();
}

// ---- validation ---------------------------------------------------------------------------------

// One routine for every box: the checks differ by the box's data field, but each ends the same
// way (the message kept for the end, the focus, HayError) and runs through the one retry step
// above; a function per field would have to be handed that state and that step.
void FrmArtAlta::CampoValida(QWidget* texto) {
    if (!texto) return;
    HayError = false;
    QString pendiente;
    m_validando.insert(texto);
    QPointer<QWidget> caja0(texto);
    struct Fin {
        FrmArtAlta* f;
        QWidget* w;
        ~Fin() { f->m_validando.remove(w); }
    } fin{this, texto};

    // One step: a failure of the platform's "no such element" (340) is passed over; any other is
    // shown, and the operator retries the step, ignores it or leaves the routine.
    auto paso = [&](auto&& f) {
        for (;;) {
            try {
                f();
                return;
            } catch (const RuntimeError& e) {
                if (e.number == 340) return;
                const int r = session().gDB->TratamientoErrores(ErrorInfo::make(std::uint32_t(e.number), e.description),
                                                                QVariant(), QStringLiteral("CAMPO_VALIDA"));
                if (r == vbRetry) continue;
                if (r == vbIgnore) return;
                throw Abandono{};
            }
        }
    };
    auto falla = [&](const QString& m) {
        pendiente = m;
        HayError = true;
    };

    try {
        const QString t = textoControl(texto);
        const QString campo = dataField(texto);
        const Moneda numero = monedaDeTexto(t);

        if (igualTexto(campo, "Descripcion")) {
        } else if (igualTexto(campo, "Codigo")) {
            // Another barcode: the window no longer shows the article it read (a load reads it again).
            m_leido.reset();
            if (t.trimmed().isEmpty()) {
                EsNuevo = true;
                Modificando = false;
            } else {
                bool hay = false;
                paso([&] { hay = LeerPorCodigoBarra(t); });
                if (hay) {
                    paso([&] { AsignarDatos(); });
                    paso([&] { VerRelacion(); });
                    paso([&] { descripcionesDeLaCarga(); });
                    EsNuevo = false;
                    Modificando = true;
                } else {
                    QString D;
                    bool pError = false;
                    QString mensaje;
                    paso([&] { D = ObtenerDescMaestra(t, pError, mensaje); });
                    if (!ChkLimpiar->isChecked()) {
                        caja(QStringLiteral("Descripcion"))->setText(D);
                    } else if (!D.isEmpty()) {
                        caja(QStringLiteral("Descripcion"))->setText(D);
                    } else {
                        caja(QStringLiteral("IdArticulo"))->clear();
                        MsgBox(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"),
                               vbOKOnly | vbInformation, QStringLiteral("Atenciòn"));
                    }
                    EsNuevo = true;
                    Modificando = false;
                }
            }
            if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked()) paso([&] { DescargarImagen(); });
            paso([&] { caja(QStringLiteral("Precio"))->setFocus(); });
        } else if (igualTexto(campo, "Utl_P1")) {
            if (!Grabando) {
                QString c = QStringLiteral("Utl_P1");
                paso([&] { CalcularPrecio(c, textoMoneda(numero), true); });
            }
        } else if (igualTexto(campo, "TasaIVA")) {
            if (!t.trimmed().isEmpty() && numero != 0) {
                if (numero > 100 * kMonedaUnidad || numero < 0)
                    falla(QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
                else if (!EsAlicuotaIvaValida(float(dobleDe(numero))))
                    falla(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
            }
        } else if (igualTexto(campo, "Costo") || igualTexto(campo, "Precio")) {
            const bool costo = igualTexto(campo, "Costo");
            if (t.size() > 10)
                falla(costo ? QStringLiteral("Verifique el campo COSTO, limite 10 caracteres")
                            : QStringLiteral("Verifique el campo precio, limite 10 caracteres"));
            if (!Grabando) {
                Moneda& anterior = costo ? CostoAnterior : PrecioAnterior;
                if (numero != anterior) {
                    QString c = costo ? QStringLiteral("Costo") : QStringLiteral("Precio");
                    paso([&] { CalcularPrecio(c, t, false); });
                }
                anterior = numero;
            }
        } else if (igualTexto(campo, "IdUnidad") || igualTexto(campo, "idTipo") || igualTexto(campo, "idRubro")) {
            const CodigoDesc* c = nullptr;
            for (const CodigoDesc& x : kCodigos)
                if (igualTexto(campo, x.campo)) c = &x;
            bool hay = false;
            paso([&] {
                hay = session().gDB->ExisteEnTabla(QLatin1String(c->tabla), t, QLatin1String(c->columna), &rsCodigo, 8, QString(),
                                                   true);
            });
            if (hay) {
                paso([&] {
                    const QString d = utilSesion().textOf(rsCodigo.value(QStringLiteral("Descripcion")));
                    lblDesc(c->elemento)->setText(d);
                    ponerTextoCaja(TxtDesc(c->elemento), d);
                    descripcionLeida(QLatin1String(c->campo), t, d);
                });
            } else {
                descripcionLeida(QLatin1String(c->campo), QString(), QString());
                // The operator may type a description instead; the save makes it a code.
                paso([&] { TxtDesc(c->elemento)->setFocus(); });
            }
            if (c->elemento == 0 && !t.trimmed().isEmpty()) {
                paso([&] {
                    db::Recordset rs;
                    session().gDB->AbrirRecordset(QStringLiteral("select * from v_ta_rubros where idrubro = ") +
                                                      DB_Dll::SQLValue(utilSesion().fitTo(t.trimmed(), 4), QStringLiteral("'")),
                                                  rs, nullptr, 0, 1, -1, true);
                    if (rs.isOpen() && !rs.bof() && !rs.eof())
                        if (QCheckBox* p = chkCampo(QStringLiteral("pesable")))
                            p->setChecked(rs.value(QStringLiteral("pesable")).toBool());
                });
            }
        } else if (igualTexto(campo, "CuentaProveedor")) {
            if (!t.trimmed().isEmpty()) {
                QString codigo = t;
                db::Recordset rs;
                bool opcional = false;
                bool hay = false;
                paso([&] { hay = ExisteCuenta(codigo, &rs, true, opcional); });
                if (!hay) {
                    falla(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
                } else {
                    codigo = utilSesion().textOf(rs.value(QStringLiteral("codigo")));
                    setTextoControl(texto, codigo);
                    const QString vista = utilSesion().textOf(rs.value(QStringLiteral("TipoVista")));
                    if (!igualTexto(vista, "PR") && !igualTexto(vista, "CL")) {
                        falla(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                    } else {
                        paso([&] { VerRelacion(); });
                        setTextoControl(texto, codigo);
                        paso([&] { EnfocaProveedor(); });
                    }
                }
            }
        } else if (igualTexto(campo, "CodigoArtProveedor")) {
            if (!t.trimmed().isEmpty()) {
                paso([&] {
                    db::Recordset rs;
                    session().gDB->AbrirRecordset(
                        QStringLiteral("select idarticulo from v_ma_articulos where cuentaproveedor= ") +
                            DB_Dll::SQLValue(caja(QStringLiteral("cuentaproveedor"))->text(), QStringLiteral("'")) +
                            QStringLiteral(" and codigoartproveedor=") +
                            DB_Dll::SQLValue(utilSesion().fitTo(t.trimmed(), 25), QStringLiteral("'")),
                        rs, nullptr, 0, 1, -1, true);
                    if (rs.isOpen() && !rs.bof() && !rs.eof() && !Modificando)
                        MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\n"
                                              "Es solo un aviso, puede continuar"),
                               vbOKOnly | vbInformation, QStringLiteral("Atencion"));
                });
            }
        }
    } catch (const Abandono&) {
        return;
    }
    if (HayError) MsgBox(pendiente, vbOKOnly | vbCritical, QStringLiteral("Aviso al operador..."));
}

// ---- look-up and descriptions -------------------------------------------------------------------

void FrmArtAlta::Consultar() {
    QLineEdit* t = txtField(IndiceCampo);
    if (!t) return;
    try {
        const QString tag = tagControl(t);
        if (tag.isEmpty()) return;
        QString resultado;
        if (igualTexto(tag, "V_MA_ARTICULOS")) {
            QString vista = QStringLiteral("V_MA_Articulos"), buscado, r, d1, d2, d3;
            SubConsultaLike(vista, buscado, r, false, false, QString(), &d1, &d2, &d3);
            gConsulta().CampoDevuelto = QStringLiteral("IdArticulo");
            const QString elegido = utilSesion().textOf(gConsulta().ValorDevuelto);
            if (!elegido.trimmed().isEmpty() &&
                session().gDB->ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), utilSesion().fitTo(elegido.trimmed(), 25),
                                             QStringLiteral("IDARTICULO"), rsArticulo.get(), 8, QString(), true)) {
                const QString barra = utilSesion().textOf(rsArticulo->value(QStringLiteral("codigobarra")));
                txtField(8)->setText(barra);
                AsignarDatos();
                VerRelacion();
                descripcionesDeLaCarga();
                EsNuevo = false;
                Modificando = true;
                t->setText(barra.trimmed());
                return;
            }
            resultado = elegido;
        } else if (!igualTexto(tag, "FECHA")) {
            QString tabla = tag, desc, extra, cond;
            ConsultaTabla(tabla, desc, resultado, extra, true, cond);
        }
        if (resultado.trimmed().isEmpty()) return;
        if (igualTexto(tag, "COMPROBANTES")) return;
        t->setText(tag == QLatin1String("Fecha") ? resultado : resultado.trimmed());
        t->setFocus();
        int enter = kEnter;
        txtFields_KeyDown(IndiceCampo, enter, 0);
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("Consultar"));
    }
}

namespace {

// The small code tables come from the session's cache. The supplier's name comes from the
// accounts, a table of thousands of rows that no cache should copy: it is read by the account's
// code through the key's index (the code as the account card stores it), and by the trimmed code,
// which no index holds, only when that finds none. The other reads are bound, so that loading
// one article after another plans each of them once. Their texts are made once for each pair of
// label and box.
void prepararLectura(const QString& tabla, const QString& columna, const QString& clave, QString& enCache, QString& columnaCache,
                     QString& porClave, QString& porClaveRecortada) {
    enCache = sentenciaTablaCodigos(tabla);
    columnaCache = columna.toUpper();
    if (!enCache.isEmpty()) return;
    using db::dialect::detail::quoteName;
    const QString leer = QStringLiteral("SELECT TOP 1 ") + quoteName(columna) + QStringLiteral(" FROM ") + quoteName(tabla) +
                         QStringLiteral(" WHERE ");
    porClave = leer + quoteName(clave) + QStringLiteral(" = ?");
    porClaveRecortada = leer + QStringLiteral("LTRIM(RTRIM(") + quoteName(clave) + QStringLiteral(")) = ?");
}

// The text of the column in the first row of the table whose trimmed key is the trimmed `valor`,
// trimmed; empty when none.
QString descripcionDeCodigo(const QString& enCache, const QString& columnaCache, const QString& clave, const QString& porClave,
                            const QString& porClaveRecortada, const QString& valor, bool cuenta) {
    if (!enCache.isEmpty())
        return utilSesion().textOf(session().gCache->fila(enCache, clave, valor).value(columnaCache)).trimmed();
    std::unique_ptr<db::Recordset> rs;
    if (cuenta) rs = lecturaLigada(porClave, {valor});
    if (!rs || rs->eof()) rs = lecturaLigada(porClaveRecortada, {valor});
    return rs->eof() ? QString() : utilSesion().textOf(rs->value(0)).trimmed();
}

} // namespace

// After a load: the description boxes of the codes take what the labels show (a label still
// showing its placeholder has no description to give), and the window keeps what it shows.
void FrmArtAlta::descripcionesDeLaCarga() {
    static const char* const kCampos[] = {"IdRubro", "idTipo", "IdUnidad"}; // the description boxes' data fields, in order
    for (int i = 0; i < 3; ++i) {
        const QString d = lblDesc(i)->text();
        QLineEdit* caja = TxtDesc(i);
        ponerTextoCaja(caja, d == QLatin1String("...") ? QString() : d);
        const QString campo = QLatin1String(kCampos[i]);
        QLineEdit* codigo = this->caja(campo);
        descripcionLeida(campo, codigo ? codigo->text() : QString(), caja->text());
    }
    tomarLoMostrado();
}

void FrmArtAlta::VerRelacion() {
    if (!m_relacionesHechas) {
        const ArregloControles& etiquetas = arregloDe(QStringLiteral("lblDesc"));
        struct CajaCodigo {
            QWidget* w;
            QString campo, tag;
        };
        QList<CajaCodigo> cajas;
        for (QWidget* i : txtFields().elementos()) cajas.append({i, dataField(i).trimmed(), tagControl(i)});
        for (QWidget* a : etiquetas.elementos()) {
            auto* l = qobject_cast<QLabel*>(a);
            if (!l) continue;
            const QString campoEtiqueta = dataField(l).trimmed();
            for (const CajaCodigo& cc : cajas) {
                const QString& campo = cc.campo;
                const QString& tag = cc.tag;
                if (campo.isEmpty() || tag.trimmed().isEmpty() || igualTexto(tag.trimmed(), "FECHA") ||
                    campoEtiqueta.compare(campo, Qt::CaseInsensitive) != 0)
                    continue;
                QString clave = campoEtiqueta;
                for (const char* u : {"UD_CPRA", "UD_STOCK", "UD_TTE", "UMCB1", "UMCB2", "UMCB3", "UMCB4"})
                    if (igualTexto(clave, u)) clave = QStringLiteral("IDUNIDAD");
                for (const char* c : {"CUENTAPROVEEDOR", "CUENTACONTABLE", "CUENTACONTABLEC", "politicaprecios"})
                    if (igualTexto(clave, c)) clave = QStringLiteral("CODIGO");
                const bool proveedor = igualTexto(tag, "VT_PROVEEDORES");
                Relacion r{l,
                           cc.w,
                           proveedor ? QStringLiteral("MA_CUENTAS") : tag.trimmed(),
                           proveedor ? QStringLiteral("DESCRIPCION") : tagControl(l).trimmed(),
                           clave,
                           proveedor,
                           {},
                           {},
                           {},
                           {}};
                prepararLectura(r.tabla, r.columna, r.clave, r.enCache, r.columnaCache, r.porClave, r.porClaveRecortada);
                m_relaciones.append(r);
            }
        }
        m_relacionesHechas = true;
    }
    const std::optional<std::pair<QString, QString>> proveedor = std::exchange(m_proveedorLeido, std::nullopt);
    // A label is compared with every box: the last matching box wins.
    for (const Relacion& r : std::as_const(m_relaciones)) {
        const QString valor = textoControl(r.caja).trimmed();
        if (valor.isEmpty()) {
            r.etiqueta->setText(QStringLiteral("..."));
            continue;
        }
        // The first row whose trimmed key is the trimmed code, its column trimmed (the supplier's
        // name already read with the article it belongs to).
        const QString d = r.cuenta && proveedor && proveedor->first == valor
                              ? proveedor->second
                              : descripcionDeCodigo(r.enCache, r.columnaCache, r.clave, r.porClave, r.porClaveRecortada, valor,
                                                    r.cuenta);
        r.etiqueta->setText(d);
        // The same description as the last article's: its tip stays (setting it again tells the
        // whole widget of a change that is none).
        if (r.etiqueta->toolTip() != d) r.etiqueta->setToolTip(d);
    }
}

} // namespace tv
