#pragma once
// The spelling check of the account notes: Hunspell with the Spanish dictionary, behind a dialog
// of ours. The dialog walks the unknown words of a text; the user changes or skips each one, and
// only the words the user accepted are changed (Correcciones), each at its place in the text.
#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {

// One dictionary, opened once per program; missing when no Spanish dictionary is installed.
class Corrector {
public:
    // The workstation's Spanish dictionary (Argentina first, then Spain, then any Spanish one).
    static Corrector* espanol();
    ~Corrector();
    bool correcta(const QString& palabra) const;
    QStringList sugerencias(const QString& palabra) const;

private:
    struct Datos;
    explicit Corrector(std::unique_ptr<Datos> d);
    std::unique_ptr<Datos> d;
};

// A change accepted in the dialog: the characters [posicion, posicion + largo) of the text become
// reemplazo.
struct Correccion {
    int posicion = 0;
    int largo = 0;
    QString reemplazo;
};

class FrmOrtografia : public QDialog {
    Q_OBJECT
public:
    FrmOrtografia(const QString& texto, Corrector& corrector, QWidget* parent = nullptr);

    // The unknown word shown now (empty when the check has ended) and its suggestions.
    QString palabraActual() const;
    QStringList sugerenciasActuales() const;
    bool terminado() const { return m_actual < 0; }
    bool huboErrores() const { return m_huboErrores; }
    // The buttons, also for tests.
    void Cambiar(const QString& nueva);
    void CambiarTodas(const QString& nueva);
    void Omitir();
    void OmitirTodas();
    // Shows the dialog modally unless the text has no unknown word; Accepted when every word was
    // seen.
    int revisar();
    // Called with the dialog right before it would be shown (tests answer it there).
    static void setAntesDeMostrar(std::function<void(FrmOrtografia*)> f);
    // The accepted changes, in text order.
    QList<Correccion> Correcciones() const { return m_correcciones; }

private:
    void siguiente(int desde);
    void mostrar();
    QString m_texto;
    Corrector& m_corrector;
    int m_actual = -1;
    int m_largo = 0;
    bool m_huboErrores = false;
    QSet<QString> m_omitidas;
    QHash<QString, QString> m_cambiarTodas;
    QList<Correccion> m_correcciones;
    QLabel* m_contexto = nullptr;
    QLineEdit* m_palabra = nullptr;
    QLineEdit* m_cambiarA = nullptr;
    QListWidget* m_lista = nullptr;
};

// Rich text with the escapes of the ten accented vowels replaced by the plain vowels.
QString QuitarAcentosRtf(QString& texto);

} // namespace tv
