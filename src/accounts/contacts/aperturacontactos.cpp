#include "accounts/contacts/aperturacontactos.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/servicios.h"
#include "accounts/contacts/frmma_contactos.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "ui/fields/dll_texto.h"

namespace tv {

void AgregarContactoCuenta(QWidget* padre, const QString& cuenta) {
    frmMA_CONTACTOS ventana(padre);
    ventana.CuentaRel = cuenta;
    // Nothing checks the proposed number until Enter in the code box.
    const qlonglong maximo =
        session().gDB->BuscaMaximo(QStringLiteral("ma_contactos"), QStringLiteral("idcontacto")).toLongLong();
    QWidget* codigo = ventana.caja(QStringLiteral("idcontacto"));
    setTextoControl(codigo, QString::number(maximo + 1));
    codigo->setFocus();
    ventana.exec();
}

void AbrirContactoCuenta(QWidget* padre, const QString& cuenta, const QString& contacto) {
    frmMA_CONTACTOS ventana(padre);
    ventana.CuentaRel = cuenta;
    ventana.Contacto = contacto;
    ventana.CargarText();
    ventana.exec();
}

void instalarContactos() {
    instalarAgregarContacto([](FrmMaClientes& ficha, const QString& cuenta) { AgregarContactoCuenta(&ficha, cuenta); });
    instalarAbrirContacto([](FrmMaClientes& ficha, const QString& cuenta, const QString& contacto) {
        AbrirContactoCuenta(&ficha, cuenta, contacto);
    });
}

} // namespace tv
