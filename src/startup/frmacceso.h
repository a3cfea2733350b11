#pragma once
// The connection dialog "Control de Acceso": the operator types or picks the database connection
// (user, password, database, server, platform), keeps the list of connections registered on this
// workstation ("BASES.TXT" in the program's folder), registers a new one, and can put a desktop
// shortcut that starts the program on the chosen connection.
// Shown modally by the start-up's login loop and by DB_Dll when it must ask for the connection;
// "Conectar" and "Cancelar" only hide it, so the caller reads the boxes and Aceptar afterwards.
#include "platform/util.h"
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceso(QWidget* parent = nullptr);
    ~frmAcceso() override;

    // Platforms of the list, by index.
    enum Plataforma { PlataformaSQLite = 0, PlataformaPostgreSQL = 1 };

    bool Aceptar = false;

    // Fills the boxes as both callers do: database, server (split into platform, server and port),
    // application user and password.
    void cargar(const QString& dbName, const QString& servidor, const QString& usuario, const QString& password);
    // The server the boxes name, in the connection notation of the data layer: "sqlite:<folder>"
    // or "pg:<host>[:<port>]". A server typed with its own "sqlite:" / "pg:" prefix is taken as
    // typed.
    QString servidor() const;
    // The same for any server text, platform and port.
    static QString componerServidor(const QString& texto, int plataforma, const QString& puerto);

    // When "BASES.TXT" does not exist yet, registers the connection of the boxes ("Registrar").
    void RegistrarBases();
    // Starts a command line minimised and waits (letting window events run) until it ends.
    // False with ErrDevuelto "Error al ejecutar el comando" when it cannot be started.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);
    // Fills the list of registered connections from the file (first entry selected and copied).
    void llenarlist();
    // Looks a name up in the file and keeps the entry's server and database.
    void DatosBase(const QString& Nombre);
    // Whether the database can be opened with these values (on a connection of its own, so the
    // session's connection is left as it is). A SQLite database must exist as a file already.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario, const QString& Password,
                           const QString& Proveedor);
    // Copies the selected list entry into the boxes (user and password emptied).
    void AsignarDatosBase();
    // The placeholder rule of a box: an empty box (or one showing its placeholder) shows the
    // placeholder, selected so that typing replaces it. The placeholder is real text.
    void MensajeInicial(QLineEdit* ObjTxt);
    static QString placeholderDe(const QString& nombreCaja);

    // The actions of the buttons.
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();

    // The server and database of the entry last found by DatosBase.
    QString servidorHallado() const { return m_servidorHallado; }
    QString baseHallada() const { return m_baseHallada; }

    // Controls.
    QLabel* Label1[3] = {};
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr;
    QFrame* framAcceso = nullptr;
    QLineEdit *TxtUserId = nullptr, *TxtUserPassword = nullptr, *TxtDbName = nullptr, *TxtServidor = nullptr,
              *TxtPuerto = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton *CmdRegistrar = nullptr, *CmdLineaComando = nullptr, *bcAceptar = nullptr, *bcCancelar = nullptr;

    // The desktop folder the shortcut goes to (the user's desktop unless one was set: tests).
    static QString carpetaEscritorio();
    static void setCarpetaEscritorio(const QString& carpeta);
    // Called (from the event loop) each time a dialog is shown: tests answer the dialog with it.
    static void setAlMostrar(std::function<void(frmAcceso&)> respuesta);

    // Shows a dialog filled from the session's values and hands DB_Dll what the operator chose;
    // installed into DB_Dll at start-up.
    static void instalarEnDB_Dll();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void registrarFallo(const ErrorInfo& e);
    void plataformaCambiada(int indice);
    QString m_rutaBases;
    QString m_servidorHallado, m_baseHallada;
    QString m_puerto;
    QUrl m_sitioFabricante; // empty: no link
    bool m_aplicandoPlaceholder = false;
};

} // namespace tv
