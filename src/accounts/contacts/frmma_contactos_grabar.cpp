// The contact card's writes. A save is one transaction: the contact's row, its links to the listed
// accounts (and to the opening account when the user accepts), and CuentaRel, the last listed
// account, which the voucher mails pick contacts by. A delete takes the contact's links with it,
// so that a number used again never inherits them. The replicas get each write only after the
// commit, in the order written; a failed write leaves the card as typed.
#include "accounts/contacts/frmma_contactos.h"
#include "common/business/contactos.h"
#include "common/store/camposql.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include <QCheckBox>
#include <QTreeWidget>

namespace tv {

namespace {

LlamadaPropagacion llamada(const QString& tabla, int operacion, const QStringList& claves) {
    return LlamadaPropagacion{QStringLiteral("ActualizaGEmpresas"), tabla, operacion, claves};
}

// The replication keys: the contact's number bare, an account code quoted.
QString claveContacto(qlonglong id) { return DB_Dll::SQLValue(id, QString()); }

bool hayVinculo(qlonglong id, const QString& cuenta, bool& existe) {
    auto rs = cnnSesion().executeBound(
        QStringLiteral("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ? AND CUENTA = ?"), {id, cuenta});
    if (!cnnSesion().errors().isEmpty()) return false;
    existe = rs && rs->isOpen() && !rs->eof() && rs->field(0).value().toLongLong() > 0;
    return true;
}

// A text as a box shows it: trimmed, its line breaks as the notes box gives them back.
QString enCaja(const QString& t) { return QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed(); }

// A stored value as the card shows it: a box's text, a flag's "1" or "0".
QString comoSeMuestra(const QVariant& v, bool marca) {
    const QString t = enCaja(utilSesion().textOf(v));
    if (!marca) return t;
    return !t.isEmpty() && utilSesion().numberOf(t) != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The last statement's error, kept for the message; true when there was one.
bool frmMA_CONTACTOS::escrituraFallida(const QString& campo) {
    if (cnnSesion().errors().isEmpty()) return false;
    m_fallo = FalloGrabacion{ErrorInfo::fromDb(cnnSesion().errors().first()), campo};
    return true;
}

void frmMA_CONTACTOS::GrabarRegistro() {
    ErrorCampo = false;
    const qlonglong id = textoControl(caja(QStringLiteral("IdContacto"))).trimmed().toLongLong();
    const bool borrar = !Nuevo && !Modificando && Borrando;
    m_vincular = false;
    if (!borrar && !ofrecerVinculo(id)) {
        ErrorCampo = true;
        return;
    }
    DB_Dll& bd = *session().gDB;
    for (;;) {
        m_fallo.reset();
        m_propagar.clear();
        m_numeroTomado = 0;
        cnnSesion().errors().clear();
        bool ok = bd.IniciarTransaccion(QStringLiteral("GrabarRegistro"));
        if (!ok) {
            escrituraFallida();
        } else {
            try {
                ok = borrar ? borrarContacto(id) : escribirContacto(id);
            } catch (const RuntimeError& e) {
                ok = false;
                m_fallo = FalloGrabacion{ErrorInfo::make(std::uint32_t(e.number), e.description), QString()};
            }
            if (!ok) {
                const db::ErrorList errores = cnnSesion().errors();
                cnnSesion().rollbackTrans();
                cnnSesion().errors() = errores;
            } else if (!(ok = cnnSesion().commitTrans())) {
                escrituraFallida();
            }
        }
        if (!ok) {
            const FalloGrabacion f = m_fallo.value_or(
                FalloGrabacion{ErrorInfo::make(3704, QStringLiteral("La grabacion no se completo")), QString()});
            m_propagar.clear();
            // Nothing was written: the number proposed stays in its box.
            if (m_numeroTomado) setTextoControl(caja(QStringLiteral("IdContacto")), QString::number(id));
            if (f.cambioAjeno) {
                MsgBox(f.error.description, vbExclamation | vbOKOnly, QStringLiteral("Aviso al Operador"));
                ErrorCampo = true;
                return;
            }
            const short r = MensajeErrorDatos(f.error, f.campo);
            if (r == vbRetry) continue;
            // Nothing was written; the card keeps what was typed.
            ErrorCampo = true;
            if (QWidget* w = f.campo.isEmpty() ? nullptr : caja(f.campo)) w->setFocus();
            return;
        }
        const QList<LlamadaPropagacion> llamadas = std::exchange(m_propagar, {});
        if (m_numeroTomado)
            MsgBox(QStringLiteral("Otra estación de trabajo grabó un contacto con el número ") + QString::number(id) +
                       QStringLiteral(" mientras se cargaba este. El contacto se grabó con el número ") +
                       QString::number(m_numeroTomado) + QStringLiteral("."),
                   vbInformation | vbOKOnly, QStringLiteral("Aviso al Operador"));
        propagar(llamadas);
        if (borrar) inicializa();
        return;
    }
}

bool frmMA_CONTACTOS::borrarContacto(qlonglong id) {
    db::Connection& cn = cnnSesion();
    auto rs = cn.executeBound(QStringLiteral("SELECT CUENTA FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ? ORDER BY CUENTA"),
                              {id});
    if (escrituraFallida()) return false;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext())
        m_propagar << llamada(QStringLiteral("MA_CONTACTOS_CUENTAS"), 3,
                              {claveContacto(id), DB_Dll::SQLValue(rs->field(0).value())});
    rs.reset();
    cn.executeBound(QStringLiteral("DELETE FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ?"), {id});
    if (escrituraFallida()) return false;
    long filas = 0;
    cn.executeBound(QStringLiteral("DELETE FROM MA_CONTACTOS WHERE idContacto = ?"), {id}, &filas);
    if (escrituraFallida()) return false;
    if (filas < 1) {
        m_fallo = FalloGrabacion{ErrorInfo::make(3021, QStringLiteral("El contacto ") + QString::number(id) +
                                                           QStringLiteral(" no está grabado: no hay nada que borrar.")),
                                 QStringLiteral("IdContacto")};
        return false;
    }
    m_propagar << llamada(QStringLiteral("MA_CONTACTOS"), 3, {claveContacto(id)});
    return true;
}

// Before the transaction: whether the contact is to be linked to the account that opened the
// card, asked only when that link is neither listed nor stored.
bool frmMA_CONTACTOS::ofrecerVinculo(qlonglong id) {
    const QString cuenta = CuentaRel.trimmed();
    if (cuenta.isEmpty() || CuentaRelQuitada) return true;
    for (int i = 0; i < LstClientes->topLevelItemCount(); ++i)
        if (LstClientes->topLevelItem(i)->text(0).trimmed().compare(cuenta, Qt::CaseInsensitive) == 0) return true;
    cnnSesion().errors().clear();
    bool existe = false;
    if (!hayVinculo(id, CuentaRel, existe)) {
        MensajeErrorDatos(ErrorInfo::fromDb(cnnSesion().errors().first()), QString());
        return false;
    }
    if (existe) return true;
    const QString nombre = session()
                               .gDB
                               ->DatosTabla(QStringLiteral("MA_CUENTAS"), CuentaRel, QStringLiteral("DESCRIPCION"),
                                            QStringLiteral("CODIGO"))
                               .toString();
    m_vincular = MsgBox(QStringLiteral("¿Desea agregar el contacto ") + textoControl(caja(QStringLiteral("Nombre_y_apellido"))) +
                            QStringLiteral(" al cliente ") + nombre + QStringLiteral(" ?"),
                        vbYesNo | vbQuestion, QStringLiteral("Aviso al operador")) == vbYes;
    return true;
}

// The contact's row, inside the save's transaction, then its links. A new contact is inserted
// under its number, or under the next free one when another workstation took it meanwhile. A
// stored one is compared with the copy read when it was shown, under lock; only what the user
// changed is written, so a value left alone stays exactly as stored.
bool frmMA_CONTACTOS::escribirContacto(qlonglong id) {
    db::Connection& cn = cnnSesion();
    // CuentaRel ends on the last listed account; empty when none is listed.
    const int cantidad = LstClientes->topLevelItemCount();
    const QString ultima = cantidad ? LstClientes->topLevelItem(cantidad - 1)->text(0) : QString();

    // Each column with the value to store and, to tell a change, its text as the card shows it.
    QStringList columnas, mostrados;
    QVariantList valores;
    QList<bool> marcas;
    for (QWidget* t : txtFields().elementos()) {
        const QString campo = dataField(t);
        if (campo.compare(QLatin1String("IdContacto"), Qt::CaseInsensitive) == 0) continue;
        columnas << campo;
        marcas << false;
        if (campo.compare(QLatin1String("CuentaRel"), Qt::CaseInsensitive) == 0) {
            valores << ultima;
            mostrados << enCaja(ultima);
            continue;
        }
        // Texts fitted to their columns; a blank box stores no value.
        QString texto = textoControl(t);
        const int largo = t->property("MaxLength").toInt();
        if (largo > 0) texto = texto.left(largo);
        valores << (texto.trimmed().isEmpty() ? QVariant() : QVariant(texto));
        mostrados << enCaja(texto);
    }
    for (QWidget* c : ChkFields().elementos()) {
        columnas << dataField(c);
        auto* b = qobject_cast<QCheckBox*>(c);
        const bool marcada = b && b->isChecked();
        valores << int(marcada ? 1 : 0);
        mostrados << (marcada ? QStringLiteral("1") : QStringLiteral("0"));
        marcas << true;
    }
    long filas = 0;
    qlonglong numero = id;
    if (Nuevo) {
        numero = insertarContacto(cn, id, columnas, valores);
        if (numero <= 0) {
            if (!escrituraFallida(QStringLiteral("IdContacto")))
                m_fallo = FalloGrabacion{ErrorInfo::make(3022, QStringLiteral("No se encontró un número libre para el contacto.")),
                                         QStringLiteral("IdContacto")};
            return false;
        }
        if (numero != id) {
            // The links below are written under the number the contact got.
            m_numeroTomado = numero;
            setTextoControl(caja(QStringLiteral("IdContacto")), QString::number(numero));
        }
    } else {
        const std::optional<FilaLeida> actual =
            leerFila(cn, QStringLiteral("MA_CONTACTOS"), {QStringLiteral("idContacto")}, {id}, true);
        if (!actual) {
            escrituraFallida();
            return false;
        }
        const FilaLeida* leido = m_leido && m_leido->clave.value(0).toLongLong() == id ? &*m_leido : nullptr;
        if (actual->existe && leido) {
            if (const QStringList c = columnasCambiadas(leido, &*actual, columnas); !c.isEmpty()) {
                m_fallo = FalloGrabacion{ErrorInfo::make(5, mensajeCambioAjeno(QStringLiteral("este contacto"), c)), QString(),
                                         true};
                return false;
            }
        }
        QStringList cambiadas;
        QVariantList nuevos;
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            if (leido && comoSeMuestra(leido->valor(columnas[i]), marcas[i]) == mostrados[i]) continue;
            cambiadas << columnas[i];
            nuevos << valores[i];
        }
        filas = actual->existe ? 1 : 0;
        if (actual->existe && !cambiadas.isEmpty())
            cn.executeBound(QStringLiteral("UPDATE MA_CONTACTOS SET ") + cambiadas.join(QStringLiteral(" = ?, ")) +
                                QStringLiteral(" = ? WHERE idContacto = ?"),
                            nuevos + QVariantList{id}, &filas);
        if (escrituraFallida()) return false;
        if (filas < 1) {
            m_fallo = FalloGrabacion{ErrorInfo::make(3021, QStringLiteral("El contacto ") + QString::number(id) +
                                                               QStringLiteral(" ya no está grabado: otro puesto lo borró.")),
                                     QStringLiteral("IdContacto")};
            return false;
        }
    }
    m_propagar << llamada(QStringLiteral("MA_CONTACTOS"), 1, {claveContacto(numero)});
    GrabarClientesRelacionados();
    return !m_fallo;
}

// The links of the listed accounts, and of the opening account when the user accepted it; inside
// the save's transaction. A link already stored is kept and handed on again.
void frmMA_CONTACTOS::GrabarClientesRelacionados() {
    db::Connection& cn = cnnSesion();
    const qlonglong id = textoControl(caja(QStringLiteral("IdContacto"))).trimmed().toLongLong();
    auto vinculo = [&](const QString& cuenta) {
        bool existe = false;
        if (!hayVinculo(id, cuenta, existe)) return !escrituraFallida();
        if (!existe) {
            cn.executeBound(QStringLiteral("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (?, ?)"), {id, cuenta});
            if (escrituraFallida()) return false;
        }
        m_propagar << llamada(QStringLiteral("MA_CONTACTOS_CUENTAS"), existe ? 2 : 1,
                              {claveContacto(id), DB_Dll::SQLValue(cuenta)});
        return true;
    };
    for (int i = 0; i < LstClientes->topLevelItemCount(); ++i)
        if (!vinculo(LstClientes->topLevelItem(i)->text(0))) return;
    if (m_vincular) vinculo(CuentaRel);
}

// The writes to the replicas, in order. A failure never undoes what is stored here: Retry tries
// the same call again, Ignore goes on with the next, Abort leaves the rest.
void frmMA_CONTACTOS::propagar(const QList<LlamadaPropagacion>& llamadas) {
    PropagacionFicha& p = propagacionFicha();
    for (const LlamadaPropagacion& l : llamadas) {
        for (;;) {
            if (p.ActualizaGEmpresas(l.tabla, l.operacion, l.claves)) break;
            const short r = MostrarError(ErrorInfo::make(5, QStringLiteral("La actualizacion de ") + l.tabla +
                                                                QStringLiteral(" en las otras empresas no se pudo completar. "
                                                                               "El cambio ya esta grabado en esta empresa.")),
                                         QVariant(), QStringLiteral("GrabarRegistro"));
            if (r == vbRetry) continue;
            if (r == vbAbort) return;
            break;
        }
    }
}

} // namespace tv
