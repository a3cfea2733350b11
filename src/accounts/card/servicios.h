#pragma once
// What the card asks of the parts of the program that come after it: the second database, the
// command bar's later items and the contact card. Each is an interface here; the program installs
// the rooms' own at start-up. Where nothing is installed (a test, a tool) the card uses the ones
// below, which do nothing and write nothing.
#include <QString>
#include <functional>
#include <memory>

namespace tv {

class FrmMaClientes;

class ServiciosFicha {
public:
    virtual ~ServiciosFicha() = default;
    // The second database: connects when configured; true when it is connected. The room that
    // keeps that database installs this one member alone (instalarConectarSAT); without it the
    // connection is off.
    virtual bool ConectarSAT();
    // The main command bar's items that later rooms serve.
    virtual void ComandoBarra(FrmMaClientes&, const QString& /*tag*/) {}
    // The contact card, shown modally: a new contact of the account (once the account is saved),
    // or a listed contact (its number) opened for the account.
    // The room that has the contact card installs each alone (instalarAgregarContacto,
    // instalarAbrirContacto); without them they do nothing.
    virtual void AgregarContacto(FrmMaClientes& ficha, const QString& cuenta);
    virtual void AbrirContacto(FrmMaClientes& ficha, const QString& cuenta, const QString& contacto);
};

// The services the card uses; the do-nothing ones where none is installed.
ServiciosFicha& serviciosFicha();
void instalarServiciosFicha(std::unique_ptr<ServiciosFicha> s);
// The connection to the second database, whatever services are installed; none turns it off.
void instalarConectarSAT(std::function<bool()> conectar);
// The contact card's two openings, whatever services are installed; none turns one off.
void instalarAgregarContacto(std::function<void(FrmMaClientes&, const QString& cuenta)> agregar);
void instalarAbrirContacto(std::function<void(FrmMaClientes&, const QString& cuenta, const QString& contacto)> abrir);

} // namespace tv
