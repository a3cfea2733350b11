#pragma once
// FrmRiesgoCrediticioBCRA, the web look-up window: a public page about an account's CUIT shown
// inside the program, the province's tax-debt page (kind 2) or the central bank's credit situation
// with the CUIT typed into its form (kind 1). The caller sets TipoFormulario and pCuit and shows
// it modally (exec); the load starts the page and waits for it before the window appears. Mostrar
// opens the central bank's page in the user's default browser instead, without the window.
// The browser comes from the embedded-browser plugin, loaded when the first window is made.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QPrinter;
class QToolBar;

namespace tv {

class NavegadorWeb;

// Where the two agencies' pages are (host, optionally ":port"): settings of the installation,
// read once from TV_HOST_BCRA and TV_HOST_ARBA, the agencies' public sites when not set. The
// look-ups go over https, as both sites serve them; only pages served on this machine by a plain
// server (a test's) are asked for over http.
struct AjustesConsultaWeb {
    QString HostBCRA;
    QString HostARBA;
    QString Esquema = QStringLiteral("https");
};
AjustesConsultaWeb& ajustesConsultaWeb();

class FrmRiesgoCrediticioBCRA : public QDialog {
    Q_OBJECT
public:
    explicit FrmRiesgoCrediticioBCRA(QWidget* parent = nullptr);
    ~FrmRiesgoCrediticioBCRA() override;

    // ---- set by the caller ----
    long TipoFormulario = 0; // 1 central bank credit situation, 2 province tax debt; other: no page
    QString pCuit;
    // Declared for the caller; the window neither fills nor reads them.
    QString pRazonSocial, pDireccion, pLocalidad, pCodigoPostal, pCondicionIVA, pProvincia, pPiso, pDpto, pNroCalle;
    bool pOK = false;
    // The longest wait for the page, and then for the central bank's form (milliseconds).
    int LimiteEsperaMs = 25000;

    QToolBar* TbarUtil = nullptr;
    NavegadorWeb* WebBrowser1 = nullptr; // nullptr when the embedded browser could not be loaded

    // The address of a kind for a CUIT (empty for another kind).
    static QUrl Direccion(long tipo, const QString& cuit);
    // The central bank's page in the default browser: "PaginaBCRA" when set, else its TLS address.
    static void Mostrar();
    // The print dialog (false: the user cancelled). A test sets its own printer here.
    static std::function<bool(QPrinter&, QWidget*)>& ElegirImpresora();

    // Caption and page for the kind, then the waits; false when the load gave up (message shown).
    bool Form_Load();
    void Form_Resize();
    // The page is left (its loads and scripts stop reaching the window) when the window goes.
    void Form_Unload();
    void Redimensiona();
    void TbarUtil_ButtonClick(const QString& Key);
    void WebBrowser1_WindowClosing();
    // Loads and, unless the page already closed the window, shows it modally.
    int exec() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Runs empezar and waits for it to call back, at most limiteMs (a negative limit: until it does).
    bool esperar(const std::function<void(std::function<void()>)>& empezar, int limiteMs);
    bool esperarFormulario();
    bool m_cerrada = false;
};

} // namespace tv
